// host/fxhost/effect/module_image.cpp
// Every field is checked against the file's size before it is used, and every offset
// is computed in 64 bits and compared with that size, so a damaged file gives a
// message, not a fault, and no sum wraps in a 32-bit build.
#include "host/fxhost/effect/module_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "host/fxhost/effect/pe_format.h"

namespace {

// The file's bytes; every read is bounds-checked.
struct Bytes {
  const uint8_t* data;
  size_t size;

  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= size && count <= size - offset;
  }
  bool U16(uint64_t offset, uint16_t* out) const {
    if (!Has(offset, 2)) return false;
    const uint8_t* b = data + offset;
    *out = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool U32(uint64_t offset, uint32_t* out) const {
    if (!Has(offset, 4)) return false;
    const uint8_t* b = data + offset;
    *out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
  }
};

struct Section {
  uint32_t address = 0;
  uint32_t span = 0;  // in the loaded image
  uint32_t rawSize = 0;
  uint32_t rawOffset = 0;
};

struct Headers {
  uint16_t characteristics = 0;
  uint32_t directoryCount = 0;
  uint32_t importAddress = 0;
  std::vector<Section> sections;
};

std::wstring Hex4(unsigned value) {
  wchar_t text[8];
  swprintf(text, 8, L"0x%04X", value);
  return text;
}

std::wstring MachineProblem(uint16_t machine) {
  switch (machine) {
    case pe::kMachineI386: return L"";
    case pe::kMachineAmd64:
      return L"a 64-bit (x64) module; fxhost is a 32-bit host and loads only 32-bit (x86) "
             L"modules";
    case pe::kMachineArm64:
      return L"a 64-bit ARM (ARM64) module; fxhost is a 32-bit host and loads only 32-bit "
             L"(x86) modules";
    case pe::kMachineIa64:
      return L"an Itanium module; fxhost loads only 32-bit (x86) modules";
    case pe::kMachineArm:
    case pe::kMachineThumb:
    case pe::kMachineArmNt:
      return L"a 32-bit ARM module; fxhost loads only 32-bit (x86) modules";
    default:
      return L"a module for another processor (machine type " + Hex4(machine) +
             L"); fxhost loads only 32-bit (x86) modules";
  }
}

// Fills headers, or says what is wrong.
std::wstring ReadHeaders(const Bytes& file, Headers* headers) {
  uint16_t dosMagic = 0;
  if (!file.Has(0, pe::kDosHeaderSize) || !file.U16(0, &dosMagic) || dosMagic != pe::kDosSignature)
    return file.size >= 2 && file.data[0] == 'M' && file.data[1] == 'Z'
               ? L"a truncated module (the file ends inside its first header)"
               : L"not a Windows module (a DLL starts with the letters MZ; this file does "
                 L"not)";
  uint32_t newHeader = 0;
  file.U32(pe::kDosNewHeader, &newHeader);
  if (newHeader & 0x80000000u) return L"a damaged module (its header points before its start)";
  const uint64_t at = newHeader;
  uint32_t signature = 0;
  if (!file.U32(at, &signature) || !file.Has(at + 4, pe::kFileHeaderSize))
    return L"a truncated module (the file ends before its PE header)";
  if (signature != pe::kPeSignature)
    return L"not a Windows module (an MZ file without a PE header: a DOS program?)";
  const uint64_t fileHeader = at + 4;
  uint16_t machine = 0, sectionCount = 0, optionalSize = 0;
  file.U16(fileHeader + pe::kFileMachine, &machine);
  file.U16(fileHeader + pe::kFileSectionCount, &sectionCount);
  file.U16(fileHeader + pe::kFileOptionalSize, &optionalSize);
  file.U16(fileHeader + pe::kFileCharacteristics, &headers->characteristics);
  std::wstring machineProblem = MachineProblem(machine);
  if (!machineProblem.empty()) return machineProblem;
  const uint64_t optional = fileHeader + pe::kFileHeaderSize;
  uint16_t magic = 0;
  if (!file.U16(optional, &magic))
    return L"a truncated module (the file ends inside its PE header)";
  if (magic == pe::kOptional64Magic) return MachineProblem(pe::kMachineAmd64);
  if (magic != pe::kOptional32Magic || optionalSize < pe::kOptional32Size)
    return L"a damaged module (its PE header is of an unknown form)";
  if (!file.Has(optional, pe::kOptional32Size))
    return L"a truncated module (the file ends inside its PE header)";
  file.U32(optional + pe::kOptionalDirectoryCount, &headers->directoryCount);
  file.U32(optional + pe::kOptionalImportDirectory, &headers->importAddress);
  if (!(headers->characteristics & pe::kFileIsDll)) return L"a program (.exe), not a DLL";
  const uint64_t table = optional + optionalSize;
  headers->sections.reserve(sectionCount);
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const uint64_t entry = table + static_cast<uint64_t>(i) * pe::kSectionHeaderSize;
    if (!file.Has(entry, pe::kSectionHeaderSize))
      return L"a truncated module (the file ends inside its section table)";
    Section section;
    uint32_t virtualSize = 0;
    file.U32(entry + pe::kSectionVirtualSize, &virtualSize);
    file.U32(entry + pe::kSectionAddress, &section.address);
    file.U32(entry + pe::kSectionRawSize, &section.rawSize);
    file.U32(entry + pe::kSectionRawOffset, &section.rawOffset);
    section.span = virtualSize ? virtualSize : section.rawSize;
    const uint64_t end = static_cast<uint64_t>(section.rawOffset) + section.rawSize;
    if (section.rawSize > 0 && end > file.size)
      return L"a truncated module (its contents end at byte " + std::to_wstring(end) +
             L", the file has " + std::to_wstring(file.size) + L")";
    headers->sections.push_back(section);
  }
  return L"";
}

