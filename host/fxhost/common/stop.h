// host/fxhost/common/stop.h
// Ctrl+C, Ctrl+Break and closing the console as a stop request. The first asks the run
// to stop: the effect learns it at its next progress call, the output at its next write,
// and the tool leaves through its own clean-up. A second ends the process at once (an
// effect that never returns is stopped so too); the system then deletes the temporary
// output, which is open for deletion until it is renamed into place.
#ifndef POSTER_FXHOST_STOP_H
#define POSTER_FXHOST_STOP_H

#include <windows.h>

// Installs the console control handler.
void InstallStopHandler();
// The handler itself (also for tests): TRUE for the events it turns into a stop.
BOOL WINAPI ConsoleStopHandler(DWORD event);
bool StopRequested();
// Fails with EXIT_STOPPED: the run stopped by Ctrl+C, no output written.
[[noreturn]] void FailStopped();
// FailStopped once Ctrl+C has been pressed.
void CheckNotStopped();

#endif
