// host/fxhost/codecs/bmp_read.cpp
// The BMP decoder. Every offset and size is checked against the file's length before it
// is used, in 64-bit arithmetic; rows are read one at a time, so a file is never held
// whole. Skipped run-length pixels (moves, early ends of line or bitmap) take the first
// palette entry, as the field's decoders give them. Alpha of direct-colour pixels comes
// only from an alpha bit mask, and a mask whose values are all 0 means no alpha
// (writers leave that byte unset).
#include "host/fxhost/codecs/bmp_read.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// Compression codes (the Windows meaning; OS/2 2.x gives 3 and 4 others).
const uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5,
               kAlphaBitFields = 6;
const uint32_t kEmbeddedProfile = 0x4D424544;  // 'MBED'
const uint64_t kFileHeader = 14;

// The file's bytes: in memory, or an open file read at offsets.
struct Source {
  const uint8_t* memory = nullptr;
  FILE* file = nullptr;
  uint64_t size = 0;
};

// n bytes at offset into out; false when the file ends first.
bool ReadAt(const Source& s, uint64_t offset, uint8_t* out, size_t n) {
  if (offset > s.size || n > s.size - offset) return false;
  if (n == 0) return true;
  if (s.memory) {
    memcpy(out, s.memory + offset, n);
    return true;
  }
#ifdef _WIN32
  if (_fseeki64(s.file, static_cast<long long>(offset), SEEK_SET) != 0) return false;
#else
  if (fseeko(s.file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
#endif
  return fread(out, 1, n, s.file) == n;
}

uint64_t FileSize(FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
  long long size = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return 0;
  long long size = ftello(file);
#endif
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

uint32_t U16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// One colour channel of a bit mask: where it sits and a table or scale to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  std::vector<uint8_t> table;  // widths up to 16: every value to 8 bits

  uint8_t Of(uint32_t word) const {
    if (!mask) return 0;
    uint32_t v = (word & mask) >> shift;
    return width <= 16 ? table[v] : NarrowSample(v, width);
  }
};

// Everything the headers say, checked.
struct Layout {
  uint32_t headerSize = 0;
  bool core = false;  // 12-byte header: 16-bit sizes, 3-byte palette entries
  bool os2 = false;   // OS/2 2.x header: compression 3 and 4 mean other things
  int64_t width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  bool rle24 = false;  // OS/2's 24-bit run-length encoding
  uint32_t masks[4] = {};
  uint64_t offset = 0;       // of the pixel data
  uint64_t headersEnd = 0;   // file and info headers and masks
  std::vector<uint32_t> palette;  // 0xRRGGBB, the entries before the pixel data
  bool grey = false;
};

struct Decoder {
  std::wstring path;
  Source source;
  std::vector<uint8_t> info;  // the info header, at least 64 bytes (absent fields 0)
  Layout l;
  Image image;

  [[noreturn]] void Damaged(const std::wstring& why) const {
    Fail(L"cannot read " + path + L": damaged BMP data (" + why + L")");
  }
  [[noreturn]] void Unsupported(const std::wstring& what) const {
    Fail(L"unsupported image " + path + L": " + what);
  }

  void Read(uint64_t offset, uint8_t* out, size_t n, const wchar_t* where) const {
    if (!ReadAt(source, offset, out, n))
      Damaged(std::wstring(L"the file is cut short inside its ") + where);
  }

  void ParseHeaders();
  void CheckMasks();
  void ReadPalette();
  void ReadMetadata(const uint8_t* h);
  void DecodeRows();
  void DecodeRuns();
  // The pixel planes, once the data is known to be there: colour 0, alpha 0.
  void Allocate(bool alpha) {
    const size_t count = static_cast<size_t>(l.width) * static_cast<size_t>(l.height);
    image.colour.assign(count * ChannelCount(image.kind), 0);
    if (alpha) image.alpha.assign(count, 0);
  }

  // The output row of a stored row.
  size_t OutRow(int64_t stored) const {
    return static_cast<size_t>(l.topDown ? stored : l.height - 1 - stored);
  }
  // An index's colour written at pixel x of output row; refuses one beyond the palette.
  void PutIndex(uint32_t index, size_t x, size_t row) {
    if (index >= l.palette.size()) {
      std::wstring at = L", at row " + std::to_wstring(row + 1) + L", column " + std::to_wstring(x + 1);
      Damaged(L"index " + std::to_wstring(index) + L" is beyond its palette of " +
              std::to_wstring(l.palette.size()) + L" colours" + at);
    }
    uint32_t c = l.palette[index];
    size_t pixel = row * static_cast<size_t>(l.width) + x;
    if (l.grey) {
      image.colour[pixel] = static_cast<uint8_t>(c);
    } else {
      uint8_t* p = &image.colour[pixel * 3];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
    }
  }
};

bool Contiguous(uint32_t mask) {
  if (!mask) return true;
  while (!(mask & 1)) mask >>= 1;
  return (mask & (mask + 1)) == 0;
}

Channel ChannelOf(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (!mask) return c;
  while (!(mask >> c.shift & 1)) ++c.shift;
  for (uint32_t m = mask >> c.shift; m & 1; m >>= 1) ++c.width;
  if (c.width <= 16) {
    c.table.resize(size_t{1} << c.width);
    for (uint32_t v = 0; v < c.table.size(); ++v) c.table[v] = NarrowSample(v, c.width);
  }
  return c;
}

void Decoder::ParseHeaders() {
  uint8_t file[kFileHeader + 4];
  Read(0, file, sizeof file, L"headers");
  l.headerSize = U32(file + 14);
  const uint32_t size = l.headerSize;
  l.core = size == 12;
  bool windows = size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
  l.os2 = !l.core && !windows && size >= 16 && size <= 64;
  if (!l.core && !windows && !l.os2)
    Unsupported(L"a BMP header of " + std::to_wstring(size) + L" bytes is not a kind the format defines");
  info.assign(size > 64 ? size : 64, 0);
  Read(kFileHeader, info.data(), size, L"headers");
  const uint8_t* h = info.data();

  int64_t height = 0;
  uint32_t planesAndBits = 0;
  if (l.core) {
    l.width = U16(h + 4);
    height = U16(h + 6);
    planesAndBits = U32(h + 8);
  } else {
    l.width = static_cast<int32_t>(U32(h + 4));
    height = static_cast<int32_t>(U32(h + 8));
    planesAndBits = U32(h + 12);
    l.compression = U32(h + 16);
  }
  l.bits = static_cast<int>(planesAndBits >> 16);
  if (l.width < 0) Damaged(L"a width of " + std::to_wstring(l.width) + L" pixels");
  l.topDown = height < 0;
  l.height = height < 0 ? -height : height;

  const uint32_t c = l.compression;
  if (l.os2 && c == 3) Unsupported(L"a Huffman-coded OS/2 BMP, which fxhost does not read");
  if (l.os2 && c == 4) {
    if (l.bits != 24) Damaged(L"24-bit run-length encoding with " + std::to_wstring(l.bits) + L" bits per pixel");
    l.rle24 = true;
  } else if (c == kJpeg || c == kPng) {
    Unsupported(std::wstring(L"the BMP holds a ") + (c == kJpeg ? L"JPEG" : L"PNG") +
                L" image, which fxhost does not read from inside a BMP");
  } else if (c > kAlphaBitFields) {
    Unsupported(L"a BMP of compression " + std::to_wstring(c) + L", which fxhost does not read");
  }
  const int b = l.bits;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
    Damaged(std::to_wstring(b) + L" bits per pixel, which the format does not define");
  if ((c == kRle8 && b != 8) || (c == kRle4 && b != 4))
    Damaged(std::wstring(c == kRle8 ? L"8" : L"4") + L"-bit run-length encoding with " + std::to_wstring(b) +
            L" bits per pixel");
  bool runs = c == kRle8 || c == kRle4 || l.rle24;
  if (runs && l.topDown)
    Unsupported(L"a run-length encoded BMP stored top-down (the format allows only bottom-up for RLE)");

  l.headersEnd = kFileHeader + size;
  bool fields = !l.os2 && (c == kBitFields || c == kAlphaBitFields);
  if (fields) {
    if (b != 16 && b != 32)
      Damaged(L"bit masks with " + std::to_wstring(b) + L" bits per pixel; they need 16 or 32");
    int count = c == kAlphaBitFields ? 4 : 3;
    if (size >= 52) {
      for (int i = 0; i < 4 && 40 + 4 * i + 4 <= static_cast<int>(size); ++i) l.masks[i] = U32(h + 40 + 4 * i);
    } else {
      uint8_t masks[16];
      Read(l.headersEnd, masks, 4 * count, L"bit masks");
      for (int i = 0; i < count; ++i) l.masks[i] = U32(masks + 4 * i);
      l.headersEnd += 4 * count;
    }
    CheckMasks();
  } else if (b == 16) {
    l.masks[0] = 0x7C00;
    l.masks[1] = 0x3E0;
    l.masks[2] = 0x1F;
  } else if (b == 32) {
    l.masks[0] = 0xFF0000;
    l.masks[1] = 0xFF00;
    l.masks[2] = 0xFF;
  }

  l.offset = U32(file + 10);
  ReadPalette();
  if (!l.core) ReadMetadata(h);
  // A palette of greys under a colour profile stays colour, so that the profile still
  // fits the pixels it travels with.
  const std::vector<uint8_t>& icc = image.metadata.icc;
  if (l.grey && icc.size() >= 20 && memcmp(&icc[16], "GRAY", 4) != 0) l.grey = false;
  bool alpha = l.masks[3] != 0;
  CheckImageSize(path, static_cast<uint32_t>(l.width), l.height > 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<uint32_t>(l.height),
                 (l.grey ? 1 : 3) + (alpha ? 1 : 0));
}

void Decoder::CheckMasks() {
  static const wchar_t* const names[] = {L"red", L"green", L"blue", L"alpha"};
  for (int i = 0; i < 4; ++i) {
    uint32_t m = l.masks[i];
    if (!Contiguous(m))
      Damaged(L"its " + std::wstring(names[i]) + L" bit mask " + HexCode(m) + L" is not one run of bits");
    if (l.bits == 16 && m > 0xFFFF)
      Damaged(L"its " + std::wstring(names[i]) + L" bit mask " + HexCode(m) + L" lies outside its 16 bits");
  }
}

void Decoder::ReadPalette() {
  const uint64_t entry = l.core ? 3 : 4;
  const uint64_t paletteAt = l.headersEnd;
  uint32_t stated = 0;
  if (l.bits <= 8) {
    uint32_t top = 1u << l.bits;
    uint32_t used = l.core || l.headerSize < 36 ? 0 : U32(&info[32]);
    stated = used == 0 || used > top ? top : used;  // 0: all that the depth can index
  }
  // A few writers leave the offset 0: the pixels then follow the palette.
  if (l.offset == 0) l.offset = paletteAt + stated * entry;
  if (l.offset < l.headersEnd)
    Damaged(L"its pixel data starts inside its headers, at byte " + std::to_wstring(l.offset) +
            L" before their end at byte " + std::to_wstring(l.headersEnd));
  // A palette beside direct colour only suggests colours for old displays.
  if (l.bits > 8) return;
  // Pixel data that starts before the palette's end would give its colours to those
  // bytes.
  const uint64_t paletteEnd = paletteAt + static_cast<uint64_t>(stated) * entry;
  if (l.offset < paletteEnd)
    Damaged(L"its pixel data starts inside its palette, at byte " + std::to_wstring(l.offset) +
            L" before the end of its " + std::to_wstring(stated) + L" colours at byte " +
            std::to_wstring(paletteEnd));
  const uint32_t count = stated;
  std::vector<uint8_t> bytes(static_cast<size_t>(count * entry));
  Read(paletteAt, bytes.data(), bytes.size(), L"palette");
  l.grey = count > 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &bytes[i * entry];
    l.palette.push_back(static_cast<uint32_t>(e[2]) << 16 | e[1] << 8 | e[0]);
    l.grey = l.grey && e[0] == e[1] && e[1] == e[2];
  }
}

void Decoder::ReadMetadata(const uint8_t* h) {
  if (l.headerSize >= 32) {
    int32_t x = static_cast<int32_t>(U32(h + 24)), y = static_cast<int32_t>(U32(h + 28));
    if (x > 0 && y > 0) {
      image.metadata.hasResolution = true;
      image.metadata.unit = ResolutionUnit::Centimetre;
      image.metadata.xResolution = x / 100.0;
      image.metadata.yResolution = y / 100.0;
    }
  }
  if (l.headerSize >= 124 && U32(h + 56) == kEmbeddedProfile) {
    // The profile's place counts from the start of the info header. One that lies
    // outside the file is left out: the pixels do not depend on it.
    uint64_t at = kFileHeader + U32(h + 112), size = U32(h + 116);
    if (size > 0 && at <= source.size && size <= source.size - at) {
      image.metadata.icc.resize(static_cast<size_t>(size));
      if (!ReadAt(source, at, image.metadata.icc.data(), static_cast<size_t>(size))) image.metadata.icc.clear();
    }
  }
}

void Decoder::DecodeRows() {
  const uint64_t width = static_cast<uint64_t>(l.width);
  const uint64_t rowBytes = (width * l.bits + 7) / 8;
  const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
  // The last row may lack its padding.
  const uint64_t available = l.offset > source.size ? 0 : source.size - l.offset;
  const uint64_t rows = available >= rowBytes ? (available - rowBytes) / stride + 1 : 0;
  if (rows < static_cast<uint64_t>(l.height))
    Damaged(L"the file is cut short: it holds " + std::to_wstring(rows) + L" of its " +
            std::to_wstring(l.height) + L" rows");
  Allocate(l.masks[3] != 0);

  const size_t w = static_cast<size_t>(l.width);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  Channel channels[4];
  if (l.bits >= 16)
    for (int i = 0; i < 4; ++i) channels[i] = ChannelOf(l.masks[i]);
  bool anyAlpha = false;
  for (int64_t y = 0; y < l.height; ++y) {
    Read(l.offset + static_cast<uint64_t>(y) * stride, row.data(), row.size(), L"pixel data");
    const size_t out = OutRow(y);
    if (l.bits <= 8) {
      const int b = l.bits;
      const uint32_t mask = (1u << b) - 1;
      for (size_t x = 0; x < w; ++x) {
        size_t bit = x * b;
        PutIndex(row[bit / 8] >> (8 - b - bit % 8) & mask, x, out);
      }
    } else if (l.bits == 24) {
      memcpy(&image.colour[out * w * 3], row.data(), w * 3);
    } else {
      uint8_t* colour = &image.colour[out * w * 3];
      const size_t step = l.bits / 8;
      uint8_t* alpha = image.alpha.empty() ? nullptr : &image.alpha[out * w];
      for (size_t x = 0; x < w; ++x) {
        const uint8_t* p = &row[x * step];
        uint32_t word = step == 2 ? U16(p) : U32(p);
        colour[x * 3] = channels[2].Of(word);
        colour[x * 3 + 1] = channels[1].Of(word);
        colour[x * 3 + 2] = channels[0].Of(word);
        if (alpha) {
          alpha[x] = channels[3].Of(word);
          anyAlpha = anyAlpha || alpha[x] != 0;
        }
      }
    }
  }
  if (!anyAlpha) image.alpha = std::vector<uint8_t>();
}

void Decoder::DecodeRuns() {
  const int64_t w = l.width, h = l.height;
  // Pixels the runs skip keep the first palette entry (black for 24-bit runs), as the
  // field's decoders leave them.
  Allocate(false);
  if (!l.rle24 && !l.palette.empty())
    for (size_t row = 0; row < static_cast<size_t>(h); ++row)
      for (size_t column = 0; column < static_cast<size_t>(w); ++column) PutIndex(0, column, row);
  // The data as it comes, a block at a time.
  std::vector<uint8_t> block(1 << 16);
  uint64_t next = l.offset;
  size_t at = 0, filled = 0;
  int64_t x = 0, y = 0;  // y counts stored rows, bottom first
  auto byte = [&]() -> uint32_t {
    if (at == filled) {
      uint64_t left = next < source.size ? source.size - next : 0;
      size_t n = left < block.size() ? static_cast<size_t>(left) : block.size();
      if (n == 0 || !ReadAt(source, next, block.data(), n))
        Damaged(L"the file is cut short inside its run-length data, at row " +
                std::to_wstring(y < h ? h - y : 1) + L" of " + std::to_wstring(h));
      next += n;
      at = 0;
      filled = n;
    }
    return block[at++];
  };
  const size_t wide = static_cast<size_t>(w);
  auto put = [&](uint32_t value) {
    if (x < w && y < h) {
      size_t out = OutRow(y);
      if (l.rle24) {
        uint8_t* p = &image.colour[(out * wide + static_cast<size_t>(x)) * 3];
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
      } else {
        PutIndex(value, static_cast<size_t>(x), out);
      }
    }
    ++x;
  };
  auto bgr = [&]() {
    uint32_t blue = byte(), green = byte(), red = byte();
    return blue | green << 8 | red << 16;
  };
  while (y < h) {
    uint32_t count = byte(), value = byte();
    if (count > 0) {  // a run of one value (RLE4: two alternating indexes)
      if (l.rle24) {
        uint32_t green = byte(), red = byte();
        value |= green << 8 | red << 16;
      }
      for (uint32_t i = 0; i < count; ++i) put(l.compression == kRle4 ? (i & 1 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // a move right and up
      uint32_t dx = byte(), dy = byte();
      x = x + dx > w ? w : x + dx;
      y += dy;
    } else {  // value pixels as stored, padded to a whole 16-bit word
      uint32_t bytes = 0, pair = 0;
      for (uint32_t i = 0; i < value; ++i) {
        if (l.rle24) {
          put(bgr());
          bytes += 3;
        } else if (l.compression == kRle4) {
          if (i % 2 == 0) {
            pair = byte();
            ++bytes;
          }
          put(i & 1 ? pair & 15 : pair >> 4);
        } else {
          put(byte());
          ++bytes;
        }
      }
      if (bytes & 1) byte();
    }
  }
}

Image Decode(const Source& source, const std::wstring& path) {
  Decoder d;
  d.path = path;
  d.source = source;
  d.ParseHeaders();
  Image& image = d.image;
  image.kind = d.l.grey ? ImageKind::Grey : ImageKind::Rgb;
  image.width = static_cast<int>(d.l.width);
  image.height = static_cast<int>(d.l.height);
  if (d.l.compression == kRle8 || d.l.compression == kRle4 || d.l.rle24)
    d.DecodeRuns();
  else
    d.DecodeRows();
  return std::move(d.image);
}

}  // namespace

bool IsBmpStart(const std::string& start) { return start.size() >= 2 && start[0] == 'B' && start[1] == 'M'; }

Image ReadBmp(const std::wstring& path) {
  InputFile file(path);
  Source source;
  source.file = file.Get();
  source.size = FileSize(file.Get());
  return Decode(source, path);
}

Image ReadBmpBytes(const uint8_t* data, size_t size, const std::wstring& path) {
  Source source;
  source.memory = data;
  source.size = size;
  return Decode(source, path);
}
