// tests/reliability/reliability_careless_test.cpp
// The module driven as a careless host would, through its exports and under the fault
// guard: runs left without returning through the module (a longjmp, a C++ exception, a
// structured exception unwound by a handler outside the module) from the progress
// callback and from the frame library, followed by calls on the abandoned record and on
// fresh records on this thread and another; calls from a second thread on a record
// that the first is running; a panel refused for a second record that the host then
// releases; and the exported dialog procedure called after the panel has closed and its
// record is gone. Released host records are made no-access, so that any later read of
// them faults.
#include <gtest/gtest.h>
#include <setjmp.h>
#include <string.h>
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "dialog/panelids.h"
#include "tests/reliability/reliability_cxx_host.h"
#include "tests/support/case_name.h"
#include "tests/support/effect_frames.h"
#include "tests/support/fault_guard.h"
#include "tests/support/global_calls.h"
#include "tests/support/panel_host.h"
#include "tests/support/poster_module.h"
#include "tests/support/posterized.h"

namespace {

const int kWidth = 6, kHeight = 5;
const uint8_t kUnwritten = 0xEE;

// A host record in pages of its own; Release makes them no-access, as freed memory
// is, while keeping the address from being handed out again.
template <typename Record>
class HostRecord {
 public:
  HostRecord() {
    memory_ = VirtualAlloc(nullptr, sizeof(Record), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    record_ = new (memory_) Record();
  }
  ~HostRecord() { VirtualFree(memory_, 0, MEM_RELEASE); }
  HostRecord(const HostRecord&) = delete;
  HostRecord& operator=(const HostRecord&) = delete;
  Record* get() const { return record_; }
  void Release() {
    DWORD old;
    VirtualProtect(memory_, sizeof(Record), PAGE_NOACCESS, &old);
  }

 private:
  void* memory_ = nullptr;
  Record* record_ = nullptr;
};

// Every byte of the destination's rows posterized from the source at `levels`.
::testing::AssertionResult Posterizes(LoggedFrame& source, LoggedFrame& destination,
                                      int levels) {
  for (int y = 0; y < kHeight; ++y)
    for (int i = 0; i < destination.RowBytes(); ++i)
      if (destination.Row(y)[i] != Posterized(levels, source.Row(y)[i]))
        return ::testing::AssertionFailure() << "row " << y << " byte " << i;
  return ::testing::AssertionSuccess();
}

// An RGB record over a patterned source and an unwritten destination, the whole frame
// its area.
struct RgbRecord {
  LoggedFrame source{kWidth, kHeight, 3}, destination{kWidth, kHeight, 3};
  FxEffectContext record;
  RgbRecord() {
    source.FillPattern();
    destination.Fill(kUnwritten);
    record = MakeEffectContext(&source, &destination, 3, 0, 0, kWidth - 1, kHeight - 1);
  }
};

// A whole effect on a fresh record over fresh RGB frames.
struct FreshRun {
  int begin = -1, apply = -1, end = -1;
  bool right = false;
  void* privateAfter = reinterpret_cast<void*>(1);
};

void RunFresh(FreshRun* out) {
  RgbRecord rgb;
  LoggedFrame& source = rgb.source;
  LoggedFrame& destination = rgb.destination;
  FxEffectContext& record = rgb.record;
  record.progressProc = nullptr;
  out->begin = Poster().beginEffect(&record, "1 3 3 3 3");
  out->apply = Poster().applyEffect(&record);
  out->end = Poster().endEffect(&record);
  out->privateAfter = record.privateData;
  out->right = Posterizes(source, destination, 3);
}

DWORD WINAPI FreshRunThread(void* out) {
  RunFresh(static_cast<FreshRun*>(out));
  return 0;
}

void ExpectFreshRunWorks(const FreshRun& run, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(run.begin, 1);
  EXPECT_EQ(run.apply, 1);
  EXPECT_EQ(run.end, 1);
  EXPECT_EQ(run.privateAfter, nullptr);
  EXPECT_TRUE(run.right);
}

// ---- Runs the host leaves without returning through the module ---------------------

enum class Leave { Longjmp, CxxException, StructuredException };
enum class From { Progress, FrameLibrary };
// What the host calls first on the abandoned record.
enum class Next { End, ApplyThenEnd, BeginThenApplyThenEnd };

const int kLeaveRow = 2;
const DWORD kHostCancel = 0xE0C0FFEE;

jmp_buf leaveJump;
Leave leaving = Leave::Longjmp;

void LeaveTheRun() {
  if (leaving == Leave::Longjmp) longjmp(leaveJump, 1);
  RaiseException(kHostCancel, 0, 0, nullptr);
}

int FX LeavingProgress(int done, int, int) {
  if (done == kLeaveRow) LeaveTheRun();
  return 0;
}

void LeavingLineHook(void*, int, int y, int access, int) {
  if (access == 0 && y == kLeaveRow) LeaveTheRun();
}

// An exception handler frame of the host's own, as a compiler's __try/__except makes:
// it takes the host's exception, unwinds the frames above it (the module's among them)
// and resumes after the guarded call.
struct HostHandlerFrame {
  EXCEPTION_REGISTRATION_RECORD registration;
  void* resume[5];
};

void* HandlerChain() {
  void* chain;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(chain));
  return chain;
}

void SetHandlerChain(void* chain) { __asm__ volatile("movl %0, %%fs:0" : : "r"(chain) : "memory"); }

EXCEPTION_DISPOSITION __cdecl HostHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                          void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND))
    return ExceptionContinueSearch;
  if (record->ExceptionCode != kHostCancel) return ExceptionContinueSearch;
  RtlUnwind(frame, nullptr, record, nullptr);
  HostHandlerFrame* host = static_cast<HostHandlerFrame*>(frame);
  SetHandlerChain(host->registration.Next);
  __builtin_longjmp(host->resume, 1);
}

