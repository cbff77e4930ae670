// base/textscan.h
// Allocation-free reading of the module's short ANSI texts (parameter text, trackbar
// set-up text, patch colour text). Every routine steps whole characters so that the
// second byte of a double-byte character is never taken for a blank, digit, comma or
// quote, and none reads past a text's terminator. A null position gives the neutral
// result (null, 0 or nothing done).
#ifndef POSTER_BASE_TEXTSCAN_H
#define POSTER_BASE_TEXTSCAN_H

#include <stdint.h>

#include "base/codepage.h"

// Code of a character: a byte, or lead byte + 256 * trail byte for a double-byte one.
typedef uint16_t CharCode;

const char* NextChar(const char* p);
CharCode CharAt(const char* p);
uint32_t CharCount(const char* s);
const char* AdvanceChars(const char* s, uint32_t n);
int SameTextNoCase(const char* a, const char* b);
const char* SkipBlanks(const char* p);
const char* FindChar(const char* p, char c);
int32_t ParseInt(const char* p);
const char* GetToken(const char* s, int n);
int32_t GetIntToken(const char* s, int n, int32_t* found);
// Cuts text at its commas in place; the first number lands in out[2], the third in out[0].
void ParseTriple(char* text, uint8_t out[3]);

// Non-const convenience for ParseTriple's in-place text.
inline char* NextChar(char* p) { return const_cast<char*>(NextChar(static_cast<const char*>(p))); }
inline char* AdvanceChars(char* s, uint32_t n) {
  return const_cast<char*>(AdvanceChars(static_cast<const char*>(s), n));
}

#endif
