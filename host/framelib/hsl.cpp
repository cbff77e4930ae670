// host/framelib/hsl.cpp
// HSLtoRGB of the frame library stand-in: the standard hexcone HSL model on bytes.
//
// With H = hue / 256 (so hue 0..255 covers the whole circle, 0 red, about 85 green,
// about 171 blue), S = saturation / 255 and L = lightness / 255:
//   S = 0:    red = green = blue = L
//   else:     q = L * (1 + S) when L < 1/2, else L + S - L * S;  p = 2 * L - q
//             red = f(H + 1/3), green = f(H), blue = f(H - 1/3), where for t taken
//             modulo 1:  f(t) = p + (q - p) * 6t          for t < 1/6
//                               q                         for t < 1/2
//                               p + (q - p) * (2/3 - t) * 6  for t < 2/3
//                               p                         otherwise
// Each component is scaled by 255 and rounded half up. Byte 0 is blue, 1 green, 2 red.
#include "host/framelib/framelib.h"

namespace {

double HueComponent(double p, double q, double t) {
  t -= (double)(int)t;
  if (t < 0.0) t += 1.0;
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}

unsigned char ToByte(double v) {
  double scaled = v * 255.0 + 0.5;
  if (scaled < 0.0) return 0;
  if (scaled >= 255.0) return 255;
  return (unsigned char)scaled;
}

}  // namespace

void HSLtoRGB(unsigned char hue, unsigned char saturation, unsigned char lightness,
              _rgb* out) {
  if (!out) return;
  if (saturation == 0) {
    out->blue = out->green = out->red = lightness;
    return;
  }
  double h = hue / 256.0;
  double s = saturation / 255.0;
  double l = lightness / 255.0;
  double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
  double p = 2.0 * l - q;
  out->red = ToByte(HueComponent(p, q, h + 1.0 / 3.0));
  out->green = ToByte(HueComponent(p, q, h));
  out->blue = ToByte(HueComponent(p, q, h - 1.0 / 3.0));
}
