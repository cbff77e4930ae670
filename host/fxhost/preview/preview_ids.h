// host/fxhost/preview/preview_ids.h
// What the preview window is made of, by name and id, for the window code and for
// anything that looks for it from outside (the tests find it by class and process).
#ifndef POSTER_FXHOST_PREVIEW_IDS_H
#define POSTER_FXHOST_PREVIEW_IDS_H

#include <windows.h>

#define PREVIEW_WINDOW_CLASS L"FxhostPreview"
#define PREVIEW_PANEL_HOST_CLASS L"FxhostPanelHost"
#define PREVIEW_IMAGE_CLASS L"FxhostPreviewImage"

// Children of the top-level window. Apply and Cancel are IDOK and IDCANCEL.
enum {
  PREVIEW_ID_PANEL_HOST = 1001,  // the effect's panel lives in here, at its top-left
  PREVIEW_ID_PARMS = 1002,       // the parameter text the host last received
  PREVIEW_ID_IMAGE = 1003,       // the preview, drawn 1:1 from the client's top-left
  PREVIEW_ID_STATUS = 1004,      // empty, or why the preview could not be made
  PREVIEW_ID_PARMS_LABEL = 1005
};

#endif
