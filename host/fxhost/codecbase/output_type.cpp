// host/fxhost/codecbase/output_type.cpp
#include "host/fxhost/codecbase/output_type.h"

#include <cwctype>

#include "host/fxhost/common/error.h"

namespace {

// Equal but for letter case.
bool SameWord(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  // Stops at the end of the shorter word, or returns at the first letter that differs.
  for (; i < a.size() && b[i]; ++i)
    if (towlower(a[i]) != towlower(b[i])) return false;
  // Both must end together, or "tif" would match "tiff".
  return i == a.size() && !b[i];
}

// Whether every pixel of every page is fully transparent or fully opaque, all that a
// GIF's transparent index can say.
bool OnlyClearOrOpaque(const Image& image) {
  auto check = [](const Image& page) {
    // A page without alpha has an empty vector and passes.
    for (uint8_t a : page.alpha)
      if (a != 0 && a != 255) return false;
    return true;
  };
  if (!check(image)) return false;
  for (const Image& page : image.pages)
    if (!check(page)) return false;
  return true;
}

// Whether a GIF's 16-bit sizes and places hold the image, its canvas and every frame.
bool FitsGifSizes(const Image& image) {
  static const int most = 0xFFFF;
  auto fits = [](const Image& page) {
    // The offset is compared with what the width leaves over rather than added to it, so large
    // values cannot overflow; the width test before it keeps that difference from going negative.
    // A page 600 wide at left 65000 fails, since 65535 - 600 is 64935.
    return page.width <= most && page.height <= most && page.frame.left >= 0 && page.frame.top >= 0 &&
           page.frame.left <= most - page.width && page.frame.top <= most - page.height;
  };
  // The image itself is tested as the first frame; the loop below covers only the further pages.
  if (image.animation.canvasWidth > most || image.animation.canvasHeight > most || !fits(image))
    return false;
  for (const Image& page : image.pages)
    if (!fits(page)) return false;
  return true;
}

}  // namespace

// Takes the text after the last dot and looks it up in a table of lower-case extensions. There is
// no return after the final Fail, so this relies on Fail not coming back.
OutputType OutputTypeOf(const std::wstring& path) {
  size_t dot = path.find_last_of(L'.');
  size_t slash = path.find_last_of(L"\\/");
  std::wstring ext;
  // A dot before the last slash belongs to a folder: "out.d/picture" has no extension and ends in
  // the usage error. Both kinds of slash count on every platform.
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
    ext = path.substr(dot + 1);
  struct Known {
    const wchar_t* ext;
    OutputType type;
  };
  static const Known known[] = {{L"png", OutputType::Png},  {L"bmp", OutputType::Bmp},
                                {L"jpg", OutputType::Jpeg}, {L"jpeg", OutputType::Jpeg},
                                {L"tif", OutputType::Tiff}, {L"tiff", OutputType::Tiff},
                                {L"pgm", OutputType::Pgm},  {L"ppm", OutputType::Ppm},
                                {L"pam", OutputType::Pam},  {L"pnm", OutputType::Pnm},
                                {L"webp", OutputType::Webp}, {L"gif", OutputType::Gif}};
  for (const Known& k : known)
    if (!ext.empty() && SameWord(ext, k.ext)) return k.type;
  Fail(L"cannot tell the output type of " + path +
           L": give it the extension .png, .bmp, .jpg, .jpeg, .tif, .tiff, .pgm, .ppm, .pam, .pnm, .webp or .gif",
       EXIT_USAGE);
}

const wchar_t* OutputTypeName(OutputType type) {
  switch (type) {
    case OutputType::Png: return L"PNG";
    case OutputType::Bmp: return L"BMP";
    case OutputType::Jpeg: return L"JPEG";
    case OutputType::Tiff: return L"TIFF";
    case OutputType::Pgm: return L"PGM";
    case OutputType::Ppm: return L"PPM";
    case OutputType::Pam: return L"PAM";
    case OutputType::Pnm: return L"PNM";
    case OutputType::Webp: return L"WebP";
    case OutputType::Gif: return L"GIF";
  }
  // Reached only by a value outside the enum; the switch has no default.
  return L"?";
}

