// fuzz/command_line_fuzzer.cpp
// fxhost's command line on any arguments: the input is the arguments after the program
// name, separated by NUL bytes, in UTF-8. A wrong command line fails with a usage
// message; one that is accepted gives each image kind a parameter text of five counts
// (a lock of 0 or 1, then level counts 1..256) or a usage message.
#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/fxhost/command/options.h"
#include "host/fxhost/common/error.h"

namespace {

[[noreturn]] void Broken(const std::string& what) {
  fprintf(stderr, "command line: %s\n", what.c_str());
  abort();
}

// UTF-8 to wide characters; a byte that starts no valid sequence stands for itself.
std::wstring Wide(const std::string& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c >= 0xC2 && c < 0xE0   ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 1;
    uint32_t code = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : length == 2 ? c & 0x1F : c;
    bool valid = length == 1 || i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char more = static_cast<unsigned char>(text[i + k]);
      valid = (more & 0xC0) == 0x80;
      code = code << 6 | (more & 0x3F);
    }
    if (!valid || (length == 1 && c >= 0x80)) {
      out.push_back(static_cast<wchar_t>(c));
      ++i;
    } else {
      out.push_back(static_cast<wchar_t>(code));
      i += length;
    }
  }
  return out;
}

void CheckParms(const std::string& text) {
  int values[5];
  char rest = 0;
  if (sscanf(text.c_str(), "%d %d %d %d %d%c", &values[0], &values[1], &values[2], &values[3],
             &values[4], &rest) != 5)
    Broken("a parameter text of another form: \"" + text + "\"");
  if (values[0] != 0 && values[0] != 1) Broken("a lock flag other than 0 or 1: " + text);
  for (int row = 1; row < 5; ++row)
    if (values[row] < 1 || values[row] > 256) Broken("a level count outside 1..256: " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::wstring> args = {L"fxhost.exe"};
  std::string arg;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == 0) {
      args.push_back(Wide(arg));
      arg.clear();
    } else {
      arg.push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<wchar_t*> argv;
  for (std::wstring& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  Options options;
  try {
    options = ParseOptions(static_cast<int>(args.size()), argv.data());
  } catch (const HostError& error) {
    if (error.exitCode != EXIT_USAGE) Broken("a refusal with another exit status");
    return 0;
  }
  if (options.help) return 0;
  if (options.outDir.empty() && options.inputs.empty() && args.size() < 3)
    Broken("accepted without an input and an output");
  for (ImageKind kind : {ImageKind::Grey, ImageKind::Rgb, ImageKind::Cmyk}) {
    std::string parms;
    try {
      parms = ParmsTextFor(options, kind);
    } catch (const HostError& error) {
      if (error.exitCode != EXIT_USAGE) Broken("a refusal with another exit status");
      continue;
    }
    if (!options.hasParms) CheckParms(parms);
  }
  return 0;
}
