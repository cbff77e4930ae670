// bench/forms_in_cache.h
// Every form of the table that this processor runs, alone on one row in the first level
// cache, for tables of a few shapes and each period: the figures the table's costs come
// from (poster_bench --forms).
#ifndef POSTER_BENCH_FORMS_IN_CACHE_H
#define POSTER_BENCH_FORMS_IN_CACHE_H

void FormsInCache(int runs);

#endif
