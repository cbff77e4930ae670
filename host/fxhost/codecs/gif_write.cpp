// host/fxhost/codecs/gif_write.cpp
// GIF89a through giflib's encoder (EGif*), whose output function writes into the
// output's sink. Each frame is stored as indices into a colour table of at most 256
// entries, one of them the transparent index when the frame has transparent pixels:
// exactly (every pixel keeps its colour) when the frame has no more colours than that,
// which posterized frames usually have; otherwise through giflib's median-cut quantiser
// (GifQuantizeBuffer, no dithering: posterized pictures want flat areas), with a note.
// One global table when the colours of all frames fit in one, else a table a frame;
// every table at the fewest entries (a power of two, 2 to 256). Grey is a table of greys.
// A still image's fully transparent borders are left to the screen around a smaller
// frame, which then needs no transparent index for them.
//
// Metadata within the bound: comments ("Comment" texts) as comment extensions, the XMP
// packet as the "XMP DataXMP" application extension, stored raw with its magic trailer
// (a packet holding a zero byte would end early there, and is left out with a warning).
#include "host/fxhost/codecs/gif_write.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include <gif_lib.h>

#include "host/fxhost/codecbase/bounded_metadata.h"
#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/sink_writer.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/colour_palette.h"

namespace {

// Colours as red << 16 | green << 8 | blue.
uint32_t ColourAt(const Image& frame, size_t i) {
  if (frame.kind == ImageKind::Grey) {
    const uint32_t v = frame.colour[i];
    return v << 16 | v << 8 | v;
  }
  const uint8_t* p = &frame.colour[i * 3];
  return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

bool Opaque(const Image& frame, size_t i) { return frame.alpha.empty() || frame.alpha[i] != 0; }

// What one frame needs of a colour table.
struct FrameColours {
  bool transparent = false;  // some pixel has alpha 0
  bool fits = true;          // its opaque colours fit in one table beside the transparent index
  std::vector<uint32_t> keys;  // its opaque colours, when they fit, in the order found
};

void CollectColours(const Image& frame, FrameColours* c) {
  ColourIndex set;
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  for (size_t i = 0; i < pixels; ++i) {
    if (!Opaque(frame, i)) {
      c->transparent = true;
      continue;
    }
    if (c->fits && !set.Add(ColourAt(frame, i))) c->fits = false;
  }
  if (c->fits && c->transparent && set.Keys().size() == ColourIndex::kMost) c->fits = false;
  // Only the keys are kept: an animation may have thousands of frames.
  if (c->fits) c->keys = set.Keys();
}

// The distinct opaque colours of a frame, counted exactly (for the note on a reduced one).
size_t DistinctColours(const Image& frame) {
  std::vector<uint8_t> seen(1u << 21);
  size_t count = 0;
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  for (size_t i = 0; i < pixels; ++i) {
    if (!Opaque(frame, i)) continue;
    const uint32_t c = ColourAt(frame, i);
    uint8_t& byte = seen[c >> 3];
    const uint8_t bit = static_cast<uint8_t>(1u << (c & 7));
    if (!(byte & bit)) {
      byte |= bit;
      ++count;
    }
  }
  return count;
}

// A colour table as a frame uses it: the colours, then the transparent index if any,
// padded to a power of two.
struct Table {
  std::vector<GifColorType> colours;
  int transparent = -1;
  ColorMapObject map = {};

  void Finish() {
    size_t n = colours.size();
    size_t entries = 2;
    int bits = 1;
    while (entries < n) {
      entries *= 2;
      ++bits;
    }
    colours.resize(entries, GifColorType{0, 0, 0});
    map.ColorCount = static_cast<int>(entries);
    map.BitsPerPixel = bits;
    map.SortFlag = false;
    map.Colors = colours.data();
  }
};

Table TableOf(const std::vector<uint32_t>& colours, bool transparent) {
  Table t;
  for (uint32_t c : colours)
    t.colours.push_back(GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                     static_cast<GifByteType>(c)});
  if (transparent) {
    t.transparent = static_cast<int>(t.colours.size());
    t.colours.push_back(GifColorType{0, 0, 0});
  }
  t.Finish();
  return t;
}

// A frame's indices through a set of its colours.
std::vector<GifPixelType> ExactIndices(const Image& frame, const ColourIndex& set, int transparent) {
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  std::vector<GifPixelType> indices(pixels);
  for (size_t i = 0; i < pixels; ++i)
    indices[i] = Opaque(frame, i) ? set.IndexOf(ColourAt(frame, i)) : static_cast<GifPixelType>(transparent);
  return indices;
}

// A frame of too many colours reduced by giflib's median cut; its table into *table.
// False when the quantiser fails (out of memory).
bool QuantisedIndices(const Image& frame, bool transparent, Table* table,
                      std::vector<GifPixelType>* indices) {
  const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
  std::vector<GifByteType> red, green, blue;
  for (size_t i = 0; i < pixels; ++i) {
    if (!Opaque(frame, i)) continue;
    const uint32_t c = ColourAt(frame, i);
    red.push_back(static_cast<GifByteType>(c >> 16));
    green.push_back(static_cast<GifByteType>(c >> 8));
    blue.push_back(static_cast<GifByteType>(c));
  }
  int size = transparent ? 255 : 256;
  std::vector<GifByteType> opaque(red.size());
  std::vector<GifColorType> colours(256);
  {
    // giflib's quantiser keeps the axis it splits along in a static: one frame at a
    // time in the process (a batch writes several files at once).
    static std::mutex quantiser;
    std::lock_guard<std::mutex> only(quantiser);
    if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &size, red.data(), green.data(), blue.data(),
                          opaque.data(), colours.data()) == GIF_ERROR)
      return false;
  }
  // Each entry the mean of the pixels given it, at full precision (giflib's own means
  // are of its 5-bit boxes, which darken them).
  std::vector<uint64_t> sums(static_cast<size_t>(size) * 4);
  for (size_t k = 0; k < opaque.size(); ++k) {
    uint64_t* s = &sums[opaque[k] * 4u];
    s[0] += red[k];
    s[1] += green[k];
    s[2] += blue[k];
    ++s[3];
  }
  for (int e = 0; e < size; ++e) {
    const uint64_t* s = &sums[static_cast<size_t>(e) * 4];
    if (s[3] == 0) continue;
    colours[e] = GifColorType{static_cast<GifByteType>((s[0] + s[3] / 2) / s[3]),
                              static_cast<GifByteType>((s[1] + s[3] / 2) / s[3]),
                              static_cast<GifByteType>((s[2] + s[3] / 2) / s[3])};
  }
  table->colours.assign(colours.begin(), colours.begin() + size);
  table->transparent = -1;
  if (transparent) {
    table->transparent = size;
    table->colours.push_back(GifColorType{0, 0, 0});
  }
  table->Finish();
  indices->resize(pixels);
  for (size_t i = 0, k = 0; i < pixels; ++i)
    (*indices)[i] = Opaque(frame, i) ? opaque[k++] : static_cast<GifPixelType>(table->transparent);
  return true;
}

