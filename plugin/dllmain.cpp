// plugin/dllmain.cpp
// The DLL entry point and the module-wide state. CodePageInfo and FaceObjects are
// made by static initialisation before this entry point runs and go after it.
#include "dialog/panel.h"
#include "plugin/module.h"

HINSTANCE ModuleInstance = nullptr;
FxParmsContext* CurrentParmsContext = nullptr;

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
