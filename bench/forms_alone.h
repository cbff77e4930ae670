// bench/forms_alone.h
// Every form of the table that this processor runs, alone, for tables of a few shapes
// and each period: on one row in the first level cache (the figures the table's
// in-cache costs come from, poster_bench --forms), or over rows in memory, far more than
// the caches hold, beside memcpy of the same bytes, planned as for rows in memory and as
// for rows past the caches (poster_bench --forms-memory: the forms that fall behind
// memory there, and what streaming stores gain).
#ifndef POSTER_BENCH_FORMS_ALONE_H
#define POSTER_BENCH_FORMS_ALONE_H

void FormsInCache(int runs);
void FormsInMemory(int runs);

#endif
