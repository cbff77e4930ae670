// tests/fxhost/codecs/gif_test.cpp
// GIF input and output against giflib itself: GIFs made here through giflib's encoder
// (still and animated, global and local tables, interlaced, transparent, frames off the
// canvas) read by fxhost give giflib's own decode (DGifSlurp), at 256 levels unchanged
// and at 4 levels posterized; fxhost's GIFs decoded by giflib keep every frame's place,
// delay, disposal and transparency and the loop count; tables are exact and as small
// as they can be, frames of too many colours are quantised with a note; what GIF cannot
// hold is refused; damage is an error and harmless damage a warning; comments and XMP
// travel and --strip drops them.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tests/support/posterized.h"

namespace {

// ---- GIFs through giflib's encoder.

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;     // rows in order
  std::vector<GifColorType> local;  // empty: the global table
  bool interlaced = false;
  bool control = false;  // with a graphic control extension
  int delayCs = 0, disposal = 0, transparent = -1;
};

struct GifLayout {
  int width = 0, height = 0;  // the logical screen
  std::vector<GifColorType> global;
  std::vector<Frame> frames;
  int loops = -1;  // -1: no loop extension
  std::vector<std::string> comments;
  std::string xmp;
  bool trailer = true;
};

int AppendBytes(GifFileType* gif, const GifByteType* data, int size) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
  return size;
}

// A table of n colours (a power of two), entry i from colour(i).
template <class F>
std::vector<GifColorType> Table(int n, F colour) {
  std::vector<GifColorType> t;
  for (int i = 0; i < n; ++i) t.push_back(colour(i));
  return t;
}

GifColorType Rgb(int r, int g, int b) {
  return GifColorType{static_cast<GifByteType>(r), static_cast<GifByteType>(g), static_cast<GifByteType>(b)};
}

std::vector<GifColorType> Spread(int n) {
  return Table(n, [n](int i) { return Rgb(i * 255 / (n - 1), (i * 77) % 256, 255 - (i * 31) % 256); });
}

std::vector<GifColorType> Greys(int n) {
  return Table(n, [n](int i) { return Rgb(i * 255 / (n - 1), i * 255 / (n - 1), i * 255 / (n - 1)); });
}

ColorMapObject MapOf(std::vector<GifColorType>& colours) {
  int bits = 1;
  while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
  return ColorMapObject{static_cast<int>(colours.size()), bits, false, colours.data()};
}

// Indices of a frame cycling through n colours.
std::vector<uint8_t> Cycle(int width, int height, int n, int seed = 0) {
  std::vector<uint8_t> v;
  for (int i = 0; i < width * height; ++i) v.push_back(static_cast<uint8_t>((i * 7 + i / width * 3 + seed) % n));
  return v;
}

std::string EncodeGif(GifLayout layout) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
  EXPECT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  ColorMapObject global = MapOf(layout.global);
  EXPECT_EQ(EGifPutScreenDesc(gif, layout.width, layout.height, 8, 0, layout.global.empty() ? nullptr : &global), GIF_OK);
  if (layout.loops >= 0) {
    const GifByteType loop[3] = {1, static_cast<GifByteType>(layout.loops), static_cast<GifByteType>(layout.loops >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const std::string& c : layout.comments) EGifPutComment(gif, c.c_str());
  if (!layout.xmp.empty()) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "XMP DataXMP");
    std::string raw = layout.xmp + '\x01';
    for (int v = 255; v >= 0; --v) raw += static_cast<char>(v);
    bytes += raw;  // raw bytes, as the format stores the packet
    EGifPutExtensionTrailer(gif);
  }
  for (Frame& f : layout.frames) {
    if (f.control) {
      GraphicsControlBlock gcb = {f.disposal, false, f.delayCs, f.transparent};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    ColorMapObject local = MapOf(f.local);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced,
                               f.local.empty() ? nullptr : &local), GIF_OK);
    std::vector<int> rows;
    if (f.interlaced) {
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < f.height; y += step[p]) rows.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) rows.push_back(y);
    }
    for (int y : rows) EXPECT_EQ(EGifPutLine(gif, &f.indices[static_cast<size_t>(y) * f.width], f.width), GIF_OK);
  }
  EGifCloseFile(gif, &error);
  if (!layout.trailer) bytes.pop_back();  // the ';' giflib writes on closing
  return bytes;
}

// ---- giflib's own decode.

struct DecodedFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> rgba;  // transparent pixels 0, 0, 0, 0
  int delayCs = 0, disposal = 0;
  bool transparent = false;
  int tableSize = 0;  // of the table the frame uses
  bool local = false;
};

