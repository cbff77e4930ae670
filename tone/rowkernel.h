// tone/rowkernel.h
// The row kernel, the effect's inner loop. It comes in forms, one loop per kind of
// table and instruction set (tone/rowkernel_forms.h). A plan is made once per run from
// the composed tables (one per byte position of a pixel); it picks from the table of row
// kernel forms the cheapest form that reproduces the tables exactly on this processor,
// and RowKernelRun maps one row with it.
#ifndef POSTER_TONE_ROWKERNEL_H
#define POSTER_TONE_ROWKERNEL_H

#include <stdint.h>

// Instruction sets a form may need. RowKernelFeatures reports those that the processor
// has and the system saves the registers of.
enum : uint32_t {
  ROWKERNEL_SSE2 = 1,
  ROWKERNEL_SSSE3 = 2,
  ROWKERNEL_AVX2 = 4,
  ROWKERNEL_AVX512BW = 8,     // with AVX512F
  ROWKERNEL_AVX512VBMI = 16,  // with AVX512F and AVX512BW
  ROWKERNEL_ALL = 31
};

enum {
  ROWKERNEL_MAX_LANES = 64,       // bytes in the widest vector
  ROWKERNEL_MAX_PHASES = 3,       // vectors in one repeat of the pixel layout
  ROWKERNEL_MAX_STEPS = 12,       // most value changes per table for the step forms
  ROWKERNEL_MAX_BAND_VALUES = 128 // band values of all tables together for the band forms
};

struct RowKernel;
// A form's loop: maps bytes from the start of the row and answers how many it did (the
// vector forms do whole blocks of lanes x phases bytes; some do the whole row).
typedef uint32_t (*RowKernelBlocks)(const RowKernel* kernel, const uint8_t* source,
                                    uint8_t* destination, uint32_t bytes);

