// host/fxhost/codecs/gif_read.cpp
// GIF through giflib's record interface: the file is read a record at a time through a
// buffered source (the file or bytes in memory), and each frame's rows are decoded
// straight into its planes, so that memory is what the frames hold and no more
// (DGifSlurp would hold every frame's indices as well). giflib keeps a record of each
// frame it has read; it is dropped after each one.
//
// Bounds, all checked before the allocation they guard: the logical screen and each
// frame as an image (CheckImageSize, taken from the descriptor before giflib sees it,
// whose pixel count would overflow a 32-bit long), the frames' pixels together within
// the bound of one image (kMaxPixelBytes), at most kMaxFrames frames, and the
// comments and XMP packet within the metadata bound of the file's size.
//
// Rules where readers differ:
// - A pixel index beyond its colour table is damage, as in the BMP reader (browsers
//   show black or transparent); the transparent index needs no colour and is allowed
//   beyond it.
// - A frame without a colour table, its own or the file's, is refused: the format
//   leaves its colours to the decoder, and this tool does not invent them.
// - The canvas starts transparent, as in browsers (the background colour is not used):
//   a still frame that does not cover its logical screen gets alpha 0 around it.
//   Transparent pixels have colour 0 (black), whatever their table entry holds: no
//   viewer shows it and a GIF written again cannot keep it. A
//   logical screen smaller than its frames reach (or 0 wide or high) is grown to cover
//   them, with a warning.
// - A file that ends after a complete frame without its trailer (or inside an extension
//   after the last frame) keeps its frames, with a warning; a frame cut short or
//   whose LZW data is corrupt is damage. A frame of no pixels is left out with a
//   warning.
// - Harmless metadata damage (a malformed graphic control extension, an unknown
//   disposal, an XMP packet without its trailer) leaves that piece out with a warning.
#include "host/fxhost/codecs/gif_read.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "host/fxhost/codecbase/checked_size.h"
#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/animation.h"
#include "host/fxhost/image/metadata_bound.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// The file's bytes as giflib asks for them: bytes in memory, or a file read through a
// buffer, which also lets the reader look ahead at a descriptor before giflib reads it.
class GifSource {
 public:
  GifSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit GifSource(FILE* file) : file_(file), buffer_(kBufferBytes) { data_ = buffer_.data(); }

  size_t Read(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      if (pos_ == size_ && !Fill(1)) break;
      size_t take = std::min(n - done, size_ - pos_);
      memcpy(out + done, data_ + pos_, take);
      pos_ += take;
      done += take;
    }
    return done;
  }
  // The next n bytes (n at most kBufferBytes) without reading them; false when the
  // source ends first.
  bool Peek(uint8_t* out, size_t n) {
    if (size_ - pos_ < n && !Fill(n)) return false;
    memcpy(out, data_ + pos_, n);
    return true;
  }
  // Whether every byte has been read.
  bool AtEnd() { return pos_ == size_ && !Fill(1); }

 private:
  static const size_t kBufferBytes = 1 << 16;

  // At least want bytes ahead of the position, from the file; false when it has fewer.
  bool Fill(size_t want) {
    if (!file_) return size_ - pos_ >= want;
    memmove(buffer_.data(), buffer_.data() + pos_, size_ - pos_);
    size_ -= pos_;
    pos_ = 0;
    while (size_ < want) {
      size_t got = fread(buffer_.data() + size_, 1, buffer_.size() - size_, file_);
      if (got == 0) break;
      size_ += got;
    }
    return size_ >= want;
  }

  FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
};

int ReadFromSource(GifFileType* gif, GifByteType* out, int n) {
  if (n <= 0) return 0;
  return static_cast<int>(static_cast<GifSource*>(gif->UserData)->Read(out, static_cast<size_t>(n)));
}

