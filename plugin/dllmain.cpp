// plugin/dllmain.cpp
// The DLL entry point. CodePageInfo and FaceObjects are
// made by static initialisation before this entry point runs and go after it.
#include "dialog/panel.h"
#include "base/module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      ModuleInstance = instance;
      RegisterPanelClass(ModuleInstance);
      break;
    case DLL_PROCESS_DETACH:
      UnregisterPanelClass(ModuleInstance);
      break;
    default:
      break;
  }
  return TRUE;  // the module never refuses to load
}
