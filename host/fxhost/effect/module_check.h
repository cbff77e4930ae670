// host/fxhost/effect/module_check.h
// Why a module cannot be loaded, in words: its file read as the loader reads it (not a
// Windows module, truncated, 64-bit or for another processor, a program rather than a
// DLL, an import table that would crash the loader or is larger than the file; see
// module_image.h), and after a failed load the dependency missing by name or the entry point a
// dependency lacks. The system's own texts for these say "Bad EXE format for %1" or
// "Module not found".
#ifndef POSTER_FXHOST_MODULE_CHECK_H
#define POSTER_FXHOST_MODULE_CHECK_H

#include <windows.h>

#include <string>

// What in the file at path stops a 32-bit host from loading it as a DLL; empty when
// its headers and import table are sound.
std::wstring ModuleFileProblem(const std::wstring& path);
// After loading path failed with error: the missing dependency or entry point when one
// is found (looked for as the loader does: the module's folder, then the system's
// search path), else the system's text for error.
std::wstring LoadFailureText(const std::wstring& path, DWORD error);

#endif
