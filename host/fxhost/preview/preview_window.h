// host/fxhost/preview/preview_window.h
// The window mode: the effect's panel inside the host's window, as a photo editor
// hosts it, with a live preview of the result beside it, Apply and Cancel.
#ifndef POSTER_FXHOST_PREVIEW_WINDOW_H
#define POSTER_FXHOST_PREVIEW_WINDOW_H

#include <functional>
#include <string>

#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/image/image.h"

struct PreviewRequest {
  const EffectModule* effect = nullptr;
  const Image* image = nullptr;
  std::string parms;       // the settings the panel opens with
  std::wstring inputName;  // shown in the window title
  // Writes the full-size result with the settings of the moment; fails with a
  // HostError.
  std::function<void(const std::string& parms)> apply;
};

// Shows the window until Apply, Cancel (or closing it) or Ctrl+C and returns the exit
// status: 0 written, the failure's code when Apply failed (reported on stderr),
// EXIT_CANCELLED, EXIT_STOPPED. Fails with a message when the window or the panel
// cannot be made.
int RunPreview(const PreviewRequest& request);

#endif
