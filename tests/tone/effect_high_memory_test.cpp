// tests/tone/effect_high_memory_test.cpp
// POSTER.dfx in a large-address-aware host (fxhost.exe is one) with its frames and its
// record above 2 GB: addresses with the top bit set must be handled as the unsigned
// values they are. The free address space below 2 GB is reserved first, so every new
// region lands higher (the frames are large enough to get regions of their own).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <vector>

#include "host/framelib/framelib.h"
#include "tests/support/case_name.h"
#include "tests/support/posterized.h"
#include "tests/support/poster_module.h"

namespace {

const uintptr_t kTwoGB = 0x80000000u;

// Everything free below 2 GB, reserved for the test's lifetime.
class LowMemoryTaken {
 public:
  // Walks the address space region by region: VirtualQuery describes the region holding the
  // address, a free one is reserved, and the walk goes on at that region's end.
  LowMemoryTaken() {
    uintptr_t address = 0x10000;
    while (address < kTwoGB) {
      MEMORY_BASIC_INFORMATION info;
      if (!VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info)) break;
      uintptr_t end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
      if (info.State == MEM_FREE) {
        // VirtualAlloc places reservations on 64 KB boundaries, so the start is rounded up and the
        // end down. A free region from 0x12000 to 0x35000 gives 0x20000 to 0x30000; one that holds
        // no whole aligned block is passed over.
        uintptr_t from = (address + 0xFFFF) & ~static_cast<uintptr_t>(0xFFFF);
        uintptr_t to = (end < kTwoGB ? end : kTwoGB) & ~static_cast<uintptr_t>(0xFFFF);
        if (to > from) {
          void* block = VirtualAlloc(reinterpret_cast<void*>(from), to - from, MEM_RESERVE,
                                     PAGE_NOACCESS);
          if (block) blocks_.push_back(block);
        }
      }
      // In 32 bits the end of a region reaching the top of the address space wraps to 0; stopping
      // unless the address grows keeps the loop finite.
      if (end <= address) break;
      address = end;
    }
  }
  ~LowMemoryTaken() {
    // MEM_RELEASE needs a size of 0 and the exact base address VirtualAlloc returned, which is why
    // the blocks are kept.
    for (void* block : blocks_) VirtualFree(block, 0, MEM_RELEASE);
  }
  LowMemoryTaken(const LowMemoryTaken&) = delete;
  LowMemoryTaken& operator=(const LowMemoryTaken&) = delete;

 private:
  std::vector<void*> blocks_;
};

int FX NoStop(int, int, int) { return 0; }

struct HighCase {
  const char* name;
  int dataType;
  const char* parms;
  int levels[4];  // per byte of a pixel
};

const HighCase kCases[] = {
    {"grey", 0, "0 5 3 2 7", {5, 0, 0, 0}},
    // Bytes blue, green, red: rows 3, 2, 1.
    {"rgb", 3, "0 5 3 2 7", {2, 3, 5, 0}},
    {"cmyk", 4, "0 5 3 2 7", {5, 3, 2, 7}},
    {"rgb_many_levels", 3, "0 255 254 253 252", {253, 254, 255, 0}},
};

class EffectHighMemory : public ::testing::TestWithParam<HighCase> {};

TEST_P(EffectHighMemory, PosterizesFramesAbove2GB) {
  const HighCase& c = GetParam();
  const PosterModule& poster = Poster();
  // Must stand before the frames and the record are made, since it only pushes later allocations
  // up.
  LowMemoryTaken taken;
  const int width = 5001, height = 150;
  CFrame* src = CFrame::Create(width, height, c.dataType);
  CFrame* dst = CFrame::Create(width, height, c.dataType);
  ASSERT_TRUE(src && dst);
  ASSERT_GE(reinterpret_cast<uintptr_t>(src->Pixels()), kTwoGB) << "the frame is not above 2 GB";
  ASSERT_GE(reinterpret_cast<uintptr_t>(dst->Pixels()), kTwoGB) << "the frame is not above 2 GB";
  const int bytes = CFrame::BytesPerPixel(c.dataType);
  // For grey and RGB the step from pixel to pixel is odd (7 or 21), so 256 pixels bring every
  // value to each byte position. For CMYK it is 28, which gives 64 values per row; the 13 added
  // per row brings in the others within four rows.
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width * bytes; ++i)
      src->Pixels()[y * src->Stride() + i] = static_cast<uint8_t>(i * 7 + y * 13);

  // Gets a region of its own, because a small heap block could come from heap memory already held
  // below 2 GB.
  FxEffectContext* context = static_cast<FxEffectContext*>(
      VirtualAlloc(nullptr, sizeof(FxEffectContext), MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(context, nullptr);
  ASSERT_GE(reinterpret_cast<uintptr_t>(context), kTwoGB) << "the record is not above 2 GB";
  memset(context, 0, sizeof *context);
  context->progressProc = NoStop;
  context->srcFrame = src;
  context->dstFrame = dst;
  context->dataType = c.dataType;
  context->rect[2] = width - 1;
  context->rect[3] = height - 1;
  ASSERT_EQ(poster.beginEffect(context, c.parms), 1);
  EXPECT_EQ(poster.applyEffect(context), 1);
  poster.endEffect(context);

  int expected[4][256];
  for (int b = 0; b < bytes; ++b)
    for (int v = 0; v < 256; ++v) expected[b][v] = Posterized(c.levels[b], v);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width * bytes; ++i) {
      int in = src->Pixels()[y * src->Stride() + i];
      int out = dst->Pixels()[y * dst->Stride() + i];
      // Every mismatch is counted, but only the first five are reported, so a broken run does not
      // flood the log.
      if (out != expected[i % bytes][in] && ++wrong <= 5)
        ADD_FAILURE() << "row " << y << " byte " << i << ": " << in << " gave " << out;
    }
  EXPECT_EQ(wrong, 0);
  VirtualFree(context, 0, MEM_RELEASE);
  CFrame::Destroy(src);
  CFrame::Destroy(dst);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EffectHighMemory, ::testing::ValuesIn(kCases),
                         CaseName<HighCase>);

}  // namespace
