// host/fxhost/image/metadata_bound.h
// How much metadata a file may bring into an output: small files must not cost
// gigabytes (Exif entries may all point at the same bytes, pages may repeat a profile).
// The rule: at most min(16 MiB, 4 x the input file's size + 64 KiB) bytes in all,
// counted as each piece costs when written (an Exif value referenced several times
// counts every time it is copied out). What does not fit is left out, piece by piece;
// the pixels are always written.
#ifndef POSTER_FXHOST_METADATA_BOUND_H
#define POSTER_FXHOST_METADATA_BOUND_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/fxhost/image/image.h"

const uint64_t kMetadataCeiling = 16u << 20;

// The bound for an input of sourceBytes bytes; the ceiling when it is 0 (not known).
uint64_t MetadataLimitFor(uint64_t sourceBytes);

// What is left of the bound while an output's pieces are counted (over all its pages).
struct MetadataBudget {
  uint64_t left = 0;
};
MetadataBudget MetadataBudgetFor(const ImageMetadata& metadata);

// How an output stores the Exif block: as it is (JPEG, PNG), or its Exif IFD laid out
// again with every value copied out (TIFF).
enum class ExifLayout { Block, Ifd };

// Leaves in m what fits in the budget, taking the profile first, then the Exif block,
// the texts in order, the IPTC records and the XMP packet; each piece left out is
// described in *dropped ("the ICC profile (20000000 bytes)"). The orientation always
// stays.
void FitMetadata(ImageMetadata* m, MetadataBudget* budget, ExifLayout layout,
                 std::vector<std::wstring>* dropped);

// The warning for a piece left out: "PIECE left out: the metadata would pass its
// bound of N bytes (...)".
std::wstring MetadataBoundNote(const std::wstring& piece, const ImageMetadata& metadata);

#endif
