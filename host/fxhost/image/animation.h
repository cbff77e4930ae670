// host/fxhost/image/animation.h
// An animation's frames as a viewer shows them: each drawn on the canvas after the one
// before is disposed of, giving one whole canvas a frame, one at a time. Types that keep
// no frame geometry (TIFF pages, WebP's encoder) take these.
#ifndef POSTER_FXHOST_ANIMATION_H
#define POSTER_FXHOST_ANIMATION_H

#include <stddef.h>

#include <vector>

#include "host/fxhost/image/image.h"

// The most frames an animation may have: each costs a record, an effect run and its
// encoding however small it is.
const size_t kMaxFrames = 20000;

class FrameComposer {
 public:
  // The canvas of first (an animation's first frame, or a still image: its own size),
  // transparent to begin with.
  explicit FrameComposer(const Image& first);

  // Disposes of the frame drawn before, draws this one and returns the canvas as it
  // then shows, with the frame's delay; its alpha plane is left out when every pixel
  // is opaque. The frame must be of the first frame's kind.
  const Image& Draw(const Image& frame);

 private:
  Image canvas_;
  std::vector<uint8_t> alpha_;   // the canvas's alpha, kept whole
  std::vector<uint8_t> saved_;   // colour, then alpha, before the last frame (Previous)
  FrameFacts last_;              // the frame drawn last and its rectangle
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  bool drawn_ = false;
};

#endif
