// host/fxhost/codecs/output_type.cpp
#include "host/fxhost/codecs/output_type.h"

#include <cwctype>

#include "host/fxhost/common/error.h"

namespace {

// Equal but for letter case.
bool SameWord(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (towlower(a[i]) != towlower(b[i])) return false;
  // The loop stops at the end of the shorter word, so both must have ended: "jpe" against "jpeg"
  // stops at 3 with the g left over and is no match.
  return i == a.size() && !b[i];
}

}  // namespace

OutputType OutputTypeOf(const std::wstring& path) {
  size_t dot = path.find_last_of(L'.');
  size_t slash = path.find_last_of(L"\\/");
  std::wstring ext;
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension, while
  // "a.b/c.TIF" gives "TIF". Without any separator the last dot counts.
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
    ext = path.substr(dot + 1);
  struct Known {
    const wchar_t* ext;
    OutputType type;
  };
  static const Known known[] = {{L"png", OutputType::Png},  {L"bmp", OutputType::Bmp},
                                {L"jpg", OutputType::Jpeg}, {L"jpeg", OutputType::Jpeg},
                                {L"tif", OutputType::Tiff}, {L"tiff", OutputType::Tiff}};
  for (const Known& k : known)
    if (!ext.empty() && SameWord(ext, k.ext)) return k.type;
  // Fail must not return, since no type follows it; a path without an extension ends here too.
  Fail(L"cannot tell the output type of " + path +
           L": give it the extension .png, .bmp, .jpg, .jpeg, .tif or .tiff",
       EXIT_USAGE);
}

const wchar_t* OutputTypeName(OutputType type) {
  switch (type) {
    case OutputType::Png: return L"PNG";
    case OutputType::Bmp: return L"BMP";
    case OutputType::Jpeg: return L"JPEG";
    case OutputType::Tiff: return L"TIFF";
  }
  // Reached only by a value outside the enumerators.
  return L"?";
}

// The checks run in order and the first that fails gives the message, so a CMYK image with several
// pages is refused as CMYK. TIFF passes all three.
void CheckOutputCanHold(OutputType type, const Image& image, const std::wstring& path) {
  if (image.kind == ImageKind::Cmyk && type != OutputType::Tiff)
    Fail(L"cannot write the CMYK result as " + std::wstring(OutputTypeName(type)) + L" (" +
         path + L"): this tool writes CMYK only as TIFF (.tif)");
  if (PageCount(image) > 1 && type != OutputType::Tiff)
    Fail(L"cannot write " + path + L": the input has " + std::to_wstring(PageCount(image)) +
         L" pages and " + OutputTypeName(type) + L" holds one; write .tif to keep every page");
  bool alpha = !image.alpha.empty();
  // One page with alpha is enough to refuse BMP and JPEG.
  for (const Image& page : image.pages) alpha = alpha || !page.alpha.empty();
  if (alpha && type != OutputType::Png && type != OutputType::Tiff)
    Fail(L"cannot write " + path + L": " + OutputTypeName(type) +
         L" would drop the image's alpha; write .png or .tif");
}
