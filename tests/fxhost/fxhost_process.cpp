// tests/fxhost/fxhost_process.cpp
#include "tests/fxhost/fxhost_process.h"

#include <windows.h>

#include "tests/fxhost/fxhost_files.h"

namespace {

// The run is expected in well under a second; the bound only stops a hung tool.
const DWORD kWaitBoundMs = 120000;

// Quotes one argument so that the usual Windows command-line parsing gives it back unchanged.
// Backslashes are special there only before a quote, so they are counted and written once the next
// character is known: before a quote they are doubled and one more escapes it, so one backslash
// and a quote become three and a quote.
std::wstring Quote(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

}  // namespace

// The caller closes the handle. It must be inheritable, or the child could not write to it.
HANDLE CaptureFile(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// On success the caller owns both handles in process and has to close them.
bool StartFxhost(const std::vector<std::wstring>& args, const std::wstring& folder, HANDLE out,
                 HANDLE err, PROCESS_INFORMATION* process) {
  std::wstring exe = BinFolder() + L"fxhost.exe";
  std::wstring command = Quote(exe);
  for (const std::wstring& arg : args) command += L" " + Quote(arg);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  // CreateProcessW may modify the command line in place, so it gets a writable, null-terminated
  // copy.
  std::vector<wchar_t> line(command.begin(), command.end());
  line.push_back(0);
  return CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, process) != 0;
}

std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring exe(path, length);
  return exe.substr(0, exe.find_last_of(L"\\/") + 1);
}

ProcessResult RunFxhost(const std::vector<std::wstring>& args, const std::wstring& folder) {
  ProcessResult result;
  // Captured outside the folder under test, which must hold only what the tool made.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static int serial = 0;
  std::wstring stem = std::wstring(temp) + L"fxhost_capture_" +
                      std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++serial);
  std::wstring outPath = stem + L".out", errPath = stem + L".err";
  HANDLE out = CaptureFile(outPath);
  HANDLE err = CaptureFile(errPath);
  PROCESS_INFORMATION process = {};
  bool started = StartFxhost(args, folder, out, err, &process);
  // The child has its own inherited copies. These must be closed before ReadBytes, which does not
  // share write access and so cannot open a file that still has a writing handle.
  CloseHandle(out);
  CloseHandle(err);
  if (started) {
    if (WaitForSingleObject(process.hProcess, kWaitBoundMs) == WAIT_OBJECT_0) {
      result.finished = true;
      GetExitCodeProcess(process.hProcess, &result.exitCode);
    } else {
      // The 99 is not passed on: exitCode stays 0, so look at finished first.
      TerminateProcess(process.hProcess, 99);
      // Termination is asynchronous; the wait lets the child's handles close before the captures
      // are read and deleted.
      WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    result.err = "CreateProcess failed with error " + std::to_string(GetLastError());
  }
  result.out = ReadBytes(outPath);
  // Appended, so that a message from a failed start is kept.
  result.err += ReadBytes(errPath);
  DeleteFileW(outPath.c_str());
  DeleteFileW(errPath.c_str());
  return result;
}
