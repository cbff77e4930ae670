// tests/base/plugin_blocks_test.cpp
// Memory blocks and the parameter block's allocation and text, on the module's own
// objects: sizes, movable and locked blocks, release order, and the failure paths of
// GlobalAlloc, GlobalLock and a missing format string, forced through the import table.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include "base/blocks.h"
#include "base/module.h"
#include "base/parms.h"
#include "tests/support/case_name.h"
#include "tests/support/global_calls.h"
#include "tests/support/poster_module.h"

namespace {

class Blocks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log.installed()); }
  GlobalCallLog log{GetModuleHandleA(nullptr)};
};

// A movable block, locked once, of the given byte count.
void ExpectLockedMovable(void* block, SIZE_T bytes) {
  ASSERT_NE(block, nullptr);
  HGLOBAL handle = GlobalHandle(block);
  ASSERT_NE(handle, nullptr);
  EXPECT_NE(static_cast<void*>(handle), block) << "a fixed block's handle is its address";
  EXPECT_EQ(GlobalSize(handle), bytes);
  EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 1u);
}

struct SizeCase {
  const char* name;
  int32_t size;
  SIZE_T bytes;
};

class BlockSizes : public Blocks, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BlockSizes, MovableLockedAndFreedInOrder) {
  const SizeCase& c = GetParam();
  void* block = BlockAlloc(c.size);
  ExpectLockedMovable(block, c.bytes);
  ASSERT_EQ(log.Of('A').size(), 1u);
  EXPECT_EQ(log.Of('A')[0].flags, static_cast<UINT>(GMEM_MOVEABLE));
  memset(block, 0x5A, c.bytes);  // the whole reserve is usable
  HGLOBAL handle = GlobalHandle(block);
  log.calls.clear();
  BlockFree(block);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].op, 'U');
  EXPECT_EQ(log.calls[0].handle, handle);
  EXPECT_EQ(log.calls[1].op, 'F');
  EXPECT_EQ(log.calls[1].handle, handle);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockSizes,
                         ::testing::Values(SizeCase{"Zero", 0, 16}, SizeCase{"One", 1, 16},
                                           SizeCase{"Fifteen", 15, 16}, SizeCase{"Sixteen", 16, 32},
                                           SizeCase{"Parms", 20, 32}, SizeCase{"Below128", 127, 128},
                                           SizeCase{"ParmsText", 128, 144}),
                         CaseName<SizeCase>);

TEST_F(Blocks, FreeOfNullDoesNothing) {
  BlockFree(nullptr);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(Blocks, HugeSizeIsNotTruncated) {
  log.failAlloc = true;
  EXPECT_EQ(BlockAlloc(INT32_MAX), nullptr);
  ASSERT_EQ(log.Of('A').size(), 1u);
  EXPECT_EQ(log.Of('A')[0].bytes, static_cast<SIZE_T>(0x80000000u));
}

TEST_F(Blocks, FailedAllocGivesNull) {
  log.failAlloc = true;
  EXPECT_EQ(BlockAlloc(20), nullptr);
  EXPECT_TRUE(log.Of('L').empty());
}

TEST_F(Blocks, FailedLockFreesTheHandle) {
  log.failLock = true;
  EXPECT_EQ(BlockAlloc(20), nullptr);
  ASSERT_EQ(log.Of('A').size(), 1u);
  ASSERT_EQ(log.Of('F').size(), 1u);
  EXPECT_EQ(log.Of('F')[0].handle, log.Of('A')[0].handle);
  EXPECT_EQ(log.Live(), 0);
}

TEST_F(Blocks, ParseParmsAllocatesOnlyWithoutStorage) {
  PosterizeParms* parms = ParseParms(nullptr, nullptr);
  ExpectLockedMovable(parms, 32);
  const int32_t defaults[5] = {1, 8, 8, 8, 8};
  EXPECT_EQ(memcmp(parms->v, defaults, sizeof defaults), 0);
  BlockFree(parms);

  log.calls.clear();
  log.failAlloc = true;
  EXPECT_EQ(ParseParms("1 2 3 4 5", nullptr), nullptr);
  PosterizeParms own;
  EXPECT_EQ(ParseParms("1 2 3 4 5", &own), &own);
  EXPECT_EQ(log.Of('A').size(), 1u) << "given storage needs no allocation";
}

TEST_F(Blocks, FormatParmsNeedsTheFormatStringAndMemory) {
  const PosterizeParms parms = {{1, 8, 8, 8, 8}};
  HINSTANCE saved = ModuleInstance;

  ModuleInstance = GetModuleHandleA(nullptr);  // has no string 102
  EXPECT_EQ(FormatParms(&parms), nullptr);
  EXPECT_TRUE(log.Of('A').empty());

  ModuleInstance = Poster().module;
  char* text = FormatParms(&parms);
  ExpectLockedMovable(text, 144);
  EXPECT_STREQ(text, "1 8 8 8 8");
  BlockFree(text);

  log.failAlloc = true;
  EXPECT_EQ(FormatParms(&parms), nullptr);
  ModuleInstance = saved;
}

}  // namespace