struct GifOutput {
  explicit GifOutput(ByteSink& sink) : out(sink) {}
  SinkWriter out;
  bool failed = false;
};

int WriteToSink(GifFileType* gif, const GifByteType* data, int size) {
  GifOutput* o = static_cast<GifOutput*>(gif->UserData);
  if (size <= 0) return 0;
  if (o->failed || !o->out.Write(data, static_cast<size_t>(size))) {
    o->failed = true;
    return 0;
  }
  return size;
}

// giflib's encoder, closed with its owner (which writes the trailer).
class GifEncoder {
 public:
  explicit GifEncoder(GifOutput* output) : gif_(EGifOpen(output, WriteToSink, &error_)) {}
  ~GifEncoder() { Close(); }
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;
  GifFileType* Get() const { return gif_; }
  // False when giflib fails to close.
  bool Close() {
    if (!gif_) return true;
    int error = 0;
    bool ok = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    return ok;
  }

 private:
  int error_ = 0;
  GifFileType* gif_;
};

const char* kXmpId = "XMP DataXMP";

// A frame and its place on the screen.
struct Placed {
  const Image* image;
  int left, top;
};

// A still image's rectangle that holds every pixel not fully transparent, into *cropped,
// so that transparent borders (a GIF frame off its canvas, read back) are left to the
// screen rather than given the transparent index; false when it is the whole image or
// has no such pixel.
bool CropClearBorders(const Image& image, Image* cropped, int* left, int* top) {
  if (image.alpha.empty()) return false;
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.alpha[static_cast<size_t>(y) * image.width + x] != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0 || (x0 == 0 && y0 == 0 && x1 == image.width - 1 && y1 == image.height - 1)) return false;
  const int channels = ChannelCount(image.kind);
  cropped->kind = image.kind;
  cropped->width = x1 - x0 + 1;
  cropped->height = y1 - y0 + 1;
  for (int y = y0; y <= y1; ++y) {
    const size_t from = static_cast<size_t>(y) * image.width + x0;
    cropped->colour.insert(cropped->colour.end(), image.colour.begin() + from * channels,
                           image.colour.begin() + (from + cropped->width) * channels);
    cropped->alpha.insert(cropped->alpha.end(), image.alpha.begin() + from,
                          image.alpha.begin() + from + cropped->width);
  }
  *left = x0;
  *top = y0;
  return true;
}

