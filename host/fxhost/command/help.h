// host/fxhost/command/help.h
// The text of fxhost --help.
#ifndef POSTER_FXHOST_HELP_H
#define POSTER_FXHOST_HELP_H

#include <string>

std::wstring HelpText();

#endif
