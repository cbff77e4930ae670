// host/fxhost/codecbase/codec_warning.h
// A note on stderr about a file whose pixels are read or written whole but one piece of
// it is not (a damaged text chunk left out, a profile too large for the output...): the
// run goes on, and the user learns what was dropped and why.
#ifndef POSTER_FXHOST_CODEC_WARNING_H
#define POSTER_FXHOST_CODEC_WARNING_H

#include <string>

// "fxhost: warning: PATH: WHAT" and a line end, through the warning sink.
void WarnAbout(const std::wstring& path, const std::wstring& what);

// Where the notes go: the host's own console writer, set once at start; without one
// (the native build, the fuzzers) they go to stderr as UTF-8.
typedef void (*WarningSink)(const std::wstring& line);
void SetWarningSink(WarningSink sink);

#endif
