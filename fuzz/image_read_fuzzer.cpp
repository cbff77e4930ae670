// fuzz/image_read_fuzzer.cpp
// An image reader on any bytes; what it decodes is written in the same type and read
// back (fuzz/round_trip.h). One source for every reader: each target names its reader,
// the reader's header, the output type and, when it has one, its input guard
// (fuzz/CMakeLists.txt, poster_fuzz_reader).
#include <stddef.h>
#include <stdint.h>

#include "fuzz/round_trip.h"
#include FUZZ_READER_HEADER
#ifdef FUZZ_GUARD_HEADER
#include FUZZ_GUARD_HEADER
#else
#define FUZZ_GUARD nullptr
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RoundTrip(data, size, FUZZ_READER, OutputType::FUZZ_OUTPUT_TYPE, FUZZ_GUARD);
  return 0;
}
