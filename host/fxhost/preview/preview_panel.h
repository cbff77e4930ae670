// host/fxhost/preview/preview_panel.h
// The effect's parameter panel as a host opens it: the FxParmsContext with the parent
// window, the font and the image's data type, FXBeginParms with the starting text,
// FXGetParms whenever the host wants the settings, FXEndParms at the end.
#ifndef POSTER_FXHOST_PREVIEW_PANEL_H
#define POSTER_FXHOST_PREVIEW_PANEL_H

#include <string>

#include "host/fxhost/effect/effect_module.h"

class PanelSession {
 public:
  // Opens the panel inside parent; fails with a message when the module has no panel
  // or refuses to open it.
  PanelSession(const EffectModule& effect, HWND parent, uint32_t dataType,
               const char* faceName, WORD pointSize, const std::string& parms);
  ~PanelSession() { End(); }
  PanelSession(const PanelSession&) = delete;
  PanelSession& operator=(const PanelSession&) = delete;

  // The panel's window (the first child of the parent), or null once ended.
  HWND Panel() const;
  // The current settings as the module hands them out; false when it gives none.
  // The module's block is released here, as a host releases module blocks.
  bool Current(std::string* text);
  // FXEndParms, once; the panel's window is gone afterwards.
  void End();

 private:
  const EffectModule& effect_;
  FxParmsContext context_;
  bool open_ = false;
};

#endif
