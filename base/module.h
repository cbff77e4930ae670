// plugin/module.h
// Module-wide state: the instance handle and the parameter context of the open panel.
#ifndef POSTER_PLUGIN_MODULE_H
#define POSTER_PLUGIN_MODULE_H

#include "base/hostrecords.h"

extern HINSTANCE ModuleInstance;
extern FxParmsContext* CurrentParmsContext;

#endif
