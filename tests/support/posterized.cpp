// tests/support/posterized.cpp
#include "tests/support/posterized.h"

#include <cmath>

int Posterized(int levels, int value) {
  if (levels >= 256) return value;
  if (levels <= 1) return 128;
  for (int m = 0; m < levels; ++m) {
    // With 3 levels the bands end at 85, 171 and 256, so value 100 lies in band 1 and gives 128.
    int end = static_cast<int>(std::floor((m + 1) * 256.0 / levels + 0.5));
    if (value < end) {
      int index = static_cast<int>(std::floor(m * 256.0 / (levels - 1) + 0.5));
      return index < 255 ? index : 255;
    }
  }
  return 255;
}
