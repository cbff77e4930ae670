// plugin/register.cpp
// Self-registration under the host's effect keys. Every value is stored with the
// string's length as its size, without the terminator, as the host reads them.
// A key or value that cannot be written, or a module path that does not fit, is
// reported rather than hidden: the result is the first failing call's error, S_OK only
// when every write succeeded, and the other key and values are still written.
#include "plugin/register.h"

#include <string.h>

#include "base/module.h"

namespace {

const char kCategoryPrefix[] = "Software\\Tesselwork\\Tonewright Studio\\10.0\\fx\\3.0\\Effects\\";
const char kEffectPrefix[] = "Software\\Tesselwork\\Tonewright Studio\\10.0\\fx\\3.0\\Effect\\";
enum { IDS_FULL_NAME = 9998, IDS_CATEGORY = 9999, EFFECT_NUMBER = 37, TEXT_BYTES = 260 };

void NoteError(HRESULT* first, LONG status) {
  if (status != ERROR_SUCCESS && *first == S_OK) *first = HRESULT_FROM_WIN32(status);
}

void SetText(HKEY key, const char* name, const char* data, HRESULT* first) {
  NoteError(first, RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                  (DWORD)strlen(data)));
}

void LoadText(UINT id, char* buffer) {
  buffer[0] = 0;
  LoadStringA(ModuleInstance, id, buffer, TEXT_BYTES);
}

void ModulePath(char* buffer, HRESULT* first) {
  DWORD n = GetModuleFileNameA(ModuleInstance, buffer, TEXT_BYTES);
  if (n == 0 || n >= TEXT_BYTES) {
    NoteError(first, n == 0 ? (LONG)GetLastError() : ERROR_INSUFFICIENT_BUFFER);
    buffer[n < TEXT_BYTES ? n : TEXT_BYTES - 1] = 0;
  }
}

}  // namespace

HRESULT RegisterEffect() {
  HRESULT result = S_OK;
  char keyPath[TEXT_BYTES + 64];
  char fullName[TEXT_BYTES];
  char category[TEXT_BYTES];
  char path[TEXT_BYTES];

  // The category key: its value named by the full name gives the module's file.
  LoadText(IDS_CATEGORY, category);
  wsprintfA(keyPath, "%s%s", kCategoryPrefix, category);
  LoadText(IDS_FULL_NAME, fullName);
  ModulePath(path, &result);
  HKEY key;
  LONG status = RegCreateKeyA(HKEY_LOCAL_MACHINE, keyPath, &key);
  NoteError(&result, status);
  if (status == ERROR_SUCCESS) {
    SetText(key, fullName, path, &result);
    RegCloseKey(key);
  }

  // The numbered key describes the effect.
  wsprintfA(keyPath, "%s%d", kEffectPrefix, (int)EFFECT_NUMBER);
  status = RegCreateKeyA(HKEY_LOCAL_MACHINE, keyPath, &key);
  NoteError(&result, status);
  if (status == ERROR_SUCCESS) {
    LoadText(IDS_CATEGORY, category);
    LoadText(IDS_FULL_NAME, fullName);
    // The name follows the first run of '>'; without one it is empty.
    char* name = strchr(fullName, '>');
    if (name) {
      while (*name == '>') ++name;
      char* stop = strchr(name, '>');
      if (stop) *stop = 0;
    } else {
      name = fullName + strlen(fullName);
    }
    ModulePath(path, &result);
    SetText(key, "Catagory", category, &result);
    SetText(key, "Name", name, &result);
    SetText(key, "Path", path, &result);
    RegCloseKey(key);
  }
  return result;
}
