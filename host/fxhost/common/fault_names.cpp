// host/fxhost/common/fault_names.cpp
#include "host/fxhost/common/fault_names.h"

#include <cwchar>

// Turns the raw numbers of a processor fault into words for a report. The exception code and the
// access type go through fixed tables, and the address is resolved to the module holding it. The
// texts go into the caller's buffers or are string literals, so there is nothing to free.
const char* ExceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION: return "invalid floating-point operation";
    case EXCEPTION_FLT_OVERFLOW: return "floating-point overflow";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_GUARD_PAGE: return "guard page";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "noncontinuable exception";
    case 0xC0000409u: return "stack buffer overrun";
    case 0xE06D7363u: return "C++ exception";
    default: return nullptr;
  }
}

// Any value other than 1 and 8 reads as "reading", not just 0.
const char* AccessName(ULONG_PTR operation) {
  return operation == 1 ? "writing" : operation == 8 ? "executing" : "reading";
}

bool ModuleOffset(const void* address, wchar_t* text, size_t size) {
  HMODULE module = nullptr;
  wchar_t path[MAX_PATH];
  // The flags make the second argument an address inside the module instead of a name, and leave
  // the reference count alone, so there is no handle to release.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module) ||
      GetModuleFileNameW(module, path, MAX_PATH) == 0)
    return false;
  const wchar_t* name = path;
  for (const wchar_t* c = path; *c; ++c)
    if (*c == L'\\' || *c == L'/') name = c + 1;
  // An HMODULE is the module's base address: with a base of 0x10000000, address 0x100015B4 prints
  // as +0x15B4.
  swprintf(text, size, L"%ls+0x%lX", name,
           static_cast<unsigned long>(reinterpret_cast<const char*>(address) -
                                      reinterpret_cast<const char*>(module)));
  return true;
}

bool ModuleOffset(const void* address, char* text, size_t size) {
  wchar_t wide[MAX_PATH + 16];
  if (!ModuleOffset(address, wide, MAX_PATH + 16)) return false;
  // No room even for a terminator; this return also keeps size - 1 below from wrapping around.
  if (size == 0) return true;
  int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, text, static_cast<int>(size), nullptr,
                                   nullptr);
  // A result of 0 includes a buffer that is too small, which may be left without a terminator.
  if (length == 0) text[size - 1] = '\0';  // cut to fit
  return true;
}
