// host/fxhost/codecs/pnm_read.cpp
// The Netpbm decoder. The file is read front to back through a block buffer, so it is
// never held whole; the header's numbers are bounded as they are read and the image
// size is checked before any pixel plane is allocated. A plain file's samples are
// decimal numbers (a bitmap's single digits), a raw file's are bytes, two per sample
// when maxval is above 255. In P1 and P4 a set bit is black; in PAM, as in every other
// kind, a sample is a level from 0 (black, or transparent) to maxval.
#include "host/fxhost/codecs/pnm_read.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/image/pixel_rows.h"

namespace {

// The file's bytes in order: from memory, or from an open file a block at a time.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
  explicit Bytes(FILE* file) : file_(file), block_(1 << 16) {}

  // The next byte, -1 at the end.
  int Get() {
    if (at_ == end_ && !Refill()) return -1;
    return *at_++;
  }
  // The next n bytes into out; false when the file ends first.
  bool Take(uint8_t* out, size_t n) {
    while (n > 0) {
      if (at_ == end_ && !Refill()) return false;
      size_t k = static_cast<size_t>(end_ - at_);
      if (k > n) k = n;
      memcpy(out, at_, k);
      at_ += k;
      out += k;
      n -= k;
    }
    return true;
  }

 private:
  bool Refill() {
    if (!file_) return false;
    size_t n = fread(block_.data(), 1, block_.size(), file_);
    if (n == 0) return false;
    at_ = block_.data();
    end_ = at_ + n;
    return true;
  }

  const uint8_t* at_ = nullptr;
  const uint8_t* end_ = nullptr;
  FILE* file_ = nullptr;
  std::vector<uint8_t> block_;
};

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// What the header says, checked.
struct Header {
  int kind = 0;  // the digit after 'P'
  uint32_t width = 0, height = 0, depth = 0, maxval = 0;
  bool alpha = false;
  bool grey = false;
};

struct Decoder {
  std::wstring path;
  Bytes& in;
  Header h;
  uint32_t row = 0;     // the row being read, for messages
  bool raster = false;  // past the header

  [[noreturn]] void Damaged(const std::wstring& why) const {
    Fail(L"cannot read " + path + L": damaged PNM data (" + why + L")");
  }
  [[noreturn]] void Unsupported(const std::wstring& what) const {
    Fail(L"unsupported image " + path + L": " + what);
  }
  [[noreturn]] void CutShort() const {
    Damaged(L"the file is cut short: it ends in row " + std::to_wstring(row + 1) + L" of " +
            std::to_wstring(h.height));
  }

  // The first byte after white space and comments (a '#' to the end of its line).
  int SkipSpace() {
    int c = in.Get();
    for (;;) {
      if (c == '#') {
        while (c != '\n' && c != '\r' && c != -1) c = in.Get();
      } else if (IsSpace(c)) {
        c = in.Get();
      } else {
        return c;
      }
    }
  }

  // A decimal number up to top; *end gets the byte that ended it (consumed).
  uint32_t Number(const wchar_t* what, uint64_t top, int* end) {
    int c = SkipSpace();
    if (c == -1) {
      if (raster) CutShort();
      Damaged(std::wstring(L"the file ends before its ") + what);
    }
    if (!IsDigit(c)) Damaged(std::wstring(L"its ") + what + L" is not a number");
    uint64_t v = 0;
    for (; IsDigit(c); c = in.Get()) {
      v = v * 10 + static_cast<uint64_t>(c - '0');
      if (v > top) Damaged(std::wstring(L"its ") + what + L" is above " + std::to_wstring(top));
    }
    *end = c;
    return static_cast<uint32_t>(v);
  }

  // A comment right after a number runs to its line's end: c, or the byte that ends
  // the comment when c starts one.
  int PastComment(int c) {
    if (c == '#')
      while (c != '\n' && c != '\r' && c != -1) c = in.Get();
    return c;
  }

  // A header number of P1..P6, followed by white space or a comment.
  uint32_t HeaderNumber(const wchar_t* what, uint64_t top) {
    int end = 0;
    uint32_t v = Number(what, top, &end);
    end = PastComment(end);
    if (!IsSpace(end)) Damaged(std::wstring(L"its ") + what + L" is not followed by white space");
    return v;
  }

  // A word of the PAM header, empty at the end of the file; *end gets the byte that
  // ended it (consumed).
  std::string Word(int* end) {
    std::string word;
    int c = SkipSpace();
    for (; c != -1 && !IsSpace(c); c = in.Get()) {
      word += static_cast<char>(c);
      if (word.size() > 64) Damaged(L"its PAM header holds an overlong word");
    }
    *end = c;
    return word;
  }

