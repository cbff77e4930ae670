// host/fxhost/codecs/jpeg_xmp_iptc.cpp
#include "host/fxhost/codecs/jpeg_xmp_iptc.h"

#include <algorithm>
#include <cstring>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/image/metadata_bound.h"
#include "host/fxhost/image/photoshop_resources.h"
#include "host/fxhost/image/xmp_packet.h"

namespace {

// Moves XMP and IPTC between a JPEG's application markers and the image's metadata. Reading walks
// the markers once and sorts them by code and signature into a main packet, extended chunks and
// Photoshop bytes. Only after that walk are the chunks matched by GUID, joined and merged into the
// main packet, since they may come before it. Writing goes the other way and cuts a packet too
// large for one marker into chunks with the same header layout, so the two sides must change
// together.
const int kApp1 = 0xE1;
const int kApp13 = 0xED;
// The two-byte length field counts itself, which leaves 65535 - 2.
const size_t kMarkerBytes = 65533;  // a marker's bytes after its length field

// The signatures with their terminating NUL.
const char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";
const size_t kXmpSignatureBytes = sizeof kXmpSignature;  // 29
const char kExtendedSignature[] = "http://ns.adobe.com/xmp/extension/";
const size_t kExtendedSignatureBytes = sizeof kExtendedSignature;  // 35
const size_t kGuidBytes = 32;
// An extended chunk's header: signature, GUID, the whole length and the offset.
const size_t kExtendedHead = kExtendedSignatureBytes + kGuidBytes + 8;
const char kPhotoshopSignature[] = "Photoshop 3.0";
const size_t kPhotoshopSignatureBytes = sizeof kPhotoshopSignature;  // 14

bool Starts(const JpegMarker& k, const char* signature, size_t bytes) {
  return k.size >= bytes && memcmp(k.data, signature, bytes) == 0;
}

uint32_t Big32(const uint8_t* p) {
  // The cast keeps a first byte of 0x80 or more from being shifted into the sign bit of an int.
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

void PutBig32(std::vector<uint8_t>* b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b->push_back(static_cast<uint8_t>(v >> shift));
}

// One marker of an extended packet, pointing into the decoder's saved marker.
struct Chunk {
  std::string guid;
  uint32_t whole = 0;   // the extended packet's length
  uint32_t offset = 0;  // this chunk's place in it
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The extended packet from its chunks, in any order. Nothing is allocated before the
// chunks are found to cover its length exactly (so never more than the file holds);
// false with the reason when they do not, or with *tooLarge when the packet would pass
// the bound.
bool Assemble(std::vector<Chunk> chunks, uint64_t bound, std::string* packet,
              std::wstring* why, bool* tooLarge) {
  // chunks must not be empty, as chunks[0] is read below. Sorting by offset lets one pass check
  // that each chunk starts where the last ended.
  std::stable_sort(chunks.begin(), chunks.end(),
                   [](const Chunk& a, const Chunk& b) { return a.offset < b.offset; });
  const uint32_t whole = chunks[0].whole;
  // 64 bits wide, so that adding up the sizes cannot wrap round to a 32-bit length.
  uint64_t next = 0;
  for (const Chunk& c : chunks) {
    if (c.whole != whole) {
      *why = L"its markers disagree on its length";
      return false;
    }
    // With a chunk of 65458 bytes at 0, the next must start at 65458: a second one at 0 counts as
    // an overlap, one at 66000 as a gap.
    if (c.offset != next) {
      *why = c.offset < next ? L"its chunks overlap" : L"a chunk of it is missing";
      return false;
    }
    next += c.size;
  }
  if (next != whole) {
    *why = next < whole ? L"its last chunk is missing" : L"its chunks pass its length";
    return false;
  }
  // *why stays empty here; the caller words this case from *tooLarge.
  if (whole > bound) {
    *tooLarge = true;
    return false;
  }
  packet->reserve(whole);
  for (const Chunk& c : chunks) packet->append(reinterpret_cast<const char*>(c.data), c.size);
  return true;
}

}  // namespace

// Photoshop pads a resource's data to an even length, so one byte is kept back for the pad. The
// header's extern declaration gives this const external linkage, so that include must stay.
const size_t kJpegIptcBytes = kMarkerBytes - kPhotoshopSignatureBytes - kPhotoshopResourceHead - 1;

void ReadJpegXmpAndIptc(const std::vector<JpegMarker>& markers, const std::wstring& path,
                        ImageMetadata* m) {
  std::string main;
  bool haveMain = false, secondPacket = false, shortChunk = false;
  std::vector<Chunk> chunks;
  // Photoshop's resources may go on from one APP13 marker into the next.
  std::vector<uint8_t> resources;
  for (const JpegMarker& k : markers) {
    if (k.code == kApp1 && Starts(k, kXmpSignature, kXmpSignatureBytes)) {
      if (haveMain) {
        // The first packet wins; the warning waits until after the loop, so several extras give
        // one.
        secondPacket = true;
        continue;
      }
      main.assign(reinterpret_cast<const char*>(k.data) + kXmpSignatureBytes, k.size - kXmpSignatureBytes);
      haveMain = true;
    } else if (k.code == kApp1 && Starts(k, kExtendedSignature, kExtendedSignatureBytes)) {
      if (k.size < kExtendedHead) {
        shortChunk = true;
        continue;
      }
      Chunk c;
      const uint8_t* head = k.data + kExtendedSignatureBytes;
      c.guid.assign(reinterpret_cast<const char*>(head), kGuidBytes);
      c.whole = Big32(head + kGuidBytes);
      c.offset = Big32(head + kGuidBytes + 4);
      // Not copied: the marker bytes must outlive the chunks, which are read again after the loop.
      c.data = k.data + kExtendedHead;
      c.size = k.size - kExtendedHead;
      chunks.push_back(c);
    } else if (k.code == kApp13 && Starts(k, kPhotoshopSignature, kPhotoshopSignatureBytes)) {
      // The signature is cut from each marker so that a resource split between two reads on
      // without a break.
      resources.insert(resources.end(), k.data + kPhotoshopSignatureBytes, k.data + k.size);
    }
  }

  if (!resources.empty() &&
      FindPhotoshopResource(resources.data(), resources.size(), kIptcResource, &m->iptc) ==
          ResourceSearch::Damaged) {
    m->iptc.clear();
    WarnAbout(path, L"the IPTC data left out: the Photoshop resources (APP13) are damaged");
  }

  if (secondPacket) WarnAbout(path, L"a second XMP packet (APP1) left out");
  if (shortChunk) WarnAbout(path, L"an extended XMP marker too short for its header left out");
  if (!haveMain) {
    if (!chunks.empty()) WarnAbout(path, L"extended XMP without its main packet left out");
    return;
  }
  const std::string guid = ExtendedXmpGuid(main);
  std::vector<Chunk> named;
  bool others = false;
  for (const Chunk& c : chunks) {
    // An empty guid matches nothing, so every chunk then counts as not named.
    if (!guid.empty() && c.guid == guid)
      named.push_back(c);
    else
      others = true;
  }
  if (others) WarnAbout(path, L"extended XMP that the main packet does not name left out");
  if (!guid.empty()) {
    std::string extended;
    std::wstring why;
    bool tooLarge = false;
    // A lack of named chunks, a failed Assemble or a failed merge sets why or tooLarge; with
    // neither set, main holds the merged packet.
    if (named.empty())
      why = L"its markers are missing";
    else if (Assemble(named, MetadataLimitFor(m->sourceBytes), &extended, &why, &tooLarge) &&
             !MergeExtendedXmp(&main, extended))
      why = L"its descriptions or the main packet's cannot be found";
    if (tooLarge || !why.empty()) {
      // The main packet alone, without the note of a packet it no longer has.
      RemoveExtendedXmpNote(&main);
      if (tooLarge)
        WarnAbout(path, MetadataBoundNote(L"the extended XMP (" + std::to_wstring(named[0].whole) +
                                              L" bytes)",
                                          *m));
      else
        WarnAbout(path, L"the extended XMP left out: " + why);
    }
  }
  m->xmp.assign(main.begin(), main.end());
}

std::vector<std::vector<uint8_t>> JpegXmpMarkers(const std::vector<uint8_t>& packet) {
  std::vector<std::vector<uint8_t>> markers;
  if (packet.empty()) return markers;
  auto standard = [&markers](const uint8_t* data, size_t size) {
    std::vector<uint8_t> marker(kXmpSignature, kXmpSignature + kXmpSignatureBytes);
    marker.insert(marker.end(), data, data + size);
    markers.push_back(std::move(marker));
  };
  // Up to 65533 - 29 = 65504 bytes go in one marker.
  if (packet.size() <= kMarkerBytes - kXmpSignatureBytes) {
    standard(packet.data(), packet.size());
    return markers;
  }
  const ExtendedXmp x = SplitExtendedXmp(std::string(packet.begin(), packet.end()));
  standard(reinterpret_cast<const uint8_t*>(x.main.data()), x.main.size());
  const size_t size = x.extended.size();
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(x.extended.data());
  // Each marker carries up to 65533 - 75 = 65458 bytes: an extended packet of 100000 gives 65458
  // at offset 0 and 34542 at 65458.
  for (size_t offset = 0; offset < size; offset += kMarkerBytes - kExtendedHead) {
    const size_t chunk = std::min(kMarkerBytes - kExtendedHead, size - offset);
    std::vector<uint8_t> marker(kExtendedSignature, kExtendedSignature + kExtendedSignatureBytes);
    // The reader takes a fixed 32 bytes here, so x.guid must have that length.
    marker.insert(marker.end(), x.guid.begin(), x.guid.end());
    PutBig32(&marker, static_cast<uint32_t>(size));
    PutBig32(&marker, static_cast<uint32_t>(offset));
    marker.insert(marker.end(), bytes + offset, bytes + offset + chunk);
    markers.push_back(std::move(marker));
  }
  return markers;
}

std::vector<uint8_t> JpegIptcMarker(const std::vector<uint8_t>& iptc) {
  std::vector<uint8_t> marker(kPhotoshopSignature, kPhotoshopSignature + kPhotoshopSignatureBytes);
  const std::vector<uint8_t> resource = PhotoshopResource(kIptcResource, iptc);
  marker.insert(marker.end(), resource.begin(), resource.end());
  return marker;
}
