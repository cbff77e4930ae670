// host/fxhost/common/console.h
// Text to stdout and stderr: UTF-16 to a console window, UTF-8 to pipes and files.
#ifndef POSTER_FXHOST_CONSOLE_H
#define POSTER_FXHOST_CONSOLE_H

#include <string>

void WriteOut(const std::wstring& text);
void WriteErr(const std::wstring& text);
// UTF-16 from the ANSI code page and back, as a host hands texts to an effect.
std::string ToAnsi(const std::wstring& text, bool* lossless = nullptr);

#endif
