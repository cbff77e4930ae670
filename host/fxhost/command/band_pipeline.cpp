// host/fxhost/command/band_pipeline.cpp
#include "host/fxhost/command/band_pipeline.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/fxhost/codecs/file_type.h"
#include "host/fxhost/codecs/image_write.h"
#include "host/fxhost/codecbase/input_file.h"
#include "host/fxhost/codecs/jpeg_read.h"
#include "host/fxhost/codecs/jpeg_write.h"
#include "host/fxhost/tiff/tiff_rows.h"
#include "host/fxhost/tiff/tiff_write.h"
#include "host/fxhost/common/console.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/common/progress.h"
#include "host/fxhost/common/stop.h"
#include "host/fxhost/common/trace.h"
#include "host/fxhost/effect/effect_run.h"

namespace {

// Rows a band: a multiple of a JPEG's 16-row MCU, and 2 MB of RGB frame at 6000 pixels.
const int kBandRows = 128;
// Bands in flight: one decoding, one mapped, one encoding, and one of slack.
const int kRing = 4;

struct BandFrames {
  std::unique_ptr<HostFrame> src;
  std::unique_ptr<HostFrame> dst;
};

// The three stages' progress through the page's bands, and the first failure of any
// stage, which ends the others at their next wait.
class BandFlow {
 public:
  // Waits until ready() holds; false when a stage has failed meanwhile.
  bool Wait(const std::function<bool()>& ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || ready(); });
    return !failed_;
  }
  void Advance(int* count) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++*count;
    changed_.notify_all();
  }
  void Failed(std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failed_) first_ = error;
    failed_ = true;
    changed_.notify_all();
  }
  // Read under the lock by the waits' conditions.
  int decoded = 0, mapped = 0, encoded = 0;
  std::exception_ptr First() const { return first_; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool failed_ = false;
  std::exception_ptr first_;
};

struct Pipeline {
  const EffectModule& effect;
  const std::string& parms;
  const Image& header;
  RowReader& reader;
  RowWriter& writer;
  OutputFile* output;
  ProgressBar& bar;
  std::vector<BandFrames> ring;
  int bands = 0;
  // Each stage's own time, for the trace: each is added to by one thread only.
  double decodeMs = 0, mapMs = 0, encodeMs = 0;

  // Runs one stage's work on band k, its time added to *busy.
  template <typename Work>
  static void Timed(double* busy, const Work& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    *busy += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
  }

  int RowsOf(int k) const {
    int top = k * kBandRows;
    return header.height - top < kBandRows ? header.height - top : kBandRows;
  }
  BandFrames& Frames(int k) { return ring[static_cast<size_t>(k) % ring.size()]; }

  void Decode(int k) {
    CheckNotStopped();
    CFrame* src = Frames(k).src->Get();
    reader.Read(src->Pixels(), src->Stride(), RowsOf(k));
    if (k == bands - 1) reader.Finish();
  }

  void Map(int k) {
    CheckNotStopped();
    const int before = k * kBandRows, rows = RowsOf(k), height = header.height;
    CFrame* src = Frames(k).src->Get();
    CFrame* dst = Frames(k).dst->Get();
    // The destination starts as a copy of the source, as it does for a whole image:
    // an effect may leave pixels as they are. The band is in the caches here.
    memcpy(dst->Pixels(), src->Pixels(), src->Stride() * static_cast<size_t>(rows));
    ProgressBar& progress = bar;
    EffectResult result = RunEffectOnRows(
        effect, parms, src, dst, rows,
        [&progress, before, rows, height](int done, int total) {
          long long inBand = total > 0 ? static_cast<long long>(done) * rows / total : 0;
          return progress.Update(before + static_cast<int>(inBand), height);
        });
    if (result.outcome == EffectOutcome::Stopped) CheckNotStopped();
    if (result.outcome != EffectOutcome::Done)
      Fail(result.failure.empty() ? L"the effect stopped" : result.failure);
  }

  void Encode(int k) {
    CheckNotStopped();
    CFrame* dst = Frames(k).dst->Get();
    try {
      writer.Write(dst->Pixels(), dst->Stride(), RowsOf(k));
      if (k == bands - 1) {
        writer.Finish();
        ByteSink& sink = output->Sink();
        if (sink.Failed())
          Fail(L"cannot write the output " + output->Path() + L": " + sink.FailureText());
      }
    } catch (const HostError&) {
      // A write that failed is the cause, whatever the encoder made of it.
      output->CheckSink();
      throw;
    }
  }

  // The stages one band after the other on this thread.
  void RunInTurn() {
    for (int k = 0; k < bands; ++k) {
      Timed(&decodeMs, [&] { Decode(k); });
      Timed(&mapMs, [&] { Map(k); });
      Timed(&encodeMs, [&] { Encode(k); });
    }
  }