struct Decoded {
  bool ok = false;
  int width = 0, height = 0, globalSize = 0;
  int loops = -1;
  std::vector<DecodedFrame> frames;
  std::vector<std::string> comments;
  std::string xmp;
};

struct Memory {
  const std::string* bytes;
  size_t at;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int n) {
  Memory* m = static_cast<Memory*>(gif->UserData);
  size_t take = std::min(static_cast<size_t>(n), m->bytes->size() - m->at);
  memcpy(out, m->bytes->data() + m->at, take);
  m->at += take;
  return static_cast<int>(take);
}

void Extensions(const ExtensionBlock* blocks, int count, Decoded* d) {
  for (int i = 0; i < count; ++i) {
    const ExtensionBlock& b = blocks[i];
    if (b.Function == COMMENT_EXT_FUNC_CODE) {
      std::string text(reinterpret_cast<const char*>(b.Bytes), b.ByteCount);
      for (int k = i + 1; k < count && blocks[k].Function == CONTINUE_EXT_FUNC_CODE; ++k, ++i)
        text.append(reinterpret_cast<const char*>(blocks[k].Bytes), blocks[k].ByteCount);
      d->comments.push_back(text);
    } else if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11) {
      const std::string id(reinterpret_cast<const char*>(b.Bytes), 11);
      if (id == "NETSCAPE2.0" && i + 1 < count && blocks[i + 1].ByteCount >= 3)
        d->loops = blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
      if (id == "XMP DataXMP") {
        std::string raw;
        for (int k = i + 1; k < count && blocks[k].Function == CONTINUE_EXT_FUNC_CODE; ++k) {
          raw += static_cast<char>(blocks[k].ByteCount);
          raw.append(reinterpret_cast<const char*>(blocks[k].Bytes), blocks[k].ByteCount);
        }
        d->xmp = raw.size() >= 257 ? raw.substr(0, raw.size() - 257) : "(no trailer)";
      }
    }
  }
}

Decoded DecodeGif(const std::string& bytes) {
  Decoded d;
  Memory m = {&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&m, ReadMemory, &error);
  if (!gif) return d;
  d.ok = DGifSlurp(gif) == GIF_OK;
  d.width = gif->SWidth;
  d.height = gif->SHeight;
  d.globalSize = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
  for (int i = 0; d.ok && i < gif->ImageCount; ++i) {
    const SavedImage& s = gif->SavedImages[i];
    Extensions(s.ExtensionBlocks, s.ExtensionBlockCount, &d);
    DecodedFrame f;
    f.left = s.ImageDesc.Left;
    f.top = s.ImageDesc.Top;
    f.width = s.ImageDesc.Width;
    f.height = s.ImageDesc.Height;
    f.local = s.ImageDesc.ColorMap != nullptr;
    const ColorMapObject* table = f.local ? s.ImageDesc.ColorMap : gif->SColorMap;
    f.tableSize = table ? table->ColorCount : 0;
    GraphicsControlBlock gcb = {0, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    f.delayCs = gcb.DelayTime;
    f.disposal = gcb.DisposalMode;
    for (int p = 0; p < f.width * f.height; ++p) {
      const int index = s.RasterBits[p];
      if (index == gcb.TransparentColor) {
        f.transparent = true;
        f.rgba.insert(f.rgba.end(), {0, 0, 0, 0});
      } else {
        const GifColorType c = table && index < table->ColorCount ? table->Colors[index] : Rgb(0, 0, 0);
        f.rgba.insert(f.rgba.end(), {c.Red, c.Green, c.Blue, 255});
      }
    }
    d.frames.push_back(f);
  }
  Extensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, &d);
  DGifCloseFile(gif, &error);
  return d;
}

// A frame's RGBA on a transparent canvas, as a still GIF of one frame is read.
std::vector<uint8_t> OnCanvas(const DecodedFrame& f, int width, int height) {
  std::vector<uint8_t> canvas(static_cast<size_t>(width) * height * 4, 0);
  for (int y = 0; y < f.height; ++y)
    memcpy(&canvas[(static_cast<size_t>(f.top + y) * width + f.left) * 4], &f.rgba[static_cast<size_t>(y) * f.width * 4],
           static_cast<size_t>(f.width) * 4);
  return canvas;
}

// RGBA with each colour posterized at levels (alpha as it is).
std::vector<uint8_t> PosterizedRgba(std::vector<uint8_t> rgba, int levels) {
  for (size_t i = 0; i < rgba.size(); ++i)
    if (i % 4 != 3 && rgba[i | 3] != 0) rgba[i] = static_cast<uint8_t>(Posterized(levels, rgba[i]));
  return rgba;
}