class Writer {
 public:
  Writer(ByteSink& sink, const std::wstring& path) : output_(sink), path_(path) {}

  void Write(const Image& image, const ImageMetadata& m) {
    const bool animation = IsAnimation(image) && !image.pages.empty();
    std::vector<Placed> placed;
    Image cropped;
    int cropLeft = 0, cropTop = 0;
    if (animation) {
      placed.push_back({&image, image.frame.left, image.frame.top});
      for (const Image& page : image.pages) placed.push_back({&page, page.frame.left, page.frame.top});
    } else if (CropClearBorders(image, &cropped, &cropLeft, &cropTop)) {
      placed.push_back({&cropped, cropLeft, cropTop});
    } else {
      placed.push_back({&image, 0, 0});
    }
    std::vector<const Image*> frames;
    int screenWidth = animation ? image.animation.canvasWidth : image.width;
    int screenHeight = animation ? image.animation.canvasHeight : image.height;
    for (const Placed& p : placed) {
      frames.push_back(p.image);
      screenWidth = std::max(screenWidth, p.left + p.image->width);
      screenHeight = std::max(screenHeight, p.top + p.image->height);
    }

    // The colours of each frame, and whether all of them fit in one table.
    std::vector<FrameColours> colours(frames.size());
    ColourIndex all;
    bool global = true, anyTransparent = false;
    for (size_t i = 0; i < frames.size(); ++i) {
      CollectColours(*frames[i], &colours[i]);
      anyTransparent = anyTransparent || colours[i].transparent;
      global = global && colours[i].fits;
      for (uint32_t c : colours[i].keys) global = global && all.Add(c);
    }
    global = global && !(anyTransparent && all.Keys().size() == ColourIndex::kMost);
    Table globalTable;
    if (global) globalTable = TableOf(all.Keys(), anyTransparent);

    GifEncoder encoder(&output_);
    GifFileType* gif = encoder.Get();
    if (!gif) Fail(L"cannot write " + path_ + L": out of memory");
    EGifSetGifVersion(gif, true);
    Check(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global ? &globalTable.map : nullptr));
    if (animation && image.animation.loopGiven) {
      const int loops = std::min(std::max(image.animation.loopCount, 0), 0xFFFF);
      const GifByteType count[3] = {1, static_cast<GifByteType>(loops), static_cast<GifByteType>(loops >> 8)};
      Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
      Check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"));
      Check(EGifPutExtensionBlock(gif, 3, count));
      Check(EGifPutExtensionTrailer(gif));
    }
    PutMetadata(gif, m);

