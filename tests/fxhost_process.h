// tests/fxhost_process.h
// Runs the real fxhost.exe (beside the test executable) in a folder, with its output
// captured, and waits for it within a bound.
#ifndef POSTER_TESTS_FXHOST_PROCESS_H
#define POSTER_TESTS_FXHOST_PROCESS_H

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

#endif
