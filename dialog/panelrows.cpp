// dialog/panelrows.cpp
// Keeping the rows' sliders, read-outs and level fields in step, with the lock that
// moves all rows together.
#include "dialog/panelrows.h"
#include "base/module.h"
#include "base/parms.h"

const PanelRow PanelRows[PANEL_ROWS] = {
    {IDC_PATCH1, IDC_TRACK1, IDC_READOUT1, PARM_ROW1},
    {IDC_PATCH2, IDC_TRACK2, IDC_READOUT2, PARM_ROW2},
    {IDC_PATCH3, IDC_TRACK3, IDC_READOUT3, PARM_ROW3},
    {IDC_PATCH4, IDC_TRACK4, IDC_READOUT4, PARM_ROW4},
};

PosterizeParms* PanelParms() {
  return CurrentParmsContext ? CurrentParmsContext->parms : nullptr;
}

void SetRowLevels(HWND panel, int row1, int row2, int row3, int row4, int levels) {
  PosterizeParms* parms = PanelParms();
  if (!parms) return;
  const int flags[PANEL_ROWS] = {row1, row2, row3, row4};
  for (int r = 0; r < PANEL_ROWS; ++r) {
    if (!flags[r]) continue;
    parms->v[PanelRows[r].field] = levels;
    SetTrackbarPos(panel, PanelRows[r].trackbar, levels);
    SetDlgItemInt(panel, PanelRows[r].readout, static_cast<UINT>(levels), FALSE);
  }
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
    int flags[PANEL_ROWS] = {lock, lock, lock, lock};
    flags[r] = 1;
    SetRowLevels(panel, flags[0], flags[1], flags[2], flags[3], levels);
    return;
  }
  if (id == IDC_LOCK) {
    parms->v[PARM_LOCK] = parms->v[PARM_LOCK] == 0 ? 1 : 0;
    CheckDlgButton(panel, IDC_LOCK, static_cast<UINT>(parms->v[PARM_LOCK]));
    if (parms->v[PARM_LOCK]) SetRowLevels(panel, 1, 1, 1, 1, parms->v[PARM_ROW1]);
  } else if (id == IDC_TITLE) {
    ShowHelpBox(panel, IDC_TITLE);
  }
}
