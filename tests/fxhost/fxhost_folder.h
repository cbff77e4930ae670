// tests/fxhost/fxhost_folder.h
// The fixture of the tests that run fxhost.exe: a folder of its own per test, removed
// with everything in it afterwards, and fxhost run there.
#ifndef POSTER_TESTS_FXHOST_FOLDER_H
#define POSTER_TESTS_FXHOST_FOLDER_H

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fxhost/fxhost_files.h"
#include "tests/fxhost/fxhost_process.h"

// A folder of its own per test, removed with everything in it afterwards.
class FxhostFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    static int serial = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (int attempt = 0; attempt < 100; ++attempt) {
      dir_ = std::wstring(temp) + L"fxhost_test_" + std::to_wstring(GetCurrentProcessId()) +
             L"_" + std::to_wstring(++serial) + L"\\";
      if (CreateDirectoryW(dir_.c_str(), nullptr)) return;
    }
    FAIL() << "cannot make a test folder";
  }
  void TearDown() override {
    for (const std::wstring& name : Files()) DeleteFileW(Path(name).c_str());
    RemoveDirectoryW(dir_.c_str());
    CoUninitialize();
  }

  std::wstring Path(const std::wstring& name) const { return dir_ + name; }

  std::vector<std::wstring> Files() const { return FilesIn(dir_); }

  // Runs fxhost in the folder; "{bin}" at the start of an argument is the folder of
  // the built programs.
  ProcessResult Run(std::vector<std::wstring> args) const {
    for (std::wstring& arg : args)
      if (arg.compare(0, 5, L"{bin}") == 0) arg = BinFolder() + arg.substr(5);
    ProcessResult result = RunFxhost(args, dir_);
    EXPECT_TRUE(result.finished) << "fxhost did not finish";
    return result;
  }

  std::wstring dir_;
};

#endif
