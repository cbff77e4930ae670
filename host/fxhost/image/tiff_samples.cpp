// host/fxhost/image/tiff_samples.cpp
#include "host/fxhost/image/tiff_samples.h"

#include <cmath>
#include <cstring>

#include "host/fxhost/image/pixel_rows.h"

namespace {

uint64_t Top(int bits) { return bits >= 64 ? ~0ull : (1ull << bits) - 1; }

// IEEE 754 half precision: 1 sign, 5 exponent (bias 15), 10 mantissa bits.
double HalfToDouble(uint32_t h) {
  int exponent = (h >> 10) & 0x1F;
  double mantissa = h & 0x3FF;
  double v = exponent == 0    ? std::ldexp(mantissa, -24)
             : exponent == 31 ? (mantissa ? NAN : INFINITY)
                              : std::ldexp(mantissa + 1024, exponent - 25);
  return h & 0x8000 ? -v : v;
}

// 24-bit floating point of Adobe's TIFF notes: 1 sign, 7 exponent (bias 63), 16
// mantissa bits.
double Float24ToDouble(uint32_t f) {
  int exponent = (f >> 16) & 0x7F;
  double mantissa = f & 0xFFFF;
  double v = exponent == 0     ? std::ldexp(mantissa, -62 - 16)
             : exponent == 127 ? (mantissa ? NAN : INFINITY)
                               : std::ldexp(mantissa + 65536, exponent - 63 - 16);
  return f & 0x800000 ? -v : v;
}

}  // namespace

uint64_t IntegerSampleAt(const uint8_t* row, size_t index, int bits, bool isSigned) {
  uint64_t v = 0;
  switch (bits) {
    case 8: v = row[index]; break;
    case 16: {
      uint16_t s;
      memcpy(&s, row + index * 2, 2);
      v = s;
      break;
    }
    case 24: {
      // Three bytes in the host's (little-endian) order, as libtiff swabs them.
      const uint8_t* p = row + index * 3;
      v = p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
      break;
    }
    case 32: {
      uint32_t s;
      memcpy(&s, row + index * 4, 4);
      v = s;
      break;
    }
    case 64: memcpy(&v, row + index * 8, 8); break;
    default: {
      // Packed, first sample in the high bits.
      uint64_t bit = static_cast<uint64_t>(index) * bits;
      for (int b = 0; b < bits; ++b, ++bit) v = v << 1 | ((row[bit / 8] >> (7 - bit % 8)) & 1);
      break;
    }
  }
  if (isSigned) v = (v ^ (1ull << (bits - 1))) & Top(bits);
  return v;
}

double FloatSampleAt(const uint8_t* row, size_t index, int bits) {
  switch (bits) {
    case 16: return HalfToDouble(static_cast<uint32_t>(IntegerSampleAt(row, index, 16, false)));
    case 24: return Float24ToDouble(static_cast<uint32_t>(IntegerSampleAt(row, index, 24, false)));
    case 32: {
      float v;
      memcpy(&v, row + index * 4, 4);
      return v;
    }
    default: {
      double v;
      memcpy(&v, row + index * 8, 8);
      return v;
    }
  }
}

uint8_t NarrowInteger(uint64_t v, int bits) {
  if (bits < 64) return NarrowSample(static_cast<uint32_t>(v), bits);  // bits <= 32
  // 2^64 - 1 is 255 x 0x0101010101010101: v * 255 / (2^64 - 1) is v / that, and with
  // that odd there is never an exact half.
  const uint64_t step = 0x0101010101010101ull;
  uint64_t q = v / step, r = v % step;
  return static_cast<uint8_t>(q + (r * 2 > step ? 1 : 0));
}

uint64_t UnpremultiplyInteger(uint64_t c, uint64_t a, int bits) {
  const uint64_t top = Top(bits);
  if (a == 0) return 0;
  if (c >= a) return top;
  if (bits <= 32) return (c * top + a / 2) / a;  // fits: both below 2^32
  long double v = static_cast<long double>(c) * static_cast<long double>(top) / a + 0.5L;
  return v >= static_cast<long double>(top) ? top : static_cast<uint64_t>(v);
}
