// base/hostrecords.h
// The records a host hands to the effect's entry points, laid out byte for byte
// as hosts are written against them (32-bit pointers), the image data type codes
// and the entry points' calling convention. Only the named fields belong to the
// module; every other byte is the host's.
//
// The binary contract, version 2. POSTER.dfx exports the nine entry points below,
// undecorated, __stdcall, at ordinals 1 to 9 (resources/poster.def). It imports the
// Windows system DLLs and, from the host's frame library TSWFRM40.dll, exactly two
// names, as a 32-bit Windows C++ frame library exports them (frames/frameimports.h):
//   ?BuildLine@CFrame@@QAEPAEHHHPAH@Z  CFrame::BuildLine, __thiscall, callee pops 16
//   ?HSLtoRGB@@YAXEEEPAU_rgb@@@Z       HSLtoRGB, __cdecl
#ifndef POSTER_BASE_HOSTRECORDS_H
#define POSTER_BASE_HOSTRECORDS_H

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#define FX __stdcall

class CFrame;

// Image data types shared by both contexts.
enum {
  FX_TYPE_GREY0 = 0,  // one byte per pixel
  FX_TYPE_GREY1 = 1,  // one byte per pixel
  FX_TYPE_RGB = 3,    // blue, green, red
  FX_TYPE_CMYK = 4    // cyan, magenta, yellow, black
};

// Non-zero result asks the effect to stop.
typedef int(FX* FxProgressProc)(int done, int total, int flag);

struct FxProgressRange {
  int32_t from;
  int32_t to;
  int32_t total;
};

// Lock flag and four level counts: [0] lock, [1] row 1, [2] row 3, [3] row 2, [4] row 4.
struct PosterizeParms {
  int32_t v[5];
};

struct FxParmsContext {
  uint8_t host0[4];
  HWND parentWindow;          // 4: the panel's parent
  uint8_t host8[100];
  uint32_t dataType;          // 108
  uint8_t host112[4];
  PosterizeParms* parms;      // 116: the panel's block, owned by the module
  uint8_t host120[4];
  char faceName[32];          // 124: ANSI face name of the panel font
  uint16_t pointSize;         // 156
};

struct FxEffectContext {
  uint8_t host0[4];
  FxProgressProc progressProc;     // 4
  FxProgressRange* progressRange;  // 8, may be null
  uint8_t host12[20];
  uint8_t lineBlock[44];           // 32: host data copied per run
  uint8_t host76[44];
  CFrame* srcFrame;                // 120
  CFrame* dstFrame;                // 124
  uint8_t host128[12];
  int32_t dataType;                // 140
  uint8_t host144[16];
  uint8_t* inPlaceLine;            // 160
  uint8_t host164[4];
  int32_t rect[4];                 // 168: left, top, right, bottom (inclusive)
  void* privateData;               // 184: the module's block or, during a run, its tone map
};

struct FxQueryReply {
  int32_t answer;   // 0
  uint16_t factor;  // 4
  uint8_t host6[2];
  int32_t extra1;   // 8
  int32_t extra2;   // 12
};

// The host record of FXQuery; only selector 1 reads it.
struct FxQueryHost {
  uint8_t host0[132];
  int32_t limit;  // 132
};

static_assert(sizeof(void*) == 4, "the host records are 32-bit layouts");
static_assert(offsetof(FxParmsContext, parentWindow) == 4, "layout");
static_assert(offsetof(FxParmsContext, dataType) == 108, "layout");
static_assert(offsetof(FxParmsContext, parms) == 116, "layout");
static_assert(offsetof(FxParmsContext, faceName) == 124, "layout");
static_assert(offsetof(FxParmsContext, pointSize) == 156, "layout");
static_assert(sizeof(FxParmsContext) >= 158, "layout");
static_assert(offsetof(FxEffectContext, progressProc) == 4, "layout");
static_assert(offsetof(FxEffectContext, progressRange) == 8, "layout");
static_assert(offsetof(FxEffectContext, lineBlock) == 32, "layout");
static_assert(offsetof(FxEffectContext, srcFrame) == 120, "layout");
static_assert(offsetof(FxEffectContext, dstFrame) == 124, "layout");
static_assert(offsetof(FxEffectContext, dataType) == 140, "layout");
static_assert(offsetof(FxEffectContext, inPlaceLine) == 160, "layout");
static_assert(offsetof(FxEffectContext, rect) == 168, "layout");
static_assert(offsetof(FxEffectContext, privateData) == 184, "layout");
static_assert(sizeof(FxEffectContext) == 188, "layout");
static_assert(offsetof(FxQueryReply, factor) == 4, "layout");
static_assert(offsetof(FxQueryReply, extra1) == 8, "layout");
static_assert(offsetof(FxQueryReply, extra2) == 12, "layout");
static_assert(sizeof(FxQueryReply) == 16, "layout");
static_assert(offsetof(FxQueryHost, limit) == 132, "layout");
static_assert(sizeof(PosterizeParms) == 20, "layout");

// The nine exports (ordinals in resources/poster.def).
extern "C" {
int FX FXQuery(int selector, void* hostRecord, FxQueryReply* reply);
int FX FXBeginParms(FxParmsContext* context, const char* text);
char* FX FXGetParms(FxParmsContext* context);
int FX FXEndParms(FxParmsContext* context);
int FX FXBeginEffect(FxEffectContext* context, const char* text);
int FX FXApplyEffect(FxEffectContext* context);
int FX FXEndEffect(FxEffectContext* context);
INT_PTR CALLBACK DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HRESULT STDAPICALLTYPE DllRegisterServer(void);
}

// Function-pointer types a host uses with GetProcAddress.
typedef int(FX* FXQueryFn)(int, void*, FxQueryReply*);
typedef int(FX* FXBeginParmsFn)(FxParmsContext*, const char*);
typedef char*(FX* FXGetParmsFn)(FxParmsContext*);
typedef int(FX* FXEndParmsFn)(FxParmsContext*);
typedef int(FX* FXBeginEffectFn)(FxEffectContext*, const char*);
typedef int(FX* FXApplyEffectFn)(FxEffectContext*);
typedef int(FX* FXEndEffectFn)(FxEffectContext*);
typedef HRESULT(STDAPICALLTYPE* DllRegisterServerFn)(void);

#endif
