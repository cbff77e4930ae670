// tests/support/unix_command.cpp
#include "tests/support/unix_command.h"

#include <stdio.h>
#include <stdlib.h>

#include "tests/support/message_pump.h"

namespace {

// wine's path conversions, exported by its kernel32; the results are heap blocks.
typedef WCHAR*(CDECL* DosNameFn)(const char*);
// The signatures are declared here because the functions are looked up by name at run time, and
// both use the cdecl calling convention.
typedef char*(CDECL* UnixNameFn)(const WCHAR*);

std::string UnixPath(const char* windowsPath) {
  WCHAR wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, wide, MAX_PATH)) return std::string();
  return UnixPathOf(wide);
}

// Gives an empty string both when kernel32 lacks the export, as on Windows itself, and when the
// path has no DOS form. The block is copied before it goes back to the process heap.
std::wstring DosPath(const char* unixPath) {
  auto fn = reinterpret_cast<DosNameFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (!fn) return std::wstring();
  WCHAR* dos = fn(unixPath);
  if (!dos) return std::wstring();
  std::wstring result(dos);
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

int Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return -1;
}

}  // namespace

std::string UnixPathOf(const std::wstring& windowsPath) {
  auto fn = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) return std::string();
  char* unixPath = fn(windowsPath.c_str());
  if (!unixPath) return std::string();
  std::string result(unixPath);
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

int RunUnixCommand(const std::string& command, DWORD timeoutMs, std::string* error) {
  // The script is wrapped in double quotes for sh -c below, so a quote inside it would end that
  // argument early.
  if (command.find('"') != std::string::npos) return Fail(error, "double quote in command");
  char dir[MAX_PATH], status[MAX_PATH];
  if (!GetTempPathA(MAX_PATH, dir) || !GetTempFileNameA(dir, "ux", 0, status))
    return Fail(error, "no temporary file");
  std::string unixStatus = UnixPath(status);
  // GetTempFileNameA with 0 creates the file. It has to go before the shell starts, because its
  // existence is what the wait below takes as the end of the command.
  DeleteFileA(status);
  if (unixStatus.empty()) return Fail(error, "not running under wine (no Unix path)");
  std::wstring shell = DosPath("/bin/sh");
  if (shell.empty()) return Fail(error, "no /bin/sh");

  // The status file appears whole (written aside, then renamed).
  std::string script = command + "; echo $? > '" + unixStatus + ".part' && mv '" +
                       unixStatus + ".part' '" + unixStatus + "'";
  std::string line = "sh -c \"" + script + "\"";
  std::wstring wideLine(line.begin(), line.end());
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessW may write into the command line, hence the mutable buffer instead of c_str().
  if (!CreateProcessW(shell.c_str(), &wideLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi))
    return Fail(error, "CreateProcess of /bin/sh failed, error " + std::to_string(GetLastError()));
  // Either handle may be null even though the call succeeded, so neither can be waited on.
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);

  bool finished = PumpUntil(
      [&] { return GetFileAttributesA(status) != INVALID_FILE_ATTRIBUTES; }, timeoutMs);
  if (!finished) return Fail(error, "'" + command + "' did not finish in time");
  // A shell's exit status is never negative, so -1 can stand for a file that did not open or held
  // no number.
  int code = -1;
  if (FILE* f = fopen(status, "r")) {
    if (fscanf(f, "%d", &code) != 1) code = -1;
    fclose(f);
  }
  DeleteFileA(status);
  if (code < 0) return Fail(error, "unreadable exit status of '" + command + "'");
  return code;
}

int RunXdotool(const std::string& args, DWORD timeoutMs, std::string* error) {
  return RunUnixCommand("xdotool " + args, timeoutMs, error);
}
