// host/fxhost/image/raw_profile.h
// A profile kept in a PNG text the way ImageMagick and exiftool keep what PNG has no
// chunk for (IPTC records above all): the keyword "Raw profile type NAME" and the text
// "\nNAME profile\n", the byte count, then the bytes in hexadecimal over lines of 72
// digits.
#ifndef POSTER_FXHOST_RAW_PROFILE_H
#define POSTER_FXHOST_RAW_PROFILE_H

#include <stdint.h>

#include <string>
#include <vector>

// The keyword of the text that holds the IPTC records ("Raw profile type iptc").
extern const char kRawIptcKeyword[];

// The bytes of a raw profile's text; false when it is not one (a count beyond the
// digits that follow, a character that is not a digit).
bool ParseRawProfile(const std::string& text, std::vector<uint8_t>* bytes);
// The text of bytes as the raw profile name ("IPTC").
std::string RawProfileText(const char* name, const std::vector<uint8_t>& bytes);

#endif
