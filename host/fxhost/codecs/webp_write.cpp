// host/fxhost/codecs/webp_write.cpp
// libwebp encodes into memory, a still picture through its encoder and an animation
// through its animation encoder; its mux library then adds the metadata chunks (ICCP,
// EXIF and "XMP ", and the extended header they need), and the whole file goes to the
// sink in one write. WebP has no place for IPTC records.
#include "host/fxhost/codecs/webp_write.h"

#include <vector>

#include <webp/encode.h>
#include <webp/mux.h>

#include "host/fxhost/codecbase/bounded_metadata.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/animation.h"
#include "host/fxhost/image/exif.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// libwebp's picture and the memory it encodes into, released with their owner.
struct Encoding {
  WebPPicture picture;
  WebPMemoryWriter written;
  Encoding() {
    WebPPictureInit(&picture);
    WebPMemoryWriterInit(&written);
  }
  ~Encoding() {
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&written);
  }
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;
};

// A mux and the file it assembles, released with their owner.
struct Muxing {
  WebPMux* mux = nullptr;
  WebPData file;
  Muxing() { WebPDataInit(&file); }
  ~Muxing() {
    WebPMuxDelete(mux);
    WebPDataClear(&file);
  }
  Muxing(const Muxing&) = delete;
  Muxing& operator=(const Muxing&) = delete;
};

std::wstring EncodeError(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return L"out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION: return L"a size WebP cannot hold";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return L"the file would pass WebP's 4 GiB";
    default: return L"libwebp's error " + std::to_wstring(static_cast<int>(error));
  }
}

void CheckWebpSize(const std::wstring& path, int width, int height) {
  if (width > kWebpMaxSide || height > kWebpMaxSide)
    Fail(L"cannot write " + path + L": WebP holds at most " + std::to_wstring(kWebpMaxSide) + L" x " +
         std::to_wstring(kWebpMaxSide) + L" pixels, and the image is " + std::to_wstring(width) + L" x " +
         std::to_wstring(height));
}

WebPConfig ConfigFor(const std::wstring& path, bool lossless, int quality) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) Fail(L"cannot write " + path + L": libwebp does not match its headers");
  config.lossless = lossless ? 1 : 0;
  config.quality = lossless ? 75 : static_cast<float>(quality);  // lossless: the effort
  config.exact = 1;  // colour under transparent pixels kept
  return config;
}

// A frame's pixels as libwebp imports them: blue, green, red, alpha (grey as three
// equal channels, no alpha plane as opaque).
std::vector<uint8_t> BgraOf(const Image& frame) {
  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  const bool grey = frame.kind == ImageKind::Grey;
  std::vector<uint8_t> bgra(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = &bgra[i * 4];
    if (grey) {
      p[0] = p[1] = p[2] = frame.colour[i];
    } else {
      p[0] = frame.colour[i * 3];
      p[1] = frame.colour[i * 3 + 1];
      p[2] = frame.colour[i * 3 + 2];
    }
    p[3] = frame.alpha.empty() ? 255 : frame.alpha[i];
  }
  return bgra;
}

// libwebp's animation encoder and the file it assembles, released with their owner.
struct AnimationEncoding {
  WebPAnimEncoder* encoder;
  WebPData file;
  AnimationEncoding(int width, int height, const WebPAnimEncoderOptions& options)
      : encoder(WebPAnimEncoderNew(width, height, &options)) {
    WebPDataInit(&file);
  }
  ~AnimationEncoding() {
    WebPAnimEncoderDelete(encoder);
    WebPDataClear(&file);
  }
  AnimationEncoding(const AnimationEncoding&) = delete;
  AnimationEncoding& operator=(const AnimationEncoding&) = delete;
};

// The encoded file with the metadata chunks its mux library adds (and the extended
// header they need), to the sink in one write.
void WriteWithChunks(ByteSink& sink, const std::wstring& path, WebPData file, const ImageMetadata& m) {
  const std::vector<uint8_t> exif = !m.exif.empty() ? m.exif
                                    : m.orientation ? ExifWithOrientation(m.orientation) : std::vector<uint8_t>();
  Muxing mux;
  if (!m.icc.empty() || !exif.empty() || !m.xmp.empty()) {
    const WebPData encoded = file;
    const WebPData icc = {m.icc.data(), m.icc.size()}, exifData = {exif.data(), exif.size()},
                   xmp = {m.xmp.data(), m.xmp.size()};
    mux.mux = WebPMuxCreate(&encoded, 0);
    bool ok = mux.mux != nullptr;
    ok = ok && (m.icc.empty() || WebPMuxSetChunk(mux.mux, "ICCP", &icc, 0) == WEBP_MUX_OK);
    ok = ok && (exif.empty() || WebPMuxSetChunk(mux.mux, "EXIF", &exifData, 0) == WEBP_MUX_OK);
    ok = ok && (m.xmp.empty() || WebPMuxSetChunk(mux.mux, "XMP ", &xmp, 0) == WEBP_MUX_OK);
    ok = ok && WebPMuxAssemble(mux.mux, &mux.file) == WEBP_MUX_OK;
    if (!ok) Fail(L"cannot write " + path + L": libwebp's mux library cannot add the metadata chunks");
    file = mux.file;
  }
  if (!sink.Write(file.bytes, file.size) || !sink.Flush())
    Fail(L"cannot write the output " + path + L": " + sink.FailureText());
}

}  // namespace

