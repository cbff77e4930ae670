// tests/reliability/reliability_nullrecords_test.cpp
// Every entry point given a null record (FXQuery: a null reply or host record), under
// the fault guard, while a panel is open on a real record: each answers 0 or null,
// makes no global-memory call, and leaves the panel, its settings and the reply as
// they were. Selectors 0 and 2 of FXQuery read no host record and still answer.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fault_guard.h"
#include "tests/support/global_calls.h"
#include "tests/support/panel_fixture.h"
#include "tests/support/poster_module.h"

namespace {

// Put in reply.answer before the call. It differs from 0 and from the 1 and 2 that the answering
// rows expect, so a stray write of any of these shows up.
const int32_t kAnswerAsItWas = 0x5A5A5A5A;

// One table row. The call is handed two valid records and chooses which of them to pass on and
// which to replace with null. The result is an intptr_t so that exports returning an int and the
// one returning a pointer fit the same table.
struct NullCase {
  const char* name;
  intptr_t (*call)(FxQueryReply* reply, FxQueryHost* host);
  intptr_t result;
  int32_t answer;  // reply.answer afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const NullCase& c, std::ostream* os) { *os << c.name; }

class NullRecords : public PanelFixture, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullRecords, AnswerZeroAndTouchNothing) {
  const NullCase& c = GetParam();
  // Unlocked, with four different rows, so the settings cannot be mistaken for the "1 4 4 4 4"
  // that the null-record begin calls pass in.
  Open("0 3 5 7 9", FX_TYPE_RGB);
  const std::string settings = ParmsTextOf(&context_);
  ASSERT_EQ(settings, "0 3 5 7 9");
  WNDCLASSA patchClass;
  // Shows that the class is registered before the call, which gives the same check at the end its
  // meaning.
  ASSERT_TRUE(GetClassInfoA(Poster().module, "patch", &patchClass));

  FxQueryReply reply;
  // The fill gives the bytes not set below a known nonzero value, so that clearing any of them
  // would fail the comparison.
  memset(&reply, 0xEE, sizeof reply);
  reply.answer = kAnswerAsItWas;
  reply.factor = 2;
  FxQueryHost host;
  memset(&host, 0, sizeof host);
  host.limit = 100;
  // Copied before the call, with the answer as the only permitted difference: for
  // Query2ReadsNoHostRecord the answer becomes 2 while factor stays 2 and the rest stays 0xEE.
  FxQueryReply expected = reply;
  expected.answer = c.answer;

  // Created only after the settings were read, because that text comes in global memory. For the
  // same reason the check that the log is empty has to stay ahead of the second ParmsTextOf below.
  GlobalCallLog log(Poster().module);
  ASSERT_TRUE(log.installed());
  // No row expects -1, so the comparison below passes only with a value that the call returned.
  intptr_t result = -1;
  ASSERT_TRUE(WithoutFault([&] { result = c.call(&reply, &host); }));
  EXPECT_TRUE(log.calls.empty()) << log.calls.size() << " global-memory calls";

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(memcmp(&reply, &expected, sizeof reply), 0) << "the reply changed";
  // Messages are pumped first so that a close which was merely posted would take effect before the
  // panel is checked.
  PumpPanelMessages();
  EXPECT_TRUE(IsWindow(panel_)) << "the open panel was closed";
  // A count of 1 also rules out a second panel opened by one of the BeginParms rows.
  EXPECT_EQ(host_.panelCount(), 1);
  EXPECT_EQ(ParmsTextOf(&context_), settings);
  EXPECT_TRUE(GetClassInfoA(Poster().module, "patch", &patchClass));
}

// Rows that pass a null reply still expect kAnswerAsItWas, since the test's own reply never
// reaches the export.
INSTANTIATE_TEST_SUITE_P(
    Exports, NullRecords,
    ::testing::Values(
        NullCase{"QueryWithoutHostRecord",
                 [](FxQueryReply* r, FxQueryHost*) -> intptr_t { return Poster().query(1, nullptr, r); },
                 0, kAnswerAsItWas},
        NullCase{"QueryWithoutEither",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().query(1, nullptr, nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"Query0WithoutReply",
                 [](FxQueryReply*, FxQueryHost* h) -> intptr_t { return Poster().query(0, h, nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"Query1WithoutReply",
                 [](FxQueryReply*, FxQueryHost* h) -> intptr_t { return Poster().query(1, h, nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"Query2WithoutReply",
                 [](FxQueryReply*, FxQueryHost* h) -> intptr_t { return Poster().query(2, h, nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"Query0ReadsNoHostRecord",
                 [](FxQueryReply* r, FxQueryHost*) -> intptr_t { return Poster().query(0, nullptr, r); },
                 1, 1},
        NullCase{"Query2ReadsNoHostRecord",
                 [](FxQueryReply* r, FxQueryHost*) -> intptr_t { return Poster().query(2, nullptr, r); },
                 1, 2},
        NullCase{"GetParms",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t {
                   // The returned text pointer is compared as an integer, so null matches the
                   // expected 0 and any real text fails.
                   return reinterpret_cast<intptr_t>(Poster().getParms(nullptr));
                 },
                 0, kAnswerAsItWas},
        NullCase{"BeginParms",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().beginParms(nullptr, "1 4 4 4 4"); },
                 0, kAnswerAsItWas},
        NullCase{"BeginParmsWithoutText",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().beginParms(nullptr, nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"EndParms",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().endParms(nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"BeginEffect",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().beginEffect(nullptr, "1 4 4 4 4"); },
                 0, kAnswerAsItWas},
        NullCase{"BeginEffectWithoutText",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().beginEffect(nullptr, nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"ApplyEffect",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().applyEffect(nullptr); },
                 0, kAnswerAsItWas},
        NullCase{"EndEffect",
                 [](FxQueryReply*, FxQueryHost*) -> intptr_t { return Poster().endEffect(nullptr); },
                 0, kAnswerAsItWas}),
    CaseName<NullCase>);

}  // namespace
