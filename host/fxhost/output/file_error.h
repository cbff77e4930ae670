// host/fxhost/output/file_error.h
// The cause of a failed file operation in words a user acts on ("the disk is full"),
// for the messages that name the user's own file.
#ifndef POSTER_FXHOST_FILE_ERROR_H
#define POSTER_FXHOST_FILE_ERROR_H

#include <windows.h>

#include <string>

std::wstring FileErrorText(DWORD error);

#endif
