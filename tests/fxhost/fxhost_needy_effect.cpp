// tests/fxhost/fxhost_needy_effect.cpp
// An effect module that cannot work: it imports FxhostAbsentCall, which its import
// library places either in a DLL that does not exist or in the frame library, which
// has no such entry point. Windows refuses to load either; Wine loads the second with a
// stub in place of the call, which raises an exception when FXQuery calls it.
#include "base/hostrecords.h"

extern "C" __declspec(dllimport) int FxhostAbsentCall(void);

extern "C" {

__declspec(dllexport) int FX FXQuery(int, void*, FxQueryReply*) { return FxhostAbsentCall(); }
__declspec(dllexport) int FX FXBeginEffect(FxEffectContext*, const char*) { return 1; }
__declspec(dllexport) int FX FXApplyEffect(FxEffectContext*) { return 1; }
__declspec(dllexport) int FX FXEndEffect(FxEffectContext*) { return 1; }

}  // extern "C"
