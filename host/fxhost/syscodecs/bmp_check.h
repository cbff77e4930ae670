// host/fxhost/syscodecs/bmp_check.h
// The BMP kinds the system's decoder gets wrong, found from the file's own headers
// and refused with a message: run-length encoded bitmaps stored top-down (which the
// format does not allow, and which come out upside down) and those whose runs skip
// pixels (the decoder leaves stale colours there).
#ifndef POSTER_FXHOST_BMP_CHECK_H
#define POSTER_FXHOST_BMP_CHECK_H

#include <string>

// Does nothing for other files and other BMPs.
void CheckBmpDecodable(const std::wstring& path);
// The reason an RLE stream (compression 1: 8-bit, 2: 4-bit) of width x height pixels
// would be decoded wrongly, empty when it would not.
std::wstring RleSkipReason(const std::string& data, int compression, long width, long height);

#endif
