// host/fxhost/codecs/jpeg_xmp_iptc.h
// XMP and IPTC as a JPEG holds them. XMP: an APP1 marker "http://ns.adobe.com/xap/1.0/\0"
// with the packet; one too large for it goes as extended XMP, APP1 markers
// "http://ns.adobe.com/xmp/extension/\0" each with the extended packet's GUID (32
// hexadecimal digits), its whole length and the chunk's offset (4 bytes each,
// big-endian) and the chunk, the main packet naming the GUID (xmp_packet.h). IPTC:
// the Photoshop resource 0x0404 in an APP13 marker "Photoshop 3.0\0"
// (photoshop_resources.h).
#ifndef POSTER_FXHOST_JPEG_XMP_IPTC_H
#define POSTER_FXHOST_JPEG_XMP_IPTC_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/fxhost/image/image.h"

// A marker as the decoder saved it: its code (0xE1 for APP1) and its bytes after the
// length field.
struct JpegMarker {
  int code;
  const uint8_t* data;
  size_t size;
};

// m->xmp (the extended packet merged in) and m->iptc from the markers, in file order;
// m->sourceBytes bounds the extended packet. Harmless damage (extended chunks that do
// not fit together, a packet they do not belong to, Photoshop resources that run past
// their end) leaves that piece out with a warning naming path.
void ReadJpegXmpAndIptc(const std::vector<JpegMarker>& markers, const std::wstring& path,
                        ImageMetadata* m);

// The APP1 markers' bytes that hold a packet (none for an empty one): the packet
// itself after the signature when it fits one marker, else a main packet and the
// extended chunks.
std::vector<std::vector<uint8_t>> JpegXmpMarkers(const std::vector<uint8_t>& packet);

// The most IPTC bytes one APP13 marker holds.
extern const size_t kJpegIptcBytes;
// The APP13 marker's bytes for IPTC records of at most kJpegIptcBytes: the signature and
// one resource 0x0404 with an empty name.
std::vector<uint8_t> JpegIptcMarker(const std::vector<uint8_t>& iptc);

#endif