// giflib's decoder, closed with its owner.
class GifDecoder {
 public:
  explicit GifDecoder(GifSource* source) : gif_(DGifOpen(source, ReadFromSource, &openError_)) {}
  ~GifDecoder() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
  }
  GifDecoder(const GifDecoder&) = delete;
  GifDecoder& operator=(const GifDecoder&) = delete;
  GifFileType* Get() const { return gif_; }
  int OpenError() const { return openError_; }

 private:
  int openError_ = 0;
  GifFileType* gif_;
};

// What a graphic control extension says about the next frame.
struct FrameControl {
  int transparent = -1;  // the transparent index, -1: none
  int delayCs = 0;
  int disposal = 0;
};

struct Reader {
  Reader(GifSource& s, const std::wstring& p, uint64_t bytes)
      : source(s), path(p), metadataLeft(MetadataLimitFor(bytes)), sourceBytes(bytes) {}
  GifSource& source;
  const std::wstring& path;
  GifFileType* gif = nullptr;
  std::vector<Image> frames;
  uint64_t pixelBytes = 0;  // of the frames read so far
  bool grey = true;         // every colour table used so far holds greys only
  bool globalChecked = false;
  FrameControl control;
  bool loopGiven = false;
  int loopCount = 0;
  std::vector<ImageText> comments;
  std::vector<uint8_t> xmp;
  uint64_t metadataLeft;
  bool metadataDropped = false;
  uint64_t sourceBytes;
  size_t descriptors = 0;  // frames met, those of no pixels too
  size_t notes = 0;        // notes on odd frames and extensions, said or not
};

// The notes a file may repeat for every frame are said only for the first few.
const size_t kMostNotes = 8;

void Note(Reader& r, const std::wstring& text) {
  if (++r.notes <= kMostNotes) WarnAbout(r.path, text);
}

// giflib's error code in words; a read that fails before the end of the file is a
// frame's data stopping early (its block terminator comes before its last pixel).
std::wstring ErrorText(Reader& r, int code) {
  switch (code) {
    case D_GIF_ERR_READ_FAILED:
      return r.source.AtEnd() ? L"the file is cut short" : L"its LZW data stops before its last pixel";
    case D_GIF_ERR_EOF_TOO_SOON: return L"its LZW data ends before its last pixel";
    case D_GIF_ERR_IMAGE_DEFECT: return L"its LZW data is corrupt";
    case D_GIF_ERR_DATA_TOO_BIG: return L"more pixels than the frame holds";
    case D_GIF_ERR_WRONG_RECORD: return L"a record of unknown type";
    case D_GIF_ERR_NOT_ENOUGH_MEM: return L"out of memory";
    case D_GIF_ERR_NOT_GIF_FILE: return L"not a GIF file";
    default: {
      const char* text = GifErrorString(code);
      return text ? Widen(text) : L"giflib's error " + std::to_wstring(code);
    }
  }
}

[[noreturn]] void Damaged(const std::wstring& path, const std::wstring& why) {
  Fail(L"cannot read " + path + L": damaged GIF data (" + why + L")");
}

std::wstring FrameName(const Reader& r) { return L"frame " + std::to_wstring(r.frames.size() + 1); }

// Whether a metadata piece of cost bytes fits what is left of the bound; once one does
// not, the pieces after it are left out too, with one warning at the end.
bool TakeMetadata(Reader& r, uint64_t cost) {
  if (!r.metadataDropped && cost <= r.metadataLeft) {
    r.metadataLeft -= cost;
    return true;
  }
  r.metadataDropped = true;
  return false;
}

bool IsGreyTable(const ColorMapObject* table) {
  for (int i = 0; i < table->ColorCount; ++i) {
    const GifColorType& c = table->Colors[i];
    if (c.Red != c.Green || c.Green != c.Blue) return false;
  }
  return true;
}

