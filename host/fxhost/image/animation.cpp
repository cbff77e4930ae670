// host/fxhost/image/animation.cpp
#include "host/fxhost/image/animation.h"

#include <algorithm>

#include "host/fxhost/common/error.h"

namespace {

// The part of a frame's rectangle that lies on the canvas.
struct Span {
  // Half-open: x1 and y1 are the first column and row outside.
  int x0, y0, x1, y1;
};

Span OnCanvas(const FrameFacts& f, int width, int height, int canvasWidth, int canvasHeight) {
  Span s;
  s.x0 = std::max(f.left, 0);
  s.y0 = std::max(f.top, 0);
  // Summed in 64 bits, since left plus width may pass the range of int before it is cut to the
  // canvas.
  s.x1 = static_cast<int>(std::min<long long>(static_cast<long long>(f.left) + width, canvasWidth));
  s.y1 = static_cast<int>(std::min<long long>(static_cast<long long>(f.top) + height, canvasHeight));
  // A frame wholly off the canvas becomes an empty span, not a negative one: at left 120, 50 wide,
  // on a canvas of 100, x0 is 120 and x1 is 100, raised to 120.
  if (s.x1 < s.x0) s.x1 = s.x0;
  if (s.y1 < s.y0) s.y1 = s.y0;
  return s;
}

}  // namespace

// Only the size, kind and metadata are taken from first; the canvas starts as zeros with zero
// alpha, and first's pixels appear once it is passed to Draw.
FrameComposer::FrameComposer(const Image& first) {
  canvas_.kind = first.kind;
  canvas_.width = IsAnimation(first) ? first.animation.canvasWidth : first.width;
  canvas_.height = IsAnimation(first) ? first.animation.canvasHeight : first.height;
  canvas_.metadata = first.metadata;
  const size_t pixels = static_cast<size_t>(canvas_.width) * static_cast<size_t>(canvas_.height);
  canvas_.colour.assign(pixels * static_cast<size_t>(ChannelCount(first.kind)), 0);
  alpha_.assign(pixels, 0);
}

const Image& FrameComposer::Draw(const Image& frame) {
  if (frame.kind != canvas_.kind) Fail(L"an animation's frames are of different kinds");
  const int channels = ChannelCount(canvas_.kind);
  const size_t canvasRow = static_cast<size_t>(canvas_.width) * channels;
  const size_t colourBytes = canvas_.colour.size();
  // The previous frame's disposal waits until now because the canvas returned by the last call had
  // to show that frame. For the same reason the returned reference holds a frame only until the
  // next Draw.
  if (drawn_) {
    if (last_.disposal == FrameDisposal::Background) {
      const Span s = OnCanvas(last_, lastWidth_, lastHeight_, canvas_.width, canvas_.height);
      for (int y = s.y0; y < s.y1; ++y) {
        const size_t at = static_cast<size_t>(y) * canvas_.width;
        std::fill(canvas_.colour.begin() + (at + s.x0) * channels,
                  canvas_.colour.begin() + (at + s.x1) * channels, 0);
        std::fill(alpha_.begin() + at + s.x0, alpha_.begin() + at + s.x1, 0);
      }
    } else if (last_.disposal == FrameDisposal::Previous) {
      std::copy(saved_.begin(), saved_.begin() + colourBytes, canvas_.colour.begin());
      std::copy(saved_.begin() + colourBytes, saved_.end(), alpha_.begin());
    }
  }
  // Saved after the earlier disposal and before this frame is drawn, colour first and alpha behind
  // it, the layout the restore above splits at colourBytes.
  if (frame.frame.disposal == FrameDisposal::Previous) {
    saved_.assign(canvas_.colour.begin(), canvas_.colour.end());
    saved_.insert(saved_.end(), alpha_.begin(), alpha_.end());
  }

  const Span s = OnCanvas(frame.frame, frame.width, frame.height, canvas_.width, canvas_.height);
  const bool hasAlpha = !frame.alpha.empty();
  for (int y = s.y0; y < s.y1; ++y) {
    // With top at -5, canvas row 0 reads frame row 5.
    const size_t fy = static_cast<size_t>(y - frame.frame.top);
    uint8_t* dst = canvas_.colour.data() + static_cast<size_t>(y) * canvasRow;
    uint8_t* dstAlpha = alpha_.data() + static_cast<size_t>(y) * canvas_.width;
    for (int x = s.x0; x < s.x1; ++x) {
      const size_t fi = fy * frame.width + static_cast<size_t>(x - frame.frame.left);
      const uint8_t* src = frame.colour.data() + fi * channels;
      const unsigned a = hasAlpha ? frame.alpha[fi] : 255u;
      uint8_t* d = dst + static_cast<size_t>(x) * channels;
      // Without blend the pixel replaces the canvas, alpha included, so a transparent one clears
      // what was there.
      if (!frame.frame.blend || a == 255) {
        std::copy(src, src + channels, d);
        dstAlpha[x] = static_cast<uint8_t>(a);
        continue;
      }
      // Leaving here also keeps out above zero for the division below.
      if (a == 0) continue;
      // Straight alpha over the canvas, rounded.
      const unsigned below = dstAlpha[x] * (255u - a);  // x 255
      const unsigned out = a * 255u + below;            // x 255
      // Source 200 at alpha 128 over an opaque 100: below is 32385, out 65025, and the result 150
      // with alpha 255. Over an empty canvas below is 0 and the source colour comes through
      // unchanged.
      for (int c = 0; c < channels; ++c)
        d[c] = static_cast<uint8_t>((src[c] * a * 255u + d[c] * below + out / 2) / out);
      dstAlpha[x] = static_cast<uint8_t>((out + 127) / 255);
    }
  }
  // The file's metadata goes with the first frame only.
  if (drawn_) {
    ImageMetadata none;
    none.sourceBytes = canvas_.metadata.sourceBytes;
    canvas_.metadata = none;
  }
  last_ = frame.frame;
  lastWidth_ = frame.width;
  lastHeight_ = frame.height;
  drawn_ = true;

  // The result is a full canvas, so the frame's offset, disposal and blend no longer apply and
  // only its delay is carried over.
  canvas_.frame = FrameFacts();
  canvas_.frame.delayMs = frame.frame.delayMs;
  // An empty alpha plane means opaque, so a fully covered canvas is returned without one; alpha_
  // itself is kept for the next frame.
  if (std::all_of(alpha_.begin(), alpha_.end(), [](uint8_t a) { return a == 255; }))
    canvas_.alpha.clear();
  else
    canvas_.alpha = alpha_;
  return canvas_;
}
