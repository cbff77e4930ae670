// tests/controls/controls_loadorder_probe.cpp
// A DLL built from the module's objects with an entry point of its own, linked as
// POSTER.dfx is, to see where the face set's lifetime falls against the entry point:
// whether the set exists when the attach work runs and still exists during the
// detach work. The detach finding goes into an environment variable of the process.
#include <windows.h>

#include "controls/faceobjects.h"

namespace {

int AllAlive() {
  const HGDIOBJ* handles = reinterpret_cast<const HGDIOBJ*>(&FaceObjects);
  for (int i = 0; i < 8; ++i)
    if (!handles[i] || !GetObjectType(handles[i])) return 0;
  return 1;
}

int aliveAtAttach = -1;

}  // namespace

extern "C" __declspec(dllexport) int FaceSetAliveAtAttach() { return aliveAtAttach; }
extern "C" __declspec(dllexport) const FaceObjectSet* FaceSet() { return &FaceObjects; }

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) aliveAtAttach = AllAlive();
  if (reason == DLL_PROCESS_DETACH)
    SetEnvironmentVariableA("FACESET_AT_DETACH", AllAlive() ? "alive" : "gone");
  return TRUE;
}
