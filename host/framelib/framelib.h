// host/framelib/framelib.h
// The stand-in of the host's frame library, TSWFRM40.dll: in-memory frames for hosts and
// tests, with the two operations effects import (CFrame::BuildLine and HSLtoRGB, exported
// under the symbols _ZN6CFrame9BuildLineEiiiPi and _Z8HSLtoRGBhhhP4_rgb).
#ifndef POSTER_HOST_FRAMELIB_H
#define POSTER_HOST_FRAMELIB_H

#include <stddef.h>

#ifdef FRAMELIB_BUILD
#define FRAMELIB_API __declspec(dllexport)
#else
#define FRAMELIB_API __declspec(dllimport)
#endif

struct _rgb {
  unsigned char blue, green, red;
};

// Hue, saturation and lightness (each 0..255) to a colour.
FRAMELIB_API void HSLtoRGB(unsigned char hue, unsigned char saturation,
                           unsigned char lightness, _rgb* out);

class FRAMELIB_API CFrame {
 public:
  // Observes every BuildLine call after it has decided its answer.
  typedef void (*LineHook)(void* user, int x, int y, int access, int count);

  // A zero-filled frame of width x height pixels of a data type (0 and 1 grey, 3 BGR,
  // 4 CMYK; see BytesPerPixel for the others). Null when it cannot be made.
  static CFrame* Create(int width, int height, int dataType);
  static void Destroy(CFrame* frame);
  // Bytes per pixel of a data type.
  static int BytesPerPixel(int dataType);

  int Width() const;
  int Height() const;
  int DataType() const;
  size_t Stride() const;     // bytes from one row to the next
  unsigned char* Pixels();   // row 0; row y starts at Pixels() + y * Stride()

  // Pointer to pixel (x, y). *count comes in as the pixels wanted and goes out as the
  // pixels available from x to the row's end, or 0 (no row: y or x outside the frame,
  // or a limit set below). access: 0 read, 1 write; both give the frame's own memory.
  unsigned char* BuildLine(int x, int y, int access, int* count);

  // Hooks for hosts and tests: row y answers at most count pixels (0: no row); a
  // negative count removes the limit.
  void SetLineLimit(int y, int count);
  // A lying row, for testing effects against a library that answers badly: row y
  // answers a null pointer while *count says count pixels; a negative count ends the lie.
  void SetNullLine(int y, int count);
  void SetLineHook(LineHook hook, void* user);

 private:
  CFrame() = default;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;
  struct State;
  State* state_ = nullptr;
};

#endif
