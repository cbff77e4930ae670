// tests/fxhost/native/image_layer_test.cpp
// fxhost's image layer as the host's compiler builds it: pictures made here go through
// its encoders into a byte sink in memory, are stored as files, and come back through
// its readers with the same pixels; a cut file fails with a message naming it.
#include <gtest/gtest.h>
#include <stdint.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/fxhost/codecs/file_type.h"
#include "host/fxhost/codecs/gif_read.h"
#include "host/fxhost/codecs/gif_write.h"
#include "host/fxhost/codecs/jpeg_read.h"
#include "host/fxhost/codecs/jpeg_write.h"
#include "host/fxhost/codecs/png_read.h"
#include "host/fxhost/codecs/png_write.h"
#include "host/fxhost/tiff/tiff_read.h"
#include "host/fxhost/tiff/tiff_write.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/output/byte_sink.h"
#include "tests/support/case_name.h"

namespace {

// A seekable byte stream in memory, as the TIFF writer needs one.
class MemorySink : public ByteSink {
 public:
  // Writes at the current position, over bytes already there, and grows the buffer only by what
  // reaches past its end. With 10 bytes held and the position at 8, writing 4 replaces two bytes
  // and makes the size 12. After a seek past the end, resize fills the gap with zeros.
  bool Write(const void* data, size_t size) override {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes_.size() < position_ + size) bytes_.resize(position_ + size);
    std::copy(bytes, bytes + size, bytes_.begin() + position_);
    position_ += size;
    return true;
  }
  // Takes any offset, even past the end; the buffer itself grows only at the next Write.
  bool Seek(uint64_t offset) override {
    position_ = offset;
    return true;
  }
  uint64_t Tell() const override { return position_; }
  uint64_t Size() const override { return bytes_.size(); }
  size_t Read(void* data, size_t size) override {
    // The position is compared first because the subtraction is unsigned: past the end it would
    // wrap to a huge count. At or past the end the answer is 0 bytes, near it a short count.
    size_t count = position_ >= bytes_.size() ? 0 : std::min<size_t>(size, bytes_.size() - position_);
    std::copy(bytes_.begin() + position_, bytes_.begin() + position_ + count,
              static_cast<uint8_t*>(data));
    position_ += count;
    return count;
  }
  bool Flush() override { return true; }
  bool Failed() const override { return false; }
  std::wstring FailureText() const override { return L""; }
  // The sink's own buffer, not a copy, so a later Write changes what the caller sees.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t position_ = 0;
};

