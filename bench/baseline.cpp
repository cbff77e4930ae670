// bench/baseline.cpp
#include "bench/baseline.h"

#include <stdio.h>

namespace {

// Builds reference tables from a parameter text and runs two plain pixel loops with them.
// MakeBaselineTables has to succeed first: it gives each channel a posterised curve, then folds
// the master curve into one 256-byte table per byte position. TwoLookupRun reads the curves
// directly, while ComposedByteRun uses the folded tables. Both fetch rows through BuildLine and
// skip a row when either frame reports a count of zero.
struct Channel {
  uint16_t id;
  int element;  // which of the five numbers gives its level count
};

// Entry order is byte order within a pixel, so RGB starts with blue, whose level count is element
// 2, panel row 3.
const Channel kGrey[] = {{TONE_BLACK, 1}};
const Channel kRgb[] = {{TONE_BLUE, 2}, {TONE_GREEN, 3}, {TONE_RED, 1}};
const Channel kCmyk[] = {{TONE_CYAN, 1}, {TONE_MAGENTA, 3}, {TONE_YELLOW, 2}, {TONE_BLACK, 4}};

// Indexing by offset needs the curves stored in id order, starting at TONE_MASTER.
const uint8_t* Lut(const ToneMap& map, uint16_t id) { return map.curves[id - TONE_MASTER].lut; }

}  // namespace

bool MakeBaselineTables(BaselineTables* tables, int dataType, const char* text) {
  // The text is in panel order (lock, rows 1 to 4); elements 2 and 3 hold rows 3 and 2.
  int v[5];
  if (sscanf(text, "%d %d %d %d %d", &v[0], &v[1], &v[3], &v[2], &v[4]) != 5) return false;
  ToneMapCreate(&tables->map);
  const Channel* channels = nullptr;
  switch (dataType) {
    case 0:
    case 1:
      channels = kGrey, tables->bytesPerPixel = 1;
      break;
    case 3:
      channels = kRgb, tables->bytesPerPixel = 3;
      break;
    case 4:
      channels = kCmyk, tables->bytesPerPixel = 4;
      break;
    default:
      // Zero bytes per pixel leaves composed unfilled and gives ComposedByteRun nothing to write.
      tables->bytesPerPixel = 0;
      return true;
  }
  const uint8_t* master = Lut(tables->map, TONE_MASTER);
  for (int k = 0; k < tables->bytesPerPixel; ++k) {
    ToneCurve* curve = ToneMapSelectChannel(&tables->map, channels[k].id, 0);
    curve->levels = v[channels[k].element];
    ToneCurveBuild(curve);
  }
  for (int k = 0; k < tables->bytesPerPixel; ++k) {
    const uint8_t* lut = Lut(tables->map, channels[k].id);
    // Grey and RGB pass the inverted byte through the master curve and invert back: with
    // master[255] = 255, source 0 gives lut[0]. CMYK bytes go through directly.
    for (int s = 0; s < 256; ++s)
      tables->composed[k][s] = dataType == 4 ? lut[master[s]] : lut[255 - master[255 - s]];
  }
  return true;
}

void TwoLookupRun(BenchFrames* frames, const BaselineTables& tables) {
  const ToneMap& map = tables.map;
  const uint8_t* m = Lut(map, TONE_MASTER);
  for (int y = 0; y < frames->height; ++y) {
    int count = frames->width;
    const uint8_t* s = frames->source->BuildLine(0, y, 0, &count);
    if (!count) continue;
    // BuildLine can change count, so the full width is asked for again.
    count = frames->width;
    uint8_t* d = frames->destination->BuildLine(0, y, 1, &count);
    if (!count) continue;
    const int n = frames->width;
    switch (frames->dataType) {
      case 0:
      case 1: {
        const uint8_t* k = Lut(map, TONE_BLACK);
        for (int i = 0; i < n; ++i) d[i] = k[255 - m[255 - s[i]]];
        break;
      }
      case 3: {
        const uint8_t *b = Lut(map, TONE_BLUE), *g = Lut(map, TONE_GREEN), *r = Lut(map, TONE_RED);
        for (int i = 0; i < n; ++i) {
          d[3 * i] = b[255 - m[255 - s[3 * i]]];
          d[3 * i + 1] = g[255 - m[255 - s[3 * i + 1]]];
          d[3 * i + 2] = r[255 - m[255 - s[3 * i + 2]]];
        }
        break;
      }
      case 4:
        // TONE_CYAN + k needs the four ink ids to be consecutive and in pixel byte order.
        for (int i = 0; i < n; ++i)
          for (int k = 0; k < 4; ++k)
            d[4 * i + k] = Lut(map, (uint16_t)(TONE_CYAN + k))[m[s[4 * i + k]]];
        break;
      default:
        break;
    }
  }
}

void ComposedByteRun(BenchFrames* frames, const BaselineTables& tables) {
  const int bpp = tables.bytesPerPixel;
  for (int y = 0; y < frames->height; ++y) {
    int count = frames->width;
    const uint8_t* s = frames->source->BuildLine(0, y, 0, &count);
    if (!count) continue;
    count = frames->width;
    uint8_t* d = frames->destination->BuildLine(0, y, 1, &count);
    if (!count) continue;
    for (int i = 0; i < frames->width; ++i) {
      for (int k = 0; k < bpp; ++k) d[k] = tables.composed[k][s[k]];
      s += bpp;
      d += bpp;
    }
  }
}
