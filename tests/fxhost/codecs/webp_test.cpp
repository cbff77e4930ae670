// tests/fxhost/codecs/webp_test.cpp
// WebP input and output against libwebp itself: files encoded here (lossy and
// lossless, with and without alpha) read by fxhost give libwebp's own decode; a
// lossless output at 256 levels is the input exactly; the output is lossless or lossy
// as the levels and options ask; the ICC profile and Exif block travel in WebP's
// chunks both ways; damage is refused with a message (animations:
// webp_animation_test.cpp).
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <png.h>

#include <cstring>

namespace {

// RGBA samples of w x h, alpha varying when alpha (else opaque).
std::vector<uint8_t> Rgba(int w, int h, bool alpha) {
  std::vector<uint8_t> s;
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    for (int c = 0; c < 4; ++c)
      s.push_back(c == 3 && !alpha ? 255 : static_cast<uint8_t>(Pattern(i, c, 8) * 37 + c * 11));
  return s;
}

std::string Owned(uint8_t* bytes, size_t size) {
  std::string s(reinterpret_cast<const char*>(bytes), size);
  WebPFree(bytes);
  return s;
}

// A still WebP through libwebp's simple interface.
std::string EncodeWebp(const std::vector<uint8_t>& rgba, int w, int h, bool lossless) {
  uint8_t* out = nullptr;
  size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out)
                         : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 80, &out);
  EXPECT_GT(size, 0u);
  return Owned(out, size);
}

// libwebp's own decode: RGB, or RGBA when the file has alpha.
Expected Decoded(const std::string& file, int* w, int* h) {
  const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
  WebPBitstreamFeatures f;
  EXPECT_EQ(WebPGetFeatures(data, file.size(), &f), VP8_STATUS_OK);
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.alpha = f.has_alpha != 0;
  e.samples = e.alpha ? 4 : 3;
  uint8_t* pixels = e.alpha ? WebPDecodeRGBA(data, file.size(), w, h) : WebPDecodeRGB(data, file.size(), w, h);
  EXPECT_NE(pixels, nullptr);
  if (pixels) e.data.assign(pixels, pixels + static_cast<size_t>(*w) * *h * e.samples);
  WebPFree(pixels);
  return e;
}

// 1 lossy, 2 lossless, 0 not a still WebP.
int FormatOf(const std::string& file) {
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &f) != VP8_STATUS_OK) return 0;
  return f.format;
}

