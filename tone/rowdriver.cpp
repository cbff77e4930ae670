// tone/rowdriver.cpp
// The row loop of an effect run: per row a progress report (the host may stop the run),
// the source row and the destination row from the frame library, one transform call.
#include "tone/rowdriver.h"

#include <string.h>

#include "frames/frames.h"

namespace {

// numerator / count, truncated toward zero, with a value for the two divisions the
// processor traps on: an area of 2^32 rows has a count of 0 and stays at the start of
// the host's stretch (quotient 0); INT_MIN / -1 wraps to INT_MIN, as the product and
// the sum wrap.
int32_t ScaledDown(int32_t numerator, int32_t count) {
  if (count == 0) return 0;
  if (count == -1) return (int32_t)(0u - (uint32_t)numerator);
  return numerator / count;
}

}  // namespace

int ReportProgress(FxEffectContext* context, int done, int count, int flag) {
  FxProgressProc progress = context->progressProc;
  if (!progress) return 0;  // a host without a callback never asks to stop
  const FxProgressRange* range = context->progressRange;
  if (!range) return progress(done, count, flag);
  // from + (to - from) * done / count, the product wrapping in 32 bits; the division
  // is signed and truncates toward zero, so small values match the plain signed form.
  uint32_t product = ((uint32_t)range->to - (uint32_t)range->from) * (uint32_t)done;
  int32_t scaled = ScaledDown((int32_t)product, count);
  int32_t mapped = (int32_t)((uint32_t)range->from + (uint32_t)scaled);
  return progress(mapped, range->total, flag);
}

int FrameRowDriver(FxEffectContext* context, LineTransform transform, int inPlace) {
  if (!transform) return 0;

  // One copy of lineBlock per run; every transform call of the run shares it.
  uint8_t lineBlock[sizeof context->lineBlock];
  memcpy(lineBlock, context->lineBlock, sizeof lineBlock);
  CFrame* source = context->srcFrame;
  CFrame* destination = context->dstFrame;
  const int dataType = context->dataType;
  uint8_t* const inPlaceLine = context->inPlaceLine;
  const int32_t left = context->rect[0];
  const int32_t top = context->rect[1];

  const int32_t width = FrameAreaWidth(context->rect);
  const int64_t rows = FrameAreaRows(context->rect);
  const int32_t height = (int32_t)(uint32_t)rows;

  for (int64_t done = 0; done < rows; ++done) {
    const int32_t y = (int32_t)(top + done);
    if (ReportProgress(context, (int32_t)done, height, 1)) return 0;
    // An empty area has no pixels to fetch; its rows still count for progress.
    if (width <= 0) continue;

    // A null row is no row, whatever the count says.
    int count = width;
    uint8_t* sourceRow = source->BuildLine(left, y, 0, &count);
    if (!sourceRow || count <= 0) continue;
    int32_t pixels = count < width ? count : width;

    uint8_t* destinationRow = inPlaceLine;
    if (!inPlace) {
      count = width;
      destinationRow = destination->BuildLine(left, y, 1, &count);
      if (!destinationRow || count <= 0) continue;
      if (count < pixels) pixels = count;
    } else if (!destinationRow) {
      continue;
    }
    // A short row is transformed only over the pixels both rows have.
    transform(left, y, pixels, sourceRow, destinationRow, dataType, lineBlock,
              context->privateData);
  }
  return 1;
}
