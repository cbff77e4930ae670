// host/fxhost/effect/module_check.cpp
// The file is mapped read-only and every header field is checked against its size
// before it is used, so a damaged file gives a message, not a fault.
#include "host/fxhost/effect/module_check.h"

#include <cstdio>
#include <cwchar>
#include <set>
#include <vector>

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/system_message.h"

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
    if (size_ == 0) return;
    mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping_) view_ = static_cast<const unsigned char*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (!view_) error_ = GetLastError();
  }
  ~MappedFile() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  DWORD Error() const { return error_; }
  size_t Size() const { return view_ ? size_ : 0; }
  // count bytes at offset, or null when they are not all in the file.
  const unsigned char* At(size_t offset, size_t count) const {
    if (!view_ || offset > size_ || count > size_ - offset) return nullptr;
    return view_ + offset;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
  const unsigned char* view_ = nullptr;
  size_t size_ = 0;
  DWORD error_ = 0;
};

template <typename T>
bool Read(const MappedFile& file, size_t offset, T* out) {
  const unsigned char* bytes = file.At(offset, sizeof(T));
  if (!bytes) return false;
  memcpy(out, bytes, sizeof(T));
  return true;
}

struct PeHeaders {
  IMAGE_FILE_HEADER file;
  IMAGE_OPTIONAL_HEADER32 optional;
  size_t sections = 0;  // file offset of the section table
};

std::wstring Hex4(unsigned value) {
  wchar_t text[8];
  swprintf(text, 8, L"0x%04X", value);
  return text;
}

std::wstring MachineProblem(WORD machine) {
  switch (machine) {
    case IMAGE_FILE_MACHINE_I386: return L"";
    case IMAGE_FILE_MACHINE_AMD64:
      return L"a 64-bit (x64) module; fxhost is a 32-bit host and loads only 32-bit (x86) "
             L"modules";
    case 0xAA64:
      return L"a 64-bit ARM (ARM64) module; fxhost is a 32-bit host and loads only 32-bit "
             L"(x86) modules";
    case IMAGE_FILE_MACHINE_IA64:
      return L"an Itanium module; fxhost loads only 32-bit (x86) modules";
    case IMAGE_FILE_MACHINE_ARM:
    case IMAGE_FILE_MACHINE_THUMB:
    case IMAGE_FILE_MACHINE_ARMNT:
      return L"a 32-bit ARM module; fxhost loads only 32-bit (x86) modules";
    default:
      return L"a module for another processor (machine type " + Hex4(machine) +
             L"); fxhost loads only 32-bit (x86) modules";
  }
}