// The rest of an extension's sub-blocks after block; false on a read error.
bool SkipBlocks(GifFileType* gif, GifByteType* block) {
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// The magic trailer an XMP packet carries in a GIF so that a reader walking its bytes
// as sub-blocks lands on the terminator: 0x01, then 0xFF down to 0x00 (the terminator
// itself is not a sub-block byte).
const size_t kXmpTrailerBytes = 257;
std::vector<uint8_t> XmpTrailer() {
  std::vector<uint8_t> t(1, 1);
  for (int v = 255; v >= 0; --v) t.push_back(static_cast<uint8_t>(v));
  return t;
}

// One extension after its introducer; false on a read error.
bool ReadExtension(Reader& r) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(r.gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE) {
    if (block && block[0] == 4) {
      r.control.disposal = (block[1] >> 2) & 7;
      r.control.delayCs = block[2] | block[3] << 8;
      r.control.transparent = (block[1] & 1) ? block[4] : -1;
      if (r.control.disposal > 3) {
        Note(r, L"GIF: " + FrameName(r) + L": unknown disposal " + std::to_wstring(r.control.disposal) +
                    L" taken as none");
        r.control.disposal = 0;
      }
    } else {
      Note(r, L"GIF: a graphic control extension of " + std::to_wstring(block ? block[0] : 0) +
                  L" bytes (not 4) left out");
    }
    return SkipBlocks(r.gif, block);
  }
  if (code == COMMENT_EXT_FUNC_CODE) {
    std::string text;
    bool keep = true;
    while (block) {
      // Counted as it comes, so that a long comment beyond the bound is never held.
      keep = keep && TakeMetadata(r, block[0]);
      if (keep) text.append(reinterpret_cast<const char*>(block + 1), block[0]);
      if (DGifGetExtensionNext(r.gif, &block) == GIF_ERROR) return false;
    }
    // Each text also costs its record.
    if (keep && !text.empty() && TakeMetadata(r, sizeof(ImageText))) {
      ImageText t;
      t.keyword = "Comment";
      t.text.swap(text);
      r.comments.push_back(std::move(t));
    }
    return true;
  }
  if (code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11) {
    const char* id = reinterpret_cast<const char*>(block + 1);
    if (memcmp(id, "NETSCAPE2.0", 11) == 0 || memcmp(id, "ANIMEXTS1.0", 11) == 0) {
      if (DGifGetExtensionNext(r.gif, &block) == GIF_ERROR) return false;
      // Sub-block 1 is the loop count; others (2, buffering) say nothing of it.
      if (block && block[0] >= 3 && block[1] == 1 && !r.loopGiven) {
        r.loopGiven = true;
        r.loopCount = block[2] | block[3] << 8;
      }
      return SkipBlocks(r.gif, block);
    }
    if (memcmp(id, "XMP DataXMP", 11) == 0) {
      // The packet is stored as raw bytes, which giflib hands out as sub-blocks: their
      // length bytes are the packet's bytes too.
      std::vector<uint8_t> packet;
      bool keep = r.xmp.empty();
      if (DGifGetExtensionNext(r.gif, &block) == GIF_ERROR) return false;
      while (block) {
        keep = keep && TakeMetadata(r, 1u + block[0]);
        if (keep) packet.insert(packet.end(), block, block + 1 + block[0]);
        if (DGifGetExtensionNext(r.gif, &block) == GIF_ERROR) return false;
      }
      if (!keep) return true;
      static const std::vector<uint8_t> trailer = XmpTrailer();
      if (packet.size() > kXmpTrailerBytes &&
          std::equal(trailer.begin(), trailer.end(), packet.end() - kXmpTrailerBytes)) {
        packet.resize(packet.size() - kXmpTrailerBytes);
        r.xmp.swap(packet);
      } else {
        WarnAbout(r.path, L"GIF: an XMP packet without its trailer left out");
      }
      return true;
    }
  }
  return SkipBlocks(r.gif, block);
}

// The image descriptor's size, read ahead of giflib (which multiplies it in a long);
// fails when the frame is larger than an image may be.
void CheckFrameSize(Reader& r) {
  uint8_t d[8];
  if (!r.source.Peek(d, sizeof d)) return;  // giflib finds the file cut short
  const uint32_t width = d[4] | d[5] << 8, height = d[6] | d[7] << 8;
  if (width && height) CheckImageSize(r.path, width, height, 4);
}

