// tests/fxhost/preview/preview_process.h
// fxhost.exe --preview running beside a test: started in a folder with its stderr
// captured, its window found by class and process, and its end awaited within a
// bound. A process still running when the owner goes is terminated.
#ifndef POSTER_TESTS_PREVIEW_PROCESS_H
#define POSTER_TESTS_PREVIEW_PROCESS_H

#include <windows.h>

#include <string>
#include <vector>

class PreviewProcess {
 public:
  // fxhost.exe (beside the test) with args, current folder folder.
  PreviewProcess(const std::vector<std::wstring>& args, const std::wstring& folder);
  ~PreviewProcess();
  PreviewProcess(const PreviewProcess&) = delete;
  PreviewProcess& operator=(const PreviewProcess&) = delete;

  bool Started() const { return process_ != nullptr; }
  HANDLE Handle() const { return process_; }
  // The top-level preview window once it is visible, or null after timeoutMs (or when
  // the process ended first).
  HWND WaitForWindow(DWORD timeoutMs);
  // True when the process ended within timeoutMs; its exit code goes to *code.
  bool WaitForExit(DWORD timeoutMs, DWORD* code);
  // What the process wrote to stderr; complete once it has ended.
  std::string Err() const;

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  std::wstring errPath_;
};

#endif
