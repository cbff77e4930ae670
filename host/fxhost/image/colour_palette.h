// host/fxhost/image/colour_palette.h
// The distinct colours of an image when there are at most 256 of them, so that a PNG
// or a GIF can store indices instead of colours: a small open-addressing table from
// colour to index.
#ifndef POSTER_FXHOST_COLOUR_PALETTE_H
#define POSTER_FXHOST_COLOUR_PALETTE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "host/fxhost/image/image.h"

// At most 256 distinct colour keys, each with its index in the order added: a small
// open-addressing table from key to index.
class ColourIndex {
 public:
  static const size_t kMost = 256;
  ColourIndex() { Clear(); }
  void Clear();
  // Adds a key; false when it is new and the table is full.
  bool Add(uint32_t key);
  // The index of a key added; 0 for any other.
  uint8_t IndexOf(uint32_t key) const;
  const std::vector<uint32_t>& Keys() const { return keys_; }

 private:
  static const size_t kSlots = 1024;  // a power of two, four times the most keys
  size_t Slot(uint32_t key) const;

  std::vector<uint32_t> keys_;
  uint32_t slotKeys_[kSlots] = {};
  int16_t slotIndex_[kSlots] = {};  // -1: empty slot
};

class ColourPalette {
 public:
  // Colours as blue | green << 8 | red << 16 | alpha << 24 (alpha 255 without alpha).
  static uint32_t Key(const uint8_t* bgr, uint8_t alpha) {
    return bgr[0] | bgr[1] << 8 | bgr[2] << 16 | static_cast<uint32_t>(alpha) << 24;
  }

  // The colours of an RGB image, translucent ones first; false (and an empty palette)
  // when it has more than 256.
  bool Build(const Image& image);
  const std::vector<uint32_t>& Colours() const { return index_.Keys(); }
  // The index of a colour of the image.
  uint8_t IndexOf(uint32_t key) const { return index_.IndexOf(key); }
  // Indices of one row of the image; several threads may ask at once.
  void IndexRow(const Image& image, int y, uint8_t* indices) const;

 private:
  ColourIndex index_;
};

#endif
