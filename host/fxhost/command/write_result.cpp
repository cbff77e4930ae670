// host/fxhost/command/write_result.cpp
#include "host/fxhost/command/write_result.h"

#include "host/fxhost/codecs/image_write.h"
#include "host/fxhost/tiff/tiff_write.h"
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
  // Every page in turn; the bar counts the rows of all of them (the heights of pages
  // not yet decoded are the file's word, so the sums are kept wide).
  long long allRows = image.height;
  for (const Image& page : image.pages) allRows += page.height;
  if (image.later)
    for (int height : image.later->heights) allRows += height;
  const long long totalRows = allRows;
  long long rowsBefore = 0;
  ProgressBar bar(!options.quiet);
  auto barUnits = [totalRows](long long rows) {
    // The bar takes ints: both counts scaled down alike when the total is beyond them.
    const long long scale = totalRows / 0x7FFFFFFF + 1;
    return static_cast<int>(rows / scale);
  };
  auto apply = [&](Image* page) {
    EffectResult result = ApplyEffectToImage(
        effect, parms, page, [&bar, &barUnits, rowsBefore, totalRows, page](int done, int total) {
          long long rows = total > 0 ? static_cast<long long>(done) * page->height / total : 0;
          return bar.Update(barUnits(rowsBefore + rows), barUnits(totalRows));
        });
    if (result.outcome != EffectOutcome::Done) bar.Finish(false);
    if (result.outcome == EffectOutcome::Stopped) CheckNotStopped();
    if (result.outcome != EffectOutcome::Done)
      Fail(result.failure.empty() ? L"the effect stopped" : result.failure);
    rowsBefore += page->height;
  };
  WriteSettings settings;
  settings.quality = options.quality;
  settings.strip = options.strip;
  settings.lossless = WebpLossless(options, parms, image.kind);
  try {
    if (image.later) {
      // Pages still to be decoded (a TIFF's, into a TIFF): each is read, posterized,
      // written and dropped in turn; the first is kept for the level report.
      CheckOutputCanHold(type, image, output->Path());
      TiffPagesOut out(output->Sink(), output->Path(), static_cast<int>(PageCount(image)),
                       settings.strip);
      apply(&image);
      CheckNotStopped();
      out.Write(image);
      for (size_t p = 0; p < image.later->heights.size(); ++p) {
        Image page = image.later->read(p);
        apply(&page);
        CheckNotStopped();
        out.Write(page);
      }
      out.Finish();
      bar.Finish(true);
    } else {
      for (size_t p = 0; p <= image.pages.size(); ++p) apply(p == 0 ? &image : &image.pages[p - 1]);
      bar.Finish(true);
      CheckNotStopped();
      WriteImage(output->Sink(), output->Path(), type, image, settings);
    }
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
