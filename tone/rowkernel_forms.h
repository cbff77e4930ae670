// tone/rowkernel_forms.h
// The table of row kernel forms: for each form its name, the kind of tables it
// reproduces, the instruction sets it needs, its vector width, its cost, its planner and
// its loop. The plan, the bench's report and the exactness tests all read this one
// table; a new form is one row in tone/rowkernel_forms.cpp and one file with its loop.
#ifndef POSTER_TONE_ROWKERNEL_FORMS_H
#define POSTER_TONE_ROWKERNEL_FORMS_H

#include <stdint.h>

#include "tone/rowkernel.h"

// The kinds of tables a form reproduces (what the tests make for it).
enum RowKernelKind {
  ROWKERNEL_COPY,    // every table the identity
  ROWKERNEL_TABLE,   // any tables, one lookup per byte
  ROWKERNEL_STEPS,   // up to ROWKERNEL_MAX_STEPS value changes per table
  ROWKERNEL_BANDS,   // evenly cut bands of any values, ROWKERNEL_MAX_BAND_VALUES in all
  ROWKERNEL_LEVELS,  // posterisations of the identity to 3 levels or more, the identity
  ROWKERNEL_LOOKUP   // any tables, 256 entries looked up by vector permutes
};

struct RowPlanInput;

enum {
  ROWKERNEL_NO_FIT = 1 << 30,  // the cost of a form that does not fit the tables
  ROWKERNEL_MAX_FORMS = 16,    // rows the table may have
  // No form maps faster than the caches feed it (about 1.5 ns per 64 bytes on the
  // development machine): a lower cost counts as this, and among equal costs the
  // table's order decides, so the rows list the forms with the least planning first.
  ROWKERNEL_FASTEST = 15,
  // memcpy on rows in memory, on the same scale (about 5.7 ns per 64 bytes there): no
  // form that writes through the caches maps rows in memory faster, so this is the
  // least cost there (streaming past the caches is not costed).
  ROWKERNEL_MEMORY_COST = 57
};

struct RowKernelForm {
  const char* name;   // "kind/instruction set", as the bench prints it
  int kind;           // RowKernelKind
  uint32_t features;  // ROWKERNEL_SSE2 ... ROWKERNEL_AVX512VBMI it needs, all of them
  int lanes;          // bytes per vector; 0 for the copy and the table form
  // Estimated time of 64 bytes in cache, in tenths of a nanosecond as measured on the
  // development machine, or ROWKERNEL_NO_FIT when the tables' shape rules the form out.
  int (*cost)(RowPlanInput* input);
  // Of memcpy's speed on rows in memory, the percent the form keeps there when its cost
  // in cache is below memory's, per period 1, 3 and 4 (`poster_bench --forms-memory`;
  // the rows whose figures are set rather than measured say so in the table); on such
  // rows the form costs the more of its cost in cache and
  // ROWKERNEL_MEMORY_COST * 100 / memoryShare.
  uint8_t memoryShare[3];
  // Fills the kernel's constants for the form's lanes; false when the tables do not fit.
  bool (*plan)(RowKernel* kernel, RowPlanInput* input);
  // The loop for a kernel planned by `plan`, or null when the form has none for it.
  RowKernelBlocks (*loop)(const RowKernel* kernel);
};

extern const RowKernelForm kRowKernelForms[];
extern const int kRowKernelFormCount;

// The index of the form of that name, or -1.
int RowKernelFormIndex(const char* name);
// The form's name, or "none" for an index outside the table.
const char* RowKernelFormName(int form);

#endif
