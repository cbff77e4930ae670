// host/fxhost/common/system_message.h
// The system's words for an error code.
#ifndef POSTER_FXHOST_SYSTEM_MESSAGE_H
#define POSTER_FXHOST_SYSTEM_MESSAGE_H

#include <windows.h>

#include <string>

// The system's text for an error code or HRESULT, without the trailing line break; the
// code in hexadecimal when the system has no text, or only one with an insert ("%1").
std::wstring SystemMessage(DWORD code);

#endif
