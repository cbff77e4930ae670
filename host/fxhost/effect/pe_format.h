// host/fxhost/effect/pe_format.h
// The few places of a 32-bit Windows module's file (the PE format) that the module
// check reads, as byte offsets and values, so that the check needs no Windows header.
// All fields are little-endian.
#ifndef POSTER_FXHOST_PE_FORMAT_H
#define POSTER_FXHOST_PE_FORMAT_H

#include <stddef.h>
#include <stdint.h>

namespace pe {

// The DOS header at the start of the file.
const size_t kDosHeaderSize = 64;
const uint16_t kDosSignature = 0x5A4D;  // "MZ"
const size_t kDosNewHeader = 0x3C;      // int32: file offset of the PE signature

// The PE signature, then the file header.
const uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
const size_t kFileHeaderSize = 20;
const size_t kFileMachine = 0;          // uint16
const size_t kFileSectionCount = 2;     // uint16
const size_t kFileOptionalSize = 16;    // uint16
const size_t kFileCharacteristics = 18; // uint16
const uint16_t kFileIsDll = 0x2000;

const uint16_t kMachineI386 = 0x014C;
const uint16_t kMachineAmd64 = 0x8664;
const uint16_t kMachineArm64 = 0xAA64;
const uint16_t kMachineIa64 = 0x0200;
const uint16_t kMachineArm = 0x01C0;
const uint16_t kMachineThumb = 0x01C2;
const uint16_t kMachineArmNt = 0x01C4;

// The optional header of a 32-bit module, after the file header.
const uint16_t kOptional32Magic = 0x010B;
const uint16_t kOptional64Magic = 0x020B;
const size_t kOptional32Size = 224;       // with all 16 data directories
const size_t kOptionalDirectoryCount = 92; // uint32: NumberOfRvaAndSizes
const size_t kOptionalImportDirectory = 104; // uint32 address, uint32 size
const uint32_t kImportDirectoryIndex = 1;

// One section header of the table after the optional header.
const size_t kSectionHeaderSize = 40;
const size_t kSectionVirtualSize = 8;
const size_t kSectionAddress = 12;
const size_t kSectionRawSize = 16;
const size_t kSectionRawOffset = 20;

// One import descriptor of the import directory; a zero Name ends the table.
const size_t kImportDescriptorSize = 20;
const size_t kImportNameTable = 0;   // uint32: OriginalFirstThunk, the names (0: none)
const size_t kImportName = 12;       // uint32: address of the DLL's name
const size_t kImportAddressTable = 16; // uint32: FirstThunk, written by the loader
// A thunk: an ordinal when this bit is set, else the address of a 2-byte hint and the
// entry point's name.
const uint32_t kThunkOrdinal = 0x80000000u;

}  // namespace pe

#endif
