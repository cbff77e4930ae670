// tests/fxhost/fxhost_files.cpp
#include "tests/fxhost/fxhost_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <tiffio.h>

#include "host/fxhost/common/com.h"

namespace {

// Creates image fixtures for tests, reads images back as packed pixels, and handles plain files
// and folder listings. The two WIC functions each create their own imaging factory through COM, so
// the calling thread must have initialised COM first. The writers check with ASSERT macros, which
// record a failure and return from the writer alone, so the calling test runs on unless it checks
// for that. The readers report trouble through their result instead: false, an empty string or an
// empty list.
ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()));
  EXPECT_TRUE(SUCCEEDED(hr)) << "WIC factory " << std::hex << hr;
  return factory;
}

// A format not listed here counts as 4 bytes, so one of another size needs its own line, or the
// stride in WriteWicFile comes out wrong.
UINT BytesPerPixel(const GUID& format) {
  if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) return 1;
  if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return 3;
  if (IsEqualGUID(format, GUID_WICPixelFormat16bppBGR565) ||
      IsEqualGUID(format, GUID_WICPixelFormat16bppBGR555))
    return 2;
  return 4;
}

}  // namespace

void WriteWicFile(const std::wstring& path, const GUID& container, const GUID& format,
                  int width, int height, const std::vector<uint8_t>& bytes) {
  ComPtr<IWICImagingFactory> factory = Factory();
  ASSERT_TRUE(factory);
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> properties;
  ASSERT_EQ(factory->CreateStream(stream.Out()), S_OK);
  ASSERT_EQ(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE), S_OK);
  ASSERT_EQ(factory->CreateEncoder(container, nullptr, encoder.Out()), S_OK);
  ASSERT_EQ(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), S_OK);
  ASSERT_EQ(encoder->CreateNewFrame(frame.Out(), properties.Out()), S_OK);
  ASSERT_EQ(frame->Initialize(properties.Get()), S_OK);
  ASSERT_EQ(frame->SetSize(width, height), S_OK);
  // SetPixelFormat writes the format the encoder chose back into its argument, so a copy goes in
  // and the caller's format stays intact for the comparison.
  WICPixelFormatGUID accepted = format;
  ASSERT_EQ(frame->SetPixelFormat(&accepted), S_OK);
  ASSERT_TRUE(IsEqualGUID(accepted, format)) << "the encoder substituted the fixture's format";
  // Rows carry no padding: a 3 by 2 image in 24-bit BGR has a stride of 9 and needs exactly 18
  // bytes.
  UINT stride = width * BytesPerPixel(format);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(stride) * height);
  ASSERT_EQ(frame->WritePixels(height, stride, static_cast<UINT>(bytes.size()),
                               const_cast<BYTE*>(bytes.data())),
            S_OK);
  // The frame has to be committed before the encoder; the file is complete only after both.
  ASSERT_EQ(frame->Commit(), S_OK);
  ASSERT_EQ(encoder->Commit(), S_OK);
}

// An empty alpha means none; otherwise it must hold one byte per pixel, in the same row order as
// cmyk.
void WriteCmykTiffFile(const std::wstring& path, int width, int height,
                       const std::vector<uint8_t>& cmyk, const std::vector<uint8_t>& alpha) {
  ASSERT_EQ(cmyk.size(), static_cast<size_t>(width) * height * 4);
  TIFF* tiff = TIFFOpenW(path.c_str(), "w");
  ASSERT_TRUE(tiff);
  int samples = alpha.empty() ? 4 : 5;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // The fifth sample has to be declared as an extra one, here as alpha not multiplied into the
  // inks, because the separated photometric accounts for only four.
  if (!alpha.empty()) {
    uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * samples);
  bool ok = true;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The pixel's index in the whole image, while row holds one line. With width 3 and alpha, x
      // = 2, y = 1 gives i = 5: cmyk[20..23] and alpha[5] go to row[10..14].
      size_t i = static_cast<size_t>(y) * width + x;
      for (int c = 0; c < 4; ++c) row[x * samples + c] = cmyk[i * 4 + c];
      if (!alpha.empty()) row[x * samples + 4] = alpha[i];
    }
    // After one failed row the short circuit skips all further writes.
    ok = ok && TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
  }
  // Closed before the assertion, because a failing ASSERT returns at once and would leave the file
  // open.
  TIFFClose(tiff);
  ASSERT_TRUE(ok) << "writing the CMYK fixture failed";
}

// On false, out may already be partly filled, so its contents count only when the result is true.
bool ReadWicFile(const std::wstring& path, const GUID& wanted, int bytesPerPixel,
                 PixelFile* out) {
  ComPtr<IWICImagingFactory> factory = Factory();
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  // The order matters: each call uses the object the one before it produced, and the short circuit
  // stops at the first failure.
  if (!factory ||
      FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand,
                                                decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())))
    return false;
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&out->format)))
    return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  // All pixels as format at bytesPerPixel, converted when the file holds another.
  auto copyAs = [&](const GUID& format, UINT step, std::vector<uint8_t>* bytes) {
    // Points at the frame or at the converter without owning either; the converter is declared
    // outside the if so that it outlives CopyPixels.
    IWICBitmapSource* source = frame.Get();
    ComPtr<IWICFormatConverter> converter;
    if (!IsEqualGUID(out->format, format)) {
      if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
          FAILED(converter->Initialize(frame.Get(), format, WICBitmapDitherTypeNone, nullptr,
                                       0.0, WICBitmapPaletteTypeCustom)))
        return false;
      source = converter.Get();
    }
    UINT stride = width * step;
    bytes->assign(static_cast<size_t>(stride) * height, 0);
    return SUCCEEDED(source->CopyPixels(nullptr, stride, static_cast<UINT>(bytes->size()),
                                        bytes->data()));
  };
  if (copyAs(wanted, bytesPerPixel, &out->bytes)) return true;
  // The system converts palettes only to 32-bit BGRA; BGR is taken from there.
  std::vector<uint8_t> bgra;
  if (!IsEqualGUID(wanted, GUID_WICPixelFormat24bppBGR) ||
      !copyAs(GUID_WICPixelFormat32bppBGRA, 4, &bgra))
    return false;
  // The first attempt may have sized this buffer before failing, and the BGR bytes must not be
  // appended behind its zeros.
  out->bytes.clear();
  // Keeps the first three bytes of each group of four and drops alpha: two pixels shrink from 8
  // bytes to 6.
  for (size_t i = 0; i < bgra.size(); i += 4)
    out->bytes.insert(out->bytes.end(), bgra.begin() + i, bgra.begin() + i + 3);
  return true;
}

// Replaces an existing file. The handle is closed before the count is checked, so a failed
// assertion does not leave the file open.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  ASSERT_EQ(written, bytes.size());
}

// A file that cannot be opened and an empty file give the same empty string; use FileExists to
// tell a missing one apart.
std::string ReadBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(h);
  return bytes;
}

// Also true for a folder, since folders have attributes too.
bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The "*" is appended directly, so without the trailing backslash the search would match siblings
// starting with the folder's name. Subfolders are listed along with files.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  // The order in which Windows returns entries depends on the file system; sorting lets tests
  // compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}
