// tone/posterize.cpp
// The Posterize effect run: per data type, level counts on the channel curves of a tone
// map, the curves' tables composed with the master once, the row kernel form for them
// planned once, and every row mapped with it.
#include "tone/posterize.h"

#include <string.h>

#include "base/blocks.h"
#include "base/parms.h"
#include "tone/effectruns.h"
#include "tone/rowdriver.h"

namespace {

struct ChannelSetup {
  uint16_t id;
  int element;  // PosterizeParms element that gives the curve's level count
};

const ChannelSetup kGreySetup[] = {{TONE_BLACK, PARM_ROW1}};
const ChannelSetup kRgbSetup[] = {
    {TONE_BLUE, PARM_ROW3}, {TONE_GREEN, PARM_ROW2}, {TONE_RED, PARM_ROW1}};
const ChannelSetup kCmykSetup[] = {{TONE_CYAN, PARM_ROW1},
                                   {TONE_MAGENTA, PARM_ROW2},
                                   {TONE_YELLOW, PARM_ROW3},
                                   {TONE_BLACK, PARM_ROW4}};

// Selects, sets and builds the curves the data type uses; other types use none.
void SetUpCurves(ToneMap* map, int dataType, const PosterizeParms* parms) {
  const ChannelSetup* setup = nullptr;
  int count = 0;
  switch (dataType) {
    case FX_TYPE_GREY0:
    case FX_TYPE_GREY1:
      setup = kGreySetup;
      count = 1;
      break;
    case FX_TYPE_RGB:
      setup = kRgbSetup;
      count = 3;
      break;
    case FX_TYPE_CMYK:
      setup = kCmykSetup;
      count = 4;
      break;
    default:
      return;
  }
  for (int i = 0; i < count; ++i) {
    ToneCurve* curve = ToneMapSelectChannel(map, setup[i].id, 0);
    curve->levels = parms->v[setup[i].element];
    ToneCurveBuild(curve);
  }
}

const uint8_t* Lut(const ToneMap* map, uint16_t id) { return map->curves[id - TONE_MASTER].lut; }

// Four entries at a time: word k of the identity holds the bytes 4k .. 4k + 3.
bool IsIdentity(const uint8_t* table) {
  for (uint32_t k = 0; k < 64; ++k) {
    uint32_t word;
    memcpy(&word, table + 4 * k, sizeof word);
    if (word != 0x03020100u + 0x04040404u * k) return false;
  }
  return true;
}

// d = channel[255 - master[255 - s]]: grey and RGB values are densities to the master.
void ComposeComplemented(const uint8_t* master, const uint8_t* channel, uint8_t* table) {
  for (int s = 0; s < 256; ++s) table[s] = channel[255 - master[255 - s]];
}

// d = channel[master[s]]: ink values go through both tables as they are.
void ComposeDirect(const uint8_t* master, const uint8_t* channel, uint8_t* table) {
  for (int s = 0; s < 256; ++s) table[s] = channel[master[s]];
}

// Byte k of every pixel goes through tables[k], byte at a time: rows of a layout that no
// form was planned for. Each destination byte is written after its source byte is read,
// so source and destination may be one row.
void MapRow(const uint8_t* source, uint8_t* destination, int32_t pixels, int bytesPerPixel,
            const uint8_t (*tables)[256]) {
  for (int32_t i = 0; i < pixels; ++i) {
    for (int k = 0; k < bytesPerPixel; ++k) destination[k] = tables[k][source[k]];
    source += bytesPerPixel;
    destination += bytesPerPixel;
  }
}

// The composed tables of a data type and their count; 0 for layouts left alone.
int LayoutTables(PosterizeRun* run, int dataType, const uint8_t (**tables)[256]) {
  switch (dataType) {
    case FX_TYPE_GREY0:
    case FX_TYPE_GREY1:
      *tables = run->grey;
      return 1;
    case FX_TYPE_RGB:
      *tables = run->rgb;
      return 3;
    case FX_TYPE_CMYK:
      *tables = run->cmyk;
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void PosterizeComposeTables(PosterizeRun* run) {
  const ToneMap* map = &run->map;
  const uint8_t* master = Lut(map, TONE_MASTER);
  // The master stays the identity in this effect; the composed tables are then the
  // channel tables themselves in both forms.
  if (IsIdentity(master)) {
    memcpy(run->grey[0], Lut(map, TONE_BLACK), 256);
    memcpy(run->rgb[0], Lut(map, TONE_BLUE), 256);
    memcpy(run->rgb[1], Lut(map, TONE_GREEN), 256);
    memcpy(run->rgb[2], Lut(map, TONE_RED), 256);
    for (int k = 0; k < 4; ++k) memcpy(run->cmyk[k], Lut(map, (uint16_t)(TONE_CYAN + k)), 256);
  } else {
    ComposeComplemented(master, Lut(map, TONE_BLACK), run->grey[0]);
    ComposeComplemented(master, Lut(map, TONE_BLUE), run->rgb[0]);
    ComposeComplemented(master, Lut(map, TONE_GREEN), run->rgb[1]);
    ComposeComplemented(master, Lut(map, TONE_RED), run->rgb[2]);
    for (int k = 0; k < 4; ++k)
      ComposeDirect(master, Lut(map, (uint16_t)(TONE_CYAN + k)), run->cmyk[k]);
  }
  run->rows.form = -1;
  run->rows.blocks = nullptr;
  run->rows.bytesPerPixel = 0;
}

uint64_t PosterizeAreaBytes(const int32_t rect[4], int dataType) {
  const int bytesPerPixel = dataType == FX_TYPE_RGB ? 3 : dataType == FX_TYPE_CMYK ? 4 : 1;
  const int32_t width = FrameAreaWidth(rect);
  const int64_t height = FrameAreaRows(rect);
  if (width <= 0 || height <= 0) return 0;
  // Up to 2^32 by 2^32 pixels: counted to the most 64 bits hold.
  if ((uint64_t)width > UINT64_MAX / 8 / (uint64_t)height) return UINT64_MAX;
  return 2 * (uint64_t)width * (uint64_t)height * (uint64_t)bytesPerPixel;
}

void PosterizePlanRows(PosterizeRun* run, int dataType, int place) {
  const uint8_t(*tables)[256] = nullptr;
  const int bytesPerPixel = LayoutTables(run, dataType, &tables);
  if (!bytesPerPixel) return;
  RowKernelPlan(&run->rows, bytesPerPixel, tables, RowKernelFeatures(), place);
}

int ToneMapLine(int, int, int width, unsigned char* source, unsigned char* destination,
                int dataType, void*, void* privateData) {
  PosterizeRun* run = static_cast<PosterizeRun*>(privateData);
  if (width <= 0) return 0;
  const uint8_t(*tables)[256] = nullptr;
  const int bytesPerPixel = LayoutTables(run, dataType, &tables);
  if (!bytesPerPixel) return 0;  // other layouts are left as the destination row came
  if (run->rows.bytesPerPixel == bytesPerPixel)
    RowKernelRun(&run->rows, source, destination, width);
  else
    MapRow(source, destination, width, bytesPerPixel, tables);
  return 0;
}

int PosterizeApply(FxEffectContext* context, PosterizeParms* parms, EffectMark* mark) {
  // The map and its composed tables share one block, released before returning; the
  // run starts at the block's first 64-byte boundary (see RowKernel).
  const uintptr_t align = alignof(PosterizeRun) - 1;
  void* block = BlockAlloc((int32_t)(sizeof(PosterizeRun) + align));
  if (!block) return 0;
  PosterizeRun* run = reinterpret_cast<PosterizeRun*>(((uintptr_t)block + align) & ~align);
  // Marked as a run before privateData changes, so that a host that leaves the run
  // without returning through it gets the record put back by its next call on it.
  volatile uint32_t stackWord = 0;
  MarkEffectRun(mark, block, &run->map, &stackWord);
  ToneMapCreate(&run->map);
  SetUpCurves(&run->map, context->dataType, parms);
  PosterizeComposeTables(run);
  PosterizePlanRows(run, context->dataType,
                    RowKernelPlaceOf(PosterizeAreaBytes(context->rect, context->dataType)));

  void* kept = context->privateData;
  context->privateData = &run->map;
  int result = FrameRowDriver(context, ToneMapLine, 0);
  context->privateData = kept;
  EndEffectRun(mark);
  BlockFree(block);
  return result;
}
