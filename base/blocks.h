// base/blocks.h
// Memory blocks: movable global memory kept locked for its whole life. Every block
// the module keeps or hands to the host is made and released here.
#ifndef POSTER_BASE_BLOCKS_H
#define POSTER_BASE_BLOCKS_H

#include <stdint.h>

// (size / 16 + 1) * 16 bytes; null on failure.
void* BlockAlloc(int32_t size);
// Null does nothing.
void BlockFree(void* block);

#endif
