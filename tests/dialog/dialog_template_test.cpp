// tests/dialog/dialog_template_test.cpp
// The panel's in-memory template: where its font slot lies, how a face name and point
// size are put in and the items moved after it, and template 101 as the panel gets it.
// Run again under the double-byte code page, where the panel's face is fixed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "base/module.h"
#include "dialog/fontslot.h"
#include "dialog/paneltemplate.h"
#include "tests/support/case_name.h"
#include "tests/support/poster_module.h"

namespace {

// A classic template read back field by field.
struct ItemView {
  DWORD style;
  WORD id;
  std::wstring className;  // "#0080" for an atom
  std::wstring title;
};

struct TemplateView {
  DWORD style = 0;
  size_t fontSlot = 0;
  WORD pointSize = 0;
  std::wstring face;
  size_t items = 0;  // offset of the first item
  size_t end = 0;    // offset just past the last item
  std::vector<ItemView> itemList;
};

size_t Align4(size_t offset) { return (offset + 3) & ~size_t(3); }

WORD WordAt(const BYTE* t, size_t at) {
  WORD w;
  memcpy(&w, t + at, 2);
  return w;
}

// Reads an ordinal or string field; returns the offset after it.
size_t ReadField(const BYTE* t, size_t at, std::wstring* out) {
  if (WordAt(t, at) == 0xFFFF) {
    wchar_t atom[8];
    swprintf(atom, 8, L"#%04X", WordAt(t, at + 2));
    if (out) *out = atom;
    return at + 4;
  }
  std::wstring s;
  while (WordAt(t, at)) {
    s += static_cast<wchar_t>(WordAt(t, at));
    at += 2;
  }
  if (out) *out = s;
  return at + 2;
}

TemplateView Walk(const BYTE* t) {
  TemplateView v;
  memcpy(&v.style, t, 4);
  WORD count = WordAt(t, 8);
  size_t at = ReadField(t, 18, nullptr);  // menu
  at = ReadField(t, at, nullptr);         // class
  at = ReadField(t, at, nullptr);         // title
  v.fontSlot = at;
  if (v.style & DS_SETFONT) {
    v.pointSize = WordAt(t, at);
    at = ReadField(t, at + 2, &v.face);
  }
  v.items = Align4(at);
  at = v.items;
  for (WORD i = 0; i < count; ++i) {
    at = Align4(at);
    ItemView item;
    memcpy(&item.style, t + at, 4);
    item.id = WordAt(t, at + 16);
    at = ReadField(t, at + 18, &item.className);
    at = ReadField(t, at, &item.title);
    at += 2 + WordAt(t, at);  // creation data
    v.itemList.push_back(item);
  }
  v.end = at;
  return v;
}

const BYTE* Template101Resource(DWORD* size) {
  HRSRC info = FindResourceA(ModuleInstance, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(5));
  *size = info ? SizeofResource(ModuleInstance, info) : 0;
  return info ? static_cast<const BYTE*>(LockResource(LoadResource(ModuleInstance, info)))
              : nullptr;
}

std::wstring Widen(const char* ansi) {
  wchar_t wide[256];
  int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 256);
  return n > 0 ? std::wstring(wide) : std::wstring();
}

class PanelTemplate : public ::testing::Test {
 protected:
  void SetUp() override { ModuleInstance = Poster().module; }
};

TEST_F(PanelTemplate, ResourceIsTheOriginalLayout) {
  DWORD size = 0;
  const BYTE* t = Template101Resource(&size);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(size, 850u);
  TemplateView v = Walk(t);
  EXPECT_EQ(v.style, 0x54000040u);
  EXPECT_EQ(v.fontSlot, 24u);
  EXPECT_EQ(v.face, L"TonewrightStudioFontPlaceHolder!");
  EXPECT_EQ(v.items, 92u);
  EXPECT_EQ(v.end, 850u);
  EXPECT_EQ(FindTemplateFontSlot(const_cast<BYTE*>(t)) - t, 24);
}

struct FaceCase {
  const char* name;
  const char* face;
  WORD points;
  // Expected without double-byte support; with it every case gets the fixed face.
  const char* shownFace;
  size_t slotBytes;
  size_t items;
  size_t end;
};

class PanelTemplateFont : public PanelTemplate, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(PanelTemplateFont, SlotItemsAndStyle) {
  const FaceCase& c = GetParam();
  DWORD size = 0;
  const BYTE* original = Template101Resource(&size);
  ASSERT_NE(original, nullptr);
  TemplateView before = Walk(original);

