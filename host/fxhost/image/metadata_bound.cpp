// host/fxhost/image/metadata_bound.cpp
#include "host/fxhost/image/metadata_bound.h"

#include <algorithm>

#include "host/fxhost/image/exif_ifd.h"

namespace {

// Trims an image's metadata to a byte budget derived from the input's size. FitMetadata offers the
// pieces in a fixed order, so earlier ones have priority, and Take charges each that fits. A piece
// that does not fit costs nothing, is removed and is described in dropped. What is charged stays
// charged in the caller's budget.
bool Take(MetadataBudget* budget, uint64_t cost) {
  if (cost > budget->left) return false;
  budget->left -= cost;
  return true;
}

std::wstring Bytes(uint64_t n) { return std::to_wstring(n) + L" bytes"; }

}  // namespace

uint64_t MetadataLimitFor(uint64_t sourceBytes) {
  // An unknown size gets the full ceiling. Huge sizes return here too, before the multiplication
  // below could overflow; a 1000-byte input gets 4000 + 65536 = 69536 bytes.
  if (sourceBytes == 0 || sourceBytes >= kMetadataCeiling) return kMetadataCeiling;
  return std::min<uint64_t>(kMetadataCeiling, 4 * sourceBytes + (64u << 10));
}

MetadataBudget MetadataBudgetFor(const ImageMetadata& metadata) {
  MetadataBudget budget;
  budget.left = MetadataLimitFor(metadata.sourceBytes);
  return budget;
}

std::wstring MetadataBoundNote(const std::wstring& piece, const ImageMetadata& metadata) {
  return piece + L" left out: the metadata would pass its bound of " +
         Bytes(MetadataLimitFor(metadata.sourceBytes)) +
         L" (4 x the input's size + 64 KiB, at most 16 MiB)";
}

void FitMetadata(ImageMetadata* m, MetadataBudget* budget, ExifLayout layout,
                 std::vector<std::wstring>* dropped) {
  if (!m->icc.empty() && !Take(budget, m->icc.size())) {
    dropped->push_back(L"the ICC profile (" + Bytes(m->icc.size()) + L")");
    m->icc.clear();
  }
  if (!m->exif.empty()) {
    uint64_t cost = m->exif.size();
    // In this layout the charge is for the rebuilt IFD, not the stored block. The offset 0 passed
    // below alters the pointers written but not the length. With no entries the cost is 0, so the
    // block stays in place.
    if (layout == ExifLayout::Ifd) {
      size_t leftOut = 0;
      std::vector<ExifEntry> entries = ExifIfdOfBlock(m->exif, &leftOut);
      if (leftOut) dropped->push_back(std::to_wstring(leftOut) + L" Exif entries");
      cost = entries.empty() ? 0 : IfdBytes(entries, 0).size();
    }
    if (!Take(budget, cost)) {
      dropped->push_back(L"the Exif data (" + Bytes(cost) + L")");
      m->exif.clear();
    }
  }
  std::vector<ImageText> kept;
  for (ImageText& t : m->texts) {
    uint64_t cost = t.keyword.size() + t.text.size() + t.language.size() +
                    t.translatedKeyword.size();
    // A refused text does not end the loop: with 100 bytes left, texts of 80, 50 and 20 keep the
    // first and third.
    if (Take(budget, cost))
      kept.push_back(std::move(t));
    else
      dropped->push_back(L"a text (" + Bytes(cost) + L")");
  }
  m->texts.swap(kept);
  if (!m->iptc.empty() && !Take(budget, m->iptc.size())) {
    dropped->push_back(L"the IPTC data (" + Bytes(m->iptc.size()) + L")");
    m->iptc.clear();
  }
  if (!m->xmp.empty() && !Take(budget, m->xmp.size())) {
    dropped->push_back(L"the XMP packet (" + Bytes(m->xmp.size()) + L")");
    m->xmp.clear();
  }
}
