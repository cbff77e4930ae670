// base/module.h
// The module's instance handle, set by the DLL entry point at load; resources, window
// classes and the module's file name are reached through it.
#ifndef POSTER_BASE_MODULE_H
#define POSTER_BASE_MODULE_H

#include <windows.h>

extern HINSTANCE ModuleInstance;

#endif
