// host/fxhost/image/md5.h
// The MD5 digest (RFC 1321) of a block of bytes: a JPEG's extended XMP is named by the
// digest of its packet, in upper-case hexadecimal.
#ifndef POSTER_FXHOST_MD5_H
#define POSTER_FXHOST_MD5_H

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <string>

std::array<uint8_t, 16> Md5(const void* data, size_t size);
// The digest as 32 upper-case hexadecimal digits ("D41D8CD98F00B204E9800998ECF8427E"
// for no bytes).
std::string Md5Hex(const void* data, size_t size);

#endif
