// host/fxhost/codecbase/bounded_metadata.cpp
#include "host/fxhost/codecbase/bounded_metadata.h"

#include <algorithm>

#include "host/fxhost/codecbase/codec_warning.h"

// Copies each page's metadata into the result and trims the copies in page order against one
// shared budget, which is worked out from the first page. Pieces dropped on the way are gathered
// and warned about together at the end.
std::vector<ImageMetadata> BoundedMetadata(const std::wstring& path,
                                           const std::vector<const ImageMetadata*>& pages,
                                           ExifLayout layout) {
  std::vector<ImageMetadata> kept;
  if (pages.empty()) return kept;
  MetadataBudget budget = MetadataBudgetFor(*pages[0]);
  std::vector<std::wstring> dropped;
  for (const ImageMetadata* page : pages) {
    kept.push_back(*page);
    FitMetadata(&kept.back(), &budget, layout, &dropped);
  }
  // Once each, however many pages repeat it.
  std::sort(dropped.begin(), dropped.end());
  // std::unique removes only neighbouring repeats, so the list has to be sorted first.
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  for (const std::wstring& piece : dropped) WarnAbout(path, MetadataBoundNote(piece, *pages[0]));
  return kept;
}
