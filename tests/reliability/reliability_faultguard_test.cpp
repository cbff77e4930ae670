// tests/reliability/reliability_faultguard_test.cpp
// The guard the hostile-host tests run the module under: each kind of fault that the
// module could raise in its host comes back as a report naming it, the process goes on
// to the next case, and guards nest.
#include <gtest/gtest.h>
#include <limits.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fault_guard.h"

namespace {

// volatile, so that the compiler keeps each faulting operation as written.
volatile int zero = 0;
volatile int minusOne = -1;
volatile int smallest = INT_MIN;
int* volatile nowhere = reinterpret_cast<int*>(0x146C);
volatile int sink = 0;

struct FaultCase {
  const char* name;
  void (*body)(void*);
  DWORD code;
  const char* description;  // what the report must contain
};

void ReadNowhere(void*) { sink = *nowhere; }
void WriteNowhere(void*) { *nowhere = 1; }
void DivideByZero(void*) { sink = 7 / zero; }
void DivideMinimumByMinusOne(void*) { sink = smallest / minusOne; }
void RunsToItsEnd(void*) { sink = 1; }

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultGuard : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultGuard, ReportsTheFaultAndGoesOn) {
  const FaultCase& c = GetParam();
  const Fault fault = RunGuarded(c.body, nullptr);
  // Wine reports both division traps as a division by zero; Windows tells the second
  // as an overflow.
  if (c.code == EXCEPTION_INT_OVERFLOW)
    EXPECT_TRUE(fault.code == EXCEPTION_INT_OVERFLOW || fault.code == EXCEPTION_INT_DIVIDE_BY_ZERO)
        << DescribeFault(fault);
  else
    EXPECT_EQ(fault.code, c.code) << DescribeFault(fault);
  EXPECT_NE(DescribeFault(fault).find(c.description), std::string::npos) << DescribeFault(fault);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultGuard,
    ::testing::Values(
        FaultCase{"Read", ReadNowhere, EXCEPTION_ACCESS_VIOLATION, "access violation reading 0x0000146C"},
        FaultCase{"Write", WriteNowhere, EXCEPTION_ACCESS_VIOLATION, "access violation writing 0x0000146C"},
        FaultCase{"DivideByZero", DivideByZero, EXCEPTION_INT_DIVIDE_BY_ZERO, "integer division by zero"},
        FaultCase{"MinimumByMinusOne", DivideMinimumByMinusOne, EXCEPTION_INT_OVERFLOW, "integer"},
        FaultCase{"None", RunsToItsEnd, 0, "no fault"}),
    CaseName<FaultCase>);

TEST(FaultGuardNesting, InnerFaultStaysInside) {
  int after = 0;
  const Fault outer = RunGuarded([&] {
    const Fault inner = RunGuarded(WriteNowhere, nullptr);
    EXPECT_EQ(inner.code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    after = 1;
    ReadNowhere(nullptr);
    after = 2;
  });
  EXPECT_EQ(outer.code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_EQ(outer.operation, 0u) << "the outer guard reports its own fault, a read";
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(WithoutFault([] { sink = 2; }));
  EXPECT_FALSE(WithoutFault([] { ReadNowhere(nullptr); }));
}

}  // namespace
