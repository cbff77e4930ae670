// host/fxhost/common/fault_names.h
// The words for a processor fault, one vocabulary for fxhost's crash guard and the
// tests' fault guard: the exception code's name, the access an access violation tried,
// and where the fault happened as module+offset.
#ifndef POSTER_FXHOST_FAULT_NAMES_H
#define POSTER_FXHOST_FAULT_NAMES_H

#include <stddef.h>
#include <windows.h>

// "access violation", "integer division by zero"...; nullptr for a code without a name.
const char* ExceptionName(DWORD code);
// An access violation's first parameter as a word: "reading", "writing" (1) or
// "executing" (8).
const char* AccessName(ULONG_PTR operation);
// "POSTER.dfx+0x15B4" into text (size characters) for an address inside a loaded
// module; false, text untouched, for one outside every module. Allocates nothing, so a
// last-chance exception filter may call it. The char form is in the ANSI code page.
bool ModuleOffset(const void* address, wchar_t* text, size_t size);
bool ModuleOffset(const void* address, char* text, size_t size);

#endif
