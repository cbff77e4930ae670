// tests/tone/rowkernel_tables.h
// Tables for the row kernel form tests made by the tone map itself.
#ifndef POSTER_TESTS_ROWKERNEL_TABLES_H
#define POSTER_TESTS_ROWKERNEL_TABLES_H

#include <stdint.h>
#include <string.h>

#include "tone/tonemap.h"

// The identity table posterised to a level count.
inline void PosterizedByToneMap(uint8_t* t, int levels) {
  ToneCurve curve;
  ToneCurveReset(&curve, 11, 0);
  curve.levels = levels;
  ToneCurveBuild(&curve);
  memcpy(t, curve.lut, 256);
}

#endif
