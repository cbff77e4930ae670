// tone/rowkernel_loops.h
// Each row kernel form's loop, as the table of forms (tone/rowkernel_forms.cpp) names
// it: for a kernel planned by the form, the loop that maps its rows, or null when the
// form has none for it. Each is defined in the form's own file,
// tone/rowkernel_<kind>_<instruction set>.cpp (the copy and the table form in
// rowkernel_copy.cpp and rowkernel_table.cpp), which includes this header; the module
// is compiled with -Wmissing-declarations, so a definition that does not match its line
// here fails to compile.
#ifndef POSTER_TONE_ROWKERNEL_LOOPS_H
#define POSTER_TONE_ROWKERNEL_LOOPS_H

#include "tone/rowkernel.h"

RowKernelBlocks RowCopyLoop(const RowKernel* kernel);
RowKernelBlocks RowTableLoop(const RowKernel* kernel);
RowKernelBlocks RowStepsSse2(const RowKernel* kernel);
RowKernelBlocks RowBandsSsse3(const RowKernel* kernel);
RowKernelBlocks RowLevelsSse2(const RowKernel* kernel);
RowKernelBlocks RowStepsAvx2(const RowKernel* kernel);
RowKernelBlocks RowBandsAvx2(const RowKernel* kernel);
RowKernelBlocks RowLevelsAvx2(const RowKernel* kernel);
RowKernelBlocks RowLookupAvx512(const RowKernel* kernel);
RowKernelBlocks RowBandsAvx512(const RowKernel* kernel);
RowKernelBlocks RowLevelsAvx512(const RowKernel* kernel);

#endif
