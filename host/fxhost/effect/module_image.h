// host/fxhost/effect/module_image.h
// A module's file read as the loader reads it, from its bytes: its headers (a Windows
// module at all, complete, 32-bit x86, a DLL) and its import table. Each import
// descriptor must have thunk arrays of its own (the loader writes one descriptor's
// addresses while reading another's names, and crashes when they share entries), and
// the imports kept are bounded by the file's size. No Windows header: it builds
// natively too.
#ifndef POSTER_FXHOST_MODULE_IMAGE_H
#define POSTER_FXHOST_MODULE_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// The DLL a module imports from and the entry points it imports by name (ordinals are
// not listed).
struct ModuleImport {
  std::string module;
  std::vector<std::string> names;
};

// The most import descriptors (DLLs) and imports of one module, whatever its size.
const size_t kMostImportDescriptors = 1 << 16;
const size_t kMostModuleImports = 1 << 20;

// What in the file's bytes stops a 32-bit host from loading it as a DLL; empty when its
// headers and import table are sound. imports, when given, receives the import table
// of a sound module.
std::wstring ModuleImageProblem(const uint8_t* data, size_t size,
                                std::vector<ModuleImport>* imports = nullptr);

#endif
