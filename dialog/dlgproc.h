// dialog/dlgproc.h
// The panel's dialog procedure and its operations; DlgProc itself is exported.
#ifndef POSTER_DIALOG_DLGPROC_H
#define POSTER_DIALOG_DLGPROC_H

#include <windows.h>

// Control ids of template 101.
enum {
  IDC_TITLE = 30000,
  IDC_LOCK = 11601,
  IDC_READOUT1 = 11300, IDC_TRACK1 = 11301,
  IDC_READOUT2 = 11302, IDC_TRACK2 = 11303,
  IDC_READOUT3 = 11304, IDC_TRACK3 = 11305,
  IDC_READOUT4 = 11306, IDC_TRACK4 = 11307,
  IDC_PATCH1 = 11310, IDC_PATCH2 = 11311, IDC_PATCH3 = 11312, IDC_PATCH4 = 11313
};

int InitPanel(HWND panel);
void OnPanelCommand(HWND panel, WORD id, HWND control, WORD code);
void SetRowLevels(HWND panel, int row1, int row2, int row3, int row4, int levels);
int SetupTrackbar(HWND panel, int id, int position, int minimum, int maximum);
int SetTrackbarPos(HWND panel, int id, int position);
int GetTrackbarPos(HWND panel, int id);
int EnableControl(HWND panel, int id, int enabled);
void SetPatchColor(HWND panel, int id, BYTE red, BYTE green, BYTE blue);
int ShowHelpBox(HWND panel, int titleId);
int SetTitleCursor(HWND panel, HWND under);
void ForwardTrackbarScroll(HWND panel, HWND control, WORD code);

#endif
