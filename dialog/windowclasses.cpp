// dialog/windowclasses.cpp
#include "dialog/windowclasses.h"

#include "controls/patch.h"
#include "dialog/panelclass.h"

namespace {

// Whether each class stands registered for the module, as the system last answered.
int DialogClassRegistered = 0;
int PatchClassRegistered = 0;

// A class that already exists stands registered all the same.
int Registered(ATOM atom) { return atom != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS; }

}  // namespace

void RegisterClassesAtLoad(HINSTANCE instance) {
  DialogClassRegistered = Registered(RegisterPanelClass(instance));
}

void UnregisterClassesAtUnload(HINSTANCE instance) {
  if (DialogClassRegistered && UnregisterPanelClass(instance)) DialogClassRegistered = 0;
}

int RegisterPanelClasses(HINSTANCE instance) {
  // Fails while an earlier panel's class is still registered.
  if (!RegisterPatchClass(instance)) return 0;
  PatchClassRegistered = 1;
  if (!DialogClassRegistered) DialogClassRegistered = Registered(RegisterPanelClass(instance));
  return 1;
}

void UnregisterPanelClasses(HINSTANCE instance) {
  // "patch" tells whether a panel was opened; only then does "fxdialog" go with it.
  if (PatchClassRegistered && UnregisterPanelClass(instance)) DialogClassRegistered = 0;
  if (UnregisterPatchClass(instance)) PatchClassRegistered = 0;
}
