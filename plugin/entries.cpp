// plugin/entries.cpp
// The entry points that answer queries and keep the parameter blocks in the host's
// records: FXQuery, FXGetParms, FXBeginEffect, FXEndEffect.
#include "base/blocks.h"
#include "base/hostrecords.h"
#include "base/parms.h"

extern "C" int FX FXQuery(int selector, void* hostRecord, FxQueryReply* reply) {
  switch (selector) {
    case 0:
      reply->answer = 1;
      return 1;
    case 1: {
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
  if (!context->parms) return nullptr;
  return FormatParms(context->parms);
}

extern "C" int FX FXBeginEffect(FxEffectContext* context, const char* text) {
  BlockFree(context->privateData);
  context->privateData = nullptr;
  PosterizeParms* parms = static_cast<PosterizeParms*>(BlockAlloc(sizeof(PosterizeParms)));
  if (!parms) return 0;
  context->privateData = ParseParms(text, parms);
  return 1;
}

extern "C" int FX FXEndEffect(FxEffectContext* context) {
  BlockFree(context->privateData);
  context->privateData = nullptr;
  return 1;
}
