// host/fxhost/effect/effect_module.cpp
#include "host/fxhost/effect/effect_module.h"

#include <string.h>

#include <vector>

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/paths.h"
#include "host/fxhost/effect/crash_guard.h"
#include "host/fxhost/effect/module_check.h"

// Finds, loads and unloads an effect module. The constructor checks the path and the file before
// loading, then binds the exports; each failed check ends in Fail, so a constructed object has a
// loaded module with the required entry points.
std::wstring DefaultEffectPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return L"POSTER.dfx";
    // A length equal to the buffer size means the path was cut, so the loop doubles the buffer and
    // asks again.
    if (length < buffer.size()) {
      std::wstring exe(buffer.data(), length);
      size_t slash = exe.find_last_of(L"\\/");
      return (slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash + 1)) +
             L"POSTER.dfx";
    }
    buffer.resize(buffer.size() * 2);
  }
}

EffectModule::EffectModule(const std::wstring& path) : path_(FullPath(path)) {
  DWORD attributes = GetFileAttributesW(path_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    Fail(L"effect module not found: " + path_);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    Fail(L"effect path is a folder, not a module: " + path_);

  std::wstring problem = ModuleFileProblem(path_);
  if (!problem.empty()) Fail(L"cannot load effect module " + path_ + L": " + problem);

  // No system dialog for a module that cannot be loaded; the message goes to stderr.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The altered search path looks for the module's dependencies in its own folder; it needs the
  // absolute path that FullPath made.
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Read before SetErrorMode, which could replace the error code.
  DWORD error = GetLastError();
  SetErrorMode(oldMode);
  if (!module_)
    Fail(L"cannot load effect module " + path_ + L": " + LoadFailureText(path_, error));

  // Fills the inherited entry points, so callers use them directly on this object.
  static_cast<FxExports&>(*this) = BindFxExports(module_);
  std::wstring missing;
  for (const char* name : MissingFxExports(*this, FX_EXPORT_QUERY | FX_EXPORTS_EFFECT))
    missing += (missing.empty() ? L"" : L", ") + std::wstring(name, name + strlen(name));
  if (!missing.empty()) {
    // Fail throws out of the constructor, so the destructor will not run and the module has to be
    // released here.
    FreeLibrary(module_);
    module_ = nullptr;
    Fail(L"not an effect module: " + path_ + L" has no export " + missing);
  }
}

EffectModule::~EffectModule() {
  // A module that crashed stays loaded: its detach code could crash again.
  if (module_ && !EffectCrashed()) FreeLibrary(module_);
}
