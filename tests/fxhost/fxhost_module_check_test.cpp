// tests/fxhost/fxhost_module_check_test.cpp
// The effect-module check on import tables: modules made byte by byte whose import
// descriptors share thunk entries (the system's loader writes one descriptor's
// addresses over the names it is still to read for another, and crashes) or whose
// imports name far more than the file holds are refused in words, before any load;
// sound modules, the hand-made one and the real ones of the build, pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fxhost/effect/module_check.h"
#include "host/fxhost/effect/module_image.h"
#include "tests/fxhost/fxhost_files.h"
#include "tests/fxhost/fxhost_process.h"
#include "tests/fxhost/hand_made_module.h"
#include "tests/support/case_name.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Problem(const std::string& bytes, std::vector<ModuleImport>* imports = nullptr) {
  return Narrow(ModuleImageProblem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   imports));
}

HandImport Kernel32() { return HandImport{"KERNEL32.dll", {"GetTickCount", "Sleep"}, 0}; }
HandImport Msvcrt() { return HandImport{"msvcrt.dll", {"malloc", "free", "memcpy"}, 1}; }

struct ImportCase {
  const char* name;
  HandModule module;
  const char* problem;  // part of the message; empty: the module passes
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongName(255, 'N');

const ImportCase kCases[] = {
    {"own_tables", {{Kernel32(), Msvcrt()}, ThunkLayout::Own, 0}, ""},
    {"ordinals_only", {{HandImport{"WS2_32.dll", {}, 40}}, ThunkLayout::Own, 0}, ""},
    {"shared_thunks",
     {{Kernel32(), Msvcrt()}, ThunkLayout::SharedNames, 0},
     "a damaged module (its imports from KERNEL32.dll and msvcrt.dll share thunk entries, "
     "which the system's loader would overwrite while reading them)"},
    {"shared_thunks_among_many",
     {{Kernel32(), Msvcrt(), HandImport{"USER32.dll", {"MessageBoxA"}, 0}},
      ThunkLayout::SharedNames, 0},
     "share thunk entries"},
    // 20,000 thunks naming one 255-byte entry point: 5 MB of names from an 80 KB file.
    {"one_long_name_many_times",
     {{HandImport{"KERNEL32.dll", {kLongName}, 0}}, ThunkLayout::Own, 20000},
     "its import table names more than the file holds"},
    // Ordinals keep no names, but more than a module ever imports.
    {"too_many_ordinals",
     {{HandImport{"KERNEL32.dll", {}, static_cast<int>(kMostModuleImports) + 1}},
      ThunkLayout::Own, 0},
     "its import table names more than the file holds"},
};

class ImportTable : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportTable, IsRefusedOrPasses) {
  const ImportCase& c = GetParam();
  const std::string bytes = HandMadeModule(c.module);
  std::vector<ModuleImport> imports;
  const std::string problem = Problem(bytes, &imports);
  if (*c.problem == '\0') {
    EXPECT_EQ(problem, "");
    ASSERT_EQ(imports.size(), c.module.imports.size());
    for (size_t i = 0; i < imports.size(); ++i) {
      EXPECT_EQ(imports[i].module, c.module.imports[i].module);
      EXPECT_EQ(imports[i].names, c.module.imports[i].names);
    }
  } else {
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_TRUE(imports.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, ImportTable, ::testing::ValuesIn(kCases),
                         CaseName<ImportCase>);

// More descriptors than any module has, each with a name of its own.
TEST(ImportTable, TooManyDescriptorsAreRefused) {
  HandModule module;
  for (size_t i = 0; i <= kMostImportDescriptors; ++i)
    module.imports.push_back(HandImport{"D" + std::to_string(i) + ".dll", {}, 0});
  const std::string problem = Problem(HandMadeModule(module));
  EXPECT_NE(problem.find("its import table has over 65536 entries"), std::string::npos)
      << problem;
}

// The modules of the build, as the linker wrote them, through the file check too.
TEST(ImportTable, TheBuildsModulesPass) {
  for (const wchar_t* name : {L"POSTER.dfx", L"fxhost_test_effect.dfx", L"TSWFRM40.dll"}) {
    const std::wstring path = BinFolder() + name;
    std::vector<ModuleImport> imports;
    EXPECT_EQ(Problem(ReadBytes(path), &imports), "") << Narrow(path);
    EXPECT_FALSE(imports.empty()) << Narrow(path);
    EXPECT_EQ(Narrow(ModuleFileProblem(path)), "") << Narrow(path);
  }
}

}  // namespace
