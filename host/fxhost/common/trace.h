// host/fxhost/common/trace.h
// A timing trace for finding where a run's time goes: with FXHOST_TRACE=1 in the
// environment each mark writes one line to stderr, with FXHOST_TRACE=FILE it appends
// the line to that file: the milliseconds since the thread's previous mark and since
// the process started. Off (and free) otherwise.
#ifndef POSTER_FXHOST_TRACE_H
#define POSTER_FXHOST_TRACE_H

bool TraceOn();
// "fxhost trace: decode 152.3 ms (at 410.8 ms)"; the first mark of a thread counts from
// the process's start (its start-up, for the main thread).
void TraceMark(const wchar_t* phase);
// A phase's own total, for phases that overlap others: "fxhost trace: decode busy
// 110.2 ms". Marks nothing.
void TraceTotal(const wchar_t* phase, double milliseconds);

#endif
