// host/fxhost/codecs/png_keyword.h
// Whether a text's keyword is one PNG allows: 1 to 79 bytes of printable Latin-1
// (32..126, 161..255), no space at either end and no two in a row. libpng reads other
// keywords as they are but refuses to write them. The XMP packet has a keyword of its
// own.
#ifndef POSTER_FXHOST_PNG_KEYWORD_H
#define POSTER_FXHOST_PNG_KEYWORD_H

#include <string>

bool IsPngKeyword(const std::string& keyword);

// The keyword of the iTXt chunk that holds the XMP packet.
const char kPngXmpKeyword[] = "XML:com.adobe.xmp";

#endif
