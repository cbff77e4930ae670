// tests/fxhost/hand_made_module.cpp
// Layout: DOS header, PE headers and one section table entry in the first 0x200 bytes;
// the section ".idata" at address 0x1000 and file offset 0x200 holds the descriptors,
// then each import's name table and address table, then the names.
#include "tests/fxhost/hand_made_module.h"

#include <stdint.h>

namespace {

const uint32_t kSectionAddress = 0x1000;
const uint32_t kFileAlignment = 0x200;

void Put16(std::string* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = static_cast<char>(value & 0xFF);
  (*bytes)[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void Put32(std::string* bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

uint32_t Align(uint32_t value, uint32_t to) { return (value + to - 1) / to * to; }

}  // namespace

std::string HandMadeModule(const HandModule& module) {
  const size_t count = module.imports.size();
  // The section's contents, offsets from its start.
  std::vector<uint32_t> thunks(count), nameTable(count), addressTable(count);
  uint32_t at = static_cast<uint32_t>((count + 1) * 20);
  for (size_t i = 0; i < count; ++i) {
    const HandImport& import = module.imports[i];
    thunks[i] = static_cast<uint32_t>(import.names.size() + import.ordinals) +
                (i == 0 ? module.repeats : 0);
    nameTable[i] = at;
    at += (thunks[i] + 1) * 4;
    addressTable[i] = at;
    at += (thunks[i] + 1) * 4;
  }
  std::string section(at, '\0');
  auto addName = [&](const std::string& text, bool hint) {
    uint32_t where = static_cast<uint32_t>(section.size());
    if (hint) section.append(2, '\0');
    section += text;
    section.push_back('\0');
    if (section.size() % 2) section.push_back('\0');
    return where;
  };
  for (size_t i = 0; i < count; ++i) {
    const HandImport& import = module.imports[i];
    const size_t descriptor = i * 20;
    const bool shared = module.layout == ThunkLayout::SharedNames && i > 0;
    Put32(&section, descriptor + 0, shared ? 0 : kSectionAddress + nameTable[i]);
    Put32(&section, descriptor + 12, kSectionAddress + addName(import.module, false));
    Put32(&section, descriptor + 16, kSectionAddress + (shared ? addressTable[0] : addressTable[i]));
    std::vector<uint32_t> entries;
    for (const std::string& name : import.names) entries.push_back(kSectionAddress + addName(name, true));
    for (int ordinal = 1; ordinal <= import.ordinals; ++ordinal)
      entries.push_back(0x80000000u | static_cast<uint32_t>(ordinal));
    if (i == 0 && !entries.empty())
      for (int r = 0; r < module.repeats; ++r) entries.push_back(entries.front());
    for (size_t e = 0; e < entries.size(); ++e) {
      Put32(&section, nameTable[i] + e * 4, entries[e]);
      Put32(&section, addressTable[i] + e * 4, entries[e]);
    }
  }
  const uint32_t contents = static_cast<uint32_t>(section.size());
  section.resize(Align(contents, kFileAlignment), '\0');

  std::string file(kFileAlignment, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  Put32(&file, 0x3C, 0x40);
  file.replace(0x40, 4, std::string("PE\0\0", 4));
  const size_t header = 0x44;
  Put16(&file, header + 0, 0x014C);   // i386
  Put16(&file, header + 2, 1);        // one section
  Put16(&file, header + 16, 224);     // the optional header's size
  Put16(&file, header + 18, 0x2102);  // an executable image, 32-bit, a DLL
  const size_t optional = header + 20;
  Put16(&file, optional + 0, 0x010B);
  Put32(&file, optional + 8, static_cast<uint32_t>(section.size()));  // initialised data
  Put32(&file, optional + 28, 0x10000000);                            // image base
  Put32(&file, optional + 32, 0x1000);                                // section alignment
  Put32(&file, optional + 36, kFileAlignment);
  Put16(&file, optional + 40, 4);  // operating system version
  Put16(&file, optional + 48, 4);  // subsystem version
  Put32(&file, optional + 56, kSectionAddress + Align(contents, 0x1000));  // image size
  Put32(&file, optional + 60, kFileAlignment);                             // headers' size
  Put16(&file, optional + 68, 2);  // Windows GUI
  Put32(&file, optional + 72, 0x100000);
  Put32(&file, optional + 76, 0x1000);
  Put32(&file, optional + 80, 0x100000);
  Put32(&file, optional + 84, 0x1000);
  Put32(&file, optional + 92, 16);  // data directories
  Put32(&file, optional + 104, kSectionAddress);                          // imports
  Put32(&file, optional + 108, static_cast<uint32_t>((count + 1) * 20));
  const size_t table = optional + 224;
  file.replace(table, 6, ".idata");
  Put32(&file, table + 8, contents);  // virtual size
  Put32(&file, table + 12, kSectionAddress);
  Put32(&file, table + 16, static_cast<uint32_t>(section.size()));
  Put32(&file, table + 20, kFileAlignment);
  Put32(&file, table + 36, 0xC0000040u);  // initialised data, readable, writable
  return file + section;
}
