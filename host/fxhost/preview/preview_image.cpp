// host/fxhost/preview/preview_image.cpp
#include "host/fxhost/preview/preview_image.h"

#include <algorithm>

// Prepares a small version of an image for display and reruns an effect on it. The constructor
// fits the size to the limits, averages the source down to it and converts that to screen pixels;
// Render then applies the effect to a copy of the reduced image, so its cost follows the preview's
// size and not the original's.
SIZE FitWithin(int width, int height, int maxWidth, int maxHeight) {
  SIZE size = {width, height};
  if (width > maxWidth || height > maxHeight) {
    // The tighter of the two limits decides; 64-bit products cannot overflow.
    if (static_cast<int64_t>(width) * maxHeight >= static_cast<int64_t>(height) * maxWidth) {
      // For 4000 x 3000 within 800 x 800 the width becomes 800 and the height (3000 * 800 + 2000)
      // / 4000 = 600. Adding half the divisor rounds to nearest.
      size.cx = maxWidth;
      size.cy = static_cast<LONG>((static_cast<int64_t>(height) * maxWidth + width / 2) / width);
    } else {
      size.cy = maxHeight;
      size.cx = static_cast<LONG>((static_cast<int64_t>(width) * maxHeight + height / 2) / height);
    }
  }
  // A very thin image can round to 0: 10000 x 1 within 100 x 100 gives height 0, raised to 1 here.
  size.cx = std::max<LONG>(size.cx, 1);
  size.cy = std::max<LONG>(size.cy, 1);
  return size;
}

Image ReduceImage(const Image& image, int width, int height) {
  Image result;
  result.width = width;
  result.height = height;
  result.kind = image.kind;
  const int channels = ChannelCount(image.kind);
  result.colour.resize(static_cast<size_t>(width) * height * channels);
  std::vector<uint32_t> sums(channels);
  for (int y = 0; y < height; ++y) {
    // Source rows [y0, y1) and columns [x0, x1) cover the result pixel; never empty,
    // since the result is no larger than the source.
    int y0 = static_cast<int>(static_cast<int64_t>(y) * image.height / height);
    // Each range ends where the next begins, so no source pixel is skipped or counted twice: 5
    // rows reduced to 2 give [0, 2) and [2, 5).
    int y1 = static_cast<int>(static_cast<int64_t>(y + 1) * image.height / height);
    for (int x = 0; x < width; ++x) {
      int x0 = static_cast<int>(static_cast<int64_t>(x) * image.width / width);
      int x1 = static_cast<int>(static_cast<int64_t>(x + 1) * image.width / width);
      std::fill(sums.begin(), sums.end(), 0u);
      for (int sy = y0; sy < y1; ++sy) {
        const uint8_t* p =
            image.colour.data() + (static_cast<size_t>(sy) * image.width + x0) * channels;
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < channels; ++c) sums[c] += *p++;
      }
      uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint8_t* out = result.colour.data() + (static_cast<size_t>(y) * width + x) * channels;
      // Half the count is added to round the average: a sum of 10 over 4 pixels gives 3.
      for (int c = 0; c < channels; ++c) out[c] = static_cast<uint8_t>((sums[c] + count / 2) / count);
    }
  }
  return result;
}

std::vector<uint32_t> DisplayPixels(const Image& image) {
  const size_t count = static_cast<size_t>(image.width) * image.height;
  std::vector<uint32_t> pixels(count);
  const uint8_t* p = image.colour.data();
  for (size_t i = 0; i < count; ++i) {
    uint32_t r = 0, g = 0, b = 0;
    switch (image.kind) {
      case ImageKind::Grey:
        r = g = b = p[0];
        p += 1;
        break;
      case ImageKind::Rgb:
        // Rgb images store their bytes in the order blue, green, red.
        b = p[0];
        g = p[1];
        r = p[2];
        p += 3;
        break;
      case ImageKind::Cmyk: {
        // The fourth byte is black, and white is the light it leaves. With no cyan and black 55,
        // red is (255 * 200 + 127) / 255 = 200.
        uint32_t white = 255u - p[3];
        r = ((255u - p[0]) * white + 127) / 255;
        g = ((255u - p[1]) * white + 127) / 255;
        b = ((255u - p[2]) * white + 127) / 255;
        p += 4;
        break;
      }
    }
    pixels[i] = (r << 16) | (g << 8) | b;
  }
  return pixels;
}

PreviewImage::PreviewImage(const Image& image, int maxWidth, int maxHeight) {
  SIZE size = FitWithin(image.width, image.height, maxWidth, maxHeight);
  source_ = ReduceImage(image, size.cx, size.cy);
  pixels_ = DisplayPixels(source_);
}

EffectResult PreviewImage::Render(const EffectModule& effect, const std::string& parms) {
  // Working on a copy keeps source_ unchanged, so effects do not pile up from one render to the
  // next.
  Image result = source_;
  EffectResult outcome = ApplyEffectToImage(effect, parms, &result, ProgressFn());
  // After any other outcome the previous pixels stay on show.
  if (outcome.outcome == EffectOutcome::Done) pixels_ = DisplayPixels(result);
  return outcome;
}