  void ParseNetpbm();
  void ParsePam();
  void CheckMaxval() {
    if (h.maxval == 0) Damaged(L"a maxval of 0");
  }
  void Check(uint32_t v, uint32_t x) const {
    if (v > h.maxval)
      Damaged(L"a sample of " + std::to_wstring(v) + L" is above its maxval of " + std::to_wstring(h.maxval) +
              L", at row " + std::to_wstring(row + 1) + L", column " + std::to_wstring(x + 1));
  }

  Image Decode();
};

const uint64_t kMaxDimension = 0xFFFFFFFFu;

void Decoder::ParseNetpbm() {
  h.width = HeaderNumber(L"width", kMaxDimension);
  h.height = HeaderNumber(L"height", kMaxDimension);
  bool bitmap = h.kind == 1 || h.kind == 4;
  h.maxval = bitmap ? 1 : HeaderNumber(L"maxval", 65535);
  CheckMaxval();
  h.grey = h.kind != 3 && h.kind != 6;
  h.depth = h.grey ? 1 : 3;
}

void Decoder::ParsePam() {
  bool width = false, height = false, depth = false, maxval = false;
  std::string tupleType;
  for (;;) {
    int end = 0;
    std::string key = Word(&end);
    if (key.empty()) Damaged(L"its PAM header has no ENDHDR line");
    if (key == "ENDHDR") {
      // The pixels start after the line's end.
      while (end == ' ' || end == '\t' || end == '\r') end = in.Get();
      if (end != '\n') Damaged(L"its ENDHDR is not the end of its line");
      break;
    }
    if (key == "WIDTH") {
      h.width = Number(L"width", kMaxDimension, &end);
      width = true;
    } else if (key == "HEIGHT") {
      h.height = Number(L"height", kMaxDimension, &end);
      height = true;
    } else if (key == "DEPTH") {
      h.depth = Number(L"depth", 0xFFFF, &end);
      depth = true;
    } else if (key == "MAXVAL") {
      h.maxval = Number(L"maxval", 65535, &end);
      maxval = true;
    } else if (key == "TUPLTYPE") {
      tupleType = Word(&end);
    } else {
      Damaged(L"its PAM header holds the unknown line " + Widen(key.c_str()));
    }
    if (!IsSpace(end)) Damaged(L"its PAM header holds a malformed " + Widen(key.c_str()) + L" line");
  }
  if (!width || !height || !depth || !maxval)
    Damaged(std::wstring(L"its PAM header lacks its ") +
            (!width ? L"WIDTH" : !height ? L"HEIGHT" : !depth ? L"DEPTH" : L"MAXVAL"));
  CheckMaxval();
  struct Tuple {
    const char* name;
    uint32_t depth;
    bool grey, alpha;
  };
  static const Tuple tuples[] = {{"BLACKANDWHITE", 1, true, false},  {"GRAYSCALE", 1, true, false},
                                 {"RGB", 3, false, false},            {"BLACKANDWHITE_ALPHA", 2, true, true},
                                 {"GRAYSCALE_ALPHA", 2, true, true},  {"RGB_ALPHA", 4, false, true}};
  // Without a tuple type the depth alone tells the kind.
  static const Tuple byDepth[] = {{"", 1, true, false}, {"", 2, true, true}, {"", 3, false, false}, {"", 4, false, true}};
  const Tuple* found = nullptr;
  if (tupleType.empty()) {
    if (h.depth >= 1 && h.depth <= 4) found = &byDepth[h.depth - 1];
    if (!found) Unsupported(L"a PAM of depth " + std::to_wstring(h.depth) + L" without a tuple type");
  } else {
    for (const Tuple& t : tuples)
      if (tupleType == t.name) found = &t;
    if (!found)
      Unsupported(L"a PAM of tuple type " + Widen(tupleType.c_str()) +
                  L"; fxhost reads BLACKANDWHITE, GRAYSCALE, RGB and their _ALPHA forms");
    if (h.depth != found->depth)
      Damaged(L"tuple type " + Widen(tupleType.c_str()) + L" with a depth of " + std::to_wstring(h.depth));
  }
  h.grey = found->grey;
  h.alpha = found->alpha;
}