// The file offset of an address in the loaded image and the bytes of its section's
// file data from there on, or false when the address has no bytes in the file.
bool OffsetOf(const Headers& headers, uint32_t address, uint64_t* offset, uint64_t* left) {
  for (const Section& section : headers.sections) {
    if (address >= section.address && address - section.address < section.span) {
      const uint32_t into = address - section.address;
      if (into >= section.rawSize) return false;
      *offset = static_cast<uint64_t>(section.rawOffset) + into;
      *left = section.rawSize - into;
      return true;
    }
  }
  return false;
}

// A NUL-terminated name of at most 255 characters at an address in the image.
bool NameAt(const Bytes& file, const Headers& headers, uint32_t address, std::string* name) {
  uint64_t offset = 0, left = 0;
  if (!OffsetOf(headers, address, &offset, &left)) return false;
  const uint64_t most = std::min<uint64_t>(256, left);
  if (!file.Has(offset, most)) return false;
  const uint8_t* start = file.data + offset;
  const uint8_t* end = static_cast<const uint8_t*>(memchr(start, 0, static_cast<size_t>(most)));
  if (!end || end == start) return false;
  name->assign(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
  return true;
}

// A thunk array in the loaded image: [start, end) with its zero terminator, and the
// descriptor it belongs to.
struct ThunkSpan {
  uint64_t start;
  uint64_t end;
  size_t descriptor;
};

// The entries of the thunk array at address up to its zero entry (or the end of its
// section's data), handed to each; the span it covers is added to spans.
template <typename Each>
void WalkThunks(const Bytes& file, const Headers& headers, uint32_t address, size_t descriptor,
                std::vector<ThunkSpan>* spans, Each each) {
  uint64_t offset = 0, left = 0;
  if (!address || !OffsetOf(headers, address, &offset, &left)) return;
  uint64_t count = 0;
  for (; count < left / 4; ++count) {
    uint32_t thunk = 0;
    if (!file.U32(offset + count * 4, &thunk)) break;
    if (thunk == 0) {
      ++count;
      break;
    }
    if (!each(thunk)) break;
  }
  if (count) spans->push_back(ThunkSpan{address, address + count * 4, descriptor});
}

// The first two descriptors whose thunk arrays share an entry, or false.
bool SharedThunks(std::vector<ThunkSpan> spans, size_t* first, size_t* second) {
  std::sort(spans.begin(), spans.end(),
            [](const ThunkSpan& a, const ThunkSpan& b) { return a.start < b.start; });
  // The span reaching furthest so far: any later span starting before its end overlaps.
  const ThunkSpan* reach = nullptr;
  for (const ThunkSpan& span : spans) {
    if (reach && span.start < reach->end && span.descriptor != reach->descriptor) {
      *first = std::min(reach->descriptor, span.descriptor);
      *second = std::max(reach->descriptor, span.descriptor);
      return true;
    }
    if (!reach || span.end > reach->end) reach = &span;
  }
  return false;
}

// A DLL's name as the message shows it, each byte one character.
std::wstring Wide(const std::string& text) {
  std::wstring out;
  for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

// One import descriptor whose DLL name could be read.
struct Descriptor {
  uint32_t name;          // address of the DLL's name
  uint32_t names;         // the thunks naming the entry points
  uint32_t addressTable;  // the thunks the loader writes; 0 when it is names itself
};

std::wstring ReadImports(const Bytes& file, const Headers& headers,
                         std::vector<ModuleImport>* imports) {
  if (headers.directoryCount <= pe::kImportDirectoryIndex || !headers.importAddress) return L"";
  uint64_t offset = 0, left = 0;
  if (!OffsetOf(headers, headers.importAddress, &offset, &left)) return L"";
  std::vector<Descriptor> descriptors;
  std::vector<ThunkSpan> spans;
  std::string module;
  for (uint64_t i = 0;; ++i) {
    const uint64_t entry = offset + i * pe::kImportDescriptorSize;
    uint32_t nameTable = 0, name = 0, addressTable = 0;
    if (!file.Has(entry, pe::kImportDescriptorSize)) break;
    file.U32(entry + pe::kImportNameTable, &nameTable);
    file.U32(entry + pe::kImportName, &name);
    file.U32(entry + pe::kImportAddressTable, &addressTable);
    if (name == 0) break;
    if (!NameAt(file, headers, name, &module)) continue;
    if (descriptors.size() == kMostImportDescriptors)
      return L"a damaged module (its import table has over " +
             std::to_wstring(kMostImportDescriptors) + L" entries)";
    // The names: the name table when there is one, else the address table.
    const Descriptor descriptor{name, nameTable ? nameTable : addressTable,
                                nameTable && addressTable != nameTable ? addressTable : 0};
    const auto any = [](uint32_t) { return true; };
    WalkThunks(file, headers, descriptor.names, descriptors.size(), &spans, any);
    WalkThunks(file, headers, descriptor.addressTable, descriptors.size(), &spans, any);
    descriptors.push_back(descriptor);
  }
  size_t first = 0, second = 0;
  if (SharedThunks(spans, &first, &second)) {
    std::string a, b;
    NameAt(file, headers, descriptors[first].name, &a);
    NameAt(file, headers, descriptors[second].name, &b);
    return L"a damaged module (its imports from " + Wide(a) + L" and " + Wide(b) +
           L" share thunk entries, which the system's loader would overwrite while reading "
           L"them)";
  }

  // The names kept are bounded by the file: a sound module stores each once.
  uint64_t nameBytes = 0;
  uint64_t importCount = 0;
  std::vector<ThunkSpan> unused;
  for (const Descriptor& descriptor : descriptors) {
    ModuleImport import;
    NameAt(file, headers, descriptor.name, &import.module);
    nameBytes += import.module.size() + 1;
    bool tooMany = false;
    WalkThunks(file, headers, descriptor.names, 0, &unused, [&](uint32_t thunk) {
      if (++importCount > kMostModuleImports || nameBytes > file.size) {
        tooMany = true;
        return false;
      }
      if (thunk & pe::kThunkOrdinal) return true;
      std::string entryName;
      if (NameAt(file, headers, thunk + 2, &entryName)) {
        nameBytes += entryName.size() + 1;
        if (imports) import.names.push_back(std::move(entryName));
      }
      return true;
    });
    unused.clear();
    if (tooMany || nameBytes > file.size)
      return L"a damaged module (its import table names more than the file holds: " +
             std::to_wstring(importCount) + L" imports, " + std::to_wstring(nameBytes) +
             L" bytes of names in a file of " + std::to_wstring(file.size) + L" bytes)";
    if (imports) imports->push_back(std::move(import));
  }
  return L"";
}

}  // namespace

std::wstring ModuleImageProblem(const uint8_t* data, size_t size,
                                std::vector<ModuleImport>* imports) {
  if (imports) imports->clear();
  const Bytes file{data, size};
  Headers headers;
  std::wstring problem = ReadHeaders(file, &headers);
  if (!problem.empty()) return problem;
  problem = ReadImports(file, headers, imports);
  if (!problem.empty() && imports) imports->clear();
  return problem;
}
