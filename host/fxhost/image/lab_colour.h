// host/fxhost/image/lab_colour.h
// CIE L*a*b* (relative to the D50 white, as TIFF and ICC store it) to 8-bit sRGB:
// Lab to XYZ, Bradford adaptation from D50 to sRGB's D65 white, the sRGB primaries and
// transfer curve, rounded to the nearest value and clamped.
#ifndef POSTER_FXHOST_LAB_COLOUR_H
#define POSTER_FXHOST_LAB_COLOUR_H

#include <stdint.h>

// L in 0..100, a and b unbounded (about -128..127); rgb gets red, green, blue.
void LabToSrgb(double l, double a, double b, uint8_t rgb[3]);

#endif
