// host/fxhost/write_result.cpp
#include "host/fxhost/write_result.h"

#include "host/fxhost/console.h"
#include "host/fxhost/effect_run.h"
#include "host/fxhost/error.h"
#include "host/fxhost/image_write.h"
#include "host/fxhost/progress.h"
#include "host/fxhost/stats.h"

void CheckNotStopped() {
  if (StopRequested()) Fail(L"stopped by Ctrl+C; no output written", EXIT_STOPPED);
}

void WriteEffectResult(const EffectModule& effect, const std::string& parms, Image image,
                       OutputType type, OutputFile* output, const Options& options,
                       std::wstring* levels) {
  ProgressBar bar(!options.quiet);
  EffectResult result = ApplyEffectToImage(
      effect, parms, &image, [&bar](int done, int total) { return bar.Update(done, total); });
  bar.Finish(result.outcome == EffectOutcome::Done);
  if (result.outcome == EffectOutcome::Stopped) CheckNotStopped();
  if (result.outcome != EffectOutcome::Done)
    Fail(result.failure.empty() ? L"the effect stopped" : result.failure);

  CheckNotStopped();
  try {
    WriteImage(output->Sink(), output->Path(), type, image);
  } catch (const HostError&) {
    // A write that failed is the cause, whatever the encoder made of it.
    output->CheckSink();
    throw;
  }
  CheckNotStopped();
  output->Commit();
  if (options.stats && levels) *levels = LevelReport(image);
  if (options.stats && !levels) WriteOut(LevelReport(image));
  if (!options.quiet) WriteErr(L"wrote " + output->Path() + L"\n");
}
