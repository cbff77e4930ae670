// host/fxhost/tiff/tiff_compression.cpp
#include "host/fxhost/tiff/tiff_compression.h"

#include <tiffio.h>

// Looks a TIFF compression code up in a fixed table from the top and returns the first match, or
// the number itself in words, so the result is never empty and the caller can put it straight into
// a message.
std::wstring CompressionName(unsigned code) {
  struct Known {
    unsigned code;
    const wchar_t* name;
  };
  // The registered codes and the private ones that files in the field use.
  static const Known kKnown[] = {
      {COMPRESSION_NONE, L"uncompressed"},
      {COMPRESSION_CCITTRLE, L"CCITT modified Huffman"},
      {COMPRESSION_CCITTFAX3, L"CCITT Group 3 fax"},
      {COMPRESSION_CCITTFAX4, L"CCITT Group 4 fax"},
      {COMPRESSION_LZW, L"LZW"},
      {COMPRESSION_OJPEG, L"old-style JPEG"},
      {COMPRESSION_JPEG, L"JPEG"},
      {COMPRESSION_T85, L"JBIG (T.85)"},
      {COMPRESSION_T43, L"JBIG2 colour (T.43)"},
      {COMPRESSION_NEXT, L"NeXT 2-bit"},
      {COMPRESSION_CCITTRLEW, L"CCITT modified Huffman (word-aligned)"},
      {COMPRESSION_PACKBITS, L"PackBits"},
      {COMPRESSION_THUNDERSCAN, L"ThunderScan"},
      {COMPRESSION_IT8CTPAD, L"IT8 CT padded"},
      {COMPRESSION_IT8LW, L"IT8 line-art"},
      {COMPRESSION_IT8MP, L"IT8 monochrome"},
      {COMPRESSION_IT8BL, L"IT8 binary line-art"},
      {COMPRESSION_PIXARFILM, L"Pixar film"},
      {COMPRESSION_PIXARLOG, L"PixarLog"},
      {COMPRESSION_DEFLATE, L"Deflate"},
      {COMPRESSION_ADOBE_DEFLATE, L"Deflate"},
      {COMPRESSION_DCS, L"Kodak DCS"},
      {COMPRESSION_JBIG, L"JBIG"},
      {COMPRESSION_SGILOG, L"SGI LogLuv"},
      {COMPRESSION_SGILOG24, L"SGI LogLuv 24-bit"},
      {COMPRESSION_JP2000, L"JPEG 2000"},
      {COMPRESSION_LERC, L"LERC"},
      {COMPRESSION_LZMA, L"LZMA"},
      {COMPRESSION_ZSTD, L"ZSTD"},
      {COMPRESSION_WEBP, L"WebP"},
      {COMPRESSION_JXL, L"JPEG XL"},
  };
  // Both Deflate codes share one name, so the text tells the method but cannot be turned back into
  // a code.
  for (const Known& k : kKnown)
    if (k.code == code) return k.name;
  // An unlisted code is no error here: its decimal number is kept so that the message still
  // identifies what the file uses.
  return L"compression " + std::to_wstring(code);
}