__attribute__((noinline)) bool ApplyUnderHostHandler(FxEffectContext* record) {
  HostHandlerFrame frame;
  frame.registration.Next = static_cast<EXCEPTION_REGISTRATION_RECORD*>(HandlerChain());
  frame.registration.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&HostHandler);
  if (__builtin_setjmp(frame.resume) == 0) {
    SetHandlerChain(&frame.registration);
    Poster().applyEffect(record);
    SetHandlerChain(frame.registration.Next);
    return false;
  }
  return true;
}

__attribute__((noinline)) bool ApplyUnderLongjmp(FxEffectContext* record) {
  if (setjmp(leaveJump) == 0) {
    Poster().applyEffect(record);
    return false;
  }
  return true;
}

// Runs the record and leaves the run at kLeaveRow; true when the run was left there.
bool ApplyAndLeave(FxEffectContext* record, LoggedFrame* source, Leave how, From from) {
  leaving = how;
  if (how == Leave::CxxException) {
    if (from == From::Progress)
      record->progressProc = CxxThrowingProgress;
    else
      source->get()->SetLineHook(CxxThrowingLineHook, nullptr);
    int result = -1;
    return CxxApplyCatching(Poster().applyEffect, record, kLeaveRow, &result) == 1;
  }
  if (from == From::Progress)
    record->progressProc = LeavingProgress;
  else
    source->get()->SetLineHook(LeavingLineHook, nullptr);
  return how == Leave::Longjmp ? ApplyUnderLongjmp(record) : ApplyUnderHostHandler(record);
}

struct AbandonCase {
  const char* name;
  Leave how;
  From from;
  Next next;
};

void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }

class AbandonedRun : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(AbandonedRun, IsPutBackByTheNextCallOnItsRecord) {
  const AbandonCase& c = GetParam();
  GlobalCallLog log(Poster().module);
  ASSERT_TRUE(log.installed());
  RgbRecord rgb;
  LoggedFrame& source = rgb.source;
  LoggedFrame& destination = rgb.destination;
  FxEffectContext& record = rgb.record;

  bool left = false;
  int results[4] = {-1, -1, -1, -1};
  void* privateAfter = reinterpret_cast<void*>(1);
  ASSERT_TRUE(WithoutFault([&] {
    if (Poster().beginEffect(&record, "1 4 4 4 4") != 1) return;
    left = ApplyAndLeave(&record, &source, c.how, c.from);
    if (!left) return;
    // The host goes on as if the run had never been.
    record.progressProc = nullptr;
    source.get()->SetLineHook(nullptr, nullptr);
    destination.Fill(kUnwritten);
    switch (c.next) {
      case Next::End:
        results[0] = Poster().endEffect(&record);
        break;
      case Next::ApplyThenEnd:
        results[0] = Poster().applyEffect(&record);
        results[1] = Poster().endEffect(&record);
        break;
      case Next::BeginThenApplyThenEnd:
        results[0] = Poster().beginEffect(&record, "1 2 2 2 2");
        results[1] = Poster().applyEffect(&record);
        results[2] = Poster().endEffect(&record);
        break;
    }
    privateAfter = record.privateData;
  }));
  ASSERT_TRUE(left) << "the host did not leave the run at row " << kLeaveRow;

