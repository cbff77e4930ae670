// fuzz/jpeg_size.h
// The JPEG target's guard, as the codec libraries' own fuzzers have one: a JPEG whose
// header declares more than a few megapixels is skipped. A few bytes can declare an
// image of gigabytes, which libjpeg decodes for seconds (a progressive scan allocates
// all its coefficients first), and the fuzzer would spend its time on those alone.
#ifndef POSTER_FUZZ_JPEG_SIZE_H
#define POSTER_FUZZ_JPEG_SIZE_H

#include <stddef.h>
#include <stdint.h>

// True when the bytes' JPEG header reads and declares more than 4 megapixels.
bool JpegTooLargeToFuzz(const uint8_t* data, size_t size);

#endif