// Per-lane constants of the step forms, per phase: lane start values, then per step the
// threshold in signed form ((t - 1) ^ 0x80, passed when (s ^ 0x80) is greater) and the
// increment it adds.
struct RowSteps {
  uint8_t base[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint8_t threshold[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_STEPS][ROWKERNEL_MAX_LANES];
  uint8_t delta[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_STEPS][ROWKERNEL_MAX_LANES];
};

// Word constants are kept in the order the vector code unpacks bytes into words: per
// 16-byte part of a vector, its low eight bytes go to the first half of the words and
// its high eight bytes to the second half (RowWordLane gives the byte of each word).

// The band forms: band = ((s * 256 + 128) * count) >> 16 with the lane's band count as
// multiplier (or s >> shift, see RowKernel::bandShift), plus the lane's first entry in
// the band values.
struct RowBands {
  uint16_t multiplier[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];  // word order
  uint8_t offset[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint8_t values[ROWKERNEL_MAX_BAND_VALUES];
};

// The level forms: the band as in the band forms, then value = (256 band + add) / d with
// d given as the magic multiplier and 2^(16 - final shift), with a correction step
// between them when `exact` is set; all in word order. bandsHigh: 256 times the band
// count (65535 for 256), whose product's high half is 256 band plus bits below 256;
// uniformShift: the final shift as a count from 1 to 7 when every lane has the same,
// else 0.
struct RowLevels {
  uint16_t bands[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint16_t bandsHigh[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint16_t add[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint16_t magic[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  uint16_t shift[ROWKERNEL_MAX_PHASES][ROWKERNEL_MAX_LANES];
  int32_t exact;
  int32_t uniformShift;
};

// The lookup form: bit j of phase[q][t] is set when byte j of vector q of a block maps
// through table t.
struct RowLookup {
  uint64_t phase[ROWKERNEL_MAX_PHASES][4];
};

// The tables and the constants are 64-byte aligned, so that the vector forms read
// whole cache lines; storage for a RowKernel must be aligned so (see PosterizeApply).
struct alignas(64) RowKernel {
  int32_t form;            // index in kRowKernelForms, or -1: nothing is written
  RowKernelBlocks blocks;  // the form's loop for this plan, chosen with it
  int32_t bytesPerPixel;   // 1, 3 or 4
  int32_t period;          // bytes until the tables repeat: 1 (all equal), 3 or 4
  int32_t lanes;           // bytes per vector of the form (0: not a vector form)
  int32_t phases;          // vectors per block: 3 for a period of 3, else 1
  int32_t count;           // steps: steps per lane; bands: band values in use
  int32_t bandShift;       // bands: 8 - j when every lane has 2^j bands (band = s >> it), else 0
  // Rows past the caches: a form's loop may write its whole aligned vectors past them
  // (streaming stores, ordered again before the row call returns).
  int32_t stream;
  alignas(64) uint8_t tables[4][256];  // byte i of a row maps through tables[i % period]
  union {
    RowSteps steps;
    RowBands bands;
    RowLevels levels;
    RowLookup lookup;
  } lane;
};

// The instruction sets this process may use: what cpuid and the system's register
// state (XGETBV) report, capped by the environment variable POSTER_SIMD when it is set
// to none, sse2, ssse3, avx2 or avx512. Asked once per process.
uint32_t RowKernelFeatures();
// What cpuid and XGETBV report, without the cap. Asked once per process.
uint32_t RowKernelProcessorFeatures();

// Where a run's rows are when they are mapped: rows that the caches hold; more rows
// than they hold, read from and written to memory, where the forms that keep pace with
// memory win (see RowKernelForm::memoryShare); and rows many times what the caches hold,
// where a loop may also write past the caches (RowKernel::stream). Between the two
// memory places, streaming stores lose: the caches still hold part of the rows, for
// memcpy and the host as well (measured, the loop alone: 48 MB of grey rows 0.85 of
// memcpy streamed against 1.03 not, and 0.98 with only the first third of the rows
// streamed; 144 MB of RGB rows 1.27 against 1.00).
enum RowKernelPlace { ROWKERNEL_IN_CACHE, ROWKERNEL_IN_MEMORY, ROWKERNEL_PAST_CACHES };
// The place of a run that maps `bytes` of source and destination rows in all: in memory
// above ROWKERNEL_CACHE_BYTES, past the caches above ROWKERNEL_STREAM_BYTES.
enum : uint64_t { ROWKERNEL_CACHE_BYTES = 16u << 20, ROWKERNEL_STREAM_BYTES = 64u << 20 };
inline int RowKernelPlaceOf(uint64_t bytes) {
  if (bytes > ROWKERNEL_STREAM_BYTES) return ROWKERNEL_PAST_CACHES;
  return bytes > ROWKERNEL_CACHE_BYTES ? ROWKERNEL_IN_MEMORY : ROWKERNEL_IN_CACHE;
}

// Plans the run for bytesPerPixel table positions (1, 3 or 4; any other value plans no
// form) with the given instruction sets, for rows at `place` (a RowKernelPlace).
void RowKernelPlan(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                   uint32_t features, int place);
// Plans one given form of the table for rows at `place`; 0 (and a plan of the portable
// table form) when it cannot reproduce the tables or needs an instruction set the
// features lack. For tests and benchmarks.
int RowKernelPlanForm(RowKernel* kernel, int bytesPerPixel, const uint8_t (*tables)[256],
                      uint32_t features, int form, int place);

// Maps pixels pixels of source into destination: a separate row, or the same row (a
// row mapped onto itself comes out as byte-by-byte mapping would leave it).
void RowKernelRun(const RowKernel* kernel, const uint8_t* source, uint8_t* destination,
                  int32_t pixels);

// The byte lane of word w of phase vectors `lanes` bytes wide (16, 32 or 64; see the
// word order above).
inline int RowWordLane(int lanes, int w) {
  const int half = lanes >> 1;
  const int h = w >= half ? 1 : 0, i = w - h * half;
  return (i >> 3) * 16 + h * 8 + (i & 7);
}

#endif
