// frames/frames.h
// The host frame library (TSWFRM40.dll) as the module uses it: two operations, bound
// by the library's decorated export names (frames/frameimports.h). Any frame library
// exporting those two names with those conventions can stand in for the host's.
#ifndef POSTER_FRAMES_FRAMES_H
#define POSTER_FRAMES_FRAMES_H

#include "frames/frameimports.h"

// A host frame; the module only asks it for rows.
class CFrame {
 public:
  // Pointer to pixel (x, y) with the row's pixels following it. On entry *count is the
  // number of pixels wanted; 0 on return means there is no row. access: 0 read, 1 write.
  unsigned char* BuildLine(int x, int y, int access, int* count) {
    return FrameBuildLine(this, x, y, access, count);
  }

  CFrame() = delete;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;
};

// Hue, saturation and lightness to a colour; the record is overwritten.
inline void HSLtoRGB(unsigned char hue, unsigned char saturation, unsigned char lightness,
                     _rgb* out) {
  FrameHSLtoRGB(hue, saturation, lightness, out);
}

#endif
