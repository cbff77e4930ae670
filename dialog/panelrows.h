// dialog/panelrows.h
// The panel's four level rows: each row's controls and its field of the parameter
// block, the block the open panel edits, and keeping sliders, read-outs and fields in
// step, with the lock that moves all rows together.
#ifndef POSTER_DIALOG_PANELROWS_H
#define POSTER_DIALOG_PANELROWS_H

#include "base/hostrecords.h"

struct PanelRow {
  int patch;
  int trackbar;
  int readout;
  int field;  // element of PosterizeParms
};

enum { PANEL_ROWS = 4 };
// Rows 1 to 4 in panel order; rows 2 and 3 hold elements [3] and [2].
extern const PanelRow PanelRows[PANEL_ROWS];

// The parameter block of the open panel, reached through CurrentParmsContext; null
// when there is none.
PosterizeParms* PanelParms();
// Row row (0 to 3) shows levels: its field, slider and read-out. Nothing without a block.
void SetRowLevel(HWND panel, int row, int levels);
// WM_COMMAND: a slider moved (its row, and every row while locked), the lock box
// clicked (locking lines every row up with row 1), or the title button (help box).
void OnPanelCommand(HWND panel, WORD id, HWND control, WORD code);

#endif
