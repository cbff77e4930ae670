// host/fxhost/output/output_file.cpp
#include "host/fxhost/output/output_file.h"

#include <windows.h>

#include <vector>

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/paths.h"
#include "host/fxhost/common/stop.h"
#include "host/fxhost/output/file_error.h"
#include "host/fxhost/output/file_sink.h"
#include "host/fxhost/output/temp_name.h"

namespace {

bool Identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BOOL ok = GetFileInformationByHandle(h, info);
  CloseHandle(h);
  return ok != FALSE;
}

bool ProcessAlive(DWORD pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: it exists
  bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
}

// Marks or unmarks an open file for deletion when its last handle closes. The mark
// lives in the system, not in this process: it holds when the process is killed.
bool SetDeleteOnClose(HANDLE file, bool on) {
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = on ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                    sizeof disposition) != FALSE;
}

// to is a full path: a relative name would be taken from the current folder.
bool RenameOpenFile(HANDLE file, const std::wstring& to, bool replace) {
  size_t nameBytes = to.size() * sizeof(wchar_t);
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  FILE_RENAME_INFO* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  memcpy(info->FileName, to.data(), nameBytes);
  return SetFileInformationByHandle(file, FileRenameInfo, info,
                                    static_cast<DWORD>(buffer.size())) != FALSE;
}

}  // namespace

bool SameFile(const std::wstring& a, const std::wstring& b) {
  std::wstring fullA = FullPath(a), fullB = FullPath(b);
  if (CompareStringOrdinal(fullA.c_str(), -1, fullB.c_str(), -1, TRUE) == CSTR_EQUAL)
    return true;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return Identity(fullA, &ia) && Identity(fullB, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

void RemoveStaleTemps(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*.fxhost-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const DWORD self = GetCurrentProcessId();
  do {
    unsigned long pid = 0;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsTempName(found.cFileName, &pid)) continue;
    // A name with this process's number is from an earlier process that had it: ours
    // are held open without sharing, so the deletion fails for them.
    if (pid != self && ProcessAlive(pid)) continue;
    DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

OutputFile::OutputFile(const std::wstring& input, const std::wstring& output, bool overwrite)
    : output_(FullPath(output)), overwrite_(overwrite) {
  if (SameFile(input, output_))
    Fail(L"the output would overwrite the input " + output_ + L"; give another output name",
         EXIT_USAGE);
  DWORD attributes = GetFileAttributesW(output_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      Fail(L"the output is a folder: " + output_, EXIT_USAGE);
    if (!overwrite_)
      Fail(L"the output exists: " + output_ + L" (--overwrite replaces it)", EXIT_USAGE);
  }
  size_t slash = output_.find_last_of(L"\\/");
  std::wstring folder = slash == std::wstring::npos ? L".\\" : output_.substr(0, slash + 1);
  DWORD folderAttributes = GetFileAttributesW(folder.c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES ||
      !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(L"the output folder does not exist: " + folder);
  RemoveStaleTemps(folder);
  Create();
}

OutputFile::~OutputFile() {
  Close();
  if (!committed_ && !temp_.empty()) DeleteFileW(temp_.c_str());
}

void OutputFile::Create() {
  const DWORD pid = GetCurrentProcessId();
  for (int serial = 0; serial < 1000; ++serial) {
    temp_ = TempPathFor(output_, pid, serial);
    // No sharing: no other program opens, renames or deletes the file while it is ours.
    file_ = CreateFileW(temp_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ != INVALID_HANDLE_VALUE) break;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      temp_.clear();
      Fail(L"cannot write the output " + output_ + L": " + FileErrorText(error));
    }
  }
  if (file_ == INVALID_HANDLE_VALUE) {
    temp_.clear();
    Fail(L"cannot write the output " + output_ +
         L": no free temporary name beside it (remove its .fxhost-*.tmp files)");
  }
  // Where the system cannot mark it, the destructor still deletes it on every way out
  // but a killed process.
  deleteOnClose_ = SetDeleteOnClose(file_, true);
  sink_.reset(new FileSink(file_, StopRequested));
}

ByteSink& OutputFile::Sink() { return *sink_; }

void OutputFile::Close() {
  sink_.reset();
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void OutputFile::CheckSink() {
  if (!sink_ || !sink_->Failed()) return;
  if (sink_->Stopped()) FailStopped();
  Fail(L"cannot write the output " + output_ + L": " + sink_->FailureText() +
       L"; no output written");
}

void OutputFile::Commit() {
  CheckSink();
  if (committed_ || file_ == INVALID_HANDLE_VALUE)
    Fail(L"internal error: the output " + output_ + L" is already written");
  auto fail = [this](const std::wstring& why) {
    Fail(L"cannot write the output " + output_ + L": " + why + L"; no output written");
  };
  // What the file holds is what was written, or the result is not put in place.
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file_, &size)) fail(FileErrorText(GetLastError()));
  if (static_cast<uint64_t>(size.QuadPart) != sink_->Size())
    fail(L"the file holds " + std::to_wstring(size.QuadPart) + L" bytes of the " +
         std::to_wstring(sink_->Size()) + L" written");
  // On the disk before the name: a crash after the rename never leaves a short file.
  if (!FlushFileBuffers(file_)) fail(FileErrorText(GetLastError()));
  if (deleteOnClose_ && !SetDeleteOnClose(file_, false)) fail(FileErrorText(GetLastError()));
  if (!RenameOpenFile(file_, output_, overwrite_)) {
    DWORD error = GetLastError();
    if (deleteOnClose_) SetDeleteOnClose(file_, true);
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      Fail(L"the output appeared while the tool ran: " + output_ + L" (not replaced)");
    Fail(L"cannot put the result in place at " + output_ + L": " + FileErrorText(error));
  }
  committed_ = true;
  Close();
}
