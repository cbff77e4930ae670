// host/fxclient/effect_record.cpp
#include "host/fxclient/effect_record.h"

#include <string.h>

// Prepares the record an effect run reads. The whole-area builder zeroes a fresh record and then
// hands it to the field setter, which overwrites just its own fields.
void SetEffectRecord(FxEffectContext* context, CFrame* source, CFrame* destination,
                     int dataType, FxProgressProc progress, int left, int top, int right,
                     int bottom) {
  context->progressProc = progress;
  context->progressRange = nullptr;
  context->srcFrame = source;
  context->dstFrame = destination;
  context->dataType = dataType;
  context->inPlaceLine = nullptr;
  context->rect[0] = left;
  context->rect[1] = top;
  context->rect[2] = right;
  context->rect[3] = bottom;
  context->privateData = nullptr;
}

FxEffectContext WholeAreaEffectRecord(CFrame* source, CFrame* destination, int dataType,
                                      int width, int height, FxProgressProc progress) {
  FxEffectContext context;
  // Must come before the setter: afterwards it would wipe the fields just set.
  memset(&context, 0, sizeof context);
  // The corners are inclusive, so a 100 x 50 area ends at right 99, bottom 49.
  SetEffectRecord(&context, source, destination, dataType, progress, 0, 0, width - 1,
                  height - 1);
  return context;
}
