// host/fxhost/output/temp_name.h
// The name of an output's temporary file, "NAME.fxhost-PID.tmp" beside it ("-N" before
// ".tmp" when that is taken), and the test that tells such a name from any other file.
// The name fits wherever the output's fits: a long output name is shortened so that
// the temporary name stays within 255 characters and 255 UTF-8 bytes (the limits of a
// name on Windows and on Unix file systems) and the whole path within the output's
// path or MAX_PATH, whichever is longer (as far as the name can give way: one character
// of it always stays).
#ifndef POSTER_FXHOST_TEMP_NAME_H
#define POSTER_FXHOST_TEMP_NAME_H

#include <stddef.h>

#include <string>

// The full temporary path for the full output path, for process pid; serial 0 gives
// the plain name, 1 and up the "-N" forms.
std::wstring TempPathFor(const std::wstring& outputPath, unsigned long pid, int serial);
// True when name (without folder) has the form of a temporary name; pid then holds
// the process that made it.
bool IsTempName(const std::wstring& name, unsigned long* pid);
// UTF-8 bytes of a UTF-16 text (a lone surrogate counts as the 3 bytes of U+FFFD).
size_t Utf8Length(const std::wstring& text);

#endif
