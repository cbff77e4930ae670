// fuzz/round_trip.h
// What the image readers' fuzz targets share: the input read through a reader; when it
// decodes, the image written through the writer of the same type into memory (as
// fxhost writes it, metadata included) and read back, which must succeed with the same
// size and page count, and the same pixels when the kind comes back the same; the
// output may cost no more than a few times its pixels, 1 KiB a page and 16 MB of
// metadata. A reader
// or writer that refuses with a message is a sound answer; anything else (a crash, a
// sanitizer's report, a failed read-back) aborts.
#ifndef POSTER_FUZZ_ROUND_TRIP_H
#define POSTER_FUZZ_ROUND_TRIP_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/image/image.h"

typedef Image (*ImageReader)(const std::wstring& path);
// A target's guard against inputs it does not fuzz; true: skip the input.
typedef bool (*InputGuard)(const uint8_t* data, size_t size);

void RoundTrip(const uint8_t* data, size_t size, ImageReader read, OutputType type,
               InputGuard skip = nullptr);

#endif
