// tests/support/panel_host.h
// A host-like window pair for tests of the parameter panel: a top-level frame and,
// inside it, the child window that a host hands over as the panel's parent. Also the
// host's share of the work around the panel: the parameter record, the message pump
// and finding the panel and its controls.
#ifndef POSTER_TESTS_PANEL_HOST_H
#define POSTER_TESTS_PANEL_HOST_H

#include <string>

#include "base/hostrecords.h"

// Where the panel's parent window sits: a child filling the frame's client area, or a
// floating popup that the frame owns (GetParent of it gives the frame).
enum class HostKind { ChildOfFrame, PopupOwnedByFrame };

class PanelHost {
 public:
  // Visible frame and host window; initialises the common-controls trackbar class as
  // a host process must.
  explicit PanelHost(HostKind kind = HostKind::ChildOfFrame);
  ~PanelHost();
  PanelHost(const PanelHost&) = delete;
  PanelHost& operator=(const PanelHost&) = delete;

  HWND frame() const { return frame_; }
  HWND host() const { return host_; }
  // The dialog window inside the host child, or null.
  HWND panel() const;
  // Number of dialog windows inside the host child.
  int panelCount() const;

 private:
  HWND frame_ = nullptr;
  HWND host_ = nullptr;
};

// A zeroed record as a host fills it for FXBeginParms.
FxParmsContext ParmsContextFor(HWND parent, const char* faceName, WORD pointSize,
                               uint32_t dataType);

// Handles every queued message of this thread, routing dialog messages through
// IsDialogMessageA as a host's loop does, then lets posted paints happen.
void PumpPanelMessages();

std::string WindowTextOf(HWND window);
// A control's rectangle in screen coordinates.
RECT ScreenRectOf(HWND control);
// The centre of a control's client area in its own client coordinates.
POINT ClientCentreOf(HWND control);

#endif