void WriteWebp(ByteSink& sink, const std::wstring& path, const Image& image, const ImageMetadata& metadata,
               bool lossless, int quality) {
  CheckWebpSize(path, image.width, image.height);
  // Within the bound, before any libwebp call.
  const ImageMetadata m = BoundedMetadata(path, {&metadata}, ExifLayout::Block)[0];
  const WebPConfig config = ConfigFor(path, lossless, quality);

  // The pixels as libwebp imports them: blue, green, red (and alpha).
  const bool grey = image.kind == ImageKind::Grey;
  const bool alpha = !image.alpha.empty();
  const size_t w = static_cast<size_t>(image.width), pixels = w * static_cast<size_t>(image.height);
  const int step = alpha ? 4 : 3;
  std::vector<uint8_t> bgr;
  const std::vector<uint8_t>* colour = &image.colour;
  if (grey) {
    bgr.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) bgr[i * 3] = bgr[i * 3 + 1] = bgr[i * 3 + 2] = image.colour[i];
    colour = &bgr;
  }
  std::vector<uint8_t> bgra;
  if (alpha) {
    bgra.resize(pixels * 4);
    JoinAlphaRow(colour->data(), image.alpha.data(), 3, pixels, bgra.data());
  }
  const uint8_t* rows = alpha ? bgra.data() : colour->data();

  Encoding e;
  e.picture.width = image.width;
  e.picture.height = image.height;
  e.picture.use_argb = lossless ? 1 : 0;
  e.picture.writer = WebPMemoryWrite;
  e.picture.custom_ptr = &e.written;
  const int stride = image.width * step;
  int imported = alpha ? WebPPictureImportBGRA(&e.picture, rows, stride) : WebPPictureImportBGR(&e.picture, rows, stride);
  if (!imported || !WebPEncode(&config, &e.picture))
    Fail(L"cannot write " + path + L": libwebp fails (" + EncodeError(e.picture.error_code) + L")");

  const WebPData file = {e.written.mem, e.written.size};
  WriteWithChunks(sink, path, file, m);
}

void WriteWebpAnimation(ByteSink& sink, const std::wstring& path, const Image& first,
                        const ImageMetadata& metadata, bool lossless, int quality) {
  CheckWebpSize(path, first.animation.canvasWidth, first.animation.canvasHeight);
  const ImageMetadata m = BoundedMetadata(path, {&metadata}, ExifLayout::Block)[0];
  WebPConfig config = ConfigFor(path, lossless, quality);
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options))
    Fail(L"cannot write " + path + L": libwebp does not match its headers");
  // The image counts repeats after the first play; WebP counts plays (0: forever), at
  // most 65535.
  const int repeats = first.animation.loopCount;
  options.anim_params.loop_count = !first.animation.loopGiven ? 1
                                   : repeats == 0 ? 0
                                   : repeats < 0xFFFF ? repeats + 1 : 0xFFFF;
  const int width = first.animation.canvasWidth, height = first.animation.canvasHeight;
  AnimationEncoding e(width, height, options);
  if (!e.encoder) Fail(L"cannot write " + path + L": libwebp fails (out of memory)");
  // The frames as they show, each the whole canvas at the time it starts.
  FrameComposer composer(first);
  int timestamp = 0;
  const size_t count = first.pages.size() + 1;
  for (size_t i = 0; i < count; ++i) {
    const Image& canvas = composer.Draw(i == 0 ? first : first.pages[i - 1]);
    Encoding frame;
    frame.picture.width = width;
    frame.picture.height = height;
    frame.picture.use_argb = 1;
    std::vector<uint8_t> bgra = BgraOf(canvas);
    if (!WebPPictureImportBGRA(&frame.picture, bgra.data(), width * 4) ||
        !WebPAnimEncoderAdd(e.encoder, &frame.picture, timestamp, &config))
      Fail(L"cannot write " + path + L": libwebp fails on frame " + std::to_wstring(i + 1) + L" (" +
           Widen(WebPAnimEncoderGetError(e.encoder)) + L")");
    // Times in milliseconds within WebP's range; past it the frames keep their order.
    const long long next = static_cast<long long>(timestamp) + canvas.frame.delayMs;
    timestamp = static_cast<int>(next < 0x7FFFFFFF ? next : 0x7FFFFFFF);
  }
  if (!WebPAnimEncoderAdd(e.encoder, nullptr, timestamp, nullptr) ||
      !WebPAnimEncoderAssemble(e.encoder, &e.file))
    Fail(L"cannot write " + path + L": libwebp fails (" + Widen(WebPAnimEncoderGetError(e.encoder)) + L")");
  WriteWithChunks(sink, path, e.file, m);
}