// What fxhost's TIFF of RGBA pixels holds: grey or RGB, with alpha or not.
Expected AsTiff(const std::vector<uint8_t>& rgba, bool grey, bool alpha) {
  Expected e;
  e.photometric = grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
  e.alpha = alpha;
  e.samples = (grey ? 1 : 3) + (alpha ? 1 : 0);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (grey)
      e.data.push_back(rgba[i]);
    else
      e.data.insert(e.data.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    if (alpha) e.data.push_back(rgba[i + 3]);
  }
  return e;
}

// The fixture of GIF inputs: in.gif made from a layout.
class GifInput : public Codecs {
 protected:
  // Writes the GIF of layout as in.gif; giflib's decode of it.
  Decoded Input(const GifLayout& layout) {
    const std::string file = EncodeGif(layout);
    WriteBytes(Path(L"in.gif"), file);
    return DecodeGif(file);
  }
};

// ---- Still GIFs in, as TIFF and GIF out.

struct StillCase {
  std::string name;
  GifLayout layout;
  bool grey, alpha;
  int tableSize;  // of fxhost's GIF at 256 levels
};

void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

GifLayout OneFrame(int width, int height, std::vector<GifColorType> table, bool interlaced = false,
                 int transparent = -1) {
  GifLayout s;
  s.width = width;
  s.height = height;
  s.global = table;
  Frame f;
  f.width = width;
  f.height = height;
  f.indices = Cycle(width, height, static_cast<int>(table.size()));
  f.interlaced = interlaced;
  f.control = transparent >= 0;
  f.transparent = transparent;
  s.frames.push_back(f);
  return s;
}

std::vector<StillCase> StillCases() {
  std::vector<StillCase> cases;
  cases.push_back({"two_colours", OneFrame(9, 5, Spread(2)), false, false, 2});
  cases.push_back({"sixteen_colours", OneFrame(11, 7, Spread(16)), false, false, 16});
  cases.push_back({"256_colours", OneFrame(32, 16, Spread(256)), false, false, 256});
  cases.push_back({"grey_palette", OneFrame(10, 6, Greys(16)), true, false, 16});
  cases.push_back({"interlaced", OneFrame(7, 13, Spread(8), true), false, false, 8});
  cases.push_back({"transparent_index", OneFrame(8, 6, Spread(8), false, 3), false, true, 8});
  GifLayout local = OneFrame(6, 4, Spread(4));
  local.frames[0].local.swap(local.global);
  cases.push_back({"local_table", local, false, false, 4});
  // A frame smaller than its screen: transparent around it.
  GifLayout smaller = OneFrame(5, 3, Spread(4));
  smaller.width = 9;
  smaller.height = 7;
  smaller.frames[0].left = 3;
  smaller.frames[0].top = 2;
  cases.push_back({"frame_smaller_than_canvas", smaller, false, true, 4});
  // Found by fuzzing: 256 colours and the transparent canvas around them are more than
  // a table holds, unless the borders are left to the screen.
  GifLayout full = OneFrame(32, 16, Spread(256));
  full.width = 40;
  full.height = 20;
  full.frames[0].left = 4;
  full.frames[0].top = 2;
  cases.push_back({"256_colours_smaller_than_canvas", full, false, true, 256});
  return cases;
}

class GifStill : public GifInput, public ::testing::WithParamInterface<StillCase> {};

