// host/fxhost/effect/module_check.cpp
// The file is mapped read-only and read by module_image.cpp, which checks every field
// against its size before it is used, so a damaged file gives a message, not a fault.
#include "host/fxhost/effect/module_check.h"

#include <set>
#include <vector>

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/system_message.h"
#include "host/fxhost/effect/module_image.h"

namespace {

// A read-only view of a whole file.
class MappedFile {
 public:
  explicit MappedFile(const std::wstring& path) {
    file_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
      error_ = GetLastError();
      return;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size) || size.QuadPart > 0x40000000) {
      error_ = ERROR_FILE_TOO_LARGE;
      return;
    }
    size_ = static_cast<size_t>(size.QuadPart);
    // Windows refuses to map a file of zero length, so an empty file stops here with Error() still
    // 0 and a null view. ModuleFileProblem tells it from a failed read by exactly that.
    if (size_ == 0) return;
    mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping_) view_ = static_cast<const unsigned char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    // One check covers both steps: without a mapping the view is not attempted, so the code read
    // here belongs to whichever call failed.
    if (!view_) error_ = GetLastError();
  }
  ~MappedFile() {
    // Released in reverse order of opening; after an early return in the constructor only the
    // handles that were obtained are closed.
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  DWORD Error() const { return error_; }
  size_t Size() const { return view_ ? size_ : 0; }
  const unsigned char* View() const { return view_; }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  const unsigned char* view_ = nullptr;
  size_t size_ = 0;
  DWORD error_ = 0;
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The dependency as the loader finds it for a module in folder: the folder first, then
// the system's search path (already loaded modules included). Empty when not found.
std::wstring FindDependency(const std::wstring& folder, const std::string& name) {
  // folder keeps its trailing slash, so plain joining gives a path. A hit here returns a name with
  // a folder in it, a hit on the search path the bare name, and MissingPiece relies on that
  // difference.
  std::wstring beside = folder + Wide(name);
  if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
  // Loading as a data file runs none of the dependency's code and resolves none of its imports; it
  // only shows that the system can find the name.
  HMODULE loaded = LoadLibraryExW(Wide(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!loaded) return L"";
  FreeLibrary(loaded);
  return Wide(name);
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  // The slash stays in the result: "C:\fx\a.dfx" gives "C:\fx\", and a bare file name gives an
  // empty folder.
  return slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
}

// The first missing piece among the imports of path, following found dependencies
// that are files of their own; empty when none is found.
std::wstring MissingPiece(const std::wstring& path, std::set<std::wstring>* seen, int depth) {
  // seen ends cycles of modules that import each other and spares a shared dependency a second
  // walk; depth allows the starting module and six levels below it.
  if (depth > 6 || !seen->insert(path).second) return L"";
  MappedFile file(path);
  std::vector<ModuleImport> imports;
  // A file that cannot be read or parsed has no import table to follow, so nothing is reported
  // missing here and LoadFailureText falls back to the system's text.
  if (file.Error() || !ModuleImageProblem(file.View(), file.Size(), &imports).empty()) return L"";
  std::wstring folder = FolderOf(path);
  std::wstring name = path.substr(folder.size());
  for (const ModuleImport& import : imports) {
    std::wstring found = FindDependency(folder, import.module);
    if (found.empty())
      return name + L" needs " + Wide(import.module) +
             L", which is neither beside it nor on the system's search path";
    // Only a dependency found with its folder is checked and followed; one found by bare name on
    // the search path just has its exports looked at below.
    if (found.find_first_of(L"\\/") != std::wstring::npos) {
      std::wstring problem = ModuleFileProblem(found);
      if (!problem.empty())
        return name + L" needs " + Wide(import.module) + L", which is " + problem;
      std::wstring deeper = MissingPiece(found, seen, depth + 1);
      if (!deeper.empty()) return deeper;
    }
    // This flag maps the module without running its DllMain or loading its own imports, yet
    // GetProcAddress still works on the handle, which it would not for a data file load.
    HMODULE dependency = LoadLibraryExW(found.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    // Found but not loadable gives no entry point to name, so the search goes on with the next
    // import.
    if (!dependency) continue;
    std::wstring missing;
    for (const std::string& entry : import.names)
      if (missing.empty() && !GetProcAddress(dependency, entry.c_str()))
        missing = name + L" needs the entry point " + Wide(entry) + L" of " +
                  Wide(import.module) + L", which " + Wide(import.module) +
                  L" does not export (another version of it?)";
    // The first missing entry point is kept in a string instead of returned from the loop, so that
    // the module is freed on both outcomes.
    FreeLibrary(dependency);
    if (!missing.empty()) return missing;
  }
  return L"";
}

}  // namespace

std::wstring ModuleFileProblem(const std::wstring& path) {
  MappedFile file(path);
  // Errors come before the size test, because Size() is also 0 when the file could not be mapped.
  if (file.Error() == ERROR_FILE_TOO_LARGE) return L"not a module (the file is over 1 GB)";
  if (file.Error()) return L"cannot be read: " + SystemMessage(file.Error());
  if (file.Size() == 0) return L"an empty file, not a module";
  return ModuleImageProblem(file.View(), file.Size());
}

std::wstring LoadFailureText(const std::wstring& path, DWORD error) {
  std::set<std::wstring> seen;
  // The search loads modules itself; without this mode Windows could put up an error box for one
  // of them. The mode belongs to the whole process, so the old one is put back straight after.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  std::wstring missing = MissingPiece(path, &seen, 0);
  SetErrorMode(oldMode);
  if (!missing.empty()) return missing;
  return SystemMessage(error) + L" (" + HexCode(error) + L")";
}
