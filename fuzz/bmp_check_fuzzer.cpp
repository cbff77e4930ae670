// fuzz/bmp_check_fuzzer.cpp
// The BMP header check on any file: it passes the file or refuses it with a message.
#include <stddef.h>
#include <stdint.h>

#include "fuzz/scratch_file.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/syscodecs/bmp_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScratchFile input("input");
  input.Store(data, size);
  try {
    CheckBmpDecodable(input.Path());
  } catch (const HostError&) {
    // refused in words
  }
  return 0;
}
