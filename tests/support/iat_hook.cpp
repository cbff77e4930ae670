// tests/support/iat_hook.cpp
#include "tests/support/iat_hook.h"

#include <string.h>

namespace {

// The import address table slot through which module calls dll!function, or null.
void** FindImportSlot(HMODULE module, const char* dll, const char* function) {
  BYTE* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* desc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       desc->Name; ++desc) {
    // The search goes on after a match without the function, since a module may have more than one
    // descriptor for the same library.
    if (lstrcmpiA(reinterpret_cast<const char*>(base + desc->Name), dll) != 0) continue;
    // Loading overwrites the FirstThunk entries with function addresses, so the names come from
    // the parallel OriginalFirstThunk table: names[i] belongs to slots[i].
    DWORD lookup = desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + lookup);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + desc->FirstThunk);
    for (int i = 0; names[i].u1.AddressOfData; ++i) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names[i].u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names[i].u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&slots[i].u1.Function);
    }
  }
  return nullptr;
}

void WriteSlot(void** slot, void* value) {
  DWORD old;
  // The table may lie in read-only memory, so the page is opened for the store and then gets its
  // old protection back.
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

}  // namespace

ImportHook::ImportHook(HMODULE module, const char* dll, const char* function, void* replacement) {
  slot_ = FindImportSlot(module, dll, function);
  // Without a slot installed() stays false and the destructor has nothing to undo.
  if (!slot_) return;
  original_ = *slot_;
  WriteSlot(slot_, replacement);
}

ImportHook::~ImportHook() {
  // This puts back what the slot held at construction, so two hooks on the same slot have to go in
  // reverse order.
  if (slot_) WriteSlot(slot_, original_);
}

void* BoundImport(HMODULE module, const char* dll, const char* function) {
  void** slot = FindImportSlot(module, dll, function);
  return slot ? *slot : nullptr;
}
