// plugin/register.h
// Self-registration under the host's effect keys, the work of DllRegisterServer.
#ifndef POSTER_PLUGIN_REGISTER_H
#define POSTER_PLUGIN_REGISTER_H

#include <windows.h>

// S_OK when every key and value was written, else the first failing call's error.
HRESULT RegisterEffect();

#endif
