// host/fxhost/common/error.h
// The tool's one failure report: a message for the user and the process exit code.
// No Windows header: the image layer, which builds natively too, fails through it.
#ifndef POSTER_FXHOST_ERROR_H
#define POSTER_FXHOST_ERROR_H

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
// "0x88982F50" style hexadecimal (unsigned long is a DWORD in the Windows build).
std::wstring HexCode(unsigned long code);

#endif
