// host/fxhost/image/lab_colour.cpp
#include "host/fxhost/image/lab_colour.h"

#include <cmath>

namespace {

// The D50 white of ICC and TIFF Lab, as the Bradford matrix below was made for.
const double kWhiteD50[3] = {0.96422, 1.0, 0.82521};

// XYZ under D50 to linear sRGB (D65): the Bradford adaptation followed by the inverse
// of sRGB's primaries matrix, multiplied out.
void XyzD50ToLinearSrgb(const double xyz[3], double rgb[3]) {
  static const double kBradford[3][3] = {{0.9555766, -0.0230393, 0.0631636},
                                         {-0.0282895, 1.0099416, 0.0210077},
                                         {0.0122982, -0.0204830, 1.3299098}};
  static const double kToSrgb[3][3] = {{3.2404542, -1.5371385, -0.4985314},
                                       {-0.9692660, 1.8760108, 0.0415560},
                                       {0.0556434, -0.2040259, 1.0572252}};
  double d65[3];
  for (int i = 0; i < 3; ++i)
    d65[i] = kBradford[i][0] * xyz[0] + kBradford[i][1] * xyz[1] + kBradford[i][2] * xyz[2];
  for (int i = 0; i < 3; ++i)
    rgb[i] = kToSrgb[i][0] * d65[0] + kToSrgb[i][1] * d65[1] + kToSrgb[i][2] * d65[2];
}

double LabInverse(double t) {
  const double delta = 6.0 / 29.0;
  return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0);
}

uint8_t Encode(double linear) {
  double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  double scaled = v * 255.0 + 0.5;
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  return static_cast<uint8_t>(scaled);
}

}  // namespace

void LabToSrgb(double l, double a, double b, uint8_t rgb[3]) {
  double fy = (l + 16.0) / 116.0;
  double xyz[3] = {kWhiteD50[0] * LabInverse(fy + a / 500.0), kWhiteD50[1] * LabInverse(fy),
                   kWhiteD50[2] * LabInverse(fy - b / 200.0)};
  double linear[3];
  XyzD50ToLinearSrgb(xyz, linear);
  for (int i = 0; i < 3; ++i) rgb[i] = Encode(linear[i]);
}
