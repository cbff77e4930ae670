// tests/release/release_version_test.cpp
// The version information of POSTER.dfx and fxhost.exe as Windows reads it
// (GetFileVersionInfoA, VerQueryValueA): the fixed block with the build's version and
// file type, the one translation, and the strings under it. Reads the binaries beside
// the test, or in the folder that POSTER_RELEASE_DIR names (an installed package).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

#define VERSION_STRING2(x) #x
#define VERSION_STRING(x) VERSION_STRING2(x)
const char kVersionText[] = VERSION_STRING(POSTER_VERSION_MAJOR) "." VERSION_STRING(
    POSTER_VERSION_MINOR) "." VERSION_STRING(POSTER_VERSION_PATCH);
const DWORD kVersionMs = MAKELONG(POSTER_VERSION_MINOR, POSTER_VERSION_MAJOR);
const DWORD kVersionLs = MAKELONG(0, POSTER_VERSION_PATCH);

std::string BinaryFolder() {
  const char* installed = getenv("POSTER_RELEASE_DIR");
  if (installed && *installed) return installed;
  char own[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, own, sizeof own);
  std::string path(own, n);
  return path.substr(0, path.find_last_of('\\'));
}

struct BinaryCase {
  const char* name;
  const char* file;
  DWORD fileType;
  const char* description;
  const char* internalName;
};

void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.file; }

class VersionInfo : public ::testing::TestWithParam<BinaryCase> {
 protected:
  void SetUp() override {
    path_ = BinaryFolder() + "\\" + GetParam().file;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_GT(size, 0u) << path_ << " has no version information (error " << GetLastError()
                        << ")";
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, size, block_.data())) << path_;
  }
  // A value of the block, null when it has none.
  const void* Value(const char* subBlock, UINT* length) {
    void* value = nullptr;
    *length = 0;
    if (!VerQueryValueA(block_.data(), subBlock, &value, length)) return nullptr;
    return value;
  }
  // A string of the US English Unicode table, "(none)" when it is missing.
  std::string Text(const char* name) {
    std::string subBlock = std::string("\\StringFileInfo\\040904B0\\") + name;
    UINT length = 0;
    const char* text = static_cast<const char*>(Value(subBlock.c_str(), &length));
    return text ? std::string(text) : std::string("(none)");
  }
  std::string path_;
  std::vector<char> block_;
};

TEST_P(VersionInfo, FixedBlockCarriesTheBuildsVersion) {
  UINT length = 0;
  auto fixed = static_cast<const VS_FIXEDFILEINFO*>(Value("\\", &length));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, kVersionMs);
  EXPECT_EQ(fixed->dwFileVersionLS, kVersionLs);
  EXPECT_EQ(fixed->dwProductVersionMS, kVersionMs);
  EXPECT_EQ(fixed->dwProductVersionLS, kVersionLs);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug, patched or pre-release";
  EXPECT_EQ(fixed->dwFileOS, (DWORD)VOS_NT_WINDOWS32);
  EXPECT_EQ(fixed->dwFileType, GetParam().fileType);
}

TEST_P(VersionInfo, OneTranslationUsEnglishUnicode) {
  UINT length = 0;
  auto translation = static_cast<const WORD*>(Value("\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);
}

TEST_P(VersionInfo, StringsNameTheFileAndItsVersion) {
  const BinaryCase& c = GetParam();
  EXPECT_EQ(Text("FileDescription"), c.description);
  EXPECT_EQ(Text("FileVersion"), kVersionText);
  EXPECT_EQ(Text("ProductVersion"), kVersionText);
  EXPECT_EQ(Text("ProductName"), "Posterize");
  EXPECT_EQ(Text("InternalName"), c.internalName);
  EXPECT_EQ(Text("OriginalFilename"), c.file);
  // No maker's name or rights claimed.
  EXPECT_EQ(Text("CompanyName"), "(none)");
  EXPECT_EQ(Text("LegalCopyright"), "(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Binaries, VersionInfo,
    ::testing::Values(
        BinaryCase{"Module", "POSTER.dfx", VFT_DLL, "Posterize effect", "POSTER"},
        BinaryCase{"Host", "fxhost.exe", VFT_APP, "Posterize host", "fxhost"}),
    CaseName<BinaryCase>);

}  // namespace
