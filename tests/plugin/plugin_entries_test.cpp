// tests/plugin/plugin_entries_test.cpp
// The entry points that answer queries and keep parameter blocks in host records, called
// through the module's exports: FXQuery, FXBeginEffect, FXEndEffect, FXGetParms. The
// module's global-memory calls are watched (and made to fail) through its import table.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/global_calls.h"
#include "tests/support/poster_module.h"

namespace {

// ---- FXQuery ---------------------------------------------------------------------

// The host record of FXQuery on a guard page: the first touch raises a guard-page
// exception, which the handler below notes and lets the access go on.
class WatchedHostRecord {
 public:
  explicit WatchedHostRecord(int32_t limit) {
    page_ = static_cast<BYTE*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    record()->limit = limit;
    DWORD old;
    VirtualProtect(page_, 4096, PAGE_READWRITE | PAGE_GUARD, &old);
    touched_ = false;
    watched_ = page_;
    handler_ = AddVectoredExceptionHandler(1, OnException);
  }
  ~WatchedHostRecord() {
    RemoveVectoredExceptionHandler(handler_);
    watched_ = nullptr;
    VirtualFree(page_, 0, MEM_RELEASE);
  }
  FxQueryHost* record() const { return reinterpret_cast<FxQueryHost*>(page_); }
  bool touched() const { return touched_; }

 private:
  static LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || r->NumberParameters < 2)
      return EXCEPTION_CONTINUE_SEARCH;
    BYTE* address = reinterpret_cast<BYTE*>(r->ExceptionInformation[1]);
    if (address < watched_ || address >= watched_ + 4096) return EXCEPTION_CONTINUE_SEARCH;
    touched_ = true;
    return EXCEPTION_CONTINUE_EXECUTION;  // the guard is gone; the access now succeeds
  }
  static BYTE* watched_;
  static bool touched_;
  BYTE* page_ = nullptr;
  void* handler_ = nullptr;
};
BYTE* WatchedHostRecord::watched_ = nullptr;
bool WatchedHostRecord::touched_ = false;

struct QueryCase {
  const char* name;
  int selector;
  uint16_t factor;
  int32_t limit;
  int result;
  bool answers;    // answer is written
  int32_t answer;
  bool clears;     // extra1 and extra2 become 0
};

class Query : public ::testing::TestWithParam<QueryCase> {};

TEST_P(Query, AnswersAndTouchesOnlyWhatItShould) {
  const QueryCase& c = GetParam();
  FxQueryReply reply;
  memset(&reply, 0xEE, sizeof reply);
  reply.answer = 0x5A5A5A5A;
  reply.factor = c.factor;
  reply.extra1 = 0x11111111;
  reply.extra2 = 0x22222222;
  FxQueryReply expected = reply;
  if (c.answers) expected.answer = c.answer;
  if (c.clears) expected.extra1 = expected.extra2 = 0;

  WatchedHostRecord host(c.limit);
  EXPECT_EQ(Poster().query(c.selector, host.record(), &reply), c.result);
  EXPECT_EQ(reply.answer, expected.answer);
  EXPECT_EQ(reply.extra1, expected.extra1);
  EXPECT_EQ(reply.extra2, expected.extra2);
  EXPECT_EQ(memcmp(&reply, &expected, sizeof reply), 0) << "bytes outside the fields changed";
  EXPECT_EQ(host.touched(), c.selector == 1) << "only selector 1 reads the host record";
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, Query,
    ::testing::Values(
        QueryCase{"Selector0", 0, 2, 100, 1, true, 1, false},
        QueryCase{"Selector2", 2, 2, 100, 1, true, 2, false},
        QueryCase{"Selector3", 3, 2, 100, 0, false, 0, false},
        QueryCase{"SelectorMinus1", -1, 2, 100, 0, false, 0, false},
        QueryCase{"Selector65536", 65536, 2, 100, 0, false, 0, false},
        QueryCase{"LimitReached", 1, 2, 100, 1, true, 1, true},
        QueryCase{"LimitShort", 1, 2, 99, 1, true, 0, false},
        QueryCase{"FactorZeroLimitMinus1", 1, 0, -1, 1, true, 0, false},
        QueryCase{"FactorZeroLimitZero", 1, 0, 0, 1, true, 1, true},
        QueryCase{"FactorWidenedUnsigned", 1, 65535, 0, 1, true, 0, false},
        QueryCase{"LargestFactorReached", 1, 65535, 3276750, 1, true, 1, true},
        QueryCase{"LargestFactorShort", 1, 65535, 3276749, 1, true, 0, false},
        QueryCase{"LimitMinimum", 1, 1, INT32_MIN, 1, true, 0, false}),
    CaseName<QueryCase>);

// ---- Parameter blocks in the effect record ---------------------------------------

class EffectRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.installed());
    memset(&context, 0xCD, sizeof context);
    context.privateData = nullptr;
  }
  void TearDown() override { Poster().endEffect(&context); }

  // Every byte but privateData is as SetUp left it.
  void ExpectHostBytesUntouched() {
    FxEffectContext expected;
    memset(&expected, 0xCD, sizeof expected);
    expected.privateData = context.privateData;
    EXPECT_EQ(memcmp(&context, &expected, sizeof context), 0);
  }

  GlobalCallLog log{Poster().module};
  FxEffectContext context;
};

