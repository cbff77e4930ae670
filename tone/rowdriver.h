// tone/rowdriver.h
// The row loop over the host's frames: progress to the host, a stop on its request,
// source and destination rows from the frame library, one transform call per row.
#ifndef POSTER_TONE_ROWDRIVER_H
#define POSTER_TONE_ROWDRIVER_H

#include <stdint.h>

#include "base/hostrecords.h"

// Computes one destination row from one source row. The result is ignored.
typedef int (*LineTransform)(int left, int y, int width, unsigned char* source,
                             unsigned char* destination, int dataType, void* lineBlock,
                             void* privateData);

// The area of rect (left, top, right, bottom, inclusive) as the driver walks it: the
// width in 32 bits as right - left + 1 wraps, the rows in 64 bits.
inline int32_t FrameAreaWidth(const int32_t rect[4]) {
  return (int32_t)((uint32_t)rect[2] - (uint32_t)rect[0] + 1u);
}
inline int64_t FrameAreaRows(const int32_t rect[4]) {
  return (int64_t)rect[3] - (int64_t)rect[1] + 1;
}

// 1 when every row was visited; 0 for a null transform or a stop by the host.
int FrameRowDriver(FxEffectContext* context, LineTransform transform, int inPlace);
// The host callback's answer (non-zero: stop) for rows done of a row count. Mapped into
// a progress range nothing traps: a count of 0 gives the range's from, and a quotient
// past INT_MAX wraps.
int ReportProgress(FxEffectContext* context, int done, int count, int flag);

#endif
