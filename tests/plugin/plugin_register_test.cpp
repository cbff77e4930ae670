// tests/plugin/plugin_register_test.cpp
// DllRegisterServer through the module's export, read back with RegQueryValueExA. Wine
// stores a terminator whenever the byte after the given size is NUL, so the sizes the
// module passes are seen by hooking its RegSetValueExA import; its RegCreateKeyA and
// RegSetValueExA imports are also made to fail for one key or value.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/iat_hook.h"
#include "tests/support/poster_module.h"

namespace {

const char kCategoryKey[] = "Software\\Tesselwork\\Tonewright Studio\\10.0\\fx\\3.0\\Effects\\Color Adjust";
const char kEffectKey[] = "Software\\Tesselwork\\Tonewright Studio\\10.0\\fx\\3.0\\Effect\\37";

struct ValueSet {
  std::string name;
  DWORD type;
  DWORD size;
  std::string data;  // the string the module passed, up to its terminator
};

// What the hooks see and which calls they refuse.
struct RegistryCalls {
  std::vector<ValueSet> sets;
  std::string failKey;    // RegCreateKeyA of this subkey fails with ERROR_ACCESS_DENIED
  std::string failValue;  // RegSetValueExA of this value fails with ERROR_OUTOFMEMORY
};
RegistryCalls calls;

LONG WINAPI HookCreateKey(HKEY root, LPCSTR subkey, PHKEY key) {
  if (subkey && calls.failKey == subkey) return ERROR_ACCESS_DENIED;
  return RegCreateKeyA(root, subkey, key);
}

LONG WINAPI HookSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                         DWORD size) {
  calls.sets.push_back({name ? name : "", type, size, reinterpret_cast<const char*>(data)});
  if (name && calls.failValue == name) return ERROR_OUTOFMEMORY;
  return RegSetValueExA(key, name, reserved, type, data, size);
}

// The hooks on one loaded copy of the module.
struct RegistryHooks {
  explicit RegistryHooks(HMODULE module)
      : create(module, "advapi32.dll", "RegCreateKeyA", reinterpret_cast<void*>(HookCreateKey)),
        set(module, "advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(HookSetValue)) {}
  bool installed() const { return create.installed() && set.installed(); }
  ImportHook create, set;
};

struct StoredValue {
  DWORD type;
  std::string data;  // without a terminator that the registry may have added
  bool operator==(const StoredValue& o) const { return type == o.type && data == o.data; }
};
typedef std::map<std::string, StoredValue> Values;

// Every value under HKLM\key; false when the key does not exist.
bool ReadValues(const char* keyPath, Values* values) {
  values->clear();
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  for (DWORD i = 0;; ++i) {
    char name[512];
    DWORD nameSize = sizeof name;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    BYTE data[1024];
    DWORD type = 0, size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data, &size), ERROR_SUCCESS) << name;
    std::string text(reinterpret_cast<char*>(data), size);
    if (!text.empty() && text.back() == '\0') text.pop_back();
    (*values)[name] = {type, text};
  }
  RegCloseKey(key);
  return true;
}

std::string ModulePath(HMODULE module) {
  char path[MAX_PATH + 1] = "";
  GetModuleFileNameA(module, path, sizeof path);
  return path;
}

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kCategoryKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kEffectKey);
    calls = RegistryCalls();
    path = ModulePath(Poster().module);
    ASSERT_FALSE(path.empty());
    category = {{"Color Adjust>Posterize", {REG_SZ, path}}};
    effect = {{"Catagory", {REG_SZ, "Color Adjust"}},
              {"Name", {REG_SZ, "Posterize"}},
              {"Path", {REG_SZ, path}}};
  }
  void TearDown() override { calls = RegistryCalls(); }

  void ExpectKey(const char* key, bool exists, const Values& expected) {
    SCOPED_TRACE(key);
    Values stored;
    ASSERT_EQ(ReadValues(key, &stored), exists);
    EXPECT_EQ(stored, expected);
  }

  std::string path;
  Values category, effect;
};

TEST_F(Registration, WritesExactlyTheValues) {
  RegistryHooks hooks(Poster().module);
  ASSERT_TRUE(hooks.installed());
  EXPECT_EQ(Poster().registerServer(), S_OK);
  ExpectKey(kCategoryKey, true, category);
  ExpectKey(kEffectKey, true, effect);

  // Sizes are the strings' lengths without their terminators, in the order written.
  const char* order[] = {"Color Adjust>Posterize", "Catagory", "Name", "Path"};
  ASSERT_EQ(calls.sets.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(calls.sets[i].name, order[i]);
    EXPECT_EQ(calls.sets[i].type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(calls.sets[i].size, calls.sets[i].data.size());
  }
}

TEST_F(Registration, TwiceLeavesTheSameValues) {
  EXPECT_EQ(Poster().registerServer(), S_OK);
  EXPECT_EQ(Poster().registerServer(), S_OK);
  ExpectKey(kCategoryKey, true, category);
  ExpectKey(kEffectKey, true, effect);
}

struct FailureCase {
  const char* name;
  const char* failKey;
  const char* failValue;
  HRESULT result;
};

class RegistrationFailure : public Registration,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RegistrationFailure, ReportsFirstErrorAndWritesTheRest) {
  const FailureCase& c = GetParam();
  RegistryHooks hooks(Poster().module);
  ASSERT_TRUE(hooks.installed());
  calls.failKey = c.failKey ? c.failKey : "";
  calls.failValue = c.failValue ? c.failValue : "";
  EXPECT_EQ(Poster().registerServer(), c.result);