// Places of a frame's rows in the order the file stores them: four passes when
// interlaced (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

// One frame after its separator.
void ReadFrame(Reader& r) {
  // Frames of no pixels count too: each costs its reading however little it holds.
  if (r.descriptors++ == kMaxFrames)
    Fail(L"unsupported image " + r.path + L": more than " + std::to_wstring(kMaxFrames) +
         L" frames; this tool reads at most " + std::to_wstring(kMaxFrames));
  CheckFrameSize(r);
  GifFileType* gif = r.gif;
  if (DGifGetImageDesc(gif) == GIF_ERROR) Damaged(r.path, FrameName(r) + L": " + ErrorText(r, gif->Error));
  // giflib's own record of the frame is not needed: dropped, so that memory stays flat.
  GifFreeSavedImages(gif);
  gif->SavedImages = nullptr;
  gif->ImageCount = 0;
  const FrameControl control = r.control;
  r.control = FrameControl();

  const GifImageDesc& desc = gif->Image;
  const int width = desc.Width, height = desc.Height;
  if (width <= 0 || height <= 0) {
    // No pixel to decode: its LZW data is skipped.
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR || !SkipBlocks(gif, block))
      Damaged(r.path, FrameName(r) + L": " + ErrorText(r, gif->Error));
    Note(r, L"GIF: a frame of " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                L" pixels left out");
    return;
  }
  const ColorMapObject* table = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!table)
    Damaged(r.path, FrameName(r) + L" has no colour table, neither its own nor the file's");
  if (desc.ColorMap)
    r.grey = r.grey && IsGreyTable(desc.ColorMap);
  else if (!r.globalChecked) {
    r.grey = r.grey && IsGreyTable(gif->SColorMap);
    r.globalChecked = true;
  }

  const bool alpha = control.transparent >= 0;
  size_t pixels = 0, bytes = 0;
  if (!CheckedMultiply(static_cast<uint32_t>(width), static_cast<uint32_t>(height), kMaxPixelBytes, &pixels) ||
      !CheckedMultiply(pixels, alpha ? 4 : 3, kMaxPixelBytes, &bytes) ||
      r.pixelBytes + bytes > kMaxPixelBytes)
    Fail(L"unsupported image " + r.path + L": its frames hold more than " +
         std::to_wstring(kMaxPixelBytes >> 20) + L" MiB of pixels together (" + FrameName(r) +
         L" is " + std::to_wstring(width) + L" x " + std::to_wstring(height) + L"); this tool holds at most " +
         std::to_wstring(kMaxPixelBytes >> 20) + L" MiB");
  r.pixelBytes += bytes;

  Image frame;
  frame.kind = ImageKind::Rgb;
  frame.width = width;
  frame.height = height;
  frame.colour.resize(pixels * 3);
  if (alpha) frame.alpha.resize(pixels);
  frame.frame.left = desc.Left;
  frame.frame.top = desc.Top;
  frame.frame.delayMs = control.delayCs * 10;
  static const FrameDisposal disposals[4] = {FrameDisposal::None, FrameDisposal::Keep,
                                             FrameDisposal::Background, FrameDisposal::Previous};
  frame.frame.disposal = disposals[control.disposal];

  std::vector<GifPixelType> indices(static_cast<size_t>(width));
  const std::vector<int> order = RowOrder(height, desc.Interlace);
  const int colours = table->ColorCount;
  for (int y : order) {
    if (DGifGetLine(gif, indices.data(), width) == GIF_ERROR)
      Damaged(r.path, FrameName(r) + L", row " + std::to_wstring(y + 1) + L" of " +
                          std::to_wstring(height) + L": " + ErrorText(r, gif->Error));
    uint8_t* colour = frame.colour.data() + static_cast<size_t>(y) * width * 3;
    uint8_t* a = alpha ? frame.alpha.data() + static_cast<size_t>(y) * width : nullptr;
    for (int x = 0; x < width; ++x) {
      const int index = indices[x];
      const bool clear = index == control.transparent;
      if (index >= colours && !clear)
        Damaged(r.path, FrameName(r) + L", row " + std::to_wstring(y + 1) + L": index " +
                            std::to_wstring(index) + L" is beyond its colour table of " +
                            std::to_wstring(colours) + L" colours");
      if (clear) {
        colour[x * 3] = colour[x * 3 + 1] = colour[x * 3 + 2] = 0;
      } else {
        const GifColorType& c = table->Colors[index];
        colour[x * 3] = c.Blue;
        colour[x * 3 + 1] = c.Green;
        colour[x * 3 + 2] = c.Red;
      }
      if (a) a[x] = clear ? 0 : 255;
    }
  }
  r.frames.push_back(std::move(frame));
}

