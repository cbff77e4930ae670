// base/blocks.cpp
#include "base/blocks.h"

#include <windows.h>

void* BlockAlloc(int32_t size) {
  // The sum is taken unsigned so that a huge size fails in GlobalAlloc instead of overflowing.
  SIZE_T bytes = (SIZE_T)((uint32_t)(size / 16 + 1) * 16u);
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!handle) return nullptr;
  void* block = GlobalLock(handle);
  if (!block) GlobalFree(handle);
  return block;
}

void BlockFree(void* block) {
  if (!block) return;
  HGLOBAL handle = GlobalHandle(block);
  if (!handle) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}