// Fills headers, or says what is wrong.
std::wstring ReadHeaders(const MappedFile& file, PeHeaders* headers) {
  IMAGE_DOS_HEADER dos;
  if (!Read(file, 0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE)
    return file.Size() >= 2 && file.At(0, 2)[0] == 'M' && file.At(0, 2)[1] == 'Z'
               ? L"a truncated module (the file ends inside its first header)"
               : L"not a Windows module (a DLL starts with the letters MZ; this file does "
                 L"not)";
  if (dos.e_lfanew < 0) return L"a damaged module (its header points before its start)";
  size_t pe = static_cast<size_t>(dos.e_lfanew);
  DWORD signature = 0;
  if (!Read(file, pe, &signature) || !Read(file, pe + 4, &headers->file))
    return L"a truncated module (the file ends before its PE header)";
  if (signature != IMAGE_NT_SIGNATURE)
    return L"not a Windows module (an MZ file without a PE header: a DOS program?)";
  std::wstring machine = MachineProblem(headers->file.Machine);
  if (!machine.empty()) return machine;
  size_t optional = pe + 4 + sizeof(IMAGE_FILE_HEADER);
  WORD magic = 0;
  if (!Read(file, optional, &magic))
    return L"a truncated module (the file ends inside its PE header)";
  if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return MachineProblem(IMAGE_FILE_MACHINE_AMD64);
  if (magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC ||
      headers->file.SizeOfOptionalHeader < sizeof(IMAGE_OPTIONAL_HEADER32))
    return L"a damaged module (its PE header is of an unknown form)";
  if (!Read(file, optional, &headers->optional))
    return L"a truncated module (the file ends inside its PE header)";
  if (!(headers->file.Characteristics & IMAGE_FILE_DLL))
    return L"a program (.exe), not a DLL";
  headers->sections = optional + headers->file.SizeOfOptionalHeader;
  for (WORD i = 0; i < headers->file.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER section;
    if (!Read(file, headers->sections + i * sizeof section, &section))
      return L"a truncated module (the file ends inside its section table)";
    unsigned long long end =
        static_cast<unsigned long long>(section.PointerToRawData) + section.SizeOfRawData;
    if (section.SizeOfRawData > 0 && end > file.Size())
      return L"a truncated module (its contents end at byte " + std::to_wstring(end) +
             L", the file has " + std::to_wstring(file.Size()) + L")";
  }
  return L"";
}

// The file offset of an address in the loaded image, or false.
bool OffsetOf(const MappedFile& file, const PeHeaders& headers, DWORD rva, size_t* offset) {
  for (WORD i = 0; i < headers.file.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER section;
    if (!Read(file, headers.sections + i * sizeof section, &section)) return false;
    DWORD span = section.Misc.VirtualSize ? section.Misc.VirtualSize : section.SizeOfRawData;
    if (rva >= section.VirtualAddress && rva - section.VirtualAddress < span) {
      DWORD into = rva - section.VirtualAddress;
      if (into >= section.SizeOfRawData) return false;
      *offset = static_cast<size_t>(section.PointerToRawData) + into;
      return true;
    }
  }
  return false;
}

// A NUL-terminated name of at most 255 characters at an address in the image.
bool NameAt(const MappedFile& file, const PeHeaders& headers, DWORD rva, std::string* name) {
  size_t offset = 0;
  if (!OffsetOf(file, headers, rva, &offset)) return false;
  name->clear();
  for (size_t i = 0; i < 256; ++i) {
    const unsigned char* c = file.At(offset + i, 1);
    if (!c) return false;
    if (*c == 0) return !name->empty();
    name->push_back(static_cast<char>(*c));
  }
  return false;
}

struct Import {
  std::string module;
  std::vector<std::string> names;  // imported by name (ordinals are not listed)
};

std::vector<Import> ImportsOf(const MappedFile& file, const PeHeaders& headers) {
  std::vector<Import> imports;
  if (headers.optional.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) return imports;
  const IMAGE_DATA_DIRECTORY& directory =
      headers.optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  size_t offset = 0;
  if (!directory.VirtualAddress || !OffsetOf(file, headers, directory.VirtualAddress, &offset))
    return imports;
  for (size_t i = 0; i < 4096; ++i) {
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    if (!Read(file, offset + i * sizeof descriptor, &descriptor) || descriptor.Name == 0) break;
    Import import;
    if (!NameAt(file, headers, descriptor.Name, &import.module)) continue;
    DWORD thunks = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk
                                                 : descriptor.FirstThunk;
    size_t thunkOffset = 0;
    if (thunks && OffsetOf(file, headers, thunks, &thunkOffset)) {
      for (size_t t = 0; t < 65536; ++t) {
        DWORD thunk = 0;
        if (!Read(file, thunkOffset + t * sizeof thunk, &thunk) || thunk == 0) break;
        if (thunk & IMAGE_ORDINAL_FLAG32) continue;
        std::string name;
        if (NameAt(file, headers, thunk + 2, &name)) import.names.push_back(name);
      }
    }
    imports.push_back(import);
  }
  return imports;
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The dependency as the loader finds it for a module in folder: the folder first, then
// the system's search path (already loaded modules included). Empty when not found.
std::wstring FindDependency(const std::wstring& folder, const std::string& name) {
  std::wstring beside = folder + Wide(name);
  if (GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES) return beside;
  HMODULE loaded = LoadLibraryExW(Wide(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!loaded) return L"";
  FreeLibrary(loaded);
  return Wide(name);
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
}

// The first missing piece among the imports of path, following found dependencies
// that are files of their own; empty when none is found.
std::wstring MissingPiece(const std::wstring& path, std::set<std::wstring>* seen, int depth) {
  if (depth > 6 || !seen->insert(path).second) return L"";
  MappedFile file(path);
  PeHeaders headers;
  if (file.Error() || !ReadHeaders(file, &headers).empty()) return L"";
  std::wstring folder = FolderOf(path);
  std::wstring name = path.substr(folder.size());
  for (const Import& import : ImportsOf(file, headers)) {
    std::wstring found = FindDependency(folder, import.module);
    if (found.empty())
      return name + L" needs " + Wide(import.module) +
             L", which is neither beside it nor on the system's search path";
    if (found.find_first_of(L"\\/") != std::wstring::npos) {
      std::wstring problem = ModuleFileProblem(found);
      if (!problem.empty())
        return name + L" needs " + Wide(import.module) + L", which is " + problem;
      std::wstring deeper = MissingPiece(found, seen, depth + 1);
      if (!deeper.empty()) return deeper;
    }
    HMODULE dependency = LoadLibraryExW(found.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!dependency) continue;
    std::wstring missing;
    for (const std::string& entry : import.names)
      if (missing.empty() && !GetProcAddress(dependency, entry.c_str()))
        missing = name + L" needs the entry point " + Wide(entry) + L" of " +
                  Wide(import.module) + L", which " + Wide(import.module) +
                  L" does not export (another version of it?)";
    FreeLibrary(dependency);
    if (!missing.empty()) return missing;
  }
  return L"";
}

}  // namespace

std::wstring ModuleFileProblem(const std::wstring& path) {
  MappedFile file(path);
  if (file.Error() == ERROR_FILE_TOO_LARGE) return L"not a module (the file is over 1 GB)";
  if (file.Error()) return L"cannot be read: " + SystemMessage(file.Error());
  if (file.Size() == 0) return L"an empty file, not a module";
  PeHeaders headers;
  return ReadHeaders(file, &headers);
}

std::wstring LoadFailureText(const std::wstring& path, DWORD error) {
  std::set<std::wstring> seen;
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  std::wstring missing = MissingPiece(path, &seen, 0);
  SetErrorMode(oldMode);
  if (!missing.empty()) return missing;
  return SystemMessage(error) + L" (" + HexCode(error) + L")";
}
