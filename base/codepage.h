// base/codepage.h
// The system's ANSI code page as the text scanning reads it: its lead-byte ranges,
// read once at load, and the lead-byte test over them.
#ifndef POSTER_BASE_CODEPAGE_H
#define POSTER_BASE_CODEPAGE_H

#include <stdint.h>

struct CodePageInfoRec {
  uint8_t leadRanges[12];  // up to six (first, last) pairs; a first of 0 ends the list
  uint32_t maxCharSize;
  uint32_t multiByte;      // 1 when maxCharSize > 1
};
extern const CodePageInfoRec CodePageInfo;

// 1 for the first byte of a double-byte character of the ANSI code page.
int IsLeadByte(uint8_t b);

#endif