  HGLOBAL block = LoadPanelTemplate(101, c.face, c.points);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), size + 64);
  const BYTE* t = static_cast<const BYTE*>(GlobalLock(block));
  TemplateView v = Walk(t);

  std::wstring face = Widen(c.shownFace);
  WORD points = c.points;
  size_t slotBytes = c.slotBytes, items = c.items, end = c.end;
  if (GetSystemMetrics(SM_DBCSENABLED)) {
    face = Widen("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");
    EXPECT_EQ(face, L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF");
    points = 9;
    slotBytes = 18;
    items = 44;
    end = 802;
  }
  EXPECT_EQ(v.style, 0x54082040u);
  EXPECT_EQ(v.fontSlot, 24u);
  EXPECT_EQ(v.pointSize, points);
  EXPECT_EQ(v.face, face);
  EXPECT_EQ(2 + 2 * (v.face.size() + 1), slotBytes);
  EXPECT_EQ(v.items, items);
  EXPECT_EQ(v.end, end);
  // The items are the resource's, byte for byte, only moved.
  ASSERT_EQ(v.itemList.size(), 15u);
  EXPECT_EQ(memcmp(t + v.items, original + before.items, size - before.items), 0);
  GlobalUnlock(block);
  GlobalFree(block);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, PanelTemplateFont,
    ::testing::Values(
        FaceCase{"Arial", "Arial", 8, "Arial", 14, 40, 798},
        FaceCase{"ThirtyOneCharacters", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 10,
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 66, 92, 850},
        FaceCase{"EmptyFace", "", 12, "", 4, 28, 786},
        // Longer than a slot's 31 characters: cut, and the template stays well formed.
        FaceCase{"FortyCharactersAreCut", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 9,
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 66, 92, 850}),
    CaseName<FaceCase>);

// Synthetic templates: header, menu, class and title as given, then one static item.
std::vector<BYTE> MakeTemplate(DWORD style, const std::vector<WORD>& menu,
                               const std::vector<WORD>& cls, const std::vector<WORD>& title,
                               const std::vector<WORD>& font) {
  std::vector<BYTE> t(18, 0);
  memcpy(&t[0], &style, 4);
  WORD count = 1, cx = 40, cy = 10;
  memcpy(&t[8], &count, 2);
  memcpy(&t[14], &cx, 2);
  memcpy(&t[16], &cy, 2);
  auto put = [&t](const std::vector<WORD>& words) {
    for (WORD w : words) {
      t.push_back(static_cast<BYTE>(w));
      t.push_back(static_cast<BYTE>(w >> 8));
    }
  };
  put(menu);
  put(cls);
  put(title);
  put(font);
  while (t.size() % 4) t.push_back(0);
  DWORD itemStyle = WS_CHILD | WS_VISIBLE;
  size_t at = t.size();
  t.resize(at + 18, 0);
  memcpy(&t[at], &itemStyle, 4);
  WORD id = 77;
  memcpy(&t[at + 16], &id, 2);
  put({0xFFFF, 0x0082, 'O', 'k', 0, 0});
  return t;
}

struct SlotCase {
  const char* name;
  std::vector<WORD> menu, cls, title;
  size_t slot;
};

class FontSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(FontSlot, FoundAfterMenuClassAndTitle) {
  const SlotCase& c = GetParam();
  std::vector<BYTE> t = MakeTemplate(DS_SETFONT, c.menu, c.cls, c.title, {8, 'A', 0});
  EXPECT_EQ(static_cast<size_t>(FindTemplateFontSlot(t.data()) - t.data()), c.slot);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FontSlot,
    ::testing::Values(SlotCase{"NothingNamed", {0}, {0}, {0}, 24},
                      SlotCase{"MenuOrdinal", {0xFFFF, 7}, {0}, {0}, 26},
                      SlotCase{"MenuAndClassNames", {'M', 'n', 0}, {'C', 'l', 's', 0}, {0}, 34},
                      SlotCase{"ClassOrdinalAndTitle", {0}, {0xFFFF, 0x8002}, {'H', 'i', 0}, 30}),
    CaseName<SlotCase>);

TEST(SetTemplateFont, AddsASlotToATemplateWithoutOne) {
  std::vector<BYTE> t = MakeTemplate(WS_CHILD, {0}, {0}, {'H', 'i', 0}, {});
  TemplateView before = Walk(t.data());
  ASSERT_EQ(before.items, 28u);
  size_t size = t.size();
  std::vector<BYTE> original = t;
  t.resize(size + 64, 0xCD);
  SetTemplateFont(t.data(), static_cast<DWORD>(size), "Arial", 12);
  TemplateView v = Walk(t.data());
  EXPECT_EQ(v.style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
  EXPECT_EQ(v.fontSlot, 28u);
  EXPECT_EQ(v.pointSize, 12);
  EXPECT_EQ(v.face, L"Arial");
  EXPECT_EQ(v.items, 44u);  // 28 + 14, aligned
  ASSERT_EQ(v.itemList.size(), 1u);
  EXPECT_EQ(v.itemList[0].id, 77);
  EXPECT_EQ(v.itemList[0].title, L"Ok");
  EXPECT_EQ(memcmp(t.data() + 44, original.data() + 28, size - 28), 0);
}

TEST(SetTemplateFont, SameSizeSlotLeavesTheItemsInPlace) {
  std::vector<BYTE> t = MakeTemplate(DS_SETFONT, {0}, {0}, {0}, {8, 'A', 'b', 0});
  std::vector<BYTE> original = t;
  SetTemplateFont(t.data(), static_cast<DWORD>(t.size()), "Cd", 11);
  TemplateView v = Walk(t.data());
  EXPECT_EQ(v.pointSize, 11);
  EXPECT_EQ(v.face, L"Cd");
  EXPECT_EQ(v.items, 32u);
  EXPECT_EQ(memcmp(t.data() + 32, original.data() + 32, t.size() - 32), 0);
}

}  // namespace
