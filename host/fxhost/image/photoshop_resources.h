// host/fxhost/image/photoshop_resources.h
// Photoshop's image resource blocks, as a JPEG's APP13 marker holds them: resources
// one after another, each "8BIM", a two-byte id, a Pascal name padded to an even
// length, a four-byte size and the data padded to an even length (all big-endian).
// The tool carries one resource, the IPTC-IIM records (0x0404).
#ifndef POSTER_FXHOST_PHOTOSHOP_RESOURCES_H
#define POSTER_FXHOST_PHOTOSHOP_RESOURCES_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

const uint16_t kIptcResource = 0x0404;

enum class ResourceSearch {
  Found,
  Absent,   // the blocks end (or only zero bytes follow) without it
  Damaged,  // a block before it, or it, runs past the end or is not a resource
};

// The data of the first resource id in size bytes of blocks.
ResourceSearch FindPhotoshopResource(const uint8_t* blocks, size_t size, uint16_t id,
                                     std::vector<uint8_t>* data);

// One resource block: "8BIM", id, an empty name, the data's size and the data, padded.
std::vector<uint8_t> PhotoshopResource(uint16_t id, const std::vector<uint8_t>& data);
// The bytes a block adds to its data.
const size_t kPhotoshopResourceHead = 12;

#endif