  // Every other key and value is still written.
  if (c.failValue) {
    category.erase(c.failValue);
    effect.erase(c.failValue);
  }
  bool categoryMade = calls.failKey != kCategoryKey, effectMade = calls.failKey != kEffectKey;
  ExpectKey(kCategoryKey, categoryMade, categoryMade ? category : Values());
  ExpectKey(kEffectKey, effectMade, effectMade ? effect : Values());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RegistrationFailure,
    ::testing::Values(
        FailureCase{"CategoryKey", kCategoryKey, nullptr, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        FailureCase{"EffectKey", kEffectKey, nullptr, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
        FailureCase{"CategoryValue", nullptr, "Color Adjust>Posterize",
                    HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY)},
        FailureCase{"NameValue", nullptr, "Name", HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY)},
        FailureCase{"FirstFailureWins", kCategoryKey, "Name", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)}),
    CaseName<FailureCase>);

// A copy of the module in nested folders, so that its full path is exactly length bytes.
class LongPathCopy {
 public:
  LongPathCopy(const std::string& source, int length) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "poster" + std::to_string(GetCurrentProcessId());
    const std::string file = "\\POSTER.dfx";
    if (length - static_cast<int>(dir.size() + file.size()) == 1) dir += "x";
    CreateDirectoryA(dir.c_str(), nullptr);
    dirs_.push_back(dir);
    int rest = length - static_cast<int>(dir.size() + file.size());
    while (rest > 0) {
      int len = std::min(rest - 1, 120);
      if (rest - (len + 1) == 1) --len;
      dir += "\\" + std::string(len, 'd');
      CreateDirectoryA(dir.c_str(), nullptr);
      dirs_.push_back(dir);
      rest -= len + 1;
    }
    path_ = dir + file;
    if (CopyFileA(source.c_str(), path_.c_str(), FALSE)) module_ = LoadLibraryA(path_.c_str());
  }
  ~LongPathCopy() {
    if (module_) FreeLibrary(module_);
    DeleteFileA(path_.c_str());
    for (auto d = dirs_.rbegin(); d != dirs_.rend(); ++d) RemoveDirectoryA(d->c_str());
  }
  HMODULE module() const { return module_; }
  const std::string& path() const { return path_; }

 private:
  std::vector<std::string> dirs_;
  std::string path_;
  HMODULE module_ = nullptr;
};

TEST_F(Registration, PathOf259BytesIsStoredWhole) {
  LongPathCopy copy(path, 259);
  ASSERT_EQ(copy.path().size(), 259u);
  ASSERT_NE(copy.module(), nullptr) << "cannot load " << copy.path();
  std::string copyPath = ModulePath(copy.module());
  ASSERT_EQ(copyPath.size(), 259u) << copyPath;
  auto registerCopy =
      reinterpret_cast<DllRegisterServerFn>(GetProcAddress(copy.module(), "DllRegisterServer"));
  ASSERT_NE(registerCopy, nullptr);
  {
    RegistryHooks hooks(copy.module());
    ASSERT_TRUE(hooks.installed());
    EXPECT_EQ(registerCopy(), S_OK);
  }
  int pathValues = 0;
  for (const ValueSet& set : calls.sets) {
    if (set.data != copyPath) continue;
    ++pathValues;
    EXPECT_EQ(set.size, 259u) << set.name;
  }
  EXPECT_EQ(pathValues, 2);
  category["Color Adjust>Posterize"].data = copyPath;
  effect["Path"].data = copyPath;
  ExpectKey(kCategoryKey, true, category);
  ExpectKey(kEffectKey, true, effect);
}

// GetModuleFileNameA made to fail, or to fill the whole buffer without a terminator as
// it does for a path that does not fit.
struct PathFailureCase {
  const char* name;
  bool truncated;  // else the call fails outright
  DWORD error;
};

DWORD pathError;
bool pathTruncated;

DWORD WINAPI HookModuleFileName(HMODULE, LPSTR buffer, DWORD size) {
  SetLastError(pathError);
  if (!pathTruncated) return 0;
  memset(buffer, 'p', size);
  return size;
}

class RegistrationPathFailure : public Registration,
                                public ::testing::WithParamInterface<PathFailureCase> {};

TEST_P(RegistrationPathFailure, IsReportedAndNeverOverRead) {
  const PathFailureCase& c = GetParam();
  pathError = c.error;
  pathTruncated = c.truncated;
  RegistryHooks hooks(Poster().module);
  ImportHook fileName(Poster().module, "kernel32.dll", "GetModuleFileNameA",
                      reinterpret_cast<void*>(HookModuleFileName));
  ASSERT_TRUE(hooks.installed() && fileName.installed());
  EXPECT_EQ(Poster().registerServer(), HRESULT_FROM_WIN32(c.error));
  for (const ValueSet& set : calls.sets) {
    SCOPED_TRACE(set.name);
    EXPECT_EQ(set.size, set.data.size());
    EXPECT_LT(set.size, 260u) << "the path buffer holds 259 characters";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RegistrationPathFailure,
    ::testing::Values(PathFailureCase{"Fails", false, ERROR_MOD_NOT_FOUND},
                      PathFailureCase{"Truncated", true, ERROR_INSUFFICIENT_BUFFER}),
    CaseName<PathFailureCase>);

}  // namespace
