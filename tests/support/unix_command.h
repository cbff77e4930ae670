// tests/support/unix_command.h
// Running a Linux program from a test under wine: wine executes a Unix binary handed to
// CreateProcess directly, but gives no process handle for it, so the command runs
// through /bin/sh, which writes its exit status to a file that the test waits for
// while it pumps messages. xdotool gets the DISPLAY of the test process; with
// unmanaged windows and no window manager, Win32 screen coordinates are X root
// coordinates.
#ifndef POSTER_TESTS_UNIX_COMMAND_H
#define POSTER_TESTS_UNIX_COMMAND_H

#include <windows.h>

#include <string>

// Exit status of `/bin/sh -c command`, or -1 when it could not be started or did not
// finish within timeoutMs (the reason goes to *error when given). The command must
// not contain double quotes.
int RunUnixCommand(const std::string& command, DWORD timeoutMs, std::string* error = nullptr);
// The Unix path of a Windows path under wine (empty when there is none), for a command.
std::string UnixPathOf(const std::wstring& windowsPath);
// xdotool with these arguments, e.g. "mousemove 120 80 mousedown 1".
int RunXdotool(const std::string& args, DWORD timeoutMs = 10000, std::string* error = nullptr);

#endif
