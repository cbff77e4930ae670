// host/fxhost/codecs/jpeg_quality.cpp
#include "host/fxhost/codecs/jpeg_quality.h"

namespace {

// The example tables of the JPEG standard (Annex K), in natural order, which libjpeg
// scales by quality.
const unsigned kLuminance[DCTSIZE2] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const unsigned kChrominance[DCTSIZE2] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// How far a table is from the standard one at a quality, as libjpeg scales it
// (jpeg_quality_scaling, then clamped to 1..255 for baseline).
unsigned long Distance(const JQUANT_TBL* table, const unsigned* standard, int quality) {
  long scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  unsigned long distance = 0;
  for (int i = 0; i < DCTSIZE2; ++i) {
    long q = (standard[i] * scale + 50) / 100;
    if (q < 1) q = 1;
    if (q > 255) q = 255;
    long d = static_cast<long>(table->quantval[i]) - q;
    distance += static_cast<unsigned long>(d < 0 ? -d : d);
  }
  return distance;
}

}  // namespace

int EstimateJpegQuality(const jpeg_decompress_struct* cinfo) {
  const JQUANT_TBL* luma = cinfo->quant_tbl_ptrs[0];
  const JQUANT_TBL* chroma = cinfo->num_components > 1 ? cinfo->quant_tbl_ptrs[1] : nullptr;
  if (!luma) return 0;
  int best = 0;
  unsigned long bestDistance = ~0ul;
  for (int quality = 1; quality <= 100; ++quality) {
    unsigned long d = Distance(luma, kLuminance, quality);
    if (chroma) d += Distance(chroma, kChrominance, quality);
    if (d < bestDistance) {
      bestDistance = d;
      best = quality;
    }
  }
  return best;
}
