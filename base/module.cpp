// plugin/module.cpp
// Module-wide state shared by the entry points.
#include "base/module.h"

HINSTANCE ModuleInstance = nullptr;
FxParmsContext* CurrentParmsContext = nullptr;