// The file with ICC and Exif chunks added through libwebp's mux library.
std::string WithChunks(const std::string& file, const std::vector<uint8_t>& icc, const std::vector<uint8_t>& exif) {
  WebPData in = {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
  WebPMux* mux = WebPMuxCreate(&in, 1);
  WebPData i = {icc.data(), icc.size()}, e = {exif.data(), exif.size()};
  EXPECT_EQ(WebPMuxSetChunk(mux, "ICCP", &i, 1), WEBP_MUX_OK);
  EXPECT_EQ(WebPMuxSetChunk(mux, "EXIF", &e, 1), WEBP_MUX_OK);
  WebPData out;
  WebPDataInit(&out);
  EXPECT_EQ(WebPMuxAssemble(mux, &out), WEBP_MUX_OK);
  WebPMuxDelete(mux);
  std::string s(reinterpret_cast<const char*>(out.bytes), out.size);
  WebPDataClear(&out);
  return s;
}

// A chunk of a file as libwebp's demuxer finds it; empty when there is none.
std::vector<uint8_t> ChunkOf(const std::string& file, const char* id) {
  WebPData data = {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  std::vector<uint8_t> bytes;
  WebPChunkIterator it;
  if (demux && WebPDemuxGetChunk(demux, id, 1, &it)) bytes.assign(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
  if (demux) WebPDemuxReleaseChunkIterator(&it);
  WebPDemuxDelete(demux);
  return bytes;
}

struct InputCase {
  std::string name;
  bool lossless, alpha;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class WebpInput : public Codecs, public ::testing::WithParamInterface<InputCase> {};

TEST_P(WebpInput, GivesLibwebpsOwnDecode) {
  const InputCase& c = GetParam();
  const int w = 13, h = 7;
  const std::string file = EncodeWebp(Rgba(w, h, c.alpha), w, h, c.lossless);
  WriteBytes(Path(L"in.webp"), file);
  int dw = 0, dh = 0;
  const Expected want = Decoded(file, &dw, &dh);
  ASSERT_EQ(want.alpha, c.alpha);
  ProcessResult run = Posterize(L"in.webp", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", w, h, want);
}

INSTANTIATE_TEST_SUITE_P(Files, WebpInput,
                         ::testing::Values(InputCase{"lossless_rgb", true, false},
                                           InputCase{"lossless_rgba", true, true},
                                           InputCase{"lossy_rgb", false, false},
                                           InputCase{"lossy_rgba", false, true}),
                         CaseName<InputCase>);

// At 256 levels a WebP output is lossless and holds exactly the input's samples, the
// colour of fully transparent pixels too; grey becomes three equal channels.
TEST_F(Codecs, WebpOutputAt256LevelsIsTheInputExactly) {
  const int w = 9, h = 5;
  PngPicture rgba;
  rgba.width = w;
  rgba.height = h;
  rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.rows = Rgba(w, h, true);
  rgba.rows[3] = 0;  // transparent, with colour under it
  WritePngFile(Path(L"rgba.png"), rgba);
  PngPicture grey = rgba;
  grey.colourType = PNG_COLOR_TYPE_GRAY;
  grey.rows.resize(static_cast<size_t>(w) * h);
  WritePngFile(Path(L"grey.png"), grey);
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_EQ(Posterize(L"rgba.png", L"rgba.webp").exitCode, 0u);
  const std::string out = ReadBytes(Path(L"rgba.webp"));
  EXPECT_EQ(FormatOf(out), 2);
  int dw = 0, dh = 0;
  EXPECT_EQ(Decoded(out, &dw, &dh).data, rgba.rows);

  ASSERT_EQ(Posterize(L"grey.png", L"grey.webp").exitCode, 0u);
  const std::string greyOut = ReadBytes(Path(L"grey.webp"));
  std::vector<uint8_t> tripled;
  for (uint8_t v : grey.rows) tripled.insert(tripled.end(), {v, v, v});
  EXPECT_EQ(Decoded(greyOut, &dw, &dh).data, tripled);
  // Read back by fxhost as well.
  ASSERT_EQ(Posterize(L"rgba.webp", L"back.tif").exitCode, 0u);
  Expected e;
  e.photometric = PHOTOMETRIC_RGB;
  e.samples = 4;
  e.alpha = true;
  e.data = rgba.rows;
  ExpectWritten(L"back.tif", w, h, e);
}

// Lossless or lossy as the levels and the options ask; lossy output at the quality
// asked (a lower quality, a smaller file), lossless output the posterized pixels.
TEST_F(Codecs, WebpOutputIsLosslessOrLossyAsAsked) {
  const int w = 64, h = 48;
  PngPicture in;
  in.width = w;
  in.height = h;
  in.colourType = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      in.rows.insert(in.rows.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5),
                                     static_cast<uint8_t>((x * y) % 256)});
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  struct Choice {
    std::vector<std::wstring> options;
    int format;
  };
  const Choice choices[] = {{{L"--levels", L"4"}, 2},
                            {{L"--levels", L"8"}, 2},
                            {{L"--levels", L"16"}, 1},
                            {{L"--levels", L"4", L"--quality", L"90"}, 1},
                            {{L"--levels", L"16", L"--lossless"}, 2},
                            {{L"--red", L"4", L"--green", L"4", L"--blue", L"9"}, 1},
                            {{L"--parms", L"1 256 256 256 8"}, 2}};
  // A plain TIFF input goes through in bands rather than whole: the same choices.
  ASSERT_EQ(Posterize(L"in.png", L"in.tif", {L"--levels", L"256"}).exitCode, 0u);
  int serial = 0;
  for (const wchar_t* input : {L"in.png", L"in.tif"})
    for (const Choice& c : choices) {
      const std::wstring name = L"out" + std::to_wstring(++serial);
      ASSERT_EQ(Posterize(input, name + L".webp", c.options).exitCode, 0u);
      const std::string out = ReadBytes(Path(name + L".webp"));
      EXPECT_EQ(FormatOf(out), c.format) << "choice " << serial;
      if (c.format != 2) continue;
      // Lossless: the same pixels as a TIFF of the same run.
      ASSERT_EQ(Posterize(input, name + L".tif", c.options).exitCode, 0u);
      int dw = 0, dh = 0;
      ExpectWritten(name + L".tif", w, h, Decoded(out, &dw, &dh));
    }
  ASSERT_EQ(Posterize(L"in.png", L"q20.webp", {L"--levels", L"16", L"--quality", L"20"}).exitCode, 0u);
  ASSERT_EQ(Posterize(L"in.png", L"q95.webp", {L"--levels", L"16", L"--quality", L"95"}).exitCode, 0u);
  EXPECT_LT(ReadBytes(Path(L"q20.webp")).size(), ReadBytes(Path(L"q95.webp")).size());
}

// The ICC profile and the Exif block come in from WebP's chunks and go out into them,
// from another type too; --strip leaves them out.
TEST_F(Codecs, WebpCarriesTheProfileAndExif) {
  const int w = 6, h = 4;
  const std::vector<uint8_t> icc = IccProfile("RGB ", 600);
  const std::vector<uint8_t> exif = ExifBlock(6, "webp test", "2026:12:24 10:00:00");
  WriteBytes(Path(L"in.webp"), WithChunks(EncodeWebp(Rgba(w, h, false), w, h, true), icc, exif));
  PngPicture png;
  png.width = w;
  png.height = h;
  png.colourType = PNG_COLOR_TYPE_RGB;
  png.rows.assign(static_cast<size_t>(w) * h * 3, 90);
  png.metadata.icc = icc;
  png.metadata.exif = exif;
  WritePngFile(Path(L"in.png"), png);
  ASSERT_FALSE(HasFatalFailure());

  for (const wchar_t* input : {L"in.webp", L"in.png"}) {
    ASSERT_EQ(Posterize(input, L"out.webp").exitCode, 0u);
    const std::string out = ReadBytes(Path(L"out.webp"));
    EXPECT_EQ(ChunkOf(out, "ICCP"), icc);
    EXPECT_EQ(ChunkOf(out, "EXIF"), exif);
    DeleteFileW(Path(L"out.webp").c_str());
  }
  // Into a PNG the profile and the Exif block (with its orientation) go as PNG keeps them.
  ASSERT_EQ(Posterize(L"in.webp", L"out.png").exitCode, 0u);
  PngPicture back;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &back));
  EXPECT_EQ(back.metadata.icc, icc);
  EXPECT_EQ(ExifOrientationOf(back.metadata.exif), 6);
  EXPECT_EQ(ExifDateOf(back.metadata.exif), "2026:12:24 10:00:00");

  ASSERT_EQ(Posterize(L"in.webp", L"stripped.webp", {L"--levels", L"256", L"--strip"}).exitCode, 0u);
  const std::string stripped = ReadBytes(Path(L"stripped.webp"));
  EXPECT_TRUE(ChunkOf(stripped, "ICCP").empty());
  EXPECT_TRUE(ChunkOf(stripped, "EXIF").empty());
}

// A profile beyond the metadata bound (16 MiB at most) is left out with a warning,
// the image written without it.
TEST_F(Codecs, WebpChunkBeyondTheBoundIsLeftOut) {
  const int w = 8, h = 4;
  const std::vector<uint8_t> icc = IccProfile("RGB ", (16u << 20) + 4096);
  WriteBytes(Path(L"in.webp"), WithChunks(EncodeWebp(Rgba(w, h, false), w, h, true), icc, ExifBlock(1, "x", "2027:01:03 12:00:00")));
  ProcessResult run = Posterize(L"in.webp", L"out.png");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find("the ICC profile (" + std::to_string(icc.size()) + " bytes) left out"), std::string::npos)
      << run.err;
  PngPicture back;
  ASSERT_TRUE(ReadPngFile(Path(L"out.png"), &back));
  EXPECT_TRUE(back.metadata.icc.empty());
  EXPECT_EQ(ExifDateOf(back.metadata.exif), "2027:01:03 12:00:00");
}

