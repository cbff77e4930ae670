// host/fxhost/command/stats.cpp
#include "host/fxhost/command/stats.h"

#include <bitset>

int DistinctLevels(const Image& image, int index) {
  std::bitset<256> seen;
  size_t step = static_cast<size_t>(ChannelCount(image.kind));
  for (size_t i = static_cast<size_t>(index); i < image.colour.size(); i += step)
    seen.set(image.colour[i]);
  return static_cast<int>(seen.count());
}

std::wstring LevelReport(const Image& image) {
  std::wstring report;
  for (int row = 1; row <= 4; ++row) {
    int index = ChannelOfRow(image.kind, row);
    if (index < 0) continue;
    int levels = DistinctLevels(image, index);
    report += std::wstring(ChannelName(image.kind, index)) + L": " + std::to_wstring(levels) +
              (levels == 1 ? L" level\n" : L" levels\n");
  }
  return report;
}
