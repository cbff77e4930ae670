// tests/fxhost/codecs/tiff_pages_test.cpp
// Multi-page TIFF: every page posterized and written as a page; a one-page type is
// refused with a message, before the pages are decoded.
#include "tests/fxhost/codecs/codecs_fixture.h"

#include "tests/fxhost/codecs/tiff_bytes.h"

namespace {

// Builds three pages of different sizes, so that pages swapped or given another page's dimensions
// show up in a comparison. Only the third page takes kindOfThird; any kind other than RGB gets one
// sample a pixel.
std::vector<TiffPage> ThreePages(int kindOfThird) {
  std::vector<TiffPage> pages;
  const int sizes[3][2] = {{5, 3}, {4, 4}, {7, 2}};
  for (int p = 0; p < 3; ++p) {
    TiffPage page;
    page.width = sizes[p][0];
    page.height = sizes[p][1];
    page.photometric = p == 2 ? kindOfThird : PHOTOMETRIC_RGB;
    page.samples = page.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    // The cast wraps at 256 and each page starts 60 higher, so the data differs by page and falls
    // on both sides of 128: page 1 runs 0, 29, 58, 87, 116, 145, and its tenth byte is 261 - 256 =
    // 5.
    for (int i = 0; i < page.width * page.height * page.samples; ++i)
      page.data.push_back(static_cast<uint8_t>(i * 29 + p * 60));
    pages.push_back(page);
  }
  return pages;
}

TEST_F(Codecs, EveryPageOfATiffIsPosterizedAndWritten) {
  std::vector<TiffPage> pages = ThreePages(PHOTOMETRIC_RGB);
  WriteTiffFile(Path(L"in.tif"), pages);
  // A fatal assertion inside a helper returns only from that helper, so the test has to stop
  // itself here.
  ASSERT_FALSE(HasFatalFailure());
  ProcessResult run = Posterize(L"in.tif", L"out.tif", {L"--levels", L"2"});
  ASSERT_EQ(run.exitCode, 0u) << run.err;
  std::vector<TiffPage> out;
  ASSERT_TRUE(ReadTiffFile(Path(L"out.tif"), &out));
  // Fatal, because the loop below indexes out by the input's page count.
  ASSERT_EQ(out.size(), pages.size());
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    EXPECT_EQ(out[p].width, pages[p].width);
    EXPECT_EQ(out[p].height, pages[p].height);
    std::vector<uint8_t> expected;
    // Two levels split the range in half: 127 becomes 0 and 128 becomes 255.
    for (uint8_t v : pages[p].data) expected.push_back(v < 128 ? 0 : 255);
    EXPECT_EQ(out[p].data, expected);
  }
}

TEST_F(Codecs, ManyPagesIntoAOnePageTypeAreRefused) {
  WriteTiffFile(Path(L"in.tif"), ThreePages(PHOTOMETRIC_RGB));
  WriteTiffFile(Path(L"mixed.tif"), ThreePages(PHOTOMETRIC_MINISBLACK));
  ASSERT_FALSE(HasFatalFailure());
  struct Refusal {
    const wchar_t* input;
    const wchar_t* output;
    const char* message;
  };
  // TIFF can hold all three pages, so the last case is refused for its mix of grey and RGB, not
  // for the page count.
  for (const Refusal& r : {Refusal{L"in.tif", L"out.png", "the input has 3 pages and PNG holds one"},
                           Refusal{L"in.tif", L"out.jpg", "the input has 3 pages and JPEG holds one"},
                           Refusal{L"mixed.tif", L"out.tif", "page 3 is grey and page 1 RGB"}}) {
    SCOPED_TRACE(r.message);
    ProcessResult run = Posterize(r.input, r.output);
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
  }
  // Only the inputs remain: a refused run leaves no output behind, not even a partial one.
  EXPECT_EQ(Files(), (std::vector<std::wstring>{L"in.tif", L"mixed.tif"}));
}

TEST_F(Codecs, ManyLargePagesIntoAOnePageTypeAreRefusedBeforeTheyAreDecoded) {
  // A small first page, then 199 pages of 8000 x 8000 (64 MB each as grey) that all
  // share one Deflate strip of zeros: a file of a few KB.
  TiffBytes file;
  // One bit a pixel makes a row of 8000 pixels 1000 bytes, so 8000 rows inflate to 8,000,000
  // bytes.
  const std::string strip = Deflated(std::string(1000u * 8000u, '\0'));
  const uint32_t at = file.AddData(strip), length = static_cast<uint32_t>(strip.size());
  for (int p = 0; p < 200; ++p) {
    const uint32_t side = p == 0 ? 8 : 8000;
    // Rows per strip (278) equals the height, so each page is a single strip, and every directory
    // points at the same offset and length.
    file.AddDirectory({{254, 4, {FILETYPE_PAGE}}, {256, 3, {side}}, {257, 3, {side}}, {258, 3, {1}},
                       {259, 3, {COMPRESSION_ADOBE_DEFLATE}}, {262, 3, {PHOTOMETRIC_MINISBLACK}},
                       {273, 4, {at}}, {278, 3, {side}}, {279, 4, {length}}});
  }
  WriteBytes(Path(L"in.tif"), file.Bytes());
  ProcessResult run = Posterize(L"in.tif", L"out.png");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.err.find("the input has 200 pages and PNG holds one"), std::string::npos) << run.err;
  EXPECT_EQ(Files(), std::vector<std::wstring>{L"in.tif"});
}

}  // namespace
