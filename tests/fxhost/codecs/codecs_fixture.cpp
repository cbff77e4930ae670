// tests/fxhost/codecs/codecs_fixture.cpp
#include "tests/fxhost/codecs/codecs_fixture.h"

#include <cstring>

// Adding half of the largest sample value before the division rounds to nearest. A 2-bit sample of
// 2 has top 3 and gives (510 + 1) / 3 = 170.
uint8_t Scale(uint64_t v, int bits) {
  uint64_t top = (1ull << bits) - 1;
  return static_cast<uint8_t>((v * 255 + top / 2) / top);
}

uint32_t Pattern(size_t i, int c, int bits) {
  // 2621 is odd, so over 65536 pixels a channel takes each 16-bit value exactly once.
  if (bits == 16) return static_cast<uint32_t>((i * 2621 + c * 977) % 65536);
  if (bits == 32) return static_cast<uint32_t>(i * 2654435761u + c * 12345u);
  return static_cast<uint32_t>((i * 7 + c * 3 + i / 5) % (1u << bits));
}

// The packed branch only sets bits and never clears any, so the caller must hand in a zeroed row.
// 32-bit samples are copied in native order and bigEndian is not looked at.
void PutSample(std::vector<uint8_t>* row, size_t index, int bits, uint32_t v, bool bigEndian) {
  if (bits == 8) {
    (*row)[index] = static_cast<uint8_t>(v);
  } else if (bits == 16) {
    uint8_t hi = static_cast<uint8_t>(v >> 8), lo = static_cast<uint8_t>(v);
    (*row)[index * 2] = bigEndian ? hi : lo;
    (*row)[index * 2 + 1] = bigEndian ? lo : hi;
  } else if (bits == 32) {
    memcpy(&(*row)[index * 4], &v, 4);
  } else {
    // With 2 bits per sample, index 1 starts at bit 2; the value 2 sets mask 0x20 of the first
    // byte and leaves the next bit clear.
    size_t bit = index * bits;
    for (int b = bits - 1; b >= 0; --b, ++bit)
      if ((v >> b) & 1) (*row)[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
  }
}

std::string Noise(int n, int seed) {
  std::string s;
  unsigned v = static_cast<unsigned>(seed) * 2654435761u + 1;
  for (int i = 0; i < n; ++i) {
    // Unsigned overflow gives the remainder modulo 2^32. The byte comes from the top of v, because
    // the low bits of such a generator repeat after short cycles.
    v = v * 1103515245u + 12345u;
    s.push_back(static_cast<char>(v >> 24));
  }
  return s;
}

ProcessResult Codecs::Posterize(const std::wstring& input, const std::wstring& output,
                                std::vector<std::wstring> options) {
  options.insert(options.end(), {L"--quiet", input, output});
  return Run(options);
}

void Codecs::ExpectWritten(const std::wstring& output, int width, int height,
                           const Expected& e) {
  std::vector<TiffPage> pages;
  ASSERT_TRUE(ReadTiffFile(Path(output), &pages));
  ASSERT_EQ(pages.size(), 1u);
  const TiffPage& p = pages[0];
  EXPECT_EQ(p.width, width);
  EXPECT_EQ(p.height, height);
  EXPECT_EQ(p.photometric, e.photometric);
  EXPECT_EQ(p.samples, e.samples);
  EXPECT_EQ(p.bits, 8);
  EXPECT_EQ(p.extra, e.alpha ? EXTRASAMPLE_UNASSALPHA : -1);
  ASSERT_EQ(p.data.size(), e.data.size());
  // The post-increment runs only on a mismatch, so first keeps the position of the earliest one
  // while differ counts on.
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < e.data.size(); ++i)
    if (p.data[i] != e.data[i] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0u) << "first at sample " << first << ": " << int(p.data[first])
                        << " instead of " << int(e.data[first]);
}

void ExpectPages(const std::wstring& tiff, int width, int height,
                 const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<TiffPage> pages;
  ASSERT_TRUE(ReadTiffFile(tiff, &pages));
  ASSERT_EQ(pages.size(), frames.size());
  for (size_t k = 0; k < pages.size(); ++k) {
    ASSERT_EQ(pages[k].width, width);
    ASSERT_EQ(pages[k].height, height);
    std::vector<uint8_t> want = frames[k];
    // A three-sample page has nowhere to show alpha, so the wanted frame must be opaque before its
    // alpha bytes are dropped for the comparison.
    if (pages[k].samples == 3) {
      std::vector<uint8_t> rgb;
      for (size_t i = 0; i < want.size(); i += 4) {
        EXPECT_EQ(want[i + 3], 255) << "page " << k << " lost its alpha";
        rgb.insert(rgb.end(), want.begin() + i, want.begin() + i + 3);
      }
      want = rgb;
    } else {
      EXPECT_EQ(pages[k].samples, 4);
      // Unassociated alpha: a transparent pixel's colour is its own business.
      for (size_t i = 0; i < want.size(); i += 4)
        if (want[i + 3] == 0) {
          for (int c = 0; c < 3; ++c) want[i + c] = pages[k].data[i + c];
        }
    }
    EXPECT_EQ(pages[k].data, want) << "page " << k;
  }
}
