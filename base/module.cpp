// base/module.cpp
#include "base/module.h"

// Defines the single instance handle the module shares, null until assigned.
HINSTANCE ModuleInstance = nullptr;
