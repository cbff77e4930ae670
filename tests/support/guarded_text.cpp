// tests/support/guarded_text.cpp
#include "tests/support/guarded_text.h"

#include <string.h>
#include <windows.h>

#include <cstdlib>

GuardedText::GuardedText(const char* text, size_t len) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  size_t page = info.dwPageSize;
  // The data pages rounded up, plus the guard page: with 4096-byte pages, a len of 4096 takes 2
  // pages and 4097 takes 3.
  size_t pages = (len + page - 1) / page + 1;
  // Rounding gives an empty text no data page; 2 keeps a writable one before the guard, and text_
  // then points at the guard itself.
  if (len == 0) pages = 2;
  base_ = VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!base_) std::abort();
  char* guard = static_cast<char*>(base_) + (pages - 1) * page;
  DWORD old;
  if (!VirtualProtect(guard, page, PAGE_NOACCESS, &old)) std::abort();
  text_ = guard - len;
  if (len) memcpy(text_, text, len);
}

GuardedText::GuardedText(const char* text) : GuardedText(text, strlen(text) + 1) {}

GuardedText::~GuardedText() {
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
}
