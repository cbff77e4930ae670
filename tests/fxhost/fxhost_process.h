// tests/fxhost/fxhost_process.h
// Runs the real fxhost.exe (beside the test executable) in a folder, with its output
// captured, and waits for it within a bound; or only starts it, for a test that waits
// on its own terms.
#ifndef POSTER_TESTS_FXHOST_PROCESS_H
#define POSTER_TESTS_FXHOST_PROCESS_H

#include <windows.h>

#include <string>
#include <vector>

struct ProcessResult {
  bool finished = false;  // false: did not end within the bound and was terminated
  unsigned long exitCode = 0;
  std::string out;
  std::string err;
};

// The folder of the running test executable, with a trailing backslash.
std::wstring BinFolder();
// fxhost.exe with args, current folder folder.
ProcessResult RunFxhost(const std::vector<std::wstring>& args, const std::wstring& folder);

// A file for a child's output: created empty, inheritable, readable while it is written.
HANDLE CaptureFile(const std::wstring& path);
// Starts fxhost.exe with args, current folder folder, its standard output and error
// going to out and err; false when it cannot be started.
bool StartFxhost(const std::vector<std::wstring>& args, const std::wstring& folder, HANDLE out,
                 HANDLE err, PROCESS_INFORMATION* process);

#endif
