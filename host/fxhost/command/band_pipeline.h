// host/fxhost/command/band_pipeline.h
// A single-page file from input to output a band of rows at a time, for inputs whose
// codecs stream (a JPEG or plain TIFF input, tiff_rows.h): the decoder fills band
// k + 1 into the source frames while the effect maps band k, each run with the
// record's area set to the band, and the encoder writes band k - 1 from the
// destination frames. A ring of band-high frames holds the pixels; where the output's
// encoder streams (JPEG, TIFF) the image never exists whole. A PNG or BMP output keeps
// the destination whole (a palette PNG's colours are known only at the end, a BMP is
// stored bottom-up) and is written when the last band has come. Everything else
// (other inputs, --stats, --preview, several pages) takes the whole-image path of
// write_result.h.
#ifndef POSTER_FXHOST_BAND_PIPELINE_H
#define POSTER_FXHOST_BAND_PIPELINE_H

#include <memory>
#include <string>

#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/codecbase/row_stream.h"
#include "host/fxhost/command/options.h"
#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/image/image.h"
#include "host/fxhost/output/output_file.h"

// For an input that goes through the bands: its rows, with everything but the pixels
// in *header. Null when the file takes the whole-image path (FXHOST_WHOLE_IMAGE set
// in the environment forces that, to compare the two).
std::unique_ptr<RowReader> OpenBands(const std::wstring& input, const Options& options,
                                     Image* header);

// The effect over every band and the output written and committed, as
// WriteEffectResult does it: one progress bar over the page, a stop asked during any
// band stops the run, no output is left after a failure. overlap: decoder and encoder
// on threads of their own beside the caller's, which runs the effect; otherwise all
// three take turns on the caller's thread.
void WriteBandedResult(const EffectModule& effect, const std::string& parms,
                       const Image& header, std::unique_ptr<RowReader> rows, OutputType type,
                       OutputFile* output, const Options& options, bool overlap);

// Whether jobs files at once leave a core each for the pipeline's two extra threads.
bool BandsOverlap(int jobs);

#endif
