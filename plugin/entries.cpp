// plugin/entries.cpp
// The module's nine exports (ordinals in resources/poster.def). FXQuery answers the
// host's queries and the effect's entries keep its parameter block in the host's
// record; the others hand over to the effect run, the panel and the registration.
#include "base/blocks.h"
#include "base/hostrecords.h"
#include "base/parms.h"
#include "dialog/dlgproc.h"
#include "dialog/panelsession.h"
#include "plugin/register.h"
#include "tone/effectruns.h"
#include "tone/posterize.h"

extern "C" int FX FXQuery(int selector, void* hostRecord, FxQueryReply* reply) {
  if (!reply) return 0;
  switch (selector) {
    case 0:
      reply->answer = 1;
      return 1;
    case 1: {
      if (!hostRecord) return 0;
      int32_t limit = static_cast<FxQueryHost*>(hostRecord)->limit;
      if (limit >= (int32_t)reply->factor * 50) {
        reply->extra1 = 0;
        reply->extra2 = 0;
        reply->answer = 1;
      } else {
        reply->answer = 0;
      }
      return 1;
    }
    case 2:
      reply->answer = 2;
      return 1;
    default:
      return 0;
  }
}

extern "C" char* FX FXGetParms(FxParmsContext* context) {
  if (!context || !context->parms) return nullptr;
  return FormatParms(context->parms);
}

// Each call marks its record while it works on it (tone/effectruns.h): a record that
// another call in progress works on, or that holds a block such a call uses, is
// refused and left as it is; the run goes on with what it started with. The entry
// point's own frame tells a call from inside a run from one after an abandoned run.
extern "C" int FX FXBeginEffect(FxEffectContext* context, const char* text) {
  if (!context) return 0;
  EffectMark* mark = MarkEffectCall(context, __builtin_frame_address(0));
  if (!mark) return 0;
  ForgetEffectBlock(mark);
  BlockFree(context->privateData);
  context->privateData = nullptr;
  int result = 0;
  if (PosterizeParms* parms = static_cast<PosterizeParms*>(BlockAlloc(sizeof(PosterizeParms)))) {
    context->privateData = ParseParms(text, parms);
    result = 1;
  }
  UnmarkEffectCall(mark);
  return result;
}

extern "C" int FX FXEndEffect(FxEffectContext* context) {
  if (!context) return 0;
  EffectMark* mark = MarkEffectCall(context, __builtin_frame_address(0));
  if (!mark) return 0;
  ForgetEffectBlock(mark);
  BlockFree(context->privateData);
  context->privateData = nullptr;
  UnmarkEffectCall(mark);
  return 1;
}

extern "C" int FX FXApplyEffect(FxEffectContext* context) {
  if (!context) return 0;
  EffectMark* mark = MarkEffectCall(context, __builtin_frame_address(0));
  if (!mark) return 0;
  int result = 0;
  if (context->privateData)
    result = PosterizeApply(context, static_cast<PosterizeParms*>(context->privateData), mark);
  UnmarkEffectCall(mark);
  return result;
}

// Without a record there is no block to keep, and any open panel stays as it is.
extern "C" int FX FXBeginParms(FxParmsContext* context, const char* text) {
  if (!context) return 0;
  // The panel runs on the exported procedure, the one a host may call as well.
  return BeginPanelSession(context, text, DlgProc);
}

extern "C" int FX FXEndParms(FxParmsContext* context) {
  if (!context) return 0;
  return EndPanelSession(context);
}

extern "C" INT_PTR CALLBACK DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return PanelDialogProc(dialog, message, wParam, lParam);
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer(void) { return RegisterEffect(); }
