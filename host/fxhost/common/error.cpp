// host/fxhost/common/error.cpp
#include "host/fxhost/common/error.h"

#include <cwchar>

// Failures travel as a thrown HostError, so destructors on the way out still run.
void Fail(const std::wstring& message, int exitCode) {
  throw HostError{message, exitCode};
}

std::wstring HexCode(unsigned long code) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lX", code);
  return text;
}
