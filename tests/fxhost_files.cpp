// tests/fxhost_files.cpp
#include "tests/fxhost_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/fxhost/com.h"
#include "host/fxhost/error.h"
#include "host/fxhost/file_sink.h"
#include "host/fxhost/image_write.h"

namespace {

// Writes and reads the files that tests use as fixtures and results. Images go through WIC, except
// CMYK TIFFs, which the host's own writer produces; plain bytes and folder listings use Win32
// directly. Each WIC call creates its own factory, and COM is not initialised here, so the calling
// thread must have done that first. The writers report failures as test assertions, while the
// readers return false or an empty result and leave the judgement to the caller.
ComPtr<IWICImagingFactory> Factory() {
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()));
  EXPECT_TRUE(SUCCEEDED(hr)) << "WIC factory " << std::hex << hr;
  return factory;
}

// Any format other than the two named counts as four bytes, so a new fixture format of another
// size needs its own line here.
UINT BytesPerPixel(const GUID& format) {
  if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) return 1;
  if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return 3;
  return 4;
}

}  // namespace

// A failed ASSERT returns from this function only; the calling test goes on unless it checks for
// fatal failures.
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
  // SetPixelFormat overwrites its argument with the format the encoder will really use, hence the
  // copy and the comparison after it.
  WICPixelFormatGUID accepted = format;
  ASSERT_EQ(frame->SetPixelFormat(&accepted), S_OK);
  ASSERT_TRUE(IsEqualGUID(accepted, format)) << "the encoder substituted the fixture's format";
  // Rows are packed without padding: 96 pixels of 24-bit colour give a stride of 288, and 32 such
  // rows need exactly 9216 bytes.
  UINT stride = width * BytesPerPixel(format);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(stride) * height);
  ASSERT_EQ(frame->WritePixels(height, stride, static_cast<UINT>(bytes.size()),
                               const_cast<BYTE*>(bytes.data())),
            S_OK);
  // The frame must be committed before the encoder, which then completes the file.
  ASSERT_EQ(frame->Commit(), S_OK);
  ASSERT_EQ(encoder->Commit(), S_OK);
}

// An empty alpha is passed on as it is; the preview tests write their CMYK input that way.
void WriteCmykTiffFile(const std::wstring& path, int width, int height,
                       const std::vector<uint8_t>& cmyk, const std::vector<uint8_t>& alpha) {
  Image image;
  image.width = width;
  image.height = height;
  image.kind = ImageKind::Cmyk;
  image.colour = cmyk;
  image.alpha = alpha;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot create the CMYK fixture";
  bool written = true;
  // The error becomes a flag so that the handle is closed before the assertion can leave the
  // function. The inner scope also ends the sink's life before that close.
  try {
    FileSink sink(file);
    WriteCmykTiff(sink, path, image);
  } catch (const HostError&) {
    written = false;
  }
  CloseHandle(file);
  ASSERT_TRUE(written) << "writing the CMYK fixture failed";
}

// Reads the first frame only. On false, *out may already hold the format or size, so its contents
// count only after true.
bool ReadWicFile(const std::wstring& path, const GUID& wanted, int bytesPerPixel,
                 PixelFile* out) {
  ComPtr<IWICImagingFactory> factory = Factory();
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (!factory ||
      FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand,
                                                decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())))
    return false;
  UINT width = 0, height = 0;
  // This is the file's own format, kept even when the pixels are converted below, so a test can
  // compare stored formats as well as bytes.
  if (FAILED(frame->GetSize(&width, &height)) || FAILED(frame->GetPixelFormat(&out->format)))
    return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  IWICBitmapSource* source = frame.Get();
  ComPtr<IWICFormatConverter> converter;
  // Pixels already in the wanted layout are copied straight from the frame, with no converter in
  // between.
  if (!IsEqualGUID(out->format, wanted)) {
    if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), wanted, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
      return false;
    source = converter.Get();
  }
  // bytesPerPixel must match the wanted format, since it sets both the row length and the buffer
  // size.
  UINT stride = width * bytesPerPixel;
  out->bytes.assign(static_cast<size_t>(stride) * height, 0);
  return SUCCEEDED(source->CopyPixels(nullptr, stride, static_cast<UINT>(out->bytes.size()),
                                      out->bytes.data()));
}

// Replaces an existing file. The handle is closed before the count is checked, so a short write
// does not leave the file open.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  ASSERT_EQ(written, bytes.size());
}

// A file that cannot be opened gives the same empty string as an empty file; use FileExists to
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

// True for a folder as well, since any attributes count.
bool FileExists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The folder must end in a separator, because the wildcard is appended directly. Names of
// subfolders are listed too, and a folder that cannot be searched gives an empty list.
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
  // The search order depends on the file system; sorting lets tests compare against a fixed list
  // such as in.png, out.png.
  std::sort(names.begin(), names.end());
  return names;
}
