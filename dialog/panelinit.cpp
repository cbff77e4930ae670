// dialog/panelinit.cpp
// Filling the panel when it opens: sliders from the parameter block, and the rows,
// states and patch colours that the image's data type needs.
#include "dialog/panelinit.h"

#include "base/parms.h"
#include "dialog/panelcontrols.h"
#include "dialog/panelids.h"
#include "dialog/panelrows.h"
#include "dialog/panelsession.h"
#include "dialog/slider.h"

namespace {

struct PatchColor {
  int id;
  BYTE red, green, blue;
};

// What one data type does to the panel; each list ends with a 0 id.
struct DataTypeLook {
  int disable[4];
  int hide[10];
  PatchColor colors[5];
};

const DataTypeLook kGrey = {
    {IDC_LOCK, IDC_TRACK4, IDC_READOUT4, 0},
    {IDC_TRACK2, IDC_READOUT2, IDC_PATCH2, IDC_TRACK3, IDC_READOUT3, IDC_PATCH3, IDC_TRACK4,
     IDC_READOUT4, IDC_PATCH4, 0},
    {{IDC_PATCH1, 128, 128, 128}, {0, 0, 0, 0}},
};
const DataTypeLook kRgb = {
    {IDC_TRACK4, IDC_READOUT4, 0},
    {IDC_TRACK4, IDC_READOUT4, IDC_PATCH4, 0},
    {{IDC_PATCH1, 255, 0, 0}, {IDC_PATCH2, 0, 255, 0}, {IDC_PATCH3, 0, 0, 255}, {0, 0, 0, 0}},
};
const DataTypeLook kCmyk = {
    {0},
    {0},
    {{IDC_PATCH1, 0, 255, 255},
     {IDC_PATCH2, 255, 0, 255},
     {IDC_PATCH3, 255, 255, 0},
     {IDC_PATCH4, 0, 0, 0},
     {0, 0, 0, 0}},
};

const DataTypeLook* LookFor(uint32_t dataType) {
  switch (dataType) {
    case FX_TYPE_GREY0:
    case FX_TYPE_GREY1:
      return &kGrey;
    case FX_TYPE_RGB:
      return &kRgb;
    case FX_TYPE_CMYK:
      return &kCmyk;
    default:
      return nullptr;  // all four rows, uncoloured
  }
}

void ApplyLook(HWND panel, const DataTypeLook& look) {
  for (const int* id = look.disable; *id; ++id) EnableControl(panel, *id, 0);
  for (const int* id = look.hide; *id; ++id) {
    HWND control = GetDlgItem(panel, *id);
    if (control) ShowWindow(control, SW_HIDE);
  }
  for (const PatchColor* c = look.colors; c->id; ++c)
    SetPatchColor(panel, c->id, c->red, c->green, c->blue);
}

}  // namespace

int InitPanel(HWND panel) {
  PosterizeParms* parms = PanelParms();
  if (!parms) return 0;
  for (int r = 0; r < PANEL_ROWS; ++r) {
    SetupTrackbar(panel, PanelRows[r].trackbar, 0, 1, 256);
    SetRowLevel(panel, r, parms->v[PanelRows[r].field]);
  }
  CheckDlgButton(panel, IDC_LOCK, static_cast<UINT>(parms->v[PARM_LOCK]));
  const DataTypeLook* look = LookFor(CurrentParmsContext->dataType);
  if (look) ApplyLook(panel, *look);
  return 0;  // the dialog manager leaves the keyboard focus alone
}
