// host/fxhost/common/system_message.cpp
#include "host/fxhost/common/system_message.h"

#include "host/fxhost/common/error.h"

// Fetches the system's text, trims it so that it fits inside a longer message, and falls back to
// the hexadecimal code when nothing usable is left.
std::wstring SystemMessage(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast and
  // the LocalFree below.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result;
  if (length && text) result.assign(text, length);
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' ||
                             result.back() == L' ' || result.back() == L'.'))
    result.pop_back();
  // A text with an insert ("%1 is not a valid ...") reads as nonsense without it.
  for (size_t i = 0; i + 1 < result.size(); ++i)
    if (result[i] == L'%' && result[i + 1] >= L'0' && result[i + 1] <= L'9') result.clear();
  if (result.empty()) result = L"error " + HexCode(code);
  return result;
}
