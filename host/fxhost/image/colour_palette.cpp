// host/fxhost/image/colour_palette.cpp
#include "host/fxhost/image/colour_palette.h"

#include <algorithm>

// Gathers the distinct colours of an RGB image into a hash table and turns its rows into indices.
// Build scans the pixels and then refills the table in its final order, so it has to succeed
// before IndexRow is used. IndexRow only reads the table and keeps its running state in locals.
void ColourIndex::Clear() {
  keys_.clear();
  std::fill(slotIndex_, slotIndex_ + kSlots, static_cast<int16_t>(-1));
}

size_t ColourIndex::Slot(uint32_t key) const {
  // The product wraps at 32 bits and its top ten bits pick a slot in 0..1023: key 1 gives
  // 2654435761 >> 22 = 632. Probing wraps round and must end, since at most 256 slots are ever
  // filled.
  size_t slot = (key * 2654435761u) >> 22;  // 10 bits: kSlots
  while (slotIndex_[slot] >= 0 && slotKeys_[slot] != key) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

bool ColourIndex::Add(uint32_t key) {
  size_t slot = Slot(key);
  // Looked up before the size test, so a colour already held is accepted even when the table is
  // full.
  if (slotIndex_[slot] >= 0) return true;
  if (keys_.size() == kMost) return false;
  slotKeys_[slot] = key;
  slotIndex_[slot] = static_cast<int16_t>(keys_.size());
  keys_.push_back(key);
  return true;
}

uint8_t ColourIndex::IndexOf(uint32_t key) const {
  size_t slot = Slot(key);
  return slotIndex_[slot] >= 0 ? static_cast<uint8_t>(slotIndex_[slot]) : 0;
}

bool ColourPalette::Build(const Image& image) {
  index_.Clear();
  if (image.kind != ImageKind::Rgb) return false;
  size_t count = static_cast<size_t>(image.width) * image.height;
  const uint8_t* colour = image.colour.data();
  const uint8_t* alpha = image.alpha.empty() ? nullptr : image.alpha.data();
  uint32_t last = 0;
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    uint32_t key = Key(colour + i * 3, alpha ? alpha[i] : 255);
    // The flag is needed because key 0, transparent black, is a real colour and would otherwise
    // match the initial value of last.
    if (any && key == last) continue;
    if (!index_.Add(key)) {
      index_.Clear();
      return false;
    }
    last = key;
    any = true;
  }
  // Translucent colours first, so that the transparency table stays short.
  std::vector<uint32_t> sorted = index_.Keys();
  std::stable_partition(sorted.begin(), sorted.end(), [](uint32_t c) { return (c >> 24) != 255; });
  // Indices follow the order of adding, so the table is refilled: opaque A then translucent B
  // become B = 0, A = 1.
  index_.Clear();
  for (uint32_t c : sorted) index_.Add(c);
  return true;
}

void ColourPalette::IndexRow(const Image& image, int y, uint8_t* indices) const {
  size_t width = static_cast<size_t>(image.width);
  const uint8_t* colour = image.colour.data() + y * width * 3;
  const uint8_t* alpha = image.alpha.empty() ? nullptr : image.alpha.data() + y * width;
  // Runs of one colour are common in a posterized image: the last answer is kept.
  uint32_t lastKey = 0;
  uint8_t lastIndex = 0;
  bool haveLast = false;
  for (size_t x = 0; x < width; ++x) {
    uint32_t key = Key(colour + x * 3, alpha ? alpha[x] : 255);
    if (!haveLast || key != lastKey) {
      lastKey = key;
      lastIndex = IndexOf(key);
      haveLast = true;
    }
    indices[x] = lastIndex;
  }
}
