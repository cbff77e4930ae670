// host/fxhost/main.cpp
// fxhost: reads an image, runs an effect module over it as a host does, and writes
// the result; with --preview the effect's panel and a live preview come first. See
// HelpText for the command line.
#include <windows.h>

#include <memory>
#include <utility>

#include "host/fxhost/codecbase/codec_warning.h"
#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/command/band_pipeline.h"
#include "host/fxhost/command/batch.h"
#include "host/fxhost/command/help.h"
#include "host/fxhost/command/options.h"
#include "host/fxhost/command/write_result.h"
#include "host/fxhost/common/com.h"
#include "host/fxhost/common/console.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/common/paths.h"
#include "host/fxhost/common/progress.h"
#include "host/fxhost/common/stop.h"
#include "host/fxhost/common/trace.h"
#include "host/fxhost/effect/crash_guard.h"
#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/output/output_file.h"
#include "host/fxhost/preview/preview_window.h"
#include "host/fxhost/syscodecs/image_read.h"

namespace {

int Run(int argc, wchar_t** argv) {
  // COM for the main thread, begun only when a file goes through the system's imaging
  // component and ended with the run.
  ComScope com;
  TraceMark(L"start-up");
  Options options = ParseOptions(argc, argv);
  if (options.help) {
    WriteOut(HelpText());
    return 0;
  }
  InstallStopHandler();
  if (!options.outDir.empty()) return RunBatch(options);

  DWORD inputAttributes = GetFileAttributesW(options.input.c_str());
  if (inputAttributes == INVALID_FILE_ATTRIBUTES)
    Fail(L"input file not found: " + FullPath(options.input));
  OutputType type = OutputTypeOf(options.output);
  OutputFile output(options.input, options.output, options.overwrite);

  // A JPEG or plain TIFF goes through in bands; everything else whole.
  Image image;
  std::unique_ptr<RowReader> bands = OpenBands(FullPath(options.input), options, &image);
  if (!bands) image = ReadImage(FullPath(options.input));
  TraceMark(bands ? L"header" : L"decode");
  CheckOutputCanHold(type, image, output.Path());
  std::string parms = ParmsTextFor(options, image.kind);

  EffectModule effect(options.effect.empty() ? DefaultEffectPath() : options.effect);
  CheckNotStopped();
  if (options.preview) {
    PreviewRequest request;
    request.effect = &effect;
    request.image = &image;
    request.parms = parms;
    request.inputName = options.input;
    request.apply = [&](const std::string& text) {
      WriteEffectResult(effect, text, image, type, &output, options);
    };
    return RunPreview(request);
  }
  if (bands)
    WriteBandedResult(effect, parms, image, std::move(bands), type, &output, options,
                      BandsOverlap(1));
  else
    WriteEffectResult(effect, parms, std::move(image), type, &output, options);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InstallCrashBackstop();
  // The codecs' notes on dropped pieces go to the console as every other line does.
  SetWarningSink(WriteErr);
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
