// tests/reliability/reliability_cxx_host.cpp
// The C++ share of a careless host, as a DLL of its own: a progress callback and a
// frame-library hook that throw, and an effect call that catches what they throw. It
// uses the shared runtime library of the compiler (libgcc_s_dw2-1.dll), as a C++ host
// built with shared runtimes does; modules loaded into such a process register their
// unwind tables there, so the exception unwinds through the effect's frames on its way
// to the catch, without the effect returning.
#include "tests/reliability/reliability_cxx_host.h"

namespace {

struct HostCancel {
  int row;
};

int leaveAtRow = -1;

}  // namespace

extern "C" __declspec(dllexport) int FX CxxThrowingProgress(int done, int, int) {
  if (done == leaveAtRow) throw HostCancel{done};
  return 0;
}

extern "C" __declspec(dllexport) void CxxThrowingLineHook(void*, int, int y, int access, int) {
  if (access == 0 && y == leaveAtRow) throw HostCancel{y};
}

extern "C" __declspec(dllexport) int CxxApplyCatching(CxxApplyFn apply, FxEffectContext* record,
                                                      int row, int* result) {
  leaveAtRow = row;
  try {
    *result = apply(record);
  } catch (const HostCancel& cancel) {
    leaveAtRow = -1;
    return cancel.row == row ? 1 : -1;
  }
  leaveAtRow = -1;
  return 0;
}
