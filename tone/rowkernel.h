// tone/rowkernel.h
// The effect's inner loop. A plan is made once per run from the composed tables (one
// per byte position of a pixel); it picks the fastest form that reproduces the tables
// exactly on this processor, and RowKernelRun maps one row with it.
#ifndef POSTER_TONE_ROWKERNEL_H
#define POSTER_TONE_ROWKERNEL_H

#include <stdint.h>

// The forms a row can be mapped with. Each gives the same bytes as the tables.
enum RowKernelPath {
  ROWKERNEL_NONE = 0,  // a data type the effect leaves alone: nothing is written
  ROWKERNEL_COPY,      // every table is the identity
  ROWKERNEL_TABLE,     // portable: one table lookup per byte, a word at a time
  ROWKERNEL_STEPS,     // SSE2: a table with few value changes as a sum of masked steps
  ROWKERNEL_BANDS,     // SSSE3: evenly cut bands, found by a multiply, valued by shuffles
  ROWKERNEL_LEVELS     // SSE2: posterised bands of any count, valued by a division
};

// Instruction sets a plan may use (RowKernelFeatures reports what the processor has).
enum { ROWKERNEL_SSE2 = 1, ROWKERNEL_SSSE3 = 2 };

enum {
  ROWKERNEL_MAX_STEPS = 12,       // most value changes per table for the step form
  ROWKERNEL_MAX_BAND_TABLES = 4,  // 16-entry shuffle tables of band values (64 bands)
  ROWKERNEL_MAX_PHASES = 3        // 16-byte vectors in one repeat of the pixel layout
};

struct RowKernel;
// A vector form's loop over the whole blocks of a row; the bytes it mapped.
typedef uint32_t (*RowKernelBlocks)(const RowKernel* kernel, const uint8_t* source,
                                    uint8_t* destination, uint32_t bytes);

struct RowKernel {
  int32_t path;            // RowKernelPath
  RowKernelBlocks blocks;  // the vector forms' loop for this plan, chosen with it
  int32_t bytesPerPixel;   // 1, 3 or 4
  int32_t period;          // bytes until the tables repeat: 1 (all equal), 3 or 4
  int32_t phases;          // vectors per block: 3 for a period of 3, else 1
  int32_t count;           // STEPS: steps per lane; BANDS: shuffle tables
  int32_t bandShift;       // BANDS: 8 - j when every lane has 2^j bands (band = s >> it), else 0
  uint8_t tables[4][256];  // byte i of a row maps through tables[i % period]

  // STEPS, per phase: lane start values, then per step the threshold in signed form
  // ((t - 1) ^ 0x80, passed when (s ^ 0x80) is greater) and the increment it adds.
  uint8_t stepBase[ROWKERNEL_MAX_PHASES][16];
  uint8_t stepThreshold[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_STEPS][16];
  uint8_t stepDelta[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_STEPS][16];

  // BANDS and LEVELS, per phase: the band count of each lane's table (band = ((s * 256
  // + 128) * count) >> 16). BANDS: the lane's first entry in the band values.
  uint16_t bandMultiplier[ROWKERNEL_MAX_PHASES][16];
  uint8_t bandOffset[ROWKERNEL_MAX_PHASES][16];
  uint8_t bandValues[ROWKERNEL_MAX_BAND_TABLES][16];
  // LEVELS, per phase: value = (256 band + add) / d, as the magic multiplier for d and
  // 2^(16 - final shift).
  uint16_t levelAdd[ROWKERNEL_MAX_PHASES][16];
  uint16_t levelMagic[ROWKERNEL_MAX_PHASES][16];
  uint16_t levelShift[ROWKERNEL_MAX_PHASES][16];
};

// ROWKERNEL_SSE2 and ROWKERNEL_SSSE3 as far as the processor reports them (cpuid).
uint32_t RowKernelFeatures();

// Plans the run for bytesPerPixel table positions (1, 3 or 4; any other value plans
// ROWKERNEL_NONE) with the given instruction sets.
void RowKernelPlan(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                   uint32_t features);
// Plans one given path; 0 (and a ROWKERNEL_TABLE plan) when that path cannot reproduce
// the tables or needs an instruction set the features lack. For tests and benchmarks.
int RowKernelPlanPath(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                      uint32_t features, int path);

// Maps pixels pixels of source into destination: a separate row, or the same row (a
// row mapped onto itself comes out as byte-by-byte mapping would leave it).
void RowKernelRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                  int32_t pixels);

#endif
