// host/fxclient/effect_record.h
// The effect record as a host fills it for a run over two frames.
#ifndef POSTER_FXCLIENT_EFFECT_RECORD_H
#define POSTER_FXCLIENT_EFFECT_RECORD_H

#include "base/hostrecords.h"

// Sets what an effect run reads: the progress callback without a range, the frames, the
// data type, no in-place row, the area by its inclusive corners, and no private data.
// Every other byte is the host's own and stays as the caller has it.
void SetEffectRecord(FxEffectContext* context, CFrame* source, CFrame* destination,
                     int dataType, FxProgressProc progress, int left, int top, int right,
                     int bottom);
// A record with the host's bytes zero, over the whole of a width x height area at the
// top left of the frames.
FxEffectContext WholeAreaEffectRecord(CFrame* source, CFrame* destination, int dataType,
                                      int width, int height, FxProgressProc progress);

#endif