TEST_F(EffectRecord, BeginTwiceLeavesOneBlock) {
  ASSERT_EQ(Poster().beginEffect(&context, "1 4 4 4 4"), 1);
  void* first = context.privateData;
  ASSERT_NE(first, nullptr);
  HGLOBAL firstHandle = GlobalHandle(first);
  EXPECT_EQ(log.Live(), 1);

  ASSERT_EQ(Poster().beginEffect(&context, "0 2 2 2 2"), 1);
  ASSERT_NE(context.privateData, nullptr);
  EXPECT_EQ(log.Live(), 1);
  std::vector<GlobalCall> frees = log.Of('F');
  ASSERT_EQ(frees.size(), 1u);
  EXPECT_EQ(frees[0].handle, firstHandle) << "the first block is the one released";
  EXPECT_EQ(static_cast<PosterizeParms*>(context.privateData)->v[1], 2);
  ExpectHostBytesUntouched();

  EXPECT_EQ(Poster().endEffect(&context), 1);
  EXPECT_EQ(context.privateData, nullptr);
  EXPECT_EQ(log.Live(), 0);
  ExpectHostBytesUntouched();
}

TEST_F(EffectRecord, BlockIsAMovableLockedParmsBlock) {
  ASSERT_EQ(Poster().beginEffect(&context, nullptr), 1);
  HGLOBAL handle = GlobalHandle(context.privateData);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalSize(handle), 32u);  // 20 bytes asked
  EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 1u);
  ASSERT_EQ(log.Of('A').size(), 1u);
  EXPECT_EQ(log.Of('A')[0].flags, static_cast<UINT>(GMEM_MOVEABLE));
}

TEST_F(EffectRecord, EndWithoutBlockDoesNothingElse) {
  EXPECT_EQ(Poster().endEffect(&context), 1);
  EXPECT_EQ(context.privateData, nullptr);
  EXPECT_TRUE(log.calls.empty());
  ExpectHostBytesUntouched();
}

TEST_F(EffectRecord, BeginWithoutMemoryFailsAndKeepsNothing) {
  ASSERT_EQ(Poster().beginEffect(&context, "1 8 8 8 8"), 1);
  log.failAlloc = true;
  EXPECT_EQ(Poster().beginEffect(&context, "1 8 8 8 8"), 0);
  EXPECT_EQ(context.privateData, nullptr);
  EXPECT_EQ(log.Live(), 0) << "the earlier block is released all the same";
  ExpectHostBytesUntouched();
}

// ---- FXGetParms ------------------------------------------------------------------

class ParmsRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.installed());
    memset(&context, 0xCD, sizeof context);
    context.parms = nullptr;
  }
  GlobalCallLog log{Poster().module};
  FxParmsContext context;
  PosterizeParms defaults = {{1, 8, 8, 8, 8}};
};

TEST_F(ParmsRecord, NoBlockGivesNull) {
  EXPECT_EQ(Poster().getParms(&context), nullptr);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(ParmsRecord, DefaultsGiveTheirText) {
  context.parms = &defaults;
  FxParmsContext before = context;
  char* text = Poster().getParms(&context);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "1 8 8 8 8");
  EXPECT_EQ(memcmp(&context, &before, sizeof context), 0) << "the record is only read";
  EXPECT_EQ(log.Live(), 1) << "the text now belongs to the host";
  FreeHostText(text);
}

TEST_F(ParmsRecord, NoMemoryGivesNull) {
  context.parms = &defaults;
  log.failAlloc = true;
  EXPECT_EQ(Poster().getParms(&context), nullptr);
}

// ---- Calling convention ----------------------------------------------------------

// Calls fn with n 32-bit arguments and returns how many argument bytes the callee left
// on the stack: 0 for __stdcall, 4n for __cdecl.
extern "C" int CallAndMeasureStack(void* fn, const uint32_t* args, int n);
asm(".text\n"
    ".globl _CallAndMeasureStack\n"
    "_CallAndMeasureStack:\n"
    "  pushl %ebp\n"
    "  movl %esp, %ebp\n"
    "  pushl %esi\n"
    "  pushl %edi\n"
    "  pushl %ebx\n"
    "  movl 12(%ebp), %esi\n"
    "  movl 16(%ebp), %ecx\n"
    "  movl %esp, %edi\n"
    "1:\n"
    "  testl %ecx, %ecx\n"
    "  jz 2f\n"
    "  pushl -4(%esi,%ecx,4)\n"
    "  decl %ecx\n"
    "  jmp 1b\n"
    "2:\n"
    "  call *8(%ebp)\n"
    "  movl %edi, %eax\n"
    "  subl %esp, %eax\n"
    "  movl %edi, %esp\n"
    "  popl %ebx\n"
    "  popl %edi\n"
    "  popl %esi\n"
    "  popl %ebp\n"
    "  ret\n");

TEST(CallingConvention, EntryPointsPopTheirArguments) {
  FxEffectContext effect;
  memset(&effect, 0, sizeof effect);
  FxParmsContext parms;
  memset(&parms, 0, sizeof parms);
  static const char text[] = "1 8 8 8 8";
  struct Call {
    const char* name;
    std::vector<uint32_t> args;
  };
  const Call calls[] = {
      {"FXQuery", {3, 0, 0}},
      {"FXGetParms", {reinterpret_cast<uint32_t>(&parms)}},
      {"FXBeginEffect", {reinterpret_cast<uint32_t>(&effect), reinterpret_cast<uint32_t>(text)}},
      {"FXEndEffect", {reinterpret_cast<uint32_t>(&effect)}},
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    void* fn = reinterpret_cast<void*>(GetProcAddress(Poster().module, call.name));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(CallAndMeasureStack(fn, call.args.data(), static_cast<int>(call.args.size())), 0);
  }
  EXPECT_EQ(effect.privateData, nullptr);
}

}  // namespace
