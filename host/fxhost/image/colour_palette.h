// host/fxhost/image/colour_palette.h
// The distinct colours of an RGB image when there are at most 256 of them, so that a
// PNG can store indices instead of colours: a small open-addressing table from colour
// to index.
#ifndef POSTER_FXHOST_COLOUR_PALETTE_H
#define POSTER_FXHOST_COLOUR_PALETTE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "host/fxhost/image/image.h"

class ColourPalette {
 public:
  // Colours as blue | green << 8 | red << 16 | alpha << 24 (alpha 255 without alpha).
  static uint32_t Key(const uint8_t* bgr, uint8_t alpha) {
    return bgr[0] | bgr[1] << 8 | bgr[2] << 16 | static_cast<uint32_t>(alpha) << 24;
  }

  // The colours of an RGB image, translucent ones first; false (and an empty palette)
  // when it has more than 256.
  bool Build(const Image& image);
  const std::vector<uint32_t>& Colours() const { return colours_; }
  // The index of a colour of the image.
  uint8_t IndexOf(uint32_t key) const;
  // Indices of one row of the image; several threads may ask at once.
  void IndexRow(const Image& image, int y, uint8_t* indices) const;

 private:
  static const size_t kSlots = 1024;  // a power of two, four times the most colours
  bool Add(uint32_t key);
  size_t Slot(uint32_t key) const;

  std::vector<uint32_t> colours_;
  uint32_t keys_[kSlots] = {};
  int16_t index_[kSlots] = {};  // -1: empty slot
};

#endif