TEST_P(GifStill, GivesGiflibsOwnDecode) {
  const StillCase& c = GetParam();
  const Decoded in = Input(c.layout);
  ASSERT_TRUE(in.ok);
  ASSERT_EQ(in.frames.size(), 1u);
  const int w = c.layout.width, h = c.layout.height;
  const std::vector<uint8_t> rgba = OnCanvas(in.frames[0], w, h);

  ProcessResult run = Posterize(L"in.gif", L"out.tif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  ExpectWritten(L"out.tif", w, h, AsTiff(rgba, c.grey, c.alpha));
  ASSERT_EQ(Posterize(L"in.gif", L"out4.tif", {L"--levels", L"4"}).exitCode, 0u);
  ExpectWritten(L"out4.tif", w, h, AsTiff(PosterizedRgba(rgba, 4), c.grey, c.alpha));

  // Written as GIF: one frame on a screen of the canvas (transparent borders left to
  // the screen), its table as small as it can be, the transparent index only for
  // transparent pixels inside it.
  ASSERT_EQ(Posterize(L"in.gif", L"out.gif").exitCode, 0u);
  const Decoded out = DecodeGif(ReadBytes(Path(L"out.gif")));
  ASSERT_TRUE(out.ok);
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_EQ(out.width, w);
  EXPECT_EQ(out.height, h);
  EXPECT_EQ(OnCanvas(out.frames[0], w, h), rgba);
  EXPECT_EQ(out.frames[0].tableSize, c.tableSize);
  EXPECT_EQ(out.frames[0].transparent, c.layout.frames[0].transparent >= 0);
  ASSERT_EQ(Posterize(L"in.gif", L"out4.gif", {L"--levels", L"4"}).exitCode, 0u);
  const Decoded out4 = DecodeGif(ReadBytes(Path(L"out4.gif")));
  ASSERT_EQ(out4.frames.size(), 1u);
  EXPECT_EQ(OnCanvas(out4.frames[0], w, h), PosterizedRgba(rgba, 4));
}

INSTANTIATE_TEST_SUITE_P(Files, GifStill, ::testing::ValuesIn(StillCases()), CaseName<StillCase>);

// A still GIF into the other types holds the same pixels (read back through fxhost).
TEST_F(GifInput, StillGifGoesToPngBmpAndTiff) {
  const Decoded in = Input(OneFrame(12, 5, Spread(16)));
  ASSERT_EQ(in.frames.size(), 1u);
  const Expected want = AsTiff(PosterizedRgba(in.frames[0].rgba, 4), false, false);
  for (const wchar_t* type : {L"png", L"bmp", L"tif"}) {
    const std::wstring out = std::wstring(L"out.") + type;
    ASSERT_EQ(Posterize(L"in.gif", out, {L"--levels", L"4"}).exitCode, 0u) << type;
    ASSERT_EQ(Posterize(out, std::wstring(L"back_") + type + L".tif").exitCode, 0u) << type;
    ExpectWritten(std::wstring(L"back_") + type + L".tif", 12, 5, want);
  }
}

// ---- Animations: GIF in, GIF out.

struct AnimationCase {
  std::string name;
  GifLayout layout;
};

void PrintTo(const AnimationCase& c, std::ostream* os) { *os << c.name; }

GifLayout Animation(int loops) {
  GifLayout s;
  s.width = 12;
  s.height = 9;
  s.global = Spread(8);
  s.loops = loops;
  const int places[3][4] = {{0, 0, 12, 9}, {3, 2, 5, 4}, {7, 5, 5, 4}};
  for (int i = 0; i < 3; ++i) {
    Frame f;
    f.left = places[i][0];
    f.top = places[i][1];
    f.width = places[i][2];
    f.height = places[i][3];
    f.indices = Cycle(f.width, f.height, 8, i);
    f.control = true;
    f.delayCs = 5 + 10 * i;
    f.disposal = i;  // none, keep, background
    s.frames.push_back(f);
  }
  return s;
}

std::vector<AnimationCase> AnimationCases() {
  std::vector<AnimationCase> cases;
  cases.push_back({"loop_forever", Animation(0)});
  cases.push_back({"loop_three_times", Animation(3)});
  cases.push_back({"loop_most_times", Animation(65535)});
  cases.push_back({"no_loop_extension", Animation(-1)});
  GifLayout clear = Animation(0);
  clear.frames[1].transparent = 2;
  clear.frames[2].disposal = 3;  // previous
  clear.frames[2].transparent = 7;
  cases.push_back({"transparency_and_previous", clear});
  // Local tables whose colours together are more than one table holds.
  GifLayout local = Animation(1);
  local.global.clear();
  for (int i = 0; i < 3; ++i) {
    Frame& f = local.frames[i];
    f.local = Table(256, [i](int k) { return Rgb(k, (k * 3 + i * 85) % 256, i * 100); });
  }
  local.width = 30;
  local.height = 10;
  for (int i = 0; i < 3; ++i) {
    Frame& f = local.frames[i];
    f.left = i == 0 ? 0 : 10 + 10 * (i - 1);
    f.top = 0;
    f.width = i == 0 ? 20 : 10;
    f.height = 10;
    f.indices = Cycle(f.width, f.height, i == 0 ? 200 : 256, i);
  }
  cases.push_back({"local_tables", local});
  return cases;
}

class GifAnimation : public GifInput, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(GifAnimation, KeepsEveryFrame) {
  const AnimationCase& c = GetParam();
  const Decoded in = Input(c.layout);
  ASSERT_TRUE(in.ok);
  for (int levels : {256, 4}) {
    const std::wstring out = L"out" + std::to_wstring(levels) + L".gif";
    ProcessResult run = Posterize(L"in.gif", out, {L"--levels", std::to_wstring(levels)});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const Decoded got = DecodeGif(ReadBytes(Path(out)));
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.width, in.width);
    EXPECT_EQ(got.height, in.height);
    EXPECT_EQ(got.loops, in.loops);
    ASSERT_EQ(got.frames.size(), in.frames.size());
    for (size_t i = 0; i < in.frames.size(); ++i) {
      const DecodedFrame &a = in.frames[i], &b = got.frames[i];
      SCOPED_TRACE("frame " + std::to_string(i + 1) + " at " + std::to_string(levels) + " levels");
      EXPECT_EQ(b.left, a.left);
      EXPECT_EQ(b.top, a.top);
      EXPECT_EQ(b.width, a.width);
      EXPECT_EQ(b.height, a.height);
      EXPECT_EQ(b.delayCs, a.delayCs);
      EXPECT_EQ(b.disposal, a.disposal);
      EXPECT_EQ(b.transparent, a.transparent);
      EXPECT_EQ(b.rgba, PosterizedRgba(a.rgba, levels));
      // One global table when every frame's colours fit in it together.
      EXPECT_EQ(b.local, c.name == "local_tables" && levels == 256);
    }
  }
}

