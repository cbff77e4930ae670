// tests/reliability/reliability_counts_test.cpp
// The leak measures of the reliability tests see a deliberate leak of each kind: GDI
// objects, windows, global memory blocks, committed memory and window classes. Under
// wine GetGuiResources answers 0, so without this the other tests could pass blind.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/process_counts.h"

namespace {

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A brush, a pen, a bitmap, a memory device context and a font.
void MakeGdiObjects(HGDIOBJ (&objects)[5]) {
  objects[0] = CreateSolidBrush(RGB(1, 2, 3));
  objects[1] = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
  objects[2] = CreateBitmap(16, 16, 1, 1, nullptr);
  objects[3] = CreateCompatibleDC(nullptr);
  objects[4] = CreateFontA(-11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}

void DeleteGdiObjects(HGDIOBJ (&objects)[5]) {
  if (objects[3]) DeleteDC(static_cast<HDC>(objects[3]));
  objects[3] = nullptr;
  for (HGDIOBJ& object : objects) {
    if (object) DeleteObject(object);
    object = nullptr;
  }
}

TEST(LeakMeasures, SeeLeakedGdiObjectsOfEveryKindTheModuleMakes) {
  // wine makes some objects of its own at the first device context and font.
  HGDIOBJ objects[5];
  MakeGdiObjects(objects);
  DeleteGdiObjects(objects);

  const long before = CountGdiObjects();
  const long brushesBefore = CountGdiObjects(OBJ_BRUSH);
  MakeGdiObjects(objects);
  for (HGDIOBJ object : objects) ASSERT_NE(object, nullptr);
  EXPECT_EQ(CountGdiObjects() - before, 5);
  EXPECT_EQ(CountGdiObjects(OBJ_BRUSH) - brushesBefore, 1);
  EXPECT_EQ(TakeProcessCounts().gdiObjects - before, 5);
  DeleteGdiObjects(objects);
  EXPECT_EQ(CountGdiObjects(), before);
}

TEST(LeakMeasures, SeeLeakedWindowsAndTheirChildren) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ReliabilityCountsWindow";
  ASSERT_NE(RegisterClassA(&wc), 0);
  const long before = CountProcessWindows();
  HWND top = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
  ASSERT_NE(top, nullptr);
  HWND child = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD, 0, 0, 5, 5, top, nullptr,
                               wc.hInstance, nullptr);
  ASSERT_NE(child, nullptr);
  HWND grandchild = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 5, 5, child, nullptr,
                                    wc.hInstance, nullptr);
  ASSERT_NE(grandchild, nullptr);
  // wine may add a window of its own (an input method window) to a new top-level one.
  EXPECT_GE(CountProcessWindows() - before, 3);
  DestroyWindow(top);
  EXPECT_EQ(CountProcessWindows(), before);
  EXPECT_TRUE(ClassRegistered(wc.hInstance, wc.lpszClassName));
  ASSERT_TRUE(UnregisterClassA(wc.lpszClassName, wc.hInstance));
  EXPECT_FALSE(ClassRegistered(wc.hInstance, wc.lpszClassName));
}

TEST(LeakMeasures, SeeLeakedGlobalBlocks) {
  const int kBlocks = 200;
  HGLOBAL blocks[kBlocks];
  const ProcessCounts before = TakeProcessCounts();
  for (HGLOBAL& block : blocks) {
    block = GlobalAlloc(GMEM_MOVEABLE, 32);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(GlobalLock(block), nullptr);
  }
  const ProcessCounts growth = CountsGrowth(before, TakeProcessCounts());
  EXPECT_GE(growth.heapBlocks, kBlocks) << Describe(growth);
  EXPECT_GE(growth.heapBytes, kBlocks * 32) << Describe(growth);
  for (HGLOBAL block : blocks) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
  const ProcessCounts back = CountsGrowth(before, TakeProcessCounts());
  EXPECT_LE(back.heapBlocks, 0) << Describe(back);
}

TEST(LeakMeasures, SeeCommittedMemory) {
  const SIZE_T kBytes = 4u << 20;
  const ProcessCounts before = TakeProcessCounts();
  BYTE* block = static_cast<BYTE*>(VirtualAlloc(nullptr, kBytes, MEM_RESERVE | MEM_COMMIT,
                                                PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  for (SIZE_T i = 0; i < kBytes; i += 4096) block[i] = 1;
  const ProcessCounts growth = CountsGrowth(before, TakeProcessCounts());
  EXPECT_GE(growth.committedBytes, static_cast<long long>(kBytes)) << Describe(growth);
  EXPECT_GE(growth.pagefileBytes, static_cast<long long>(kBytes)) << Describe(growth);
  VirtualFree(block, 0, MEM_RELEASE);
}

}  // namespace
