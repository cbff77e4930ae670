// host/fxhost/preview/preview_panel.cpp
#include "host/fxhost/preview/preview_panel.h"

#include <cstring>

#include "host/fxhost/common/error.h"

namespace {

// A text block the module allocated (movable global memory, kept locked).
void FreeModuleText(char* text) {
  HGLOBAL handle = GlobalHandle(text);
  if (!handle) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

}  // namespace

PanelSession::PanelSession(const EffectModule& effect, HWND parent, uint32_t dataType,
                           const char* faceName, WORD pointSize, const std::string& parms)
    : effect_(effect) {
  if (!effect_.beginParms || !effect_.getParms || !effect_.endParms)
    Fail(L"the effect has no parameter panel (FXBeginParms, FXGetParms, FXEndParms): " +
         effect_.Path());
  // The record is the host's: zero-filled, then the fields a panel reads.
  memset(&context_, 0, sizeof context_);
  context_.parentWindow = parent;
  context_.dataType = dataType;
  lstrcpynA(context_.faceName, faceName, sizeof context_.faceName);
  context_.pointSize = pointSize;
  open_ = true;
  if (!effect_.beginParms(&context_, parms.c_str())) {
    // A refused panel may still hold a parameter block; the end call releases it.
    End();
    Fail(L"the effect did not open its panel (FXBeginParms gave 0)");
  }
  if (!Panel()) {
    End();
    Fail(L"the effect reported its panel open, but made no window in the host's");
  }
}

HWND PanelSession::Panel() const {
  return open_ ? GetWindow(context_.parentWindow, GW_CHILD) : nullptr;
}

bool PanelSession::Current(std::string* text) {
  if (!open_) return false;
  char* block = effect_.getParms(&context_);
  if (!block) return false;
  text->assign(block);
  FreeModuleText(block);
  return true;
}

void PanelSession::End() {
  if (!open_) return;
  open_ = false;
  effect_.endParms(&context_);
}