Image Decoder::Decode() {
  int p = in.Get(), digit = in.Get();
  if (p != 'P' || digit < '1' || digit > '7') Damaged(L"it does not start with P1 to P7");
  h.kind = digit - '0';
  if (h.kind == 7) {
    int c = in.Get();
    if (c != '\n' && c != '\r') Damaged(L"P7 is not alone on its line");
    ParsePam();
  } else {
    ParseNetpbm();
  }
  const uint32_t colours = h.grey ? 1 : 3;
  CheckImageSize(path, h.width, h.height, static_cast<int>(colours + (h.alpha ? 1 : 0)));

  Image image;
  image.kind = h.grey ? ImageKind::Grey : ImageKind::Rgb;
  image.width = static_cast<int>(h.width);
  image.height = static_cast<int>(h.height);
  const size_t w = h.width;
  const size_t pixels = w * h.height;
  image.colour.assign(pixels * colours, 0);
  if (h.alpha) image.alpha.assign(pixels, 0);

  // Sample to 8 bits, a table for every level (maxval is at most 65535).
  std::vector<uint8_t> scale(static_cast<size_t>(h.maxval) + 1);
  for (uint32_t v = 0; v <= h.maxval; ++v)
    scale[v] = static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + h.maxval / 2) / h.maxval);
  const bool bitmap = h.kind == 1 || h.kind == 4;
  const bool plain = h.kind <= 3;
  const size_t depth = h.depth;
  const size_t sampleBytes = h.maxval > 255 ? 2 : 1;
  const size_t rowBytes = h.kind == 4 ? (w + 7) / 8 : w * depth * sampleBytes;
  std::vector<uint8_t> bytes(plain ? 0 : rowBytes);
  std::vector<uint32_t> samples(w * depth);

  raster = true;
  for (row = 0; row < h.height; ++row) {
    if (h.kind == 1) {
      for (size_t i = 0; i < w; ++i) {
        int c = SkipSpace();
        if (c == -1) CutShort();
        if (c != '0' && c != '1')
          Damaged(L"a bitmap pixel is not 0 or 1, at row " + std::to_wstring(row + 1) + L", column " +
                  std::to_wstring(i + 1));
        samples[i] = c == '1' ? 0 : 1;  // 1 is black
      }
    } else if (plain) {
      for (size_t i = 0; i < samples.size(); ++i) {
        int end = 0;
        samples[i] = Number(L"samples", 0xFFFFFFFFu, &end);
        if (end != -1 && !IsSpace(end) && end != '#')
          Damaged(L"a sample is not a number, at row " + std::to_wstring(row + 1));
        end = PastComment(end);
        Check(samples[i], static_cast<uint32_t>(i / depth));
      }
    } else {
      if (!in.Take(bytes.data(), bytes.size())) CutShort();
      if (h.kind == 4) {
        for (size_t i = 0; i < w; ++i) samples[i] = (bytes[i / 8] >> (7 - i % 8) & 1) ? 0 : 1;
      } else {
        for (size_t i = 0; i < samples.size(); ++i) {
          samples[i] = sampleBytes == 2 ? static_cast<uint32_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]) : bytes[i];
          Check(samples[i], static_cast<uint32_t>(i / depth));
        }
      }
    }
    uint8_t* colour = &image.colour[row * w * colours];
    uint8_t* alpha = h.alpha ? &image.alpha[row * w] : nullptr;
    for (size_t x = 0; x < w; ++x) {
      const uint32_t* s = &samples[x * depth];
      if (bitmap) {
        colour[x] = s[0] ? 255 : 0;
      } else if (h.grey) {
        colour[x] = scale[s[0]];
      } else {  // the host keeps blue, green, red
        colour[x * 3] = scale[s[2]];
        colour[x * 3 + 1] = scale[s[1]];
        colour[x * 3 + 2] = scale[s[0]];
      }
      if (alpha) alpha[x] = scale[s[colours]];
    }
  }
  return image;
}

}  // namespace

bool IsPnmStart(const std::string& start) {
  return start.size() >= 3 && start[0] == 'P' && start[1] >= '1' && start[1] <= '7' &&
         IsSpace(static_cast<unsigned char>(start[2]));
}

Image ReadPnm(const std::wstring& path) {
  InputFile file(path);
  Bytes bytes(file.Get());
  Decoder d{path, bytes, {}, 0, false};
  return d.Decode();
}

Image ReadPnmBytes(const uint8_t* data, size_t size, const std::wstring& path) {
  Bytes bytes(data, size);
  Decoder d{path, bytes, {}, 0, false};
  return d.Decode();
}
