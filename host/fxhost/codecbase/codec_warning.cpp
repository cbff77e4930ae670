// host/fxhost/codecbase/codec_warning.cpp
#include "host/fxhost/codecbase/codec_warning.h"

#include <cstdio>

#include "host/fxhost/codecbase/input_file.h"

namespace {

// Turns a path and a message into one warning line and passes it to a replaceable sink, at first a
// UTF-8 writer to stderr.
void WriteUtf8(const std::wstring& line) {
  fputs(NarrowPath(line).c_str(), stderr);
  fflush(stderr);
}

WarningSink warningSink = WriteUtf8;

}  // namespace

// Null restores the stderr writer.
void SetWarningSink(WarningSink sink) { warningSink = sink ? sink : WriteUtf8; }

void WarnAbout(const std::wstring& path, const std::wstring& what) {
  warningSink(L"fxhost: warning: " + path + L": " + what + L"\n");
}