// An animation of two frames, through libwebp's animation encoder.
std::string TwoFrames(int w, int h) {
  return EncodeWebpAnimation({Rgba(w, h, false), Rgba(w, h, true)}, w, h, {0, 100, 200}, 0, true);
}

// An animation of one frame, put together through libwebp's mux library, is read as
// libwebp's animation decoder composes it on its canvas (a frame that covered the
// whole canvas would be made a still image by the mux library).
TEST_F(Codecs, WebpAnimationOfOneFrameIsRead) {
  // An opaque frame too: the file then has no alpha flag, yet the canvas around the
  // frame shows nothing.
  for (bool alpha : {true, false}) {
    SCOPED_TRACE(alpha ? "with alpha" : "opaque frame");
    const int w = 10, h = 6;
    const std::string still = EncodeWebp(Rgba(w, h, alpha), w, h, true);
    WebPMux* mux = WebPMuxNew();
    WebPMuxFrameInfo frame;
    memset(&frame, 0, sizeof frame);
    frame.bitstream = {reinterpret_cast<const uint8_t*>(still.data()), still.size()};
    frame.id = WEBP_CHUNK_ANMF;
    frame.x_offset = 2;
    frame.y_offset = 4;
    frame.duration = 100;
    frame.dispose_method = WEBP_MUX_DISPOSE_NONE;
    frame.blend_method = WEBP_MUX_NO_BLEND;
    ASSERT_EQ(WebPMuxPushFrame(mux, &frame, 1), WEBP_MUX_OK);
    WebPMuxAnimParams params = {0, 0};
    ASSERT_EQ(WebPMuxSetAnimationParams(mux, &params), WEBP_MUX_OK);
    const int cw = w + 6, ch = h + 4;
    ASSERT_EQ(WebPMuxSetCanvasSize(mux, cw, ch), WEBP_MUX_OK);
    WebPData out;
    WebPDataInit(&out);
    ASSERT_EQ(WebPMuxAssemble(mux, &out), WEBP_MUX_OK);
    WebPMuxDelete(mux);
    const std::string file(reinterpret_cast<const char*>(out.bytes), out.size);
    WebPDataClear(&out);
    WriteBytes(Path(L"anim.webp"), file);

    WebPBitstreamFeatures f;
    ASSERT_EQ(WebPGetFeatures(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &f), VP8_STATUS_OK);
    ASSERT_TRUE(f.has_animation);
    WebPAnimDecoderOptions options;
    ASSERT_TRUE(WebPAnimDecoderOptionsInit(&options));
    options.color_mode = MODE_RGBA;
    WebPData data = {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
    WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(dec, nullptr);
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    ASSERT_TRUE(WebPAnimDecoderGetNext(dec, &canvas, &timestamp));
    Expected e;
    e.photometric = PHOTOMETRIC_RGB;
    e.samples = 4;
    e.alpha = true;
    e.data.assign(canvas, canvas + cw * ch * 4);
    WebPAnimDecoderDelete(dec);

    ProcessResult run = Posterize(L"anim.webp", L"out.tif", {L"--levels", L"256", L"--overwrite"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    ExpectWritten(L"out.tif", cw, ch, e);
  }
}

TEST_F(Codecs, WebpRefusesDamageAndSizesItCannotHold) {
  const int w = 16, h = 8;
  const std::string lossy = EncodeWebp(Rgba(w, h, false), w, h, false);
  const std::string lossless = EncodeWebp(Rgba(w, h, true), w, h, true);
  std::string garbled = lossless;
  for (size_t i = 30; i < garbled.size(); ++i) garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
  struct Refusal {
    const wchar_t* name;
    std::string file;
    const char* message;
  };
  const Refusal refusals[] = {{L"cut.webp", lossy.substr(0, lossy.size() - 20), "cut short"},
                              {L"cut_header.webp", lossless.substr(0, 24), "damaged WebP data"},
                              {L"garbled.webp", garbled, "damaged WebP data"},
                              {L"cut_animation.webp", TwoFrames(w, h).substr(0, TwoFrames(w, h).size() - 10),
                               "damaged WebP data"}};
  for (const Refusal& r : refusals) {
    WriteBytes(Path(r.name), r.file);
    ProcessResult run = Posterize(r.name, L"out.png");
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(std::string(r.name, r.name + wcslen(r.name))), std::string::npos) << run.err;
  }
  // A side beyond WebP's 16383 pixels.
  PngPicture wide;
  wide.width = 16384;
  wide.height = 1;
  wide.colourType = PNG_COLOR_TYPE_GRAY;
  wide.rows.assign(16384, 7);
  WritePngFile(Path(L"wide.png"), wide);
  ProcessResult run = Posterize(L"wide.png", L"wide.webp");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.err.find("WebP holds at most 16383 x 16383 pixels"), std::string::npos) << run.err;
  EXPECT_FALSE(FileExists(Path(L"wide.webp")));
}

}  // namespace
