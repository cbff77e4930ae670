// host/fxhost/syscodecs/wic.cpp
#include "host/fxhost/syscodecs/wic.h"

#include "host/fxhost/common/error.h"
#include "host/fxhost/common/system_message.h"

// Starts the Windows Imaging Component and puts its answers into words for messages. The factory
// made here is what PixelFormatBits needs to look up a format's size; the two text functions need
// no factory, as they search fixed tables and fall back to more general wording when a value is
// not listed. Failures to start COM or the component end in Fail, while the lookups always return
// something usable.
void CreateWicFactory(ComPtr<IWICImagingFactory>* factory) {
  // COM begins here, on the thread that reads through the component, and only there.
  HRESULT com = NeedCom();
  // FAILED is true only for negative codes, so S_FALSE, COM's answer when the thread is already
  // initialised, passes.
  if (FAILED(com)) Fail(L"COM cannot be initialised: " + SystemMessage(com));
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory->Out()));
  if (FAILED(hr)) Fail(L"the imaging component is not available: " + SystemMessage(hr));
}

// Tries the table, then the GUID in its text form, then a fixed phrase, so a message never has an
// empty name.
std::wstring PixelFormatName(const WICPixelFormatGUID& format) {
  struct Name {
    // The table holds addresses of the GUIDs, so the search below compares what they point to.
    const GUID* guid;
    const wchar_t* name;
  };
  static const Name names[] = {
      {&GUID_WICPixelFormatBlackWhite, L"1bppBlackWhite"},
      {&GUID_WICPixelFormat1bppIndexed, L"1bppIndexed"},
      {&GUID_WICPixelFormat2bppIndexed, L"2bppIndexed"},
      {&GUID_WICPixelFormat4bppIndexed, L"4bppIndexed"},
      {&GUID_WICPixelFormat8bppIndexed, L"8bppIndexed"},
      {&GUID_WICPixelFormat2bppGray, L"2bppGray"},
      {&GUID_WICPixelFormat4bppGray, L"4bppGray"},
      {&GUID_WICPixelFormat8bppGray, L"8bppGray"},
      {&GUID_WICPixelFormat16bppGray, L"16bppGray"},
      {&GUID_WICPixelFormat24bppBGR, L"24bppBGR"},
      {&GUID_WICPixelFormat24bppRGB, L"24bppRGB"},
      {&GUID_WICPixelFormat32bppBGR, L"32bppBGR"},
      {&GUID_WICPixelFormat32bppBGRA, L"32bppBGRA"},
      {&GUID_WICPixelFormat32bppPBGRA, L"32bppPBGRA"},
      {&GUID_WICPixelFormat32bppRGBA, L"32bppRGBA"},
      {&GUID_WICPixelFormat32bppCMYK, L"32bppCMYK"},
      {&GUID_WICPixelFormat40bppCMYKAlpha, L"40bppCMYKAlpha"},
      {&GUID_WICPixelFormat48bppRGB, L"48bppRGB"},
      {&GUID_WICPixelFormat64bppRGBA, L"64bppRGBA"},
      {&GUID_WICPixelFormat64bppCMYK, L"64bppCMYK"},
      {&GUID_WICPixelFormat80bppCMYKAlpha, L"80bppCMYKAlpha"},
  };
  for (const Name& n : names)
    if (IsEqualGUID(*n.guid, format)) return n.name;
  wchar_t text[64];
  // The text form takes 39 characters with its terminator, so 64 are enough; 0 would mean that it
  // did not fit.
  if (StringFromGUID2(format, text, 64) > 0) return text;
  return L"an unknown pixel format";
}

// Returns 0 when the format is not registered or its description cannot be had, so callers must
// treat 0 as unknown and not as a size.
UINT PixelFormatBits(IWICImagingFactory* factory, const WICPixelFormatGUID& format) {
  ComPtr<IWICComponentInfo> component;
  ComPtr<IWICPixelFormatInfo> info;
  UINT bits = 0;
  // The factory hands out only the general component interface; the bit count sits on the pixel
  // format one, which has to be asked for separately. The && keeps component from being used when
  // the first call failed.
  if (SUCCEEDED(factory->CreateComponentInfo(format, component.Out())) &&
      SUCCEEDED(component->QueryInterface(IID_IWICPixelFormatInfo,
                                          reinterpret_cast<void**>(info.Out()))))
    info->GetBitsPerPixel(&bits);
  return bits;
}

// The phrases have no capital or full stop because they are made to follow other words in a
// message. Listed codes get the wording here in place of the system's own, even where the system
// has a text.
std::wstring WicFailureText(HRESULT hr) {
  struct Text {
    HRESULT hr;
    const wchar_t* text;
  };
  static const Text texts[] = {
      {WINCODEC_ERR_BADHEADER, L"its header is damaged"},
      {WINCODEC_ERR_BADIMAGE, L"its image data is damaged"},
      {WINCODEC_ERR_BADSTREAMDATA, L"its data is damaged"},
      {WINCODEC_ERR_STREAMREAD, L"the file ends too early or cannot be read"},
      {WINCODEC_ERR_STREAMNOTAVAILABLE, L"the file cannot be read"},
      {WINCODEC_ERR_FRAMEMISSING, L"it holds no image"},
      {WINCODEC_ERR_UNKNOWNIMAGEFORMAT, L"its type is not known"},
      {WINCODEC_ERR_COMPONENTNOTFOUND, L"no decoder for its type"},
      {WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, L"the system's decoder does not support its pixel format"},
      {WINCODEC_ERR_UNSUPPORTEDOPERATION, L"the system's decoder does not support this kind"},
      {WINCODEC_ERR_UNSUPPORTEDVERSION, L"the system's decoder does not support this version of the format"},
      {WINCODEC_ERR_IMAGESIZEOUTOFRANGE, L"its size is out of range"},
      {WINCODEC_ERR_VALUEOUTOFRANGE, L"a value in it is out of range"},
      {WINCODEC_ERR_INSUFFICIENTBUFFER, L"its pixels do not fit the buffer the tool gave"},
      {E_NOTIMPL, L"the system's decoder does not implement this kind"},
      {E_OUTOFMEMORY, L"out of memory"},
      {E_INVALIDARG, L"the system's decoder rejects its parameters"},
      {E_FAIL, L"it fails on this file (damaged, or of a kind it cannot decode)"},
  };
  for (const Text& t : texts)
    if (t.hr == hr) return t.text;
  std::wstring system = SystemMessage(static_cast<DWORD>(hr));
  // These two texts say nothing about the cause, so the code is shown instead, giving the user
  // something to look up. Comparing from position 0 is valid for a text shorter than six
  // characters too; it simply does not match.
  if (system.compare(0, 6, L"error ") == 0 || system == L"Call failed")
    return L"the system's decoder failed (code " + HexCode(static_cast<DWORD>(hr)) + L")";
  return system;
}
