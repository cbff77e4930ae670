// host/fxhost/codecs/webp_read.cpp
// libwebp decodes straight into the host's blue, green, red order (with alpha last,
// split off afterwards); the ICC profile, Exif block and XMP packet come from their
// chunks. The file is held whole, as libwebp wants it; its size is
// bounded before it is read, and the image size before any plane is allocated.
#include "host/fxhost/codecs/webp_read.h"

#include <cstring>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/animation.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/metadata_bound.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// More than any WebP of an image the tool can hold (at most 384 MiB of pixels, and
// lossless data does not grow far beyond its pixels) with its metadata.
const uint64_t kMaxFileBytes = 512u << 20;

// The demuxer, released with its owner.
class Demuxer {
 public:
  explicit Demuxer(const WebPData& data) : demux_(WebPDemuxPartial(&data, &state_)) {}
  ~Demuxer() { WebPDemuxDelete(demux_); }
  Demuxer(const Demuxer&) = delete;
  Demuxer& operator=(const Demuxer&) = delete;
  WebPDemuxer* Get() const { return demux_; }
  // Whether every chunk the file announces is there.
  bool Whole() const { return state_ == WEBP_DEMUX_DONE; }

  // The first chunk of a four-character id, empty when there is none, or when it holds
  // more than most bytes (its size then in *passed).
  std::vector<uint8_t> Chunk(const char* id, uint64_t most = UINT64_MAX, size_t* passed = nullptr) const {
    std::vector<uint8_t> bytes;
    WebPChunkIterator chunk;
    const bool found = WebPDemuxGetChunk(demux_, id, 1, &chunk) != 0;
    if (found && chunk.chunk.size > most) {
      if (passed) *passed = chunk.chunk.size;
    } else if (found) {
      bytes.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    }
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
  }

 private:
  WebPDemuxState state_ = WEBP_DEMUX_PARSE_ERROR;
  WebPDemuxer* demux_;
};

// The animation decoder, released with its owner.
class AnimationDecoder {
 public:
  explicit AnimationDecoder(const WebPData& data) {
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    decoder_ = WebPAnimDecoderNew(&data, &options);
  }
  ~AnimationDecoder() { WebPAnimDecoderDelete(decoder_); }
  AnimationDecoder(const AnimationDecoder&) = delete;
  AnimationDecoder& operator=(const AnimationDecoder&) = delete;
  WebPAnimDecoder* Get() const { return decoder_; }

 private:
  WebPAnimDecoder* decoder_ = nullptr;
};

std::wstring StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_NOT_ENOUGH_DATA: return L"the file is cut short";
    case VP8_STATUS_BITSTREAM_ERROR: return L"its compressed data is damaged";
    case VP8_STATUS_OUT_OF_MEMORY: return L"out of memory";
    case VP8_STATUS_INVALID_PARAM: return L"an invalid parameter";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return L"a feature libwebp does not support";
    default: return L"libwebp's status " + std::to_wstring(static_cast<int>(status));
  }
}

[[noreturn]] void Damaged(const std::wstring& path, const std::wstring& why) {
  Fail(L"cannot read " + path + L": damaged WebP data (" + why + L")");
}

// A canvas of libwebp's (blue, green, red, alpha) as a frame: the alpha plane only when
// some pixel is not opaque.
void TakeCanvas(const uint8_t* bgra, size_t pixels, Image* frame) {
  frame->colour.resize(pixels * 3);
  frame->alpha.resize(pixels);
  SplitAlphaRow(bgra, 3, pixels, frame->colour.data(), frame->alpha.data());
  bool opaque = true;
  for (uint8_t a : frame->alpha) opaque = opaque && a == 255;
  if (opaque) frame->alpha = std::vector<uint8_t>();
}

// Every frame of an animation as libwebp composes it, each the whole canvas, which is
// cleared before the next is drawn over it (the next canvas holds all that shows).
void ReadFrames(const WebPData& whole, uint32_t frames, const std::wstring& path, Image* first) {
  AnimationDecoder decoder(whole);
  WebPAnimInfo info;
  if (!decoder.Get() || !WebPAnimDecoderGetInfo(decoder.Get(), &info))
    Damaged(path, L"its animation does not decode");
  const size_t pixels = static_cast<size_t>(first->width) * static_cast<size_t>(first->height);
  // Colour and alpha of every frame are held together.
  CheckPixelTotal(path, static_cast<unsigned long long>(pixels) * 4 * frames);
  first->animation.canvasWidth = first->width;
  first->animation.canvasHeight = first->height;
  // WebP counts plays (0: forever); the image counts repeats after the first.
  first->animation.loopGiven = info.loop_count != 1;
  first->animation.loopCount = info.loop_count > 1 ? static_cast<int>(info.loop_count) - 1 : 0;
  first->pages.reserve(frames - 1);
  int before = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.Get(), &canvas, &timestamp))
      Damaged(path, L"frame " + std::to_wstring(i + 1) + L" does not decode");
    Image* frame = first;
    if (i > 0) {
      first->pages.emplace_back();
      frame = &first->pages.back();
      frame->kind = first->kind;
      frame->width = first->width;
      frame->height = first->height;
    }
    TakeCanvas(canvas, pixels, frame);
    frame->frame.delayMs = timestamp > before ? timestamp - before : 0;
    frame->frame.disposal = FrameDisposal::Background;
    before = timestamp;
  }
}

