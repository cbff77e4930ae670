// host/fxhost/command/stats.cpp
#include "host/fxhost/command/stats.h"

#include <bitset>

// Counts the distinct byte values in a channel by marking them in a 256-bit set, which LevelReport
// does for each panel row the image kind has. An image without pixels gives 0.
int DistinctLevels(const Image& image, int index) {
  std::bitset<256> seen;
  size_t step = static_cast<size_t>(ChannelCount(image.kind));
  // Every frame of an animation is the result, and they share one kind.
  for (size_t p = 0; p <= (IsAnimation(image) ? image.pages.size() : 0); ++p) {
    const Image& frame = p == 0 ? image : image.pages[p - 1];
    // Index and step fit the first image's channel layout only.
    if (frame.kind != image.kind) continue;
    // For RGB, index 1 reads bytes 1, 4, 7 and so on.
    for (size_t i = static_cast<size_t>(index); i < frame.colour.size(); i += step) seen.set(frame.colour[i]);
  }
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
