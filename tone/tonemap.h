// tone/tonemap.h
// The tone map: eight curves (master, red, green, blue, cyan, magenta, yellow, black),
// each reduced to a 256-entry lookup table. Posterisation is one step of a curve's build.
#ifndef POSTER_TONE_TONEMAP_H
#define POSTER_TONE_TONEMAP_H

#include <stdint.h>

enum : uint16_t {
  TONE_MASTER = 11401,
  TONE_RED = 11402,
  TONE_GREEN = 11403,
  TONE_BLUE = 11404,
  TONE_CYAN = 11405,
  TONE_MAGENTA = 11406,
  TONE_YELLOW = 11407,
  TONE_BLACK = 11408,
  TONE_NONE = 65535
};

enum { TONE_CURVES = 8, TONE_MAX_POINTS = 13 };

struct TonePoint {
  int32_t x;  // input value
  int32_t y;  // output value
};

struct ToneCurve {
  int32_t flipped;     // 1: points and brightness are stored flipped (ink channels)
  int32_t levels;      // >= 256 none; 2..255 bands; <= 1 one value
  int32_t negative;
  int32_t threshold;   // 0 off, else a percentage
  int32_t numPoints;   // 1..13
  int32_t contrast;    // -100..100
  int32_t brightness;  // -100..100
  int32_t autoRange;   // 1: stretch the points' x to 0..255 (11 points only)
  int32_t edited;
  TonePoint points[TONE_MAX_POINTS];
  uint8_t lut[256];
};

struct ToneMap {
  ToneCurve curves[TONE_CURVES];  // curve of id c is curves[c - TONE_MASTER]
  uint16_t channel;               // TONE_NONE until a selection in move mode
};

// Sets up a map in storage, or in a new BlockAlloc block when storage is null.
ToneMap* ToneMapCreate(ToneMap* storage);
// The channel's curve, or null for an id outside TONE_MASTER..TONE_BLACK.
ToneCurve* ToneMapSelectChannel(ToneMap* map, uint16_t id, int32_t move);
// n evenly spaced points on the diagonal; f < 0 keeps flipped as it is.
void ToneCurveReset(ToneCurve* curve, int32_t n, int32_t f);
void ToneCurveBuild(ToneCurve* curve);
void ToneCurveFlip(ToneCurve* curve);

#endif