Image Decode(const uint8_t* data, size_t size, const std::wstring& path) {
  WebPBitstreamFeatures features;
  VP8StatusCode status = WebPGetFeatures(data, size, &features);
  if (status != VP8_STATUS_OK) Damaged(path, StatusText(status));
  const bool alpha = features.has_alpha != 0;
  const WebPData whole = {data, size};
  Demuxer demux(whole);
  if (!demux.Get()) Damaged(path, L"its chunks do not fit together");
  if (!demux.Whole()) Damaged(path, L"the file is cut short");
  const uint32_t width = WebPDemuxGetI(demux.Get(), WEBP_FF_CANVAS_WIDTH);
  const uint32_t height = WebPDemuxGetI(demux.Get(), WEBP_FF_CANVAS_HEIGHT);
  CheckImageSize(path, width, height, alpha ? 4 : 3);
  const uint32_t frames = WebPDemuxGetI(demux.Get(), WEBP_FF_FRAME_COUNT);
  if (frames > kMaxFrames)
    Fail(L"unsupported image " + path + L": an animated WebP of " + std::to_wstring(frames) +
         L" frames; this tool reads at most " + std::to_wstring(kMaxFrames));

  Image image;
  image.kind = ImageKind::Rgb;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> bgra;
  if (features.has_animation && frames > 1) {
    ReadFrames(whole, frames, path, &image);
  } else if (features.has_animation) {
    // One frame on its canvas, composed by libwebp.
    AnimationDecoder decoder(whole);
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!decoder.Get() || !WebPAnimDecoderGetNext(decoder.Get(), &canvas, &timestamp))
      Damaged(path, L"its animation frame does not decode");
    // Alpha as the canvas shows it: a frame smaller than the canvas leaves the rest
    // transparent whatever the file's alpha flag says.
    TakeCanvas(canvas, pixels, &image);
  } else {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) Fail(L"cannot read " + path + L": libwebp does not match its headers");
    const int step = alpha ? 4 : 3;
    std::vector<uint8_t>& out = alpha ? bgra : image.colour;
    out.resize(pixels * step);
    config.output.colorspace = alpha ? MODE_BGRA : MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = out.data();
    config.output.u.RGBA.stride = static_cast<int>(width) * step;
    config.output.u.RGBA.size = out.size();
    status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) Damaged(path, StatusText(status));
  }
  if (!bgra.empty()) {
    image.colour.resize(pixels * 3);
    image.alpha.resize(pixels);
    SplitAlphaRow(bgra.data(), 3, pixels, image.colour.data(), image.alpha.data());
    if (!alpha) image.alpha = std::vector<uint8_t>();
  }

  ImageMetadata& m = image.metadata;
  m.sourceBytes = size;
  // Each chunk is copied out only within the metadata bound: the file may hold far more.
  const uint64_t most = MetadataLimitFor(size);
  auto take = [&](const char* id, const wchar_t* what) {
    size_t passed = 0;
    std::vector<uint8_t> bytes = demux.Chunk(id, most, &passed);
    if (passed)
      WarnAbout(path, MetadataBoundNote(std::wstring(what) + L" (" + std::to_wstring(passed) + L" bytes)", m));
    return bytes;
  };
  m.icc = take("ICCP", L"the ICC profile");
  m.exif = take("EXIF", L"the Exif data");
  // Some writers keep the JPEG marker's "Exif\0\0" in front of the block.
  static const uint8_t kExifPrefix[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (m.exif.size() >= 6 && memcmp(m.exif.data(), kExifPrefix, 6) == 0) m.exif.erase(m.exif.begin(), m.exif.begin() + 6);
  m.orientation = ExifOrientation(m.exif);
  m.xmp = take("XMP ", L"the XMP packet");
  return image;
}

}  // namespace

bool IsWebpStart(const std::string& start) {
  return start.size() >= 12 && start.compare(0, 4, "RIFF") == 0 && start.compare(8, 4, "WEBP") == 0;
}

Image ReadWebp(const std::wstring& path) {
  InputFile file(path);
  const uint64_t size = file.Size();
  if (size > kMaxFileBytes)
    Fail(L"unsupported image " + path + L": a WebP file of " + std::to_wstring(size >> 20) +
         L" MiB; this tool reads at most " + std::to_wstring(kMaxFileBytes >> 20) + L" MiB");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (fread(bytes.data(), 1, bytes.size(), file.Get()) != bytes.size())
    Fail(L"cannot read " + path + L": the file could not be read whole");
  return Decode(bytes.data(), bytes.size(), path);
}

Image ReadWebpBytes(const uint8_t* data, size_t size, const std::wstring& path) { return Decode(data, size, path); }
