// dialog/panelrows.cpp
#include "dialog/panelrows.h"

#include "base/parms.h"
#include "dialog/panelids.h"
#include "dialog/panelsession.h"
#include "dialog/slider.h"
#include "dialog/titlebutton.h"

// Ties each row's slider, read-out and parameter field together, so that a level changed in one
// place shows in the others. OnPanelCommand reads the moved slider and passes its level to
// SetRowLevel, for one row or, under the lock, for all four. The block itself holds the state;
// without one, nothing happens.
const PanelRow PanelRows[PANEL_ROWS] = {
    {IDC_PATCH1, IDC_TRACK1, IDC_READOUT1, PARM_ROW1},
    {IDC_PATCH2, IDC_TRACK2, IDC_READOUT2, PARM_ROW2},
    {IDC_PATCH3, IDC_TRACK3, IDC_READOUT3, PARM_ROW3},
    {IDC_PATCH4, IDC_TRACK4, IDC_READOUT4, PARM_ROW4},
};

PosterizeParms* PanelParms() {
  return CurrentParmsContext ? CurrentParmsContext->parms : nullptr;
}

void SetRowLevel(HWND panel, int row, int levels) {
  PosterizeParms* parms = PanelParms();
  if (!parms || row < 0 || row >= PANEL_ROWS) return;
  parms->v[PanelRows[row].field] = levels;
  SetTrackbarPos(panel, PanelRows[row].trackbar, levels);
  SetDlgItemInt(panel, PanelRows[row].readout, static_cast<UINT>(levels), FALSE);
}

void OnPanelCommand(HWND panel, WORD id, HWND, WORD) {
  PosterizeParms* parms = PanelParms();
  if (!parms) return;
  for (int r = 0; r < PANEL_ROWS; ++r) {
    if (id != PanelRows[r].trackbar) continue;
    int levels = GetTrackbarPos(panel, id);
    parms->v[PanelRows[r].field] = levels;
    // The moved row always; the others only while the lock is on.
    int lock = parms->v[PARM_LOCK];
    // With the lock on, moving row 3 to 8 writes 8 to all four rows.
    for (int other = 0; other < PANEL_ROWS; ++other)
      if (other == r || lock) SetRowLevel(panel, other, levels);
    return;
  }
  if (id == IDC_LOCK) {
    // The block, not the check box, decides: 0 becomes 1 and any other value becomes 0.
    parms->v[PARM_LOCK] = parms->v[PARM_LOCK] == 0 ? 1 : 0;
    CheckDlgButton(panel, IDC_LOCK, static_cast<UINT>(parms->v[PARM_LOCK]));
    if (parms->v[PARM_LOCK]) {
      const int levels = parms->v[PARM_ROW1];
      for (int r = 0; r < PANEL_ROWS; ++r) SetRowLevel(panel, r, levels);
    }
  } else if (id == IDC_TITLE) {
    ShowHelpBox(panel, IDC_TITLE);
  }
}
