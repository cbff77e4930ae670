// frames/frameimports.h
// The binary binding of the host frame library, TSWFRM40.dll: its two operations as
// a 32-bit Windows C++ frame library exports them, declared under the C-safe names
// that frames/TSWFRM40.def gives them in the import library.
//
//   ?BuildLine@CFrame@@QAEPAEHHHPAH@Z
//     unsigned char* CFrame::BuildLine(int x, int y, int access, int* count), a public
//     non-virtual member: __thiscall, the frame in ECX, the four arguments on the
//     stack, popped by the library (ret 16).
//   ?HSLtoRGB@@YAXEEEPAU_rgb@@@Z
//     void HSLtoRGB(unsigned char, unsigned char, unsigned char, _rgb*), a free
//     function: __cdecl, the caller pops.
//
// Callers use frames/frames.h (the module) or host/framelib/framelib.h (hosts of the
// stand-in), which wrap these in the library's C++ form.
#ifndef POSTER_FRAMES_FRAMEIMPORTS_H
#define POSTER_FRAMES_FRAMEIMPORTS_H

class CFrame;

// Byte order of a 24-bit pixel.
struct _rgb {
  unsigned char blue, green, red;
};

__declspec(dllimport) __attribute__((thiscall)) unsigned char* FrameBuildLine(
    CFrame* frame, int x, int y, int access, int* count) __asm__("FrameBuildLine");

__declspec(dllimport) __attribute__((cdecl)) void FrameHSLtoRGB(
    unsigned char hue, unsigned char saturation, unsigned char lightness,
    _rgb* out) __asm__("FrameHSLtoRGB");

#endif
