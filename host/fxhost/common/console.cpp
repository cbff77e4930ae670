// host/fxhost/common/console.cpp
#include "host/fxhost/common/console.h"

#include <windows.h>

namespace {

// Writes text to a standard stream, choosing the form by where the stream leads, and converts text
// to the ANSI code page for the parameter text. WriteOut and WriteErr differ only in the stream
// they name. Failures to write are not reported to the caller.
void WriteTo(DWORD which, const std::wstring& text) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode succeeds only on a console, which takes UTF-16 directly; a file or pipe gets
  // UTF-8 bytes instead.
  if (GetConsoleMode(handle, &mode)) {
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                  nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0],
                      bytes, nullptr, nullptr);
  WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void WriteOut(const std::wstring& text) { WriteTo(STD_OUTPUT_HANDLE, text); }
void WriteErr(const std::wstring& text) { WriteTo(STD_ERROR_HANDLE, text); }

std::string ToAnsi(const std::wstring& text, bool* lossless) {
  if (lossless) *lossless = true;
  if (text.empty()) return std::string();
  BOOL defaulted = FALSE;
  // The first call only measures; the second fills the buffer and sets the flag when a character
  // had to be replaced by the default one.
  int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                  nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &result[0],
                        bytes, nullptr, &defaulted);
  if (lossless) *lossless = bytes > 0 && !defaulted;
  return result;
}