// The tests run from the broadest mismatch to the narrowest, and the first that fails supplies the
// message. Later tests lean on earlier ones having ended the call through Fail.
void CheckOutputCanHold(OutputType type, const Image& image, const std::wstring& path) {
  if (image.kind == ImageKind::Cmyk && type != OutputType::Tiff)
    Fail(L"cannot write the CMYK result as " + std::wstring(OutputTypeName(type)) + L" (" +
         path + L"): this tool writes CMYK only as TIFF (.tif)");
  const bool animationType = type == OutputType::Gif || type == OutputType::Webp;
  // An animation of one frame passes here for every type, since nothing would be lost by storing
  // it as a still.
  if (IsAnimation(image) && PageCount(image) > 1 && type != OutputType::Tiff && !animationType)
    Fail(L"cannot write " + path + L": the input is an animation of " +
         std::to_wstring(PageCount(image)) + L" frames and " + OutputTypeName(type) +
         L" holds one; write .gif or .webp to keep the animation, or .tif for a page a frame");
  // TIFF pages and WebP's encoder take every frame as the whole canvas: a few small
  // frames on a vast canvas would make far more than the file holds.
  const unsigned long long composed = static_cast<unsigned long long>(image.animation.canvasWidth) *
                                      static_cast<unsigned long long>(image.animation.canvasHeight) * 4 *
                                      PageCount(image);
  // The total is taken in 64 bits at 4 bytes a pixel, whatever the size of the stored frames. A
  // 16384 x 16384 canvas makes 1 GiB a frame, so 16 frames just reach the limit and pass, while 17
  // fail. GIF is left out because it stores the frames at their own size.
  if (IsAnimation(image) && (type == OutputType::Tiff || type == OutputType::Webp) &&
      composed > kMostComposedBytes)
    Fail(L"cannot write " + path + L": " + std::to_wstring(PageCount(image)) + L" frames of " +
         std::to_wstring(image.animation.canvasWidth) + L" x " + std::to_wstring(image.animation.canvasHeight) +
         L" make " + std::to_wstring(composed >> 20) + L" MiB of pixels as " + OutputTypeName(type) +
         L" holds them, whole; this tool makes at most " + std::to_wstring(kMostComposedBytes >> 20) +
         L" MiB; write .gif to keep the frames as they are");
  // Pages that are not an animation are refused even for GIF and WebP, which could hold several
  // pictures only as frames.
  if (!IsAnimation(image) && PageCount(image) > 1 && type != OutputType::Tiff)
    Fail(L"cannot write " + path + L": the input has " + std::to_wstring(PageCount(image)) +
         L" pages and " + OutputTypeName(type) + L" holds one; write .tif to keep every page");
  // Pnm needs no such test, as it takes grey or RGB; CMYK was already turned away at the top.
  if (type == OutputType::Pgm && image.kind != ImageKind::Grey)
    Fail(L"cannot write the " + std::wstring(KindName(image.kind)) + L" result as PGM (" + path +
         L"): PGM holds grey only; write .ppm, .pnm or .pam");
  if (type == OutputType::Ppm && image.kind != ImageKind::Rgb)
    Fail(L"cannot write the " + std::wstring(KindName(image.kind)) + L" result as PPM (" + path +
         L"): PPM holds RGB only; write .pgm, .pnm or .pam");
  bool alpha = !image.alpha.empty();
  // Alpha on a single later page is enough to rule out a type without it.
  for (const Image& page : image.pages) alpha = alpha || !page.alpha.empty();
  if (alpha && type != OutputType::Png && type != OutputType::Tiff && type != OutputType::Pam &&
      type != OutputType::Webp && type != OutputType::Gif)
    Fail(L"cannot write " + path + L": " + OutputTypeName(type) +
         L" would drop the image's alpha; write .png, .tif, .pam, .webp or .gif");
  // Needed only when some page has alpha; the scan reads every pixel until it meets a value
  // between 0 and 255.
  if (type == OutputType::Gif && alpha && !OnlyClearOrOpaque(image))
    Fail(L"cannot write " + path + L": GIF holds only fully transparent or fully opaque pixels, and the "
         L"image's alpha has values between; write .png, .tif, .pam or .webp to keep it");
  if (type == OutputType::Gif && !FitsGifSizes(image))
    Fail(L"cannot write " + path + L": GIF holds at most 65535 x 65535 pixels");
}
