// tests/support/nothing_grew.h
// What "nothing left behind" means for a long run of host cycles: no GDI object and no
// window more, at most 16 busy heap blocks and 16 KB more (the runtime's and wine's own
// bookkeeping), and where committed memory is looked at, at most 1 MB more by either
// measure. A leak of one block per cycle over a thousand cycles is far beyond these.
#ifndef POSTER_TESTS_NOTHING_GREW_H
#define POSTER_TESTS_NOTHING_GREW_H

#include <gtest/gtest.h>

#include "tests/support/process_counts.h"

// Whether the committed memory is among the limits.
enum class CommittedMemory { Checked, NotChecked };

// Success, or every limit the growth passed, with the whole growth described.
::testing::AssertionResult NothingGrew(const ProcessCounts& growth,
                                       CommittedMemory committed = CommittedMemory::Checked);

#endif
