// host/fxhost/command/write_result.cpp
#include "host/fxhost/command/write_result.h"

#include "host/fxhost/codecs/image_write.h"
#include "host/fxhost/command/stats.h"
#include "host/fxhost/common/console.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/common/progress.h"
#include "host/fxhost/common/stop.h"
#include "host/fxhost/common/trace.h"
#include "host/fxhost/effect/effect_run.h"

void WriteEffectResult(const EffectModule& effect, const std::string& parms, Image image,
                       OutputType type, OutputFile* output, const Options& options,
                       std::wstring* levels) {
  // Every page in turn; the bar counts the rows of all of them.
  int totalRows = image.height;
  for (const Image& page : image.pages) totalRows += page.height;
  int rowsBefore = 0;
  ProgressBar bar(!options.quiet);
  for (size_t p = 0; p <= image.pages.size(); ++p) {
    Image* page = p == 0 ? &image : &image.pages[p - 1];
    EffectResult result = ApplyEffectToImage(
        effect, parms, page, [&bar, rowsBefore, totalRows, page](int done, int total) {
          long long rows = total > 0 ? static_cast<long long>(done) * page->height / total : 0;
          return bar.Update(rowsBefore + static_cast<int>(rows), totalRows);
        });
    if (result.outcome != EffectOutcome::Done) bar.Finish(false);
    if (result.outcome == EffectOutcome::Stopped) CheckNotStopped();
    if (result.outcome != EffectOutcome::Done)
      Fail(result.failure.empty() ? L"the effect stopped" : result.failure);
    rowsBefore += page->height;
  }
  bar.Finish(true);

  CheckNotStopped();
  WriteSettings settings;
  settings.quality = options.quality;
  settings.strip = options.strip;
  try {
    WriteImage(output->Sink(), output->Path(), type, image, settings);
  } catch (const HostError&) {
    // A write that failed is the cause, whatever the encoder made of it.
    output->CheckSink();
    throw;
  }
  TraceMark(L"encode");
  CheckNotStopped();
  output->Commit();
  TraceMark(L"flush");
  if (options.stats && levels) *levels = LevelReport(image);
  if (options.stats && !levels) WriteOut(LevelReport(image));
  if (!options.quiet) WriteErr(L"wrote " + output->Path() + L"\n");
}
