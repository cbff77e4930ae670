// fuzz/image_read_fuzzer.cpp
// An image reader on any bytes; what it decodes is written in the same type and read
// back (fuzz/round_trip.h). One source for every reader: each target names its reader,
// the reader's header and the output type (fuzz/CMakeLists.txt, poster_fuzz_reader).
#include <stddef.h>
#include <stdint.h>

#include "fuzz/round_trip.h"
#include FUZZ_READER_HEADER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RoundTrip(data, size, FUZZ_READER, OutputType::FUZZ_OUTPUT_TYPE);
  return 0;
}