// The frames' colour planes as grey (their three channels are equal).
void MakeGrey(Image* frame) {
  const size_t pixels = static_cast<size_t>(frame->width) * frame->height;
  std::vector<uint8_t> grey(pixels);
  for (size_t i = 0; i < pixels; ++i) grey[i] = frame->colour[i * 3];
  frame->colour.swap(grey);
  frame->kind = ImageKind::Grey;
}

// One frame put on its canvas: transparent where it does not reach.
Image OnCanvas(Reader& r, Image frame, int canvasWidth, int canvasHeight) {
  const FrameFacts at = frame.frame;
  frame.frame = FrameFacts();
  if (at.left == 0 && at.top == 0 && frame.width == canvasWidth && frame.height == canvasHeight)
    return frame;
  const int channels = ChannelCount(frame.kind);
  const size_t pixels = static_cast<size_t>(canvasWidth) * canvasHeight;  // checked as an image
  const uint64_t bytes = static_cast<uint64_t>(pixels) * (channels + 1);
  if (bytes + r.pixelBytes > kMaxPixelBytes)
    Fail(L"unsupported image " + r.path + L": its frame on its canvas of " + std::to_wstring(canvasWidth) +
         L" x " + std::to_wstring(canvasHeight) + L" pixels is more than this tool holds (" +
         std::to_wstring(kMaxPixelBytes >> 20) + L" MiB)");
  Image canvas;
  canvas.kind = frame.kind;
  canvas.width = canvasWidth;
  canvas.height = canvasHeight;
  canvas.colour.assign(pixels * channels, 0);
  canvas.alpha.assign(pixels, 0);
  const size_t rowBytes = static_cast<size_t>(frame.width) * channels;
  for (int y = 0; y < frame.height; ++y) {
    const size_t to = static_cast<size_t>(at.top + y) * canvasWidth + at.left;
    const size_t from = static_cast<size_t>(y) * frame.width;
    memcpy(&canvas.colour[to * channels], &frame.colour[from * channels], rowBytes);
    if (frame.alpha.empty())
      memset(&canvas.alpha[to], 255, static_cast<size_t>(frame.width));
    else
      memcpy(&canvas.alpha[to], &frame.alpha[from], static_cast<size_t>(frame.width));
  }
  return canvas;
}

