// tests/controls/controls_patchcolor_test.cpp
// Colour texts read at the very end of a page followed by a no-access page, so that
// reading past a terminator faults: prefixes of one and two bytes, a lead byte at the
// end, a prefix alone, missing commas. Runs in code page 1252 and again in 932.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/patchcolor.h"
#include "host/framelib/framelib.h"
#include "tests/support/case_name.h"
#include "tests/support/guarded_text.h"

namespace {

struct ColourTextCase {
  const char* name;
  const char* text;
  COLORREF colour;      // code page 1252
  COLORREF dbcsColour;  // code page 932
  PatchFillKind kind;
};

COLORREF Hsl(BYTE hue, BYTE saturation, BYTE lightness) {
  _rgb rec = {0, 0, 0};
  HSLtoRGB(hue, saturation, lightness, &rec);
  return RGB(rec.red, rec.green, rec.blue);
}

class ColourText : public ::testing::TestWithParam<ColourTextCase> {};

TEST_P(ColourText, ReadsWithinTheText) {
  const ColourTextCase& c = GetParam();
  GuardedText text(c.text);
  COLORREF colour = CLR_INVALID;
  EXPECT_EQ(ReadPatchColorText(text.get(), &colour), c.kind);
  EXPECT_EQ(colour, IsDBCSLeadByte(0x82) ? c.dbcsColour : c.colour);
}

const PatchFillKind PLAIN = PATCH_FILL_PLAIN, RENDERED = PATCH_FILL_RENDERED;

INSTANTIATE_TEST_SUITE_P(
    Texts, ColourText,
    ::testing::Values(
        ColourTextCase{"CapitalR", "R255,0,0", RGB(255, 0, 0), RGB(255, 0, 0), RENDERED},
        ColourTextCase{"SmallR", "r255,0,0", RGB(255, 0, 0), RGB(255, 0, 0), PLAIN},
        ColourTextCase{"DigitPrefix", "255,0,0", RGB(55, 0, 0), RGB(55, 0, 0), RENDERED},
        ColourTextCase{"Wrapping", "r300,-1,0", RGB(44, 255, 0), RGB(44, 255, 0), PLAIN},
        ColourTextCase{"SmallH", "h85,255,128", Hsl(85, 255, 128), Hsl(85, 255, 128), PLAIN},
        ColourTextCase{"CapitalH", "H0,0,77", Hsl(0, 0, 77), Hsl(0, 0, 77), RENDERED},
        ColourTextCase{"HPrefixAlone", "h", Hsl(0, 0, 0), Hsl(0, 0, 0), PLAIN},
        ColourTextCase{"PrefixAlone", "r", RGB(0, 0, 0), RGB(0, 0, 0), PLAIN},
        ColourTextCase{"NoComma", "R12", RGB(12, 0, 0), RGB(12, 0, 0), RENDERED},
        ColourTextCase{"OneComma", "r1,2", RGB(1, 2, 0), RGB(1, 2, 0), PLAIN},
        ColourTextCase{"TrailingComma", "r1,2,", RGB(1, 2, 0), RGB(1, 2, 0), PLAIN},
        ColourTextCase{"LastSmallLetter", "z1,2,3", RGB(1, 2, 3), RGB(1, 2, 3), PLAIN},
        ColourTextCase{"BelowSmallA", "`1,2,3", RGB(1, 2, 3), RGB(1, 2, 3), RENDERED},
        ColourTextCase{"AboveSmallZ", "{1,2,3", RGB(1, 2, 3), RGB(1, 2, 3), RENDERED},
        // 0x82 is a lead byte in 932 only.
        ColourTextCase{"LeadByteAlone", "\x82", RGB(0, 0, 0), RGB(0, 0, 0), RENDERED},
        ColourTextCase{"LeadByteAtTheEnd", "r1,2,\x82", RGB(1, 2, 0), RGB(1, 2, 0), PLAIN},
        ColourTextCase{"DoubleBytePrefix", "\x82\x60" "12,34,56", RGB(0, 34, 56),
                       RGB(12, 34, 56), RENDERED},
        // 0x82 0x2C: in 1252 the comma is a comma; in 932 it is a trail byte.
        ColourTextCase{"TrailByteComma", "r7\x82,8,9", RGB(7, 8, 9), RGB(7, 9, 0), PLAIN}),
    CaseName<ColourTextCase>);

}  // namespace
