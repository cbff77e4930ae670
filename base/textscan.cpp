// base/textscan.cpp
// Character stepping and token reading over CodePageInfo.
#include "base/textscan.h"

#include <windows.h>

// A lead byte directly before the terminator counts as a one-byte character, so no
// walker ever steps past the terminator.
const char* NextChar(const char* p) {
  if (!p) return nullptr;
  const uint8_t* r = CodePageInfo.leadRanges;
  uint8_t b = (uint8_t)*p;
  if (r[0] == 0 || b < r[0]) return p + 1;
  for (int i = 0; i < 6; ++i) {
    uint8_t first = r[2 * i], last = r[2 * i + 1];
    if (first == 0) return p + 1;
    if (first <= b && b <= last) return p[1] ? p + 2 : p + 1;
  }
  return p + 1;
}

CharCode CharAt(const char* p) {
  if (!p) return 0;
  uint8_t b = (uint8_t)p[0];
  // The trail byte read here is at worst the terminator itself.
  if (b && IsLeadByte(b)) return (CharCode)(b + 256u * (uint8_t)p[1]);
  return b;
}

uint32_t CharCount(const char* s) {
  if (!s) return 0;
  uint32_t count = 0;
  while (*s) {
    s = NextChar(s);
    ++count;
  }
  return count;
}

const char* AdvanceChars(const char* s, uint32_t n) {
  if (!s || CharCount(s) < n) return nullptr;
  while (n--) s = NextChar(s);
  return s;
}

int SameTextNoCase(const char* a, const char* b) {
  if (!a || !b) return 0;
  return lstrcmpiA(a, b) == 0 ? 1 : 0;
}

const char* SkipBlanks(const char* p) {
  if (!p) return nullptr;
  while (*p && CharAt(p) <= 32) p = NextChar(p);
  return p;
}

const char* FindChar(const char* p, char c) {
  if (!p || !*p) return nullptr;
  for (;;) {
    if (CharAt(p) == (CharCode)(uint8_t)c) return p;
    p = NextChar(p);
    if (!*p) return nullptr;
  }
}

int32_t ParseInt(const char* p) {
  if (!p || !*p) return 0;
  uint32_t value = 0;  // wraps as 32-bit arithmetic does
  bool minus = false;
  for (; *p; p = NextChar(p)) {
    CharCode c = CharAt(p);
    if (c == '-') {
      minus = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10u + (uint32_t)(c - '0');
    } else if (c >= 32) {
      break;
    }
  }
  return (int32_t)(minus ? 0u - value : value);
}

const char* GetToken(const char* s, int n) {
  if (!s) return nullptr;
  const char* p = SkipBlanks(s);
  for (int i = 0; i < n; ++i) {
    const char* found;
    if (CharAt(p) == '"') {
      found = FindChar(p + 1, '"');
    } else {
      found = FindChar(p, ' ');
    }
    if (!found) return nullptr;
    p = SkipBlanks(NextChar(found));
  }
  return p;
}

int32_t GetIntToken(const char* s, int n, int32_t* found) {
  if (!s) return 0;
  const char* p = GetToken(s, n);
  if (found) *found = p ? 1 : 0;
  return p ? ParseInt(p) : 0;
}

void ParseTriple(char* text, uint8_t out[3]) {
  if (!text || !out) return;
  char* end = text;
  while (*end) {
    char* next = NextChar(end);
    if (CharAt(end) == 44) *end = 0;
    end = next;
  }
  // Each piece starts after the previous piece's terminator; a piece that would start
  // past the text's own terminator is missing and reads as 0.
  char* piece = text;
  for (int k = 2; k >= 0; --k) {
    out[k] = (uint8_t)ParseInt(piece);
    if (piece) {
      char* stop = piece;
      while (*stop) ++stop;
      piece = stop < end ? stop + 1 : nullptr;
    }
  }
}