// The canvas after each frame as a viewer shows it: transparent to begin with, each
// frame's opaque pixels drawn over it, then its rectangle kept, cleared or put back.
std::vector<std::vector<uint8_t>> Shown(const Decoded& d) {
  std::vector<std::vector<uint8_t>> shown;
  std::vector<uint8_t> canvas(static_cast<size_t>(d.width) * d.height * 4, 0), saved;
  for (const DecodedFrame& f : d.frames) {
    saved = canvas;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
        if (p[3]) memcpy(&canvas[(static_cast<size_t>(f.top + y) * d.width + f.left + x) * 4], p, 4);
      }
    shown.push_back(canvas);
    if (f.disposal == 2)
      for (int y = 0; y < f.height; ++y)
        memset(&canvas[(static_cast<size_t>(f.top + y) * d.width + f.left) * 4], 0, static_cast<size_t>(f.width) * 4);
    if (f.disposal == 3) canvas = saved;
  }
  return shown;
}

// Frames hold the same pixels: alpha everywhere, colour where it shows.
void ExpectSameFrames(const std::vector<std::vector<uint8_t>>& got, const std::vector<std::vector<uint8_t>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    ASSERT_EQ(got[k].size(), want[k].size());
    std::vector<uint8_t> seen = got[k];
    for (size_t i = 0; i < seen.size(); i += 4)
      if (want[k][i + 3] == 0) memcpy(&seen[i], &want[k][i], 3);
    EXPECT_EQ(seen, want[k]) << "frame " << k + 1;
  }
}

