// host/fxhost/main.cpp
// fxhost: reads an image, runs an effect module over it as a host does, and writes
// the result. See HelpText for the command line.
#include <windows.h>

#include "host/fxhost/com.h"
#include "host/fxhost/console.h"
#include "host/fxhost/effect_module.h"
#include "host/fxhost/effect_run.h"
#include "host/fxhost/error.h"
#include "host/fxhost/image_read.h"
#include "host/fxhost/image_write.h"
#include "host/fxhost/options.h"
#include "host/fxhost/output_file.h"
#include "host/fxhost/output_type.h"
#include "host/fxhost/progress.h"
#include "host/fxhost/stats.h"

namespace {

void CheckNotStopped() {
  if (StopRequested()) Fail(L"stopped by Ctrl+C; no output written", EXIT_STOPPED);
}

int Run(int argc, wchar_t** argv) {
  Options options = ParseOptions(argc, argv);
  if (options.help) {
    WriteOut(HelpText());
    return 0;
  }
  InstallStopHandler();

  DWORD inputAttributes = GetFileAttributesW(options.input.c_str());
  if (inputAttributes == INVALID_FILE_ATTRIBUTES)
    Fail(L"input file not found: " + FullPath(options.input));
  OutputType type = OutputTypeOf(options.output);
  OutputFile output(options.input, options.output, options.overwrite);

  ComApartment com;
  if (FAILED(com.Result()))
    Fail(L"COM cannot be initialised: " + SystemMessage(com.Result()));
  Image image = ReadImage(FullPath(options.input));
  CheckOutputCanHold(type, image, output.Path());
  std::string parms = ParmsTextFor(options, image.kind);

  EffectModule effect(options.effect.empty() ? DefaultEffectPath() : options.effect);
  CheckNotStopped();
  ProgressBar bar(!options.quiet);
  EffectResult result = ApplyEffectToImage(
      effect, parms, &image, [&bar](int done, int total) { return bar.Update(done, total); });
  bar.Finish(result.outcome == EffectOutcome::Done);
  if (result.outcome == EffectOutcome::Stopped) CheckNotStopped();
  if (result.outcome != EffectOutcome::Done)
    Fail(result.failure.empty() ? L"the effect stopped" : result.failure);

  WriteImage(output.TempPath(), type, image);
  CheckNotStopped();
  output.Commit();
  if (options.stats) WriteOut(LevelReport(image));
  if (!options.quiet) WriteErr(L"wrote " + output.Path() + L"\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Run(argc, argv);
  } catch (const HostError& error) {
    WriteErr(L"fxhost: " + error.message + L"\n");
    return error.exitCode;
  } catch (const std::bad_alloc&) {
    WriteErr(L"fxhost: out of memory\n");
    return EXIT_FAILED;
  } catch (const std::exception& error) {
    std::string what = error.what();
    WriteErr(L"fxhost: " + std::wstring(what.begin(), what.end()) + L"\n");
    return EXIT_FAILED;
  }
}
