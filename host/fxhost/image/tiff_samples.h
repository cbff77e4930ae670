// host/fxhost/image/tiff_samples.h
// One sample of a row as libtiff hands it out (after its own byte swapping, so in the
// host's byte order; below 8 bits packed first sample highest), at the file's own
// precision, and narrowed to 8 bits by the tool's rounding rule.
#ifndef POSTER_FXHOST_TIFF_SAMPLES_H
#define POSTER_FXHOST_TIFF_SAMPLES_H

#include <stddef.h>
#include <stdint.h>

// An integer sample of 1..64 bits. Signed samples (two's complement) come back moved up
// by half their range, so that the signed range maps linearly onto the unsigned one
// (-128..127 onto 0..255), as ImageMagick 6 reads signed 16-bit samples (it takes
// signed 8- and 32-bit ones for unsigned, which breaks the picture at zero).
uint64_t IntegerSampleAt(const uint8_t* row, size_t index, int bits, bool isSigned);
// A floating-point sample of 16 (IEEE half), 24 (Adobe's 1-7-16 format), 32 or 64 bits.
double FloatSampleAt(const uint8_t* row, size_t index, int bits);
// An unsigned value of bits bits to 8 bits, rounded: v * 255 / (2^bits - 1) to the
// nearest ((v * 255 + 32767) / 65535 for 16 bits).
uint8_t NarrowInteger(uint64_t v, int bits);
// Premultiplied colour c under alpha a, both of bits bits, back to straight colour at
// the same precision, rounded and clamped; 0 when a is 0.
uint64_t UnpremultiplyInteger(uint64_t c, uint64_t a, int bits);

#endif