  switch (c.next) {
    case Next::End:
      EXPECT_EQ(results[0], 1) << "the abandoned record is ended";
      break;
    case Next::ApplyThenEnd:
      EXPECT_EQ(results[0], 1) << "the abandoned record runs again with its levels";
      EXPECT_EQ(results[1], 1);
      EXPECT_TRUE(Posterizes(source, destination, 4));
      break;
    case Next::BeginThenApplyThenEnd:
      EXPECT_EQ(results[0], 1) << "the abandoned record is begun anew";
      EXPECT_EQ(results[1], 1);
      EXPECT_EQ(results[2], 1);
      EXPECT_TRUE(Posterizes(source, destination, 2));
      break;
  }
  EXPECT_EQ(privateAfter, nullptr);
  EXPECT_EQ(log.Live(), 0) << "blocks of the abandoned run left behind";

  // Fresh records work on this thread and on another.
  FreshRun here, there;
  ASSERT_TRUE(WithoutFault([&] { RunFresh(&here); }));
  ExpectFreshRunWorks(here, "this thread");
  HANDLE thread = CreateThread(nullptr, 0, FreshRunThread, &there, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  ExpectFreshRunWorks(there, "another thread");
  EXPECT_EQ(log.Live(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LeftByTheHost, AbandonedRun,
    ::testing::Values(
        AbandonCase{"LongjmpFromProgress", Leave::Longjmp, From::Progress, Next::End},
        AbandonCase{"LongjmpFromFrameLibrary", Leave::Longjmp, From::FrameLibrary, Next::End},
        AbandonCase{"CxxFromProgress", Leave::CxxException, From::Progress, Next::End},
        AbandonCase{"CxxFromFrameLibrary", Leave::CxxException, From::FrameLibrary, Next::End},
        AbandonCase{"SehFromProgress", Leave::StructuredException, From::Progress, Next::End},
        AbandonCase{"SehFromFrameLibrary", Leave::StructuredException, From::FrameLibrary,
                    Next::End},
        AbandonCase{"LongjmpThenApply", Leave::Longjmp, From::Progress, Next::ApplyThenEnd},
        AbandonCase{"CxxThenApply", Leave::CxxException, From::FrameLibrary, Next::ApplyThenEnd},
        AbandonCase{"SehThenApply", Leave::StructuredException, From::Progress,
                    Next::ApplyThenEnd},
        AbandonCase{"LongjmpThenBegin", Leave::Longjmp, From::FrameLibrary,
                    Next::BeginThenApplyThenEnd},
        AbandonCase{"CxxThenBegin", Leave::CxxException, From::Progress,
                    Next::BeginThenApplyThenEnd},
        AbandonCase{"SehThenBegin", Leave::StructuredException, From::FrameLibrary,
                    Next::BeginThenApplyThenEnd}),
    CaseName<AbandonCase>);

// A run abandoned on a thread that has ended since is put back from another thread.
struct LeftOnThread {
  FxEffectContext* record;
  LoggedFrame* source;
  bool left = false;
};

DWORD WINAPI LeaveOnThread(void* user) {
  LeftOnThread* run = static_cast<LeftOnThread*>(user);
  run->left = ApplyAndLeave(run->record, run->source, Leave::Longjmp, From::Progress);
  return 0;
}

TEST(AbandonedRunOfAnEndedThread, IsPutBackFromAnotherThread) {
  GlobalCallLog log(Poster().module);
  ASSERT_TRUE(log.installed());
  RgbRecord rgb;
  LoggedFrame& source = rgb.source;
  FxEffectContext& record = rgb.record;
  ASSERT_EQ(Poster().beginEffect(&record, "1 4 4 4 4"), 1);
  LeftOnThread run{&record, &source};
  HANDLE thread = CreateThread(nullptr, 0, LeaveOnThread, &run, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  ASSERT_TRUE(run.left);
  int ended = -1;
  ASSERT_TRUE(WithoutFault([&] { ended = Poster().endEffect(&record); }));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(record.privateData, nullptr);
  EXPECT_EQ(log.Live(), 0);
}

// ---- A record used from two threads at once ----------------------------------------

enum class Call { Begin, Apply, End };

struct CrossCase {
  const char* name;
  Call call;
  bool onCopy;  // on a copy of the record taken while it runs: it holds the run's map
};

void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

// Thread A's run waits in its progress report of row 1 until the test lets it go on.
struct HeldRun {
  HANDLE inside = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE goOn = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  FxEffectContext* record = nullptr;
  DWORD thread = 0;  // only this thread's run waits
  int result = -1;
  ~HeldRun() {
    CloseHandle(inside);
    CloseHandle(goOn);
  }
};
HeldRun* held = nullptr;

int FX HoldingProgress(int done, int, int) {
  if (done == 1 && GetCurrentThreadId() == held->thread) {
    SetEvent(held->inside);
    WaitForSingleObject(held->goOn, INFINITE);
  }
  return 0;
}

DWORD WINAPI RunHeld(void* user) {
  HeldRun* run = static_cast<HeldRun*>(user);
  run->result = Poster().applyEffect(run->record);
  return 0;
}

class SecondThread : public ::testing::TestWithParam<CrossCase> {};

TEST_P(SecondThread, IsRefusedWhileTheFirstRunsTheRecord) {
  const CrossCase& c = GetParam();
  GlobalCallLog log(Poster().module);
  ASSERT_TRUE(log.installed());
  RgbRecord rgb;
  FxEffectContext& record = rgb.record;
  record.progressProc = HoldingProgress;
  ASSERT_EQ(Poster().beginEffect(&record, "1 4 4 4 4"), 1);
  const PosterizeParms parms = *static_cast<PosterizeParms*>(record.privateData);

  HeldRun run;
  run.record = &record;
  held = &run;
  HANDLE thread = CreateThread(nullptr, 0, RunHeld, &run, CREATE_SUSPENDED, &run.thread);
  ASSERT_NE(thread, nullptr);
  ResumeThread(thread);
  ASSERT_EQ(WaitForSingleObject(run.inside, 30000), WAIT_OBJECT_0);

  const FxEffectContext during = record;
  FxEffectContext copy = record;
  FxEffectContext* target = c.onCopy ? &copy : &record;
  const size_t callsBefore = log.calls.size();
  int answer = -1;
  const ::testing::AssertionResult noFault = WithoutFault([&] {
    switch (c.call) {
      case Call::Begin: answer = Poster().beginEffect(target, "1 2 2 2 2"); break;
      case Call::Apply: answer = Poster().applyEffect(target); break;
      case Call::End: answer = Poster().endEffect(target); break;
    }
  });
  const size_t callsDuring = log.calls.size() - callsBefore;
  const bool recordKept = memcmp(&during, &record, sizeof record) == 0;
  const bool copyKept = memcmp(&during, &copy, sizeof copy) == 0;
  SetEvent(run.goOn);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  held = nullptr;

  EXPECT_TRUE(noFault);
  EXPECT_EQ(answer, 0) << "the second thread's call is refused";
  EXPECT_EQ(callsDuring, 0u) << "the refused call touched memory";
  EXPECT_TRUE(recordKept) << "the running record changed";
  EXPECT_TRUE(copyKept) << "the copy changed";
  // The first thread's run went on with its own levels and gave the record back.
  EXPECT_EQ(run.result, 1);
  EXPECT_TRUE(Posterizes(rgb.source, rgb.destination, 4));
  ASSERT_NE(record.privateData, nullptr);
  EXPECT_EQ(memcmp(&parms, record.privateData, sizeof parms), 0) << "the parameter block changed";
  EXPECT_EQ(Poster().endEffect(&record), 1);
  EXPECT_EQ(log.Live(), 0) << "module blocks left";
}

INSTANTIATE_TEST_SUITE_P(
    OnTheRunningRecord, SecondThread,
    ::testing::Values(CrossCase{"Begin", Call::Begin, false},
                      CrossCase{"Apply", Call::Apply, false},
                      CrossCase{"End", Call::End, false},
                      CrossCase{"BeginOnCopy", Call::Begin, true},
                      CrossCase{"ApplyOnCopy", Call::Apply, true},
                      CrossCase{"EndOnCopy", Call::End, true}),
    CaseName<CrossCase>);

// ---- Panels: a refused second record, and the procedure after the end --------------

class CarelessPanel : public ::testing::Test {
 protected:
  void TearDown() override {
    PumpPanelMessages();
  }
  PanelHost host_;
};

TEST_F(CarelessPanel, RefusedSecondRecordIsNotKept) {
  HostRecord<FxParmsContext> first, second;
  *first.get() = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  *second.get() = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_RGB);
  ASSERT_EQ(Poster().beginParms(first.get(), "0 4 4 4 4"), 1);
  PumpPanelMessages();
  HWND panel = host_.panel();
  ASSERT_NE(panel, nullptr);

  GlobalCallLog log(Poster().module);
  ASSERT_TRUE(log.installed());
  EXPECT_EQ(Poster().beginParms(second.get(), "1 9 9 9 9"), 0);
  EXPECT_EQ(second.get()->parms, nullptr) << "the refused record was left as it was";
  EXPECT_EQ(log.Live(), 0) << "the refused call made a block";
  EXPECT_EQ(host_.panelCount(), 1);
  second.Release();

  // The open panel goes on with its own record.
  HWND trackbar = GetDlgItem(panel, IDC_TRACK1);
  ASSERT_TRUE(WithoutFault([&] {
    SendMessageA(trackbar, TBM_SETPOS, TRUE, 39);
    SendMessageA(panel, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 39),
                 reinterpret_cast<LPARAM>(trackbar));
    SendMessageA(panel, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
    PumpPanelMessages();
  }));
  EXPECT_EQ(ParmsTextOf(first.get()), "0 39 4 4 4");
  EXPECT_EQ(Poster().endParms(first.get()), 1);
  EXPECT_EQ(host_.panelCount(), 0);
}

struct StrayMessage {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

void PrintTo(const StrayMessage& m, std::ostream* os) { *os << m.name; }

class AfterEndParms : public CarelessPanel, public ::testing::WithParamInterface<StrayMessage> {};

TEST_P(AfterEndParms, DialogProcedureLeavesTheMessageAlone) {
  const StrayMessage& m = GetParam();
  HostRecord<FxParmsContext> record;
  *record.get() = ParmsContextFor(host_.host(), "Arial", 8, FX_TYPE_CMYK);
  ASSERT_EQ(Poster().beginParms(record.get(), "0 4 5 6 7"), 1);
  PumpPanelMessages();
  ASSERT_EQ(Poster().endParms(record.get()), 1);
  PumpPanelMessages();
  record.Release();

  // Controls of the host's window stand where the panel's were.
  HWND stray = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, host_.host(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TRACK1)),
                               nullptr, nullptr);
  INT_PTR answer = -1;
  LPARAM lParam = m.lParam ? reinterpret_cast<LPARAM>(stray) : 0;
  ASSERT_TRUE(WithoutFault([&] { answer = Poster().dlgProc(host_.host(), m.message, m.wParam, lParam); }));
  EXPECT_EQ(answer, 0) << "answered as an unhandled message";
  EXPECT_EQ(WindowTextOf(stray), "") << "the host's control was changed";
  DestroyWindow(stray);
}

INSTANTIATE_TEST_SUITE_P(
    ForwardedByTheHost, AfterEndParms,
    ::testing::Values(
        StrayMessage{"InitDialog", WM_INITDIALOG, 0, 0},
        StrayMessage{"LockClicked", WM_COMMAND, MAKEWPARAM(IDC_LOCK, BN_CLICKED), 1},
        StrayMessage{"SliderCommand", WM_COMMAND, MAKEWPARAM(IDC_TRACK1, 2), 1},
        StrayMessage{"TitleClicked", WM_COMMAND, MAKEWPARAM(IDC_TITLE, BN_CLICKED), 1},
        StrayMessage{"Scroll", WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 12), 1},
        StrayMessage{"SetCursor", WM_SETCURSOR, 0, 0},
        StrayMessage{"EraseBackground", WM_ERASEBKGND, 0, 0},
        StrayMessage{"DrawItem", WM_DRAWITEM, 0, 0}),
    CaseName<StrayMessage>);

}  // namespace
