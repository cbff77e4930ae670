// fuzz/round_trip.cpp
#include "fuzz/round_trip.h"

#include <cstdio>
#include <cstdlib>

#include "fuzz/memory_sink.h"
#include "fuzz/scratch_file.h"
#include "host/fxhost/codecs/image_write.h"
#include "host/fxhost/common/error.h"

namespace {

// The most an output may take in memory; a larger one fails as a full disk would.
const size_t kMostOutputBytes = 256u << 20;
// Generous above the few megabytes of metadata an output may carry.
const uint64_t kMostMetadataBytes = 16u << 20;
// What a page may cost beside its pixels: a GIF frame's own colour table, descriptor
// and control extension.
const uint64_t kMostPageBytes = 1024;

[[noreturn]] void Broken(const std::string& what) {
  fprintf(stderr, "round trip: %s\n", what.c_str());
  abort();
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// hiddenFree: the colour of fully transparent pixels need not come back (an animation's
// encoder or a GIF's transparent index drops it).
void Compare(const Image& want, const Image& got, size_t page, bool hiddenFree) {
  const std::string where = " of page " + std::to_string(page);
  if (got.width != want.width || got.height != want.height)
    Broken("the size" + where + " came back as " + std::to_string(got.width) + " x " +
           std::to_string(got.height) + ", written " + std::to_string(want.width) + " x " +
           std::to_string(want.height));
  // A palette output of greys reads back as grey: pixels compare only for one kind.
  if (got.kind != want.kind) return;
  if (hiddenFree && !want.alpha.empty() && got.colour.size() == want.colour.size()) {
    const size_t channels = static_cast<size_t>(ChannelCount(want.kind));
    Image shown = got;
    for (size_t p = 0; p < want.alpha.size(); ++p)
      if (want.alpha[p] == 0)
        for (size_t c = 0; c < channels; ++c) shown.colour[p * channels + c] = want.colour[p * channels + c];
    return Compare(want, shown, page, false);
  }
  if (got.colour != want.colour) {
    size_t i = 0;
    while (i < want.colour.size() && i < got.colour.size() && got.colour[i] == want.colour[i]) ++i;
    const size_t pixel = i / static_cast<size_t>(ChannelCount(want.kind));
    Broken("the pixels" + where + " came back changed, first at byte " + std::to_string(i) +
           (pixel < want.alpha.size() ? " (alpha " + std::to_string(want.alpha[pixel]) + ")" : ""));
  }
  // An alpha plane of nothing but opaque pixels may be written as none.
  bool opaque = true;
  for (uint8_t a : want.alpha) opaque = opaque && a == 255;
  if (!want.alpha.empty() && got.alpha != want.alpha && !(got.alpha.empty() && opaque))
    Broken("the alpha" + where + " came back changed");
}

// Pages still to be decoded (a TIFF's after the first), decoded as fxhost's run decodes
// them, one after another.
void DecodeLaterPages(Image* image) {
  std::shared_ptr<const LaterPages> later = image->later;
  image->later.reset();
  if (!later) return;
  for (size_t i = 0; i < later->heights.size(); ++i) image->pages.push_back(later->read(i));
}

}  // namespace

void RoundTrip(const uint8_t* data, size_t size, ImageReader read, OutputType type,
               InputGuard skip) {
  if (skip && skip(data, size)) return;
  static ScratchFile input("input");
  static ScratchFile back("back");
  input.Store(data, size);
  Image image;
  try {
    image = read(input.Path());
    DecodeLaterPages(&image);
  } catch (const HostError&) {
    return;  // refused in words
  }
  MemorySink sink(kMostOutputBytes);
  try {
    WriteSettings settings;
    settings.lossless = true;  // WebP written losslessly, so that its pixels compare
    WriteImage(sink, back.Path(), type, image, settings);
  } catch (const HostError&) {
    return;  // refused before writing, or too large for memory
  }
  // An output costs at most a few times its pixels plus the metadata's bound.
  uint64_t pixels = 0;
  for (size_t page = 0; page <= image.pages.size(); ++page) {
    const Image& one = page == 0 ? image : image.pages[page - 1];
    pixels += one.colour.size() + one.alpha.size();
  }
  if (sink.Bytes().size() > 4 * pixels + kMostPageBytes * (image.pages.size() + 1) + kMostMetadataBytes)
    Broken(std::to_string(sink.Bytes().size()) + " bytes written for " + std::to_string(pixels) +
           " bytes of pixels");
  back.Store(sink.Bytes().data(), sink.Bytes().size());
  Image again;
  try {
    again = read(back.Path());
    DecodeLaterPages(&again);
  } catch (const HostError& error) {
    Broken("what was written cannot be read back: " + Narrow(error.message));
  }
  if (again.pages.size() != image.pages.size())
    Broken(std::to_string(image.pages.size() + 1) + " pages written, " +
           std::to_string(again.pages.size() + 1) + " read back");
  const bool lossless = type != OutputType::Jpeg;
  const bool hiddenFree = IsAnimation(image) || type == OutputType::Gif;
  for (size_t page = 0; page <= image.pages.size(); ++page) {
    const Image& want = page == 0 ? image : image.pages[page - 1];
    const Image& got = page == 0 ? again : again.pages[page - 1];
    if (lossless)
      Compare(want, got, page, hiddenFree);
    else if (got.width != want.width || got.height != want.height)
      Broken("the JPEG's size came back changed");
  }
}
