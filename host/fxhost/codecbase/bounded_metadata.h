// host/fxhost/codecbase/bounded_metadata.h
// The metadata an encoder writes: each page's own, within one bound for the whole
// output (metadata_bound.h), every piece left out named once on stderr.
#ifndef POSTER_FXHOST_BOUNDED_METADATA_H
#define POSTER_FXHOST_BOUNDED_METADATA_H

#include <string>
#include <vector>

#include "host/fxhost/image/image.h"
#include "host/fxhost/image/metadata_bound.h"

// pages[0] is the first page's metadata, whose input size sets the bound; path is the
// output's name for the warnings.
std::vector<ImageMetadata> BoundedMetadata(const std::wstring& path,
                                           const std::vector<const ImageMetadata*>& pages,
                                           ExifLayout layout);

#endif
