// host/fxhost/image.h
// An image as the host keeps it between file and effect: packed colour pixels in the
// effect's byte order (grey; blue, green, red; cyan, magenta, yellow, black) and, apart
// from them, an optional alpha plane that the effect never sees.
#ifndef POSTER_FXHOST_IMAGE_H
#define POSTER_FXHOST_IMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

enum class ImageKind { Grey, Rgb, Cmyk };

struct Image {
  int width = 0;
  int height = 0;
  ImageKind kind = ImageKind::Rgb;
  std::vector<uint8_t> colour;  // width * height * ChannelCount(kind), rows packed
  std::vector<uint8_t> alpha;   // width * height, or empty: no alpha
};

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