    for (size_t i = 0; i < frames.size(); ++i) {
      const Image& f = *frames[i];
      Table local;
      const Table* table = &globalTable;
      std::vector<GifPixelType> indices;
      if (global) {
        indices = ExactIndices(f, all, globalTable.transparent);
      } else if (colours[i].fits) {
        ColourIndex set;
        for (uint32_t c : colours[i].keys) set.Add(c);
        local = TableOf(colours[i].keys, colours[i].transparent);
        indices = ExactIndices(f, set, local.transparent);
        table = &local;
      } else {
        if (!QuantisedIndices(f, colours[i].transparent, &local, &indices))
          Fail(L"cannot write " + path_ + L": out of memory");
        table = &local;
        WarnAbout(path_, L"GIF: frame " + std::to_wstring(i + 1) + L" has " +
                             std::to_wstring(DistinctColours(f)) + L" colours; reduced to " +
                             std::to_wstring(local.colours.size() - (local.transparent >= 0 ? 1 : 0)) +
                             L" for its colour table");
      }
      // Frames carry their place and timing; a still image only its transparency.
      const bool clear = colours[i].transparent;
      if (animation || clear) {
        GraphicsControlBlock gcb;
        gcb.DisposalMode = animation ? static_cast<int>(f.frame.disposal) : DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = animation ? std::min(std::max((f.frame.delayMs + 5) / 10, 0), 0xFFFF) : 0;
        gcb.TransparentColor = clear ? table->transparent : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
      }
      Check(EGifPutImageDesc(gif, placed[i].left, placed[i].top, f.width, f.height, false,
                             global ? nullptr : &local.map));
      for (int y = 0; y < f.height; ++y)
        Check(EGifPutLine(gif, &indices[static_cast<size_t>(y) * f.width], f.width));
    }
    const bool closed = encoder.Close();
    if (output_.failed || !output_.out.Flush()) SinkFailed();
    if (!closed) Fail(L"cannot write " + path_ + L": the GIF encoder failed to finish");
  }

 private:
  // A giflib call's result: a failed write is the sink's, anything else the encoder's.
  void Check(int result) {
    if (output_.failed) SinkFailed();
    if (result == GIF_ERROR) Fail(L"cannot write " + path_ + L": the GIF encoder failed");
  }
  [[noreturn]] void SinkFailed() {
    Fail(L"cannot write the output " + path_ + L": " + output_.out.Sink().FailureText());
  }

  void PutMetadata(GifFileType* gif, const ImageMetadata& m) {
    for (const ImageText& t : m.texts) {
      if (t.keyword != "Comment" || t.text.empty()) continue;
      Check(EGifPutExtensionLeader(gif, COMMENT_EXT_FUNC_CODE));
      for (size_t at = 0; at < t.text.size(); at += 255) {
        const size_t n = std::min<size_t>(255, t.text.size() - at);
        Check(EGifPutExtensionBlock(gif, static_cast<int>(n), t.text.data() + at));
      }
      Check(EGifPutExtensionTrailer(gif));
    }
    if (m.xmp.empty()) return;
    if (std::find(m.xmp.begin(), m.xmp.end(), 0) != m.xmp.end()) {
      WarnAbout(path_, L"the XMP packet left out: it holds a zero byte, which GIF cannot store");
      return;
    }
    // The packet raw after the identifier, then the trailer 0x01, 0xFF..0x00 that brings
    // a reader walking it as sub-blocks to the terminator.
    GifByteType trailer[257];
    trailer[0] = 1;
    for (int v = 255; v >= 0; --v) trailer[256 - v] = static_cast<GifByteType>(v);
    Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
    Check(EGifPutExtensionBlock(gif, 11, kXmpId));
    if (!output_.out.Write(m.xmp.data(), m.xmp.size()) || !output_.out.Write(trailer, sizeof trailer))
      SinkFailed();
    Check(EGifPutExtensionTrailer(gif));
  }

  GifOutput output_;
  const std::wstring& path_;
};

}  // namespace

void WriteGif(ByteSink& sink, const std::wstring& path, const Image& image,
              const ImageMetadata& metadata) {
  const ImageMetadata kept = BoundedMetadata(path, {&metadata}, ExifLayout::Block)[0];
  Writer(sink, path).Write(image, kept);
}