// Into WebP and TIFF, which keep no frame geometry, the frames go as they show: a
// WebP animation with the same times and plays, a TIFF page a frame; and from that
// WebP back to GIF, the same animation again.
TEST_P(GifAnimation, GoesToWebpAndTiffAsItShows) {
  const AnimationCase& c = GetParam();
  const Decoded in = Input(c.layout);
  ASSERT_TRUE(in.ok);
  std::vector<int> ends;
  int end = 0;
  for (const DecodedFrame& f : in.frames) ends.push_back(end += f.delayCs * 10);
  // GIF counts repeats after the first play and without its extension plays once;
  // WebP counts plays, 0 forever, at most 65535.
  const int plays = in.loops < 0 ? 1 : in.loops == 0 ? 0 : std::min(in.loops + 1, 65535);
  // WebP's most plays, 65535, come back as 65534 repeats.
  const int backLoops = plays == 1 ? -1 : plays == 0 ? 0 : plays - 1;
  for (int levels : {256, 4}) {
    SCOPED_TRACE(std::to_string(levels) + " levels");
    const std::vector<std::wstring> options = {L"--levels", std::to_wstring(levels)};
    const std::wstring tif = L"out" + options[1] + L".tif", webpName = L"out" + options[1] + L".webp";
    std::vector<std::vector<uint8_t>> want = Shown(in);
    for (std::vector<uint8_t>& frame : want) frame = PosterizedRgba(frame, levels);

    ProcessResult run = Posterize(L"in.gif", tif, options);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    ExpectPages(Path(tif), in.width, in.height, want);

    run = Posterize(L"in.gif", webpName, options);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const WebpFrames webp = DecodeWebpFrames(ReadBytes(Path(webpName)));
    EXPECT_EQ(webp.width, in.width);
    EXPECT_EQ(webp.height, in.height);
    EXPECT_EQ(webp.loopCount, plays);
    EXPECT_EQ(webp.timestamps, ends);
    ExpectSameFrames(webp.rgba, want);

    // At 4 levels every frame fits a table: back to GIF exactly (each frame the whole
    // canvas, cleared before the next).
    if (levels != 4) continue;
    run = Posterize(webpName, L"back.gif", {L"--levels", L"256"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const Decoded back = DecodeGif(ReadBytes(Path(L"back.gif")));
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.loops, backLoops);
    ASSERT_EQ(back.frames.size(), in.frames.size());
    for (size_t i = 0; i < in.frames.size(); ++i) EXPECT_EQ(back.frames[i].delayCs, in.frames[i].delayCs);
    ExpectSameFrames(Shown(back), want);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GifAnimation, ::testing::ValuesIn(AnimationCases()), CaseName<AnimationCase>);

// --stats counts the levels of every frame, not the first's alone (here each frame has
// a table of its own).
TEST_F(GifInput, StatsCountEveryFrame) {
  GifLayout layout;
  for (const AnimationCase& c : AnimationCases())
    if (c.name == "local_tables") layout = c.layout;
  ASSERT_EQ(layout.frames.size(), 3u);
  const Decoded in = Input(layout);
  ASSERT_TRUE(in.ok);
  for (int levels : {256, 4}) {
    std::string want;
    for (int c = 0; c < 3; ++c) {
      std::vector<bool> all(256), first(256);
      for (size_t f = 0; f < in.frames.size(); ++f)
        for (size_t i = 0; i < in.frames[f].rgba.size(); i += 4) {
          const int v = Posterized(levels, in.frames[f].rgba[i + c]);
          all[v] = true;
          if (f == 0) first[v] = true;
        }
      const long n = std::count(all.begin(), all.end(), true);
      if (c == 0 && levels == 256) {
        EXPECT_GT(n, std::count(first.begin(), first.end(), true));
      }
      want += std::string(c == 0 ? "red" : c == 1 ? "green" : "blue") + ": " + std::to_string(n) +
              (n == 1 ? " level\n" : " levels\n");
    }
    const std::wstring out = L"out" + std::to_wstring(levels) + L".gif";
    ProcessResult run = Posterize(L"in.gif", out, {L"--levels", std::to_wstring(levels), L"--stats", L"--quiet"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, want);
  }
}

// An animation is not flattened into a type of one frame.
TEST_F(GifInput, GifAnimationIsRefusedByOneFrameTypes) {
  Input(Animation(0));
  ProcessResult png = Posterize(L"in.gif", L"out.png");
  EXPECT_EQ(png.exitCode, 1u);
  EXPECT_NE(png.err.find("is an animation of 3 frames and PNG holds one"), std::string::npos) << png.err;
  EXPECT_FALSE(FileExists(Path(L"out.png")));
  ProcessResult bmp = Posterize(L"in.gif", L"out.bmp");
  EXPECT_EQ(bmp.exitCode, 1u);
}

// A frame of more colours than a table holds is reduced by the quantiser, with a note;
// the pixels stay near their colours.
TEST_F(Codecs, GifFrameOfManyColoursIsQuantised) {
  const int w = 32, h = 32;
  PngPicture in;
  in.width = w;
  in.height = h;
  in.colourType = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      in.rows.insert(in.rows.end(), {static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 128});
  WritePngFile(Path(L"in.png"), in);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.png", L"out.gif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_NE(run.err.find("frame 1 has 1024 colours; reduced to"), std::string::npos) << run.err;
  const Decoded out = DecodeGif(ReadBytes(Path(L"out.gif")));
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_LE(out.frames[0].tableSize, 256);
  int worst = 0;
  long total = 0;
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 3; ++c) {
      const int d = std::abs(out.frames[0].rgba[i * 4 + c] - in.rows[i * 3 + c]);
      worst = std::max(worst, d);
      total += d;
    }
  EXPECT_LE(worst, 32);
  EXPECT_LE(total / (w * h * 3), 6);
  // Posterized to 4 levels the same picture fits a table exactly: no note.
  ProcessResult four = Posterize(L"in.png", L"out4.gif", {L"--levels", L"4"});
  ASSERT_EQ(four.exitCode, 0u);
  EXPECT_EQ(four.err.find("reduced"), std::string::npos) << four.err;
}

// GIF holds alpha of 0 and 255 only: a PNG with alpha between is refused, one of 0 and
// 255 goes through as the transparent index.
TEST_F(Codecs, GifOutputRefusesPartialAlpha) {
  PngPicture rgba;
  rgba.width = 4;
  rgba.height = 2;
  rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int i = 0; i < 8; ++i) rgba.rows.insert(rgba.rows.end(), {static_cast<uint8_t>(i * 30), 50, 90, 255});
  rgba.rows[7] = 0;
  WritePngFile(Path(L"clear.png"), rgba);
  rgba.rows[11] = 128;
  WritePngFile(Path(L"partial.png"), rgba);
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult partial = Posterize(L"partial.png", L"partial.gif");
  EXPECT_EQ(partial.exitCode, 1u);
  EXPECT_NE(partial.err.find("GIF holds only fully transparent or fully opaque pixels"), std::string::npos)
      << partial.err;
  EXPECT_FALSE(FileExists(Path(L"partial.gif")));
  ASSERT_EQ(Posterize(L"clear.png", L"clear.gif").exitCode, 0u);
  const Decoded out = DecodeGif(ReadBytes(Path(L"clear.gif")));
  ASSERT_EQ(out.frames.size(), 1u);
  EXPECT_TRUE(out.frames[0].transparent);
  EXPECT_EQ(out.frames[0].rgba[7], 0);
  EXPECT_EQ(out.frames[0].rgba[8], 60);
  EXPECT_EQ(out.frames[0].rgba[11], 255);
  EXPECT_EQ(out.frames[0].tableSize, 8);  // seven colours and the transparent index
}

// ---- Damaged and hostile files.

struct HostileCase {
  std::string name;
  std::string bytes;
  unsigned exitCode;
  std::string message;  // in stderr
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string Le16(int v) { return std::string{static_cast<char>(v & 255), static_cast<char>(v >> 8)}; }

// A GIF by hand: a screen of w x h with a global table of two entries, then body.
std::string HandMade(int w, int h, const std::string& body) {
  return "GIF89a" + Le16(w) + Le16(h) + std::string("\x80\x00\x00", 3) + std::string("\x00\x00\x00\xff\xff\xff", 6) +
         body + ";";
}

// An image descriptor of w x h at 0, 0 and a frame's LZW data: clear, index 0, end.
std::string HandFrame(int w, int h) {
  return "," + Le16(0) + Le16(0) + Le16(w) + Le16(h) + std::string("\x00\x02\x02\x44\x01\x00", 6);
}

std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;
  const std::string whole = EncodeGif(OneFrame(40, 30, Spread(16)));
  cases.push_back({"truncated_header", whole.substr(0, 9), 1, "damaged GIF data (its header"});
  cases.push_back({"cut_inside_lzw_data", whole.substr(0, whole.size() / 2), 1, "damaged GIF data (frame 1, row"});
  // The frame's LZW data ends early, with its block terminator.
  const std::string early = whole.substr(0, 13 + 48 + 10 + 1) + std::string("\x03\x00\x00\x00\x00;", 6);
  cases.push_back({"lzw_data_stops_early", early, 1, "damaged GIF data (frame 1, row"});
  GifLayout beyond = OneFrame(4, 4, Spread(2));
  beyond.frames[0].indices[5] = 3;  // the LZW code size (2) allows indices up to 3
  cases.push_back({"index_beyond_the_colour_table", EncodeGif(beyond), 1,
                   "frame 1, row 2: index 3 is beyond its colour table of 2 colours"});
  GifLayout none = OneFrame(4, 4, Spread(2));
  none.frames[0].local.swap(none.global);
  std::string noTable = EncodeGif(none);
  // The local table flag cleared and the table's bytes removed.
  const size_t descriptor = 13 + 1;
  noTable[descriptor + 8] = 0;
  noTable.erase(descriptor + 9, 6);
  cases.push_back({"no_colour_table", noTable, 1, "has no colour table"});
  cases.push_back({"huge_screen", HandMade(65535, 65535, HandFrame(1, 1)), 1, "is too large"});
  cases.push_back({"huge_frame", HandMade(2, 2, HandFrame(65535, 65535)), 1, "is too large"});
  std::string many;
  for (size_t i = 0; i <= 20000; ++i) many += HandFrame(1, 1);
  cases.push_back({"too_many_frames", HandMade(1, 1, many), 1, "more than 20000 frames"});
  // Harmless: kept with a warning.
  GifLayout cut = OneFrame(6, 3, Spread(4));
  cut.trailer = false;
  cases.push_back({"missing_trailer", EncodeGif(cut), 0, "the file ends without its trailer after frame 1"});
  GifLayout grown = Animation(0);
  grown.width = grown.height = 0;
  cases.push_back({"frames_beyond_a_0x0_screen", EncodeGif(grown), 0, "does not cover every frame; the canvas is 12 x 9"});
  // The same odd extension before every frame: said a few times, then counted.
  std::string odd;
  for (int i = 0; i < 12; ++i) odd += std::string("\x21\xF9\x03\x00\x00\x00\x00", 7);  // 3 bytes, not 4
  cases.push_back({"many_odd_extensions", HandMade(1, 1, odd + HandFrame(1, 1)), 0,
                   "GIF: 4 more notes like these left unsaid"});
  return cases;
}

class GifHostile : public Codecs, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(GifHostile, IsRefusedOrKeptWithAWarning) {
  const HostileCase& c = GetParam();
  WriteBytes(Path(L"in.gif"), c.bytes);
  ProcessResult run = Posterize(L"in.gif", L"out.gif");
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  if (c.exitCode != 0) {
    EXPECT_NE(run.err.find("in.gif"), std::string::npos) << "names the file: " << run.err;
    EXPECT_FALSE(FileExists(Path(L"out.gif")));
    return;
  }
  // The frames giflib decodes from the file (given its trailer, which it needs).
  const std::string whole = c.bytes.back() == ';' ? c.bytes : c.bytes + ";";
  const Decoded in = DecodeGif(whole), out = DecodeGif(ReadBytes(Path(L"out.gif")));
  ASSERT_TRUE(in.ok);
  ASSERT_TRUE(out.ok);
  ASSERT_EQ(out.frames.size(), in.frames.size());
  for (size_t i = 0; i < in.frames.size(); ++i) EXPECT_EQ(out.frames[i].rgba, in.frames[i].rgba);
  if (c.name == "frames_beyond_a_0x0_screen") {
    EXPECT_EQ(out.width, 12);
    EXPECT_EQ(out.height, 9);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GifHostile, ::testing::ValuesIn(HostileCases()), CaseName<HostileCase>);

// Many small frames are all kept.
TEST_F(Codecs, GifOfManyFramesKeepsThemAll) {
  std::string frames;
  for (int i = 0; i < 300; ++i) frames += HandFrame(1, 1);
  WriteBytes(Path(L"in.gif"), HandMade(1, 1, frames));
  ProcessResult run = Posterize(L"in.gif", L"out.gif");
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  EXPECT_EQ(DecodeGif(ReadBytes(Path(L"out.gif"))).frames.size(), 300u);
}

// ---- Metadata: comments and the XMP packet travel; --strip drops them.
TEST_F(GifInput, GifCarriesCommentsAndXmp) {
  GifLayout layout = Animation(2);
  layout.comments = {"first comment", std::string(300, 'c')};
  layout.xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>";
  const Decoded in = Input(layout);
  ASSERT_EQ(in.xmp, layout.xmp);
  ASSERT_EQ(Posterize(L"in.gif", L"out.gif").exitCode, 0u);
  const Decoded out = DecodeGif(ReadBytes(Path(L"out.gif")));
  EXPECT_EQ(out.comments, layout.comments);
  EXPECT_EQ(out.xmp, layout.xmp);
  // Into a PNG through a still: the comments as "Comment" texts.
  WriteBytes(Path(L"still.gif"), [&] {
    GifLayout s = OneFrame(3, 3, Spread(2));
    s.comments = layout.comments;
    return EncodeGif(s);
  }());
  ASSERT_EQ(Posterize(L"still.gif", L"still.png").exitCode, 0u);
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(Path(L"still.png"), &png));
  ASSERT_EQ(png.metadata.texts.size(), 2u);
  EXPECT_EQ(png.metadata.texts[0], std::make_pair(std::string("Comment"), layout.comments[0]));
  EXPECT_EQ(png.metadata.texts[1].second, layout.comments[1]);
  ASSERT_EQ(Posterize(L"in.gif", L"stripped.gif", {L"--levels", L"256", L"--strip"}).exitCode, 0u);
  const Decoded stripped = DecodeGif(ReadBytes(Path(L"stripped.gif")));
  EXPECT_TRUE(stripped.comments.empty());
  EXPECT_TRUE(stripped.xmp.empty());
  EXPECT_EQ(stripped.loops, 2);  // not metadata: how the animation plays
}

}  // namespace
