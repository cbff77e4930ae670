// plugin/dllmain.cpp
// The DLL entry point. CodePageInfo and FaceObjects are
// made by static initialisation before this entry point runs and go after it.
#include "base/module.h"
#include "dialog/windowclasses.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      ModuleInstance = instance;
      RegisterClassesAtLoad(ModuleInstance);
      break;
    case DLL_PROCESS_DETACH:
      UnregisterClassesAtUnload(ModuleInstance);
      break;
    default:
      break;
  }
  return TRUE;  // the module never refuses to load
}