  // Decoder and encoder on threads of their own; the effect on this one, where its
  // crash guard and progress callback belong.
  void RunOverlapped() {
    BandFlow flow;
    auto stage = [&flow](const std::function<void()>& work) {
      try {
        work();
      } catch (...) {
        flow.Failed(std::current_exception());
      }
    };
    const int slots = static_cast<int>(ring.size());
    std::thread decoder([&] {
      stage([&] {
        for (int k = 0; k < bands; ++k) {
          if (!flow.Wait([&] { return k - flow.encoded < slots; })) return;
          Timed(&decodeMs, [&] { Decode(k); });
          flow.Advance(&flow.decoded);
        }
      });
    });
    std::thread encoder([&] {
      stage([&] {
        for (int k = 0; k < bands; ++k) {
          if (!flow.Wait([&] { return flow.mapped > k; })) return;
          Timed(&encodeMs, [&] { Encode(k); });
          flow.Advance(&flow.encoded);
        }
      });
    });
    stage([&] {
      for (int k = 0; k < bands; ++k) {
        if (!flow.Wait([&] { return flow.decoded > k; })) return;
        Timed(&mapMs, [&] { Map(k); });
        flow.Advance(&flow.mapped);
      }
    });
    decoder.join();
    encoder.join();
    if (flow.First()) std::rethrow_exception(flow.First());
  }
};

std::unique_ptr<RowWriter> StartWriter(OutputType type, const Image& header,
                                       const std::string& parms, OutputFile* output,
                                       const Options& options) {
  const ImageMetadata none;
  const ImageMetadata& metadata = options.strip ? none : header.metadata;
  switch (type) {
    case OutputType::Jpeg:
      return StartJpegRows(output->Sink(), output->Path(), header, metadata,
                           JpegQualityFor(header, options.quality));
    case OutputType::Tiff:
      return StartTiffRows(output->Sink(), output->Path(), header, options.strip);
    default:
      break;
  }
  // The destination kept whole: the encoder needs the whole page.
  WriteSettings settings;
  settings.quality = options.quality;
  settings.strip = options.strip;
  settings.lossless = WebpLossless(options, parms, header.kind);
  return StartWholeImageRows(output->Sink(), output->Path(), type, header, settings);
}

}  // namespace

std::unique_ptr<RowReader> OpenBands(const std::wstring& input, const Options& options,
                                     Image* header) {
  if (options.stats || options.preview) return nullptr;
  if (GetEnvironmentVariableW(L"FXHOST_WHOLE_IMAGE", nullptr, 0) > 0) return nullptr;
  DWORD attributes = GetFileAttributesW(input.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return nullptr;
  std::string start = FileStart(input, 8);
  if (start.empty()) return nullptr;
  switch (FileTypeOf(start)) {
    case FileType::Jpeg: return OpenJpegRows(input, header);
    case FileType::Tiff: return OpenTiffRows(input, header);
    default: return nullptr;
  }
}

bool BandsOverlap(int jobs) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  // A job keeps about two threads busy, its decoder and its encoder (the effect's share
  // is small); one core short is still faster (8 jobs on 15 cores: 0.43 s against 0.50 s
  // for 24 files of 12 MP).
  return 2 * static_cast<long long>(jobs) <= static_cast<long long>(system.dwNumberOfProcessors) + 1;
}

void WriteBandedResult(const EffectModule& effect, const std::string& parms,
                       const Image& header, std::unique_ptr<RowReader> rows, OutputType type,
                       OutputFile* output, const Options& options, bool overlap) {
  int dataType = DataTypeOf(header.kind);
  if (CFrame::BytesPerPixel(dataType) != ChannelCount(header.kind))
    Fail(L"the frame library's pixel size for data type " + std::to_wstring(dataType) +
         L" does not match the image");
  std::unique_ptr<RowWriter> writer = StartWriter(type, header, parms, output, options);
  ProgressBar bar(!options.quiet);
  Pipeline pipeline{effect, parms, header, *rows, *writer, output, bar, {}, 0, 0, 0, 0};
  pipeline.bands = (header.height + kBandRows - 1) / kBandRows;
  int slots = overlap ? (pipeline.bands < kRing ? pipeline.bands : kRing) : 1;
  int bandRows = header.height < kBandRows ? header.height : kBandRows;
  pipeline.ring.resize(static_cast<size_t>(slots));
  for (BandFrames& frames : pipeline.ring) {
    frames.src.reset(new HostFrame(header.width, bandRows, dataType));
    frames.dst.reset(new HostFrame(header.width, bandRows, dataType));
  }
  TraceMark(L"frames");
  try {
    if (overlap)
      pipeline.RunOverlapped();
    else
      pipeline.RunInTurn();
  } catch (...) {
    bar.Finish(false);
    throw;
  }
  bar.Finish(true);
  TraceMark(L"bands");
  TraceTotal(L"decode", pipeline.decodeMs);
  TraceTotal(L"effect", pipeline.mapMs);
  TraceTotal(L"encode", pipeline.encodeMs);
  CheckNotStopped();
  output->Commit();
  TraceMark(L"flush");
  if (!options.quiet) WriteErr(L"wrote " + output->Path() + L"\n");
}
