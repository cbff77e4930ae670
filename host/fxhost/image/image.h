// host/fxhost/image/image.h
// An image as the host keeps it between file and effect: packed colour pixels in the
// effect's byte order (grey; blue, green, red; cyan, magenta, yellow, black) and, apart
// from them, an optional alpha plane that the effect never sees. What the file said
// about the pixels (profile, resolution, orientation, text...) travels with them, and
// further pages of a multi-page file follow the first.
#ifndef POSTER_FXHOST_IMAGE_H
#define POSTER_FXHOST_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class ImageKind { Grey, Rgb, Cmyk };

enum class ResolutionUnit { None, Inch, Centimetre };

// One text of a file: a PNG text chunk (keyword and text), a JPEG comment (keyword
// "Comment") or a TIFF description (keyword "Description"). Bytes as stored: Latin-1
// (or unknown) unless utf8, which a PNG international text (iTXt) is, with its language
// tag and translated keyword.
struct ImageText {
  std::string keyword;
  std::string text;
  bool utf8 = false;
  std::string language = "";      // iTXt only: "en-GB"; may be empty
  std::string translatedKeyword = "";  // iTXt only, UTF-8; may be empty
};

// What the file says about its pixels, carried to the output where its type can
// hold it (and dropped by --strip).
struct ImageMetadata {
  std::vector<uint8_t> icc;  // ICC profile, empty: none
  bool hasResolution = false;
  double xResolution = 0;  // pixels per unit
  double yResolution = 0;
  ResolutionUnit unit = ResolutionUnit::None;  // None: only the aspect ratio is known
  int orientation = 0;  // the orientation tag, 1..8; 0: none given
  // Exif block as stored after a JPEG APP1's "Exif\0\0": a TIFF header and IFD0.
  std::vector<uint8_t> exif;
  // PNG colour chunks: gAMA (gamma x 100000), cHRM (white x, y, red x, y, green x, y,
  // blue x, y, each x 100000) and sRGB (rendering intent 0..3; -1 none).
  bool hasGamma = false;
  uint32_t gamma = 0;
  bool hasChromaticities = false;
  uint32_t chromaticities[8] = {};
  int srgbIntent = -1;
  std::vector<ImageText> texts;
  // The XMP packet, whole (a JPEG's extended XMP merged in): UTF-8 XML as stored, empty:
  // none.
  std::vector<uint8_t> xmp;
  // IPTC-IIM records (a JPEG's Photoshop resource 0x0404, TIFF tag 33723) as stored:
  // 0x1C, record, dataset, length, data, ...; empty: none.
  std::vector<uint8_t> iptc;
  // The input file's size in bytes, which bounds the metadata an output carries
  // (metadata_bound.h); 0: not known.
  uint64_t sourceBytes = 0;
};

// How a JPEG input was encoded, so that a JPEG output can keep it.
struct JpegFacts {
  int quality = 0;  // estimated from the quantisation tables, 1..100; 0: not a JPEG
  int lumaH = 0;    // sampling factors of the first component (2 x 2 is 4:2:0)
  int lumaV = 0;
};

// How a TIFF input was stored, so that a TIFF output can keep it.
struct TiffFacts {
  int compression = 0;  // the TIFF compression code; 0: not a TIFF
  int predictor = 0;
};

// How one frame of an animation (GIF, WebP) is shown: where it stands on the canvas,
// for how long, and what becomes of it before the next frame is drawn.
enum class FrameDisposal {
  None,        // unspecified: left in place, as Keep
  Keep,        // left in place
  Background,  // its rectangle cleared to transparent
  Previous,    // the canvas put back as it was before the frame
};

struct FrameFacts {
  int left = 0;  // the frame's place on the canvas
  int top = 0;
  int delayMs = 0;  // how long it shows, in milliseconds (a GIF's centiseconds x 10)
  FrameDisposal disposal = FrameDisposal::None;
  // Drawn over the canvas through its alpha; false: its pixels, alpha too, replace the
  // canvas's (WebP's no-blend frames). A GIF frame's transparent pixels leave the canvas.
  bool blend = true;
};

// An animation as a whole: the canvas its frames are drawn on, and how often it plays.
struct AnimationFacts {
  int canvasWidth = 0;  // 0: not an animation (pages after the first are a TIFF's)
  int canvasHeight = 0;
  // How often it plays, as a GIF's loop extension says: without one (loopGiven false)
  // it plays once; loopCount 0 forever, n: n times more after the first. (WebP's loop
  // count, the number of plays, is turned into this.)
  bool loopGiven = false;
  int loopCount = 0;
};

struct Image;

// Pages after the first that the reader decodes only when asked, one at a time (a
// multi-page TIFF's), so that a run holds about two pages rather than the whole file.
struct LaterPages {
  std::vector<int> heights;                 // of each later page, in file order
  std::function<Image(size_t index)> read;  // index 0: the second page; fails with a message
};

struct Image {
  int width = 0;
  int height = 0;
  ImageKind kind = ImageKind::Rgb;
  std::vector<uint8_t> colour;  // width * height * ChannelCount(kind), rows packed
  std::vector<uint8_t> alpha;   // width * height, or empty: no alpha
  ImageMetadata metadata;
  JpegFacts jpeg;
  TiffFacts tiff;
  FrameFacts frame;          // an animation's frame: its place, delay and disposal
  AnimationFacts animation;  // of the first frame: the animation's canvas and loops
  // The pages after this one, in file order: a TIFF's pages, or an animation's frames
  // (each its own rectangle of the canvas, with its own frame facts).
  std::vector<Image> pages;
  std::shared_ptr<const LaterPages> later;  // or those pages still to be decoded
};

// Pages of a file: this one, the decoded ones after it and those still to be decoded.
inline size_t PageCount(const Image& image) {
  return 1 + image.pages.size() + (image.later ? image.later->heights.size() : 0);
}

// Whether the image is an animation's first frame (its frames follow in pages).
inline bool IsAnimation(const Image& image) { return image.animation.canvasWidth > 0; }

// The effect's data type code for a kind: 0 grey, 3 RGB, 4 CMYK.
int DataTypeOf(ImageKind kind);
int ChannelCount(ImageKind kind);
const wchar_t* KindName(ImageKind kind);  // "grey", "RGB", "CMYK"
// Name of the channel at byte position index of a pixel ("blue" for RGB byte 0).
const wchar_t* ChannelName(ImageKind kind, int index);
// Byte position of the channel shown in panel row (1..4), or -1 when the kind has no
// such row: grey row 1; RGB red, green, blue; CMYK cyan, magenta, yellow, black.
int ChannelOfRow(ImageKind kind, int row);

#endif
