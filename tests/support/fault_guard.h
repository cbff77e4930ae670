// tests/support/fault_guard.h
// Runs test code so that a fault nothing handles (an access violation, an integer
// division trap, an illegal instruction) comes back as a report instead of ending the
// test process: the case fails with what faulted and where, and the next case runs.
// The code after a fault is abandoned where it stood: its objects are not destroyed, so
// a body should hold only what it may leak when it faults. One thread; guards nest.
#ifndef POSTER_TESTS_FAULT_GUARD_H
#define POSTER_TESTS_FAULT_GUARD_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <type_traits>

struct Fault {
  DWORD code = 0;            // 0: no fault
  void* address = nullptr;   // the faulting instruction
  ULONG_PTR operation = 0;   // access violations: 0 read, 1 write, 8 execute
  ULONG_PTR target = 0;      // access violations: the address touched
};

// "access violation reading 0x0000146C in POSTER.dfx+0x1A2B", or "no fault".
std::string DescribeFault(const Fault& fault);

// Calls body(user) under the guard.
Fault RunGuarded(void (*body)(void*), void* user);

template <typename Body>
Fault RunGuarded(Body&& body) {
  using Callable = std::remove_reference_t<Body>;
  return RunGuarded([](void* user) { (*static_cast<Callable*>(user))(); },
                    const_cast<void*>(static_cast<const void*>(&body)));
}

// Success when the body ran to its end; otherwise a failure that tells the fault.
template <typename Body>
::testing::AssertionResult WithoutFault(Body&& body) {
  const Fault fault = RunGuarded(body);
  if (!fault.code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << DescribeFault(fault);
}

#endif
