// tone/pending.cpp -- PENDING: the effect run is not built yet; it reports failure.
#include "plugin/hostrecords.h"
extern "C" int FX FXApplyEffect(FxEffectContext*) { return 0; }
