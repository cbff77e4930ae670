// dialog/rows.h
// The panel's four level rows: each row's controls and its field of the parameter
// block, and the block the open panel edits.
#ifndef POSTER_DIALOG_ROWS_H
#define POSTER_DIALOG_ROWS_H

#include "dialog/dlgproc.h"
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

#endif
