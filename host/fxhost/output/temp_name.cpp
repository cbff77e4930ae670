// host/fxhost/output/temp_name.cpp
#include "host/fxhost/output/temp_name.h"

#include <windows.h>

namespace {

// Builds the name of a temporary file from an output path, a process number and a serial, and
// recognises such names again. TempPathFor and IsTempName share kMarker and must agree on the
// form: a change to the suffix in one needs the same change in the other.
const wchar_t kMarker[] = L".fxhost-";
const size_t kMaxName = 255;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool AllDigits(const std::wstring& text) {
  // Ten digits are enough for the largest 32-bit number, 4294967295, and keep the sum in
  // IsTempName far from overflowing 64 bits.
  if (text.empty() || text.size() > 10) return false;
  for (wchar_t c : text)
    if (c < L'0' || c > L'9') return false;
  return true;
}

}  // namespace

size_t Utf8Length(const std::wstring& text) {
  size_t bytes = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c < 0x80)
      bytes += 1;
    else if (c < 0x800)
      bytes += 2;
    else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // A surrogate pair is one character of 4 bytes, so its second half is skipped here.
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

std::wstring TempPathFor(const std::wstring& outputPath, unsigned long pid, int serial) {
  size_t slash = outputPath.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L"" : outputPath.substr(0, slash + 1);
  std::wstring name = slash == std::wstring::npos ? outputPath : outputPath.substr(slash + 1);
  std::wstring suffix = kMarker + std::to_wstring(pid);
  if (serial > 0) suffix += L"-" + std::to_wstring(serial);
  suffix += L".tmp";

  // MAX_PATH counts the terminating null, hence the 1 taken off. With a folder of 200 characters
  // and an output path of 210, the limit is 259 and 59 units remain for the name.
  size_t maxPath = outputPath.size() > MAX_PATH - 1 ? outputPath.size() : MAX_PATH - 1;
  size_t maxUnits = kMaxName;
  if (folder.size() + maxUnits > maxPath)
    maxUnits = maxPath > folder.size() ? maxPath - folder.size() : 0;
  // Whole characters come off the end of the output's name until the result fits; at
  // least one stays, so the name still tells whose it is.
  while (name.size() > 1 && (name.size() + suffix.size() > maxUnits ||
                             Utf8Length(name) + suffix.size() > kMaxName)) {
    size_t cut = name.size() - 1;
    if (cut > 0 && IsLowSurrogate(name[cut]) && IsHighSurrogate(name[cut - 1])) --cut;
    name.erase(cut);
  }
  return folder + name + suffix;
}

bool IsTempName(const std::wstring& name, unsigned long* pid) {
  const size_t extension = 4;  // ".tmp"
  if (name.size() <= extension + 8) return false;
  if (CompareStringOrdinal(name.c_str() + name.size() - extension, -1, L".tmp", -1, TRUE) !=
      CSTR_EQUAL)
    return false;
  // The last marker counts, since the output's own name may contain the same text. A marker at the
  // very start would leave no output name before it.
  size_t marker = name.rfind(kMarker);
  if (marker == std::wstring::npos || marker == 0) return false;
  size_t digits = marker + (sizeof kMarker / sizeof kMarker[0] - 1);
  // For "a.png.fxhost-123-2.tmp" the tail is "123-2", which splits into process 123 and serial 2.
  std::wstring tail = name.substr(digits, name.size() - extension - digits);
  size_t dash = tail.find(L'-');
  std::wstring process = tail.substr(0, dash);
  if (!AllDigits(process)) return false;
  if (dash != std::wstring::npos && !AllDigits(tail.substr(dash + 1))) return false;
  unsigned long long value = 0;
  for (wchar_t c : process) value = value * 10 + static_cast<unsigned>(c - L'0');
  // Ten digits can still exceed 32 bits, as 9999999999 does, and no process has such a number.
  if (value > 0xFFFFFFFFull) return false;
  if (pid) *pid = static_cast<unsigned long>(value);
  return true;
}