// Cuts each wide character to a char, which is enough for the ASCII names and messages compared
// here.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A file in the test's folder, named for the case.
std::wstring Store(const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(name.c_str(), "wb");
  // EXPECT, not ASSERT: an ASSERT returns without a value, which a function returning a string
  // can't do. Hence the check of file before writing.
  EXPECT_NE(file, nullptr) << name;
  if (file) {
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  return std::wstring(name.begin(), name.end());
}

// A picture whose every byte differs from its neighbours.
Image Picture(ImageKind kind, int width, int height, bool alpha, int seed) {
  Image image;
  image.kind = kind;
  image.width = width;
  image.height = height;
  size_t pixels = static_cast<size_t>(width) * height;
  // Colour is interleaved, ChannelCount bytes for each pixel; alpha is a plane of its own, one
  // byte a pixel, and stays empty when there is none.
  image.colour.resize(pixels * ChannelCount(kind));
  // 37 is odd, so values repeat only after 256 bytes: seed 0 gives 5, 42, 79. The seed shifts the
  // whole run (seed 1 starts at 16), so pages taken for one another would show up.
  for (size_t i = 0; i < image.colour.size(); ++i)
    image.colour[i] = static_cast<uint8_t>(i * 37 + seed * 11 + 5);
  if (alpha) {
    image.alpha.resize(pixels);
    // Runs 255, 232, 209 and wraps below zero: pixel 11 gets 2, pixel 12 gets 235.
    for (size_t i = 0; i < pixels; ++i) image.alpha[i] = static_cast<uint8_t>(255 - i * 23);
  }
  return image;
}

struct LosslessCase {
  const char* name;
  FileType type;
  ImageKind kind;
  bool alpha;
  int pages;  // TIFF only
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const LosslessCase& c, std::ostream* os) { *os << c.name; }

class Lossless : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(Lossless, ComesBackWithTheSamePixels) {
  const LosslessCase& c = GetParam();
  Image image = Picture(c.kind, 7, 5, c.alpha, 0);
  // The image itself is page 0, so three pages mean two pushed here. They are 3 x 4 against the
  // first page's 7 x 5, so each page must bring back its own size.
  for (int page = 1; page < c.pages; ++page) image.pages.push_back(Picture(c.kind, 3, 4, c.alpha, page));
  MemorySink sink;
  const std::string name = std::string(c.name) + (c.type == FileType::Png ? ".png" : ".tif");
  const std::wstring path(name.begin(), name.end());
  if (c.type == FileType::Png)
    WritePng(sink, path, image, ImageMetadata());
  else
    WriteTiff(sink, path, image, false);
  // The readers take a path, so the encoded bytes go to disk under the case's name, which keeps
  // the cases from overwriting each other's files.
  Store(name, sink.Bytes());
  ASSERT_EQ(FileTypeOf(std::string(sink.Bytes().begin(), sink.Bytes().begin() + 8)), c.type);

  Image back = c.type == FileType::Png ? ReadPng(path) : ReadTiff(path);
  // A TIFF's later pages are decoded when asked for.
  ASSERT_EQ(PageCount(back), PageCount(image));
  for (size_t page = 0; page <= image.pages.size(); ++page) {
    const Image& want = page == 0 ? image : image.pages[page - 1];
    // Later pages are counted from 0 after the first: page 2 is read(1). The local keeps the
    // decoded page alive while got refers to it. With a single page the loop runs once and never
    // touches back.later.
    const Image later = page == 0 ? Image() : back.later->read(page - 1);
    const Image& got = page == 0 ? back : later;
    EXPECT_EQ(got.kind, want.kind) << "page " << page;
    EXPECT_EQ(got.width, want.width) << "page " << page;
    EXPECT_EQ(got.height, want.height) << "page " << page;
    EXPECT_EQ(got.colour, want.colour) << "page " << page;
    EXPECT_EQ(got.alpha, want.alpha) << "page " << page;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Lossless,
    ::testing::Values(LosslessCase{"PngRgbAlpha", FileType::Png, ImageKind::Rgb, true, 1},
                      LosslessCase{"PngGrey", FileType::Png, ImageKind::Grey, false, 1},
                      LosslessCase{"TiffCmykPages", FileType::Tiff, ImageKind::Cmyk, false, 3},
                      LosslessCase{"TiffRgbAlpha", FileType::Tiff, ImageKind::Rgb, true, 1}),
    CaseName<LosslessCase>);

TEST(Jpeg, FlatGreyComesBackNearlyTheSame) {
  Image image = Picture(ImageKind::Grey, 16, 16, false, 0);
  // JPEG is lossy, so the varied picture is replaced by one flat value, which survives to within
  // rounding.
  std::fill(image.colour.begin(), image.colour.end(), 100);
  MemorySink sink;
  WriteJpeg(sink, L"flat.jpg", image, ImageMetadata(), 90);
  Store("flat.jpg", sink.Bytes());
  ASSERT_EQ(FileTypeOf(std::string(sink.Bytes().begin(), sink.Bytes().begin() + 8)), FileType::Jpeg);
  Image back = ReadJpeg(L"flat.jpg");
  ASSERT_EQ(back.kind, ImageKind::Grey);
  // Without this, an empty result would pass the loop below.
  ASSERT_EQ(back.colour.size(), image.colour.size());
  for (uint8_t v : back.colour) EXPECT_NEAR(v, 100, 1);
  EXPECT_GT(back.jpeg.quality, 0);
}

// An animation through giflib's native build and back from memory: every frame's
// place, timing and pixels (a frame's 35 colours fit its table exactly).
TEST(Gif, AnimationComesBackFromMemory) {
  Image image = Picture(ImageKind::Rgb, 7, 5, false, 0);
  image.animation.canvasWidth = 9;
  image.animation.canvasHeight = 6;
  image.animation.loopGiven = true;
  image.frame.delayMs = 40;
  // Both frames lie inside the 9 x 6 canvas: the first covers columns 3 to 6 and rows 1 to 3, the
  // second columns 4 to 7 and rows 2 to 4.
  for (int n = 1; n < 3; ++n) {
    Image frame = Picture(ImageKind::Rgb, 4, 3, n == 2, n);
    // A GIF pixel is either opaque or transparent, so the graded alpha becomes 0 for pixels 0, 3,
    // 6 and 9 and 255 for the others. The frame without alpha skips both loops.
    for (size_t i = 0; i < frame.alpha.size(); ++i) frame.alpha[i] = i % 3 ? 255 : 0;
    for (size_t i = 0; i < frame.alpha.size(); ++i)
      if (frame.alpha[i] == 0) std::fill_n(&frame.colour[i * 3], 3, 0);
    // Place, delay and disposal depend on the frame or differ from the first picture's, so values
    // kept from the wrong frame are noticed. Delays are multiples of 10 ms, the unit GIF stores.
    frame.frame.left = 2 + n;
    frame.frame.top = n;
    frame.frame.delayMs = 100 * n;
    frame.frame.disposal = FrameDisposal::Background;
    image.pages.push_back(frame);
  }
  MemorySink sink;
  WriteGif(sink, L"animation.gif", image, ImageMetadata());
  const std::vector<uint8_t>& bytes = sink.Bytes();
  ASSERT_EQ(FileTypeOf(std::string(bytes.begin(), bytes.begin() + 8)), FileType::Gif);
  const Image back = ReadGifBytes(bytes.data(), bytes.size(), L"animation.gif");
  ASSERT_TRUE(IsAnimation(back));
  EXPECT_EQ(back.animation.canvasWidth, 9);
  EXPECT_EQ(back.animation.canvasHeight, 6);
  EXPECT_TRUE(back.animation.loopGiven);
  // In GIF's loop extension a count of 0 means repeating without end; loopGiven tells that apart
  // from having no extension.
  EXPECT_EQ(back.animation.loopCount, 0);
  ASSERT_EQ(back.pages.size(), image.pages.size());
  for (size_t page = 0; page <= image.pages.size(); ++page) {
    const Image& want = page == 0 ? image : image.pages[page - 1];
    // Unlike the TIFF pages above, later frames are already decoded in pages.
    const Image& got = page == 0 ? back : back.pages[page - 1];
    EXPECT_EQ(got.frame.left, want.frame.left) << "frame " << page;
    EXPECT_EQ(got.frame.top, want.frame.top) << "frame " << page;
    EXPECT_EQ(got.frame.delayMs, want.frame.delayMs) << "frame " << page;
    EXPECT_EQ(got.frame.disposal, want.frame.disposal) << "frame " << page;
    EXPECT_EQ(got.colour, want.colour) << "frame " << page;
    EXPECT_EQ(got.alpha, want.alpha) << "frame " << page;
  }
}

TEST(Damage, ACutPngFailsNamingTheFile) {
  Image image = Picture(ImageKind::Rgb, 40, 40, false, 0);
  MemorySink sink;
  WritePng(sink, L"whole.png", image, ImageMetadata());
  std::vector<uint8_t> half(sink.Bytes().begin(), sink.Bytes().begin() + sink.Bytes().size() / 2);
  const std::wstring path = Store("cut.png", half);
  try {
    ReadPng(path);
    // FAIL records the failure and returns rather than throwing a HostError, so the handler below
    // can't swallow it.
    FAIL() << "a cut PNG was read";
  } catch (const HostError& error) {
    EXPECT_NE(Narrow(error.message).find("cannot read cut.png"), std::string::npos)
        << Narrow(error.message);
    EXPECT_EQ(error.exitCode, EXIT_FAILED);
  }
}

TEST(Damage, AMissingFileFailsNamingIt) {
  // Removes a file left by an earlier run; usually there is none, so the result is ignored.
  unlink("absent.tif");
  try {
    ReadTiff(L"absent.tif");
    FAIL() << "a missing TIFF was read";
  } catch (const HostError& error) {
    EXPECT_NE(Narrow(error.message).find("absent.tif"), std::string::npos) << Narrow(error.message);
  }
}

}  // namespace
