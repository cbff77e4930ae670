// tone/posterize.h
// The effect run: a tone map from the level counts, applied to every row of the area.
#ifndef POSTER_TONE_POSTERIZE_H
#define POSTER_TONE_POSTERIZE_H

#include "base/hostrecords.h"
#include "tone/effectruns.h"
#include "tone/rowkernel.h"
#include "tone/tonemap.h"

// One run's block. The map comes first, so privateData during the run is the map's
// address; after it, the map's two lookups per byte composed into one table per byte
// position of each pixel layout, and the row kernel form planned for the run's layout,
// all built once per run.
struct PosterizeRun {
  ToneMap map;
  uint8_t grey[1][256];  // L7[255 - L0[255 - s]]
  uint8_t rgb[3][256];   // blue, green, red: L3, L2, L1 of [255 - L0[255 - s]]
  uint8_t cmyk[4][256];  // cyan, magenta, yellow, black: L(4 + k)[L0[s]]
  RowKernel rows;        // for the layout of rows.bytesPerPixel; 0 when none is planned
};

// Fills the composed tables from the map's current curve tables; plans no kernel form.
void PosterizeComposeTables(PosterizeRun* run);
// The bytes of source and destination rows a run over the area of rect (left, top,
// right, bottom, inclusive) maps for a data type; 0 for an empty area, UINT64_MAX for
// one beyond 64 bits.
uint64_t PosterizeAreaBytes(const int32_t rect[4], int dataType);
// Plans the row kernel form of a data type's composed tables on this processor, for rows
// at `place` (a RowKernelPlace).
void PosterizePlanRows(PosterizeRun* run, int dataType, int place);

// The row driver's result, or 0 when the run's block cannot be made. The call is
// marked (tone/effectruns.h); the run is marked as such while it lasts.
int PosterizeApply(FxEffectContext* context, PosterizeParms* parms, EffectMark* mark);
// The LineTransform of the run; privateData is the map of a PosterizeRun whose tables
// are composed. Rows of the planned layout go through the planned form, rows of any
// other layout through the composed tables byte by byte.
int ToneMapLine(int left, int y, int width, unsigned char* source, unsigned char* destination,
                int dataType, void* lineBlock, void* privateData);

#endif
