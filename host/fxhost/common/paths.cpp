// host/fxhost/common/paths.cpp
#include "host/fxhost/common/paths.h"

#include <windows.h>

#include <vector>

// Asks for the needed size first, then for the text; if either call fails, the name comes back as
// it was given.
std::wstring FullPath(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::vector<wchar_t> buffer(size + 1);
  DWORD length = GetFullPathNameW(path.c_str(), size + 1, buffer.data(), nullptr);
  if (length == 0 || length > size) return path;
  return std::wstring(buffer.data(), length);
}
