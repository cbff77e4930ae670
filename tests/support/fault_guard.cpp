// tests/support/fault_guard.cpp
// The guard is the process's top-level exception filter, which the system calls only
// for an exception that no handler took. It resumes the faulting thread on a stack of
// its own in a routine that jumps back to where the guarded call began.
#include "tests/support/fault_guard.h"

#include <stdint.h>
#include <stdio.h>

#include "host/fxhost/common/fault_names.h"

namespace {

struct Guard {
  void* resume[5];  // __builtin_setjmp's buffer
  void* exceptionList;  // the thread's handler chain when the call began
  Fault fault;
  Guard* outer;
};

Guard* active = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
// The stack the thread resumes on after a fault: the faulting one may be what broke.
alignas(16) uint8_t recoveryStack[64 * 1024];

bool IsFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
      return true;
    default:
      return false;
  }
}

// The head of the thread's handler chain, the first word of its information block.
void* HandlerChain() {
  void* chain;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(chain));
  return chain;
}

void SetHandlerChain(void* chain) { __asm__ volatile("movl %0, %%fs:0" : : "r"(chain) : "memory"); }

__attribute__((noinline, noreturn)) void ResumeAfterFault() {
  __builtin_longjmp(active->resume, 1);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (!active || !IsFault(record->ExceptionCode))
    return previousFilter ? previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
  Fault& fault = active->fault;
  fault.code = record->ExceptionCode;
  fault.address = record->ExceptionAddress;
  if (record->NumberParameters >= 2) {
    fault.operation = record->ExceptionInformation[0];
    fault.target = record->ExceptionInformation[1];
  }
  CONTEXT* context = info->ContextRecord;
  // A return-address slot below a 16-byte boundary, as after a call.
  context->Esp = (DWORD)(uintptr_t)(recoveryStack + sizeof recoveryStack - 16) - 4;
  context->Eip = (DWORD)(uintptr_t)&ResumeAfterFault;
  return EXCEPTION_CONTINUE_EXECUTION;
}

// "POSTER.dfx+0x1A2B" for an address inside a loaded module, else the address alone.
std::string Where(void* address) {
  char text[MAX_PATH + 32];
  if (!ModuleOffset(address, text, sizeof text))
    snprintf(text, sizeof text, "0x%08lx", (unsigned long)(uintptr_t)address);
  return text;
}

}  // namespace

std::string DescribeFault(const Fault& fault) {
  if (!fault.code) return "no fault";
  char text[160];
  if (fault.code == EXCEPTION_ACCESS_VIOLATION) {
    snprintf(text, sizeof text, "access violation %s 0x%08lX", AccessName(fault.operation),
             (unsigned long)fault.target);
  } else {
    const char* name = ExceptionName(fault.code);
    snprintf(text, sizeof text, "%s (0x%08lX)", name ? name : "exception",
             (unsigned long)fault.code);
  }
  return std::string(text) + " in " + Where(fault.address);
}

Fault RunGuarded(void (*body)(void*), void* user) {
  Guard guard;
  guard.outer = active;
  guard.exceptionList = HandlerChain();
  LPTOP_LEVEL_EXCEPTION_FILTER before = SetUnhandledExceptionFilter(&OnUnhandledException);
  if (!guard.outer) previousFilter = before;
  active = &guard;
  if (__builtin_setjmp(guard.resume) == 0) {
    body(user);
  } else {
    // Back from a fault: the handler chain as it was when the call began.
    SetHandlerChain(active->exceptionList);
  }
  Guard* finished = active;
  active = finished->outer;
  if (!active) SetUnhandledExceptionFilter(previousFilter);
  return finished->fault;
}
