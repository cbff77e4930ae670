// host/fxhost/image/raw_profile.cpp
#include "host/fxhost/image/raw_profile.h"

#include <cstdio>

// Keeps a block of bytes as hexadecimal text and reads it back. The writer puts a name line and
// the byte count before the digits; the reader ignores the name, uses the count to know when to
// stop, and accepts either letter case.
const char kRawIptcKeyword[] = "Raw profile type iptc";

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

bool ParseRawProfile(const std::string& text, std::vector<uint8_t>* bytes) {
  bytes->clear();
  size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  // Leading blanks are already skipped, so this finds the end of the name line, not the newline
  // the text opens with.
  at = text.find('\n', at);  // past the line that names the profile
  if (at == std::string::npos) return false;
  while (at < text.size() && IsSpace(text[at])) ++at;
  // The byte count, never more than the digits left could give.
  unsigned long long count = 0;
  size_t digits = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    count = count * 10 + static_cast<unsigned>(text[at] - '0');
    // Stops a long run of digits before count can overflow.
    if (count > text.size()) return false;
  }
  // The count stands on a line of its own.
  if (!digits || at == text.size() || !IsSpace(text[at]) || count > (text.size() - at) / 2) return false;
  bytes->reserve(static_cast<size_t>(count));
  int high = -1;
  for (; at < text.size() && bytes->size() < count; ++at) {
    if (IsSpace(text[at])) continue;
    const int v = HexValue(text[at]);
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      bytes->push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  // Blanks passed as possible digits in the earlier length test, so the digits may still have run
  // out here.
  return bytes->size() == count;
}

std::string RawProfileText(const char* name, const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  char count[24];
  snprintf(count, sizeof count, "%8lu", static_cast<unsigned long>(bytes.size()));
  std::string text = std::string("\n") + name + " profile\n" + count + "\n";
  text.reserve(text.size() + bytes.size() * 2 + bytes.size() / 36 + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
    if (i % 36 == 35) text += '\n';
  }
  // Ends a partial last line; 72 bytes have already ended their second line in the loop.
  if (bytes.size() % 36) text += '\n';
  return text;
}
