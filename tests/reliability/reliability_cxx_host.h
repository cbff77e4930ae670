// tests/reliability/reliability_cxx_host.h
// The exports of reliability_cxx_host.dll: callbacks that throw a C++ exception at a
// chosen row, and an effect call that catches it.
#ifndef POSTER_TESTS_RELIABILITY_CXX_HOST_H
#define POSTER_TESTS_RELIABILITY_CXX_HOST_H

#include "base/hostrecords.h"

typedef int(FX* CxxApplyFn)(FxEffectContext*);

#ifdef POSTER_CXX_HOST_IMPORT
#define CXX_HOST_API __declspec(dllimport)
#else
#define CXX_HOST_API
#endif

extern "C" {
// Throw when the run reports row leaveAtRow / fetches its source row.
CXX_HOST_API int FX CxxThrowingProgress(int done, int total, int flag);
CXX_HOST_API void CxxThrowingLineHook(void* user, int x, int y, int access, int count);
// Calls apply(record) with the callbacks set to throw at row: 1 when the exception came
// back at that row, 0 when apply returned (its result in *result), -1 for another row.
CXX_HOST_API int CxxApplyCatching(CxxApplyFn apply, FxEffectContext* record, int row,
                                  int* result);
}

#endif
