// host/fxhost/image/photoshop_resources.cpp
#include "host/fxhost/image/photoshop_resources.h"

#include <cstring>

namespace {

uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The signatures of the blocks Photoshop and its kin write; "8BIM" is Photoshop's own.
bool IsSignature(const uint8_t* p) {
  static const char* const kSignatures[] = {"8BIM", "PHUT", "AgHg", "DCSR", "MeSa"};
  for (const char* s : kSignatures)
    if (memcmp(p, s, 4) == 0) return true;
  return false;
}

bool OnlyZeros(const uint8_t* p, size_t size) {
  for (size_t i = 0; i < size; ++i)
    if (p[i]) return false;
  return true;
}

}  // namespace

ResourceSearch FindPhotoshopResource(const uint8_t* blocks, size_t size, uint16_t id,
                                     std::vector<uint8_t>* data) {
  size_t at = 0;
  while (at < size) {
    const size_t left = size - at;
    const uint8_t* p = blocks + at;
    if (OnlyZeros(p, left)) return ResourceSearch::Absent;  // padding after the blocks
    // Signature, id and the name's length byte; the name with it padded to even.
    if (left < 7 || !IsSignature(p)) return ResourceSearch::Damaged;
    const size_t name = (1u + p[6] + 1u) & ~static_cast<size_t>(1);
    if (left < 6 + name + 4) return ResourceSearch::Damaged;
    const uint32_t length = Big32(p + 6 + name);
    const size_t head = 6 + name + 4;
    if (length > left - head) return ResourceSearch::Damaged;
    if ((p[4] << 8 | p[5]) == id && memcmp(p, "8BIM", 4) == 0) {
      data->assign(p + head, p + head + length);
      return ResourceSearch::Found;
    }
    // The pad byte after odd data may be missing at the very end.
    at += head + length;
    if (length % 2 && at < size) ++at;
  }
  return ResourceSearch::Absent;
}

std::vector<uint8_t> PhotoshopResource(uint16_t id, const std::vector<uint8_t>& data) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  std::vector<uint8_t> block(kPhotoshopResourceHead + size + size % 2, 0);
  memcpy(block.data(), "8BIM", 4);
  block[4] = static_cast<uint8_t>(id >> 8);
  block[5] = static_cast<uint8_t>(id);
  // block[6], block[7]: the empty name and its pad byte
  for (int i = 0; i < 4; ++i) block[8 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
  if (size) memcpy(block.data() + kPhotoshopResourceHead, data.data(), size);
  return block;
}
