// frames/frames.h
// The host frame library (TSWFRM40.dll) as the module uses it: two operations, imported
// by name. Any frame library exporting these two symbols can stand in for the host's.
#ifndef POSTER_FRAMES_FRAMES_H
#define POSTER_FRAMES_FRAMES_H

// A host frame; the module only asks it for rows.
class __declspec(dllimport) CFrame {
 public:
  // Pointer to pixel (x, y) with the row's pixels following it. On entry *count is the
  // number of pixels wanted; 0 on return means there is no row. access: 0 read, 1 write.
  unsigned char* BuildLine(int x, int y, int access, int* count);
};

// Byte order of a 24-bit pixel.
struct _rgb {
  unsigned char blue, green, red;
};

__declspec(dllimport) void HSLtoRGB(unsigned char hue, unsigned char saturation,
                                    unsigned char lightness, _rgb* out);

#endif
