// fuzz/module_check_fuzzer.cpp
// The effect-module check on any file: headers and import table read from the bytes,
// and the imports of a module it passes bounded by the file's size.
#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/fxhost/effect/module_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ModuleImport> imports;
  const std::wstring problem = ModuleImageProblem(data, size, &imports);
  size_t count = 0, bytes = 0;
  for (const ModuleImport& import : imports) {
    bytes += import.module.size() + 1;
    for (const std::string& name : import.names) bytes += name.size() + 1;
    count += import.names.size();
  }
  if (ModuleImageProblem(data, size) != problem) {
    fprintf(stderr, "the check answers differently when it keeps the imports\n");
    abort();
  }
  if (!problem.empty() && !imports.empty()) {
    fprintf(stderr, "a refused module kept %zu imports\n", imports.size());
    abort();
  }
  if (count > kMostModuleImports || bytes > size) {
    fprintf(stderr, "%zu imports, %zu bytes of names kept from a file of %zu bytes\n", count,
            bytes, size);
    abort();
  }
  return 0;
}
