// host/fxhost/common/error.h
// The tool's one failure report: a message for the user and the process exit code.
#ifndef POSTER_FXHOST_ERROR_H
#define POSTER_FXHOST_ERROR_H

#include <windows.h>

#include <string>

enum {
  EXIT_FAILED = 1,   // the run could not be completed
  EXIT_USAGE = 2,    // the command line is wrong
  EXIT_CANCELLED = 3,  // the preview window was closed without Apply
  EXIT_STOPPED = 130 // Ctrl+C
};

struct HostError {
  std::wstring message;
  int exitCode = EXIT_FAILED;
};

[[noreturn]] void Fail(const std::wstring& message, int exitCode = EXIT_FAILED);
// The system's text for an error code or HRESULT, without the trailing line break; the
// code in hexadecimal when the system has no text, or only one with an insert ("%1").
std::wstring SystemMessage(DWORD code);
// "0x88982F50" style hexadecimal.
std::wstring HexCode(DWORD code);

#endif
