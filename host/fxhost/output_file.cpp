// host/fxhost/output_file.cpp
#include "host/fxhost/output_file.h"

#include <windows.h>

#include "host/fxhost/effect_module.h"
#include "host/fxhost/error.h"
#include "host/fxhost/file_sink.h"

namespace {

// Guards an output path and delivers the result to it in one step. The constructor rejects
// unusable paths and picks a temporary name, the first Sink call creates that file, and Commit
// closes it and moves it to the output. Without a successful Commit the destructor deletes the
// temporary file, so callers must finish writing before they commit.
bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  // Access 0 asks for attributes only, so a file others have open for reading or writing can still
  // be identified. The backup flag lets folders be opened too.
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BOOL ok = GetFileInformationByHandle(h, info);
  CloseHandle(h);
  return ok != FALSE;
}

}  // namespace

bool SameFile(const std::wstring& a, const std::wstring& b) {
  std::wstring fullA = FullPath(a), fullB = FullPath(b);
  // Comparing names first also works for files that do not exist yet. The identity test below
  // catches what names cannot show, such as two hard links to one file.
  if (CompareStringOrdinal(fullA.c_str(), -1, fullB.c_str(), -1, TRUE) == CSTR_EQUAL)
    return true;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return Identity(fullA, &ia) && Identity(fullB, &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

OutputFile::OutputFile(const std::wstring& input, const std::wstring& output, bool overwrite)
    : output_(FullPath(output)), overwrite_(overwrite) {
  // This comes before the overwrite test, so --overwrite cannot permit replacing the input.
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
  std::wstring folder = slash == std::wstring::npos ? L"." : output_.substr(0, slash + 1);
  DWORD folderAttributes = GetFileAttributesW(folder.c_str());
  if (folderAttributes == INVALID_FILE_ATTRIBUTES ||
      !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(L"the output folder does not exist: " + folder);

  std::wstring stem = output_ + L".fxhost-" + std::to_wstring(GetCurrentProcessId());
  temp_ = stem + L".tmp";
  // If "out.png.fxhost-42.tmp" exists, "out.png.fxhost-42-1.tmp" is tried next, and so on.
  for (int n = 1; Exists(temp_); ++n) temp_ = stem + L"-" + std::to_wstring(n) + L".tmp";
}

OutputFile::~OutputFile() {
  // The file is open without sharing, so deleting it would fail while the handle is still open.
  Close();
  if (!committed_) DeleteFileW(temp_.c_str());
}

ByteSink& OutputFile::Sink() {
  if (!sink_) {
    // CREATE_NEW fails if the name was taken after the constructor chose it, so another file is
    // never overwritten.
    file_ = CreateFileW(temp_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE)
      Fail(L"cannot create the output " + output_ + L": " + SystemMessage(GetLastError()));
    sink_.reset(new FileSink(file_));
  }
  return *sink_;
}

void OutputFile::Close() {
  // The sink uses the handle without owning it, so it goes first.
  sink_.reset();
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void OutputFile::Commit() {
  if (sink_ && sink_->Failed())
    Fail(L"cannot write the output " + output_ + L": " + sink_->FailureText());
  // The move needs the unshared handle closed.
  Close();
  DWORD flags = overwrite_ ? MOVEFILE_REPLACE_EXISTING : 0;
  if (!MoveFileExW(temp_.c_str(), output_.c_str(), flags)) {
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      Fail(L"the output appeared while the tool ran: " + output_ + L" (not replaced)");
    Fail(L"cannot put the result in place at " + output_ + L": " + SystemMessage(error));
  }
  // Set only after the move succeeds; until then the destructor still removes the temporary file.
  committed_ = true;
}
