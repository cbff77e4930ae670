// host/fxhost/command/batch.h
// Many files in one run (--out-dir): the effect module loaded once, each input written
// to the folder under its own name (an input with * or ? stands for the files it
// matches), one progress line a file and a summary at the end.
// One file's failure does not stop the others; a stop request ends the batch after the
// current files' clean-up, and a crash of the effect ends it too (the module's state
// is then unknown). --jobs runs that many files at once, each on its own thread with
// its own effect record.
#ifndef POSTER_FXHOST_BATCH_H
#define POSTER_FXHOST_BATCH_H

#include <string>

#include "host/fxhost/command/options.h"

// The exit status: 0 all written, 1 some failed, EXIT_STOPPED stopped.
int RunBatch(const Options& options);
// The output for an input in folder (ending in a separator): the input's name with its
// extension replaced by extension, or kept when extension is empty.
std::wstring BatchOutputName(const std::wstring& folder, const std::wstring& input,
                             const std::wstring& extension);

#endif