Image Decode(GifSource& source, const std::wstring& path, uint64_t sourceBytes) {
  GifDecoder decoder(&source);
  Reader r(source, path, sourceBytes);
  r.gif = decoder.Get();
  if (!r.gif) {
    if (decoder.OpenError() == D_GIF_ERR_NOT_GIF_FILE)
      Fail(L"cannot read " + path + L": not a GIF file");
    Damaged(path, L"its header: " + ErrorText(r, decoder.OpenError()));
  }
  const int screenWidth = r.gif->SWidth, screenHeight = r.gif->SHeight;
  if (screenWidth > 0 && screenHeight > 0)
    CheckImageSize(path, static_cast<uint32_t>(screenWidth), static_cast<uint32_t>(screenHeight), 4);

  for (bool done = false; !done;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(r.gif, &type) == GIF_ERROR) {
      if (!r.frames.empty() && r.gif->Error == D_GIF_ERR_READ_FAILED && source.AtEnd()) {
        WarnAbout(path, L"GIF: the file ends without its trailer after frame " +
                            std::to_wstring(r.frames.size()) + L"; the frames are kept");
        break;
      }
      Damaged(path, L"after " + std::to_wstring(r.frames.size()) + L" frames: " +
                        ErrorText(r, r.gif->Error));
    }
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE: ReadFrame(r); break;
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension(r)) {
          if (!r.frames.empty() && source.AtEnd()) {
            WarnAbout(path, L"GIF: the file ends inside an extension after frame " +
                                std::to_wstring(r.frames.size()) + L"; the frames are kept");
            done = true;
            break;
          }
          Damaged(path, L"an extension after " + std::to_wstring(r.frames.size()) + L" frames: " +
                            ErrorText(r, r.gif->Error));
        }
        break;
      case TERMINATE_RECORD_TYPE: done = true; break;
      default: Damaged(path, L"a record of unknown type");
    }
  }
  if (r.notes > kMostNotes)
    WarnAbout(path, L"GIF: " + std::to_wstring(r.notes - kMostNotes) + L" more notes like these left unsaid");
  if (r.frames.empty()) Damaged(path, L"the file holds no frame");
  if (r.metadataDropped)
    WarnAbout(path, L"GIF: comments or XMP beyond the metadata bound of " +
                        std::to_wstring(MetadataLimitFor(sourceBytes)) + L" bytes left out");

  // The canvas: the logical screen, grown to cover every frame.
  int canvasWidth = screenWidth, canvasHeight = screenHeight;
  for (const Image& f : r.frames) {
    canvasWidth = std::max(canvasWidth, f.frame.left + f.width);
    canvasHeight = std::max(canvasHeight, f.frame.top + f.height);
  }
  if (canvasWidth != screenWidth || canvasHeight != screenHeight) {
    WarnAbout(path, L"GIF: its logical screen of " + std::to_wstring(screenWidth) + L" x " +
                        std::to_wstring(screenHeight) + L" pixels does not cover every frame; the canvas is " +
                        std::to_wstring(canvasWidth) + L" x " + std::to_wstring(canvasHeight));
    CheckImageSize(path, static_cast<uint32_t>(canvasWidth), static_cast<uint32_t>(canvasHeight), 4);
  }
  if (r.grey)
    for (Image& f : r.frames) MakeGrey(&f);

  Image image;
  if (r.frames.size() == 1) {
    image = OnCanvas(r, std::move(r.frames[0]), canvasWidth, canvasHeight);
  } else {
    image = std::move(r.frames[0]);
    image.animation.canvasWidth = canvasWidth;
    image.animation.canvasHeight = canvasHeight;
    image.animation.loopGiven = r.loopGiven;
    image.animation.loopCount = r.loopCount;
    image.pages.reserve(r.frames.size() - 1);
    for (size_t i = 1; i < r.frames.size(); ++i) image.pages.push_back(std::move(r.frames[i]));
  }
  image.metadata.texts.swap(r.comments);
  image.metadata.xmp.swap(r.xmp);
  image.metadata.sourceBytes = sourceBytes;
  return image;
}

}  // namespace

bool IsGifStart(const std::string& start) {
  return start.compare(0, 6, "GIF87a") == 0 || start.compare(0, 6, "GIF89a") == 0;
}

Image ReadGif(const std::wstring& path) {
  InputFile file(path);
  const uint64_t size = file.Size();
  GifSource source(file.Get());
  return Decode(source, path, size);
}

Image ReadGifBytes(const uint8_t* data, size_t size, const std::wstring& path) {
  GifSource source(data, size);
  return Decode(source, path, size);
}
