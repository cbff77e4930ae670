// controls/faceobjects.h
// The process-wide set of brushes and pens in the system's 3D colours, made at load
// and deleted at unload, and the two drawing routines that use it.
#ifndef POSTER_CONTROLS_FACEOBJECTS_H
#define POSTER_CONTROLS_FACEOBJECTS_H

#include <windows.h>

struct FaceObjectSet {
  HBRUSH faceBrush;       // COLOR_3DFACE
  HBRUSH shadowBrush;     // COLOR_3DSHADOW
  HBRUSH highlightBrush;  // COLOR_3DHILIGHT
  HBRUSH checkerBrush;    // 16 x 16 one-pixel checkerboard
  HPEN facePen;
  HPEN shadowPen;
  HPEN highlightPen;
  HPEN framePen;          // COLOR_WINDOWFRAME
};
extern FaceObjectSet FaceObjects;

void CreateFaceObjects();
void DeleteFaceObjects();
// Fills with brush, the face colour as background and the shadow colour as text colour.
void FillWithFaceColors(HDC dc, const RECT* rect, HBRUSH brush);
// The frame of a patch whose client rectangle is rect.
void DrawPatchFrame(HDC dc, const RECT* rect, int focus, int pressed);

#endif
