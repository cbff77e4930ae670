// fuzz/scratch_file.cpp
// In TMPDIR (else /tmp), named by the process number, so that parallel fuzzers and the
// forks of one never share a file.
#include "fuzz/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ScratchFile::ScratchFile(const char* name) {
  const char* folder = getenv("TMPDIR");
  narrow_ = std::string(folder && *folder ? folder : "/tmp") + "/fxhost-fuzz-" +
            std::to_string(getpid()) + "-" + name;
  path_.assign(narrow_.begin(), narrow_.end());
}

ScratchFile::~ScratchFile() { unlink(narrow_.c_str()); }

void ScratchFile::Store(const uint8_t* data, size_t size) {
  FILE* file = fopen(narrow_.c_str(), "wb");
  if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0) {
    perror(narrow_.c_str());
    abort();
  }
}
