// host/fxhost/command/write_result.h
// From a parameter text to the output file, as the command line does it: the effect
// over the whole image with the progress bar, the file written under its temporary
// name and renamed into place, and the level report when asked for. The window mode's
// Apply takes the same path.
#ifndef POSTER_FXHOST_WRITE_RESULT_H
#define POSTER_FXHOST_WRITE_RESULT_H

#include <string>

#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/command/options.h"
#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/image/image.h"
#include "host/fxhost/output/output_file.h"

// Fails with a message (and EXIT_STOPPED after Ctrl+C); no output is left then. With
// levels given, the --stats report goes there instead of to stdout.
void WriteEffectResult(const EffectModule& effect, const std::string& parms, Image image,
                       OutputType type, OutputFile* output, const Options& options,
                       std::wstring* levels = nullptr);

#endif
