// host/fxhost/preview/preview_image.h
// The picture beside the panel: the image reduced to fit the preview box, the effect
// run over that reduced copy with the current settings, and the result as display
// pixels (grey shown as grey, CMYK through a naive conversion, alpha left out).
#ifndef POSTER_FXHOST_PREVIEW_IMAGE_H
#define POSTER_FXHOST_PREVIEW_IMAGE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/effect/effect_run.h"
#include "host/fxhost/image/image.h"

// The largest size that keeps the aspect ratio, fits maxWidth x maxHeight and is never
// larger than the image itself; at least 1 x 1.
SIZE FitWithin(int width, int height, int maxWidth, int maxHeight);
// Each result pixel is the rounded mean of the source pixels it covers; the same size
// gives an exact copy. Alpha is dropped: the preview does not show it.
Image ReduceImage(const Image& image, int width, int height);
// 0x00RRGGBB per pixel, rows top-down. CMYK: each of red, green and blue is
// (255 - C, M or Y) * (255 - K) / 255, rounded.
std::vector<uint32_t> DisplayPixels(const Image& image);

class PreviewImage {
 public:
  PreviewImage(const Image& image, int maxWidth, int maxHeight);
  int Width() const { return source_.width; }
  int Height() const { return source_.height; }
  // Runs the effect over a copy of the reduced image; when it is done the display
  // pixels show the result, otherwise they stay as they were.
  EffectResult Render(const EffectModule& effect, const std::string& parms);
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  Image source_;
  std::vector<uint32_t> pixels_;
};

#endif
