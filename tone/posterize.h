// tone/posterize.h
// The effect run: a tone map from the level counts, applied to every row of the area.
#ifndef POSTER_TONE_POSTERIZE_H
#define POSTER_TONE_POSTERIZE_H

#include "plugin/hostrecords.h"

// The row driver's result, or 0 when the tone map cannot be made.
int PosterizeApply(FxEffectContext* context, PosterizeParms* parms);
// The LineTransform of the run; privateData is the run's ToneMap.
int ToneMapLine(int left, int y, int width, unsigned char* source, unsigned char* destination,
                int dataType, void* lineBlock, void* privateData);

#endif
