// host/fxhost/command/batch.cpp
#include "host/fxhost/command/batch.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "host/fxhost/codecbase/output_type.h"
#include "host/fxhost/command/band_pipeline.h"
#include "host/fxhost/command/write_result.h"
#include "host/fxhost/common/com.h"
#include "host/fxhost/common/console.h"
#include "host/fxhost/common/error.h"
#include "host/fxhost/common/paths.h"
#include "host/fxhost/common/stop.h"
#include "host/fxhost/common/trace.h"
#include "host/fxhost/effect/crash_guard.h"
#include "host/fxhost/effect/effect_module.h"
#include "host/fxhost/output/output_file.h"
#include "host/fxhost/syscodecs/image_read.h"

namespace {

// An item starts as NotRun and keeps that state when the run ends before a thread takes it. RunOne
// then sets one of the others, and the closing summary counts Stopped together with NotRun as "not
// run".
enum class State { NotRun, Written, Failed, Stopped };

// An item is handed to one thread only, so RunOne fills in state and failure without a lock;
// RunBatch reads them after the threads have ended.
struct Item {
  std::wstring input;   // as given
  std::wstring output;  // full path
  State state = State::NotRun;
  std::wstring failure;
};

// What the worker threads share.
struct Batch {
  const Options* options = nullptr;
  const EffectModule* effect = nullptr;
  // Complete before the first thread starts and not resized afterwards: RunOne works through a
  // pointer into it.
  std::vector<Item> items;
  bool overlap = false;  // the band pipeline's own threads: when the jobs leave cores free
  // The next index to hand out, changed only by InterlockedIncrement. It runs past the number of
  // items, as a thread learns that the work is over by drawing an index too high.
  volatile LONG next = 0;
  // Changed only while printing is held. It counts files in the order they end, so "[3/10]" is the
  // third one done, not the third in the list.
  LONG finished = 0;
  CRITICAL_SECTION printing;  // whole lines on stdout and stderr, one file at a time
};

class Lock {
 public:
  explicit Lock(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section_); }
  ~Lock() { LeaveCriticalSection(section_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CRITICAL_SECTION* section_;
};

// Takes one file from input to output. A HostError or a failed allocation becomes the item's state
// and message, so the thread can go on to the next file.
void RunOne(Batch* batch, Item* item) {
  const Options& options = *batch->options;
  Options quiet = options;  // the batch prints its own lines, not a bar per file
  quiet.quiet = true;
  std::wstring levels;
  try {
    if (GetFileAttributesW(item->input.c_str()) == INVALID_FILE_ATTRIBUTES)
      Fail(L"input file not found: " + FullPath(item->input));
    OutputType type = OutputTypeOf(item->output);
    OutputFile output(item->input, item->output, options.overwrite);
    Image image;
    // Null for --stats among other cases, so a run that wants levels goes through
    // WriteEffectResult below, the only call that is given them.
    std::unique_ptr<RowReader> bands = OpenBands(FullPath(item->input), quiet, &image);
    if (!bands) image = ReadImage(FullPath(item->input));
    TraceMark(bands ? L"header" : L"decode");
    CheckOutputCanHold(type, image, output.Path());
    std::string parms = ParmsTextFor(options, image.kind);
    // A stop asked for during the decoding ends the file here, before the effect starts.
    CheckNotStopped();
    if (bands)
      WriteBandedResult(*batch->effect, parms, image, std::move(bands), type, &output, quiet,
                        batch->overlap);
    else
      WriteEffectResult(*batch->effect, parms, std::move(image), type, &output, quiet, &levels);
    item->state = State::Written;
  } catch (const HostError& error) {
    // A stop arrives as a HostError too; only its exit code tells it from a real failure.
    item->state = error.exitCode == EXIT_STOPPED ? State::Stopped : State::Failed;
    item->failure = error.message;
  } catch (const std::bad_alloc&) {
    item->state = State::Failed;
    item->failure = L"out of memory";
  }

  // Held until the function returns, so the count, the levels and the result line of one file stay
  // together.
  Lock lock(&batch->printing);
  LONG done = ++batch->finished;
  if (options.stats && item->state == State::Written)
    WriteOut(item->input + L":\n" + levels);
  // Quiet still reports a failed file at once; a stopped one shows only in the closing summary.
  if (options.quiet && item->state != State::Failed) return;
  std::wstring count = L"[" + std::to_wstring(done) + L"/" +
                       std::to_wstring(batch->items.size()) + L"] ";
  switch (item->state) {
    case State::Written: WriteErr(count + L"wrote " + item->output + L"\n"); break;
    case State::Failed: WriteErr(count + item->input + L" failed: " + item->failure + L"\n"); break;
    case State::Stopped: WriteErr(count + item->input + L" stopped; no output written\n"); break;
    case State::NotRun: break;
  }
}

void Work(Batch* batch) {
  for (;;) {
    // Looked at between files only. Items not yet drawn then stay NotRun.
    if (StopRequested() || EffectCrashed()) return;
    // The call returns the value after the increment, hence the - 1: the first draw gives index 0.
    // With 3 items and 2 threads, the draws of 3 and 4 end the threads.
    LONG index = InterlockedIncrement(&batch->next) - 1;
    if (index >= static_cast<LONG>(batch->items.size())) return;
    RunOne(batch, &batch->items[index]);
  }
}

DWORD WINAPI WorkerThread(void* batch) {
  // A job thread of its own: COM only if one of its files goes through the system's
  // imaging component, ended with the thread's work (the main thread's is the run's).
  ComScope com;
  Work(static_cast<Batch*>(batch));
  return 0;
}

// An input with * or ? that names no file itself stands for the files it matches, in
// name order (the Windows command line hands patterns over unexpanded).
std::vector<std::wstring> Expand(const std::wstring& input) {
  std::vector<std::wstring> names;
  if (input.find_first_of(L"*?") == std::wstring::npos ||
      GetFileAttributesW(input.c_str()) != INVALID_FILE_ATTRIBUTES) {
    names.push_back(input);
    return names;
  }
  size_t slash = input.find_last_of(L"\\/");
  // The search returns bare file names, so the pattern's own folder goes back in front: for
  // "in\*.png" that is "in\".
  std::wstring folder = slash == std::wstring::npos ? L"" : input.substr(0, slash + 1);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(input.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        names.push_back(folder + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // The search promises no order of its own; it depends on the file system.
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back(input);  // reported as not found
  return names;
}

// The key for finding equal output names, since Windows file names normally ignore case.
std::wstring Upper(std::wstring text) {
  CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

// Joins folder and name as they are, so folder must already end in a separator.
std::wstring BatchOutputName(const std::wstring& folder, const std::wstring& input,
                             const std::wstring& extension) {
  size_t slash = input.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? input : input.substr(slash + 1);
  if (!extension.empty()) {
    size_t dot = name.find_last_of(L'.');
    // Only the last extension is replaced: "a.b.png" becomes "a.b.jpg". A name whose only dot
    // comes first is kept whole: ".png" becomes ".png.jpg".
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    name += L"." + extension;
  }
  return folder + name;
}

// All output names are settled and compared before the effect is loaded or any file is written, so
// a clash ends the run with nothing done.
int RunBatch(const Options& options) {
  std::wstring folder = FullPath(options.outDir);
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    Fail(L"the output folder does not exist: " + folder);

  Batch batch;
  batch.options = &options;
  std::map<std::wstring, size_t> taken;
  std::vector<std::wstring> inputs;
  for (const std::wstring& given : options.inputs)
    for (const std::wstring& name : Expand(given)) inputs.push_back(name);
  for (const std::wstring& input : inputs) {
    Item item;
    item.input = input;
    item.output = BatchOutputName(folder, input, options.type);
    // The value is the index this item is about to get. With "a\x.png" first and "b\X.png" second,
    // the second emplace inserts nothing and returns the entry holding 0, which names the first
    // input in the message.
    auto seen = taken.emplace(Upper(item.output), batch.items.size());
    if (!seen.second)
      Fail(batch.items[seen.first->second].input + L" and " + input +
               L" would both be written to " + item.output + L"; run them separately",
           EXIT_USAGE);
    batch.items.push_back(item);
  }

  EffectModule effect(options.effect.empty() ? DefaultEffectPath() : options.effect);
  batch.effect = &effect;
  InitializeCriticalSection(&batch.printing);
  int jobs = options.jobs < static_cast<int>(batch.items.size())
                 ? options.jobs
                 : static_cast<int>(batch.items.size());
  batch.overlap = BandsOverlap(jobs);
  std::vector<HANDLE> threads;
  // Starts at 1 because the calling thread works too: 4 jobs make 3 threads.
  for (int j = 1; j < jobs; ++j) {
    HANDLE thread = CreateThread(nullptr, 0, WorkerThread, &batch, 0, nullptr);
    // A thread that cannot be created only means fewer workers; the calling thread still draws
    // items until none are left.
    if (thread) threads.push_back(thread);
  }
  Work(&batch);
  // The threads use batch, its critical section and the effect, all owned by this function, so
  // they must end before any of these goes.
  for (HANDLE thread : threads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  DeleteCriticalSection(&batch.printing);

  size_t written = 0, notRun = 0;
  std::wstring failed;
  size_t failures = 0;
  for (const Item& item : batch.items) {
    if (item.state == State::Written) ++written;
    if (item.state == State::NotRun || item.state == State::Stopped) ++notRun;
    if (item.state == State::Failed) {
      ++failures;
      failed += L"  " + item.input + L": " + item.failure + L"\n";
    }
  }
  std::wstring total = std::to_wstring(batch.items.size());
  std::wstring summary = L"fxhost: " + std::to_wstring(written) + L" of " + total +
                         (batch.items.size() == 1 ? L" file" : L" files") + L" written";
  if (failures) summary += L", " + std::to_wstring(failures) + L" failed";
  if (notRun) summary += L", " + std::to_wstring(notRun) + L" not run";
  if (StopRequested())
    summary += L" (stopped by Ctrl+C)";
  else if (EffectCrashed())
    summary += L" (the effect crashed; the module was not called again)";
  if (failures) summary += L":\n" + failed;
  else summary += L"\n";
  if (!options.quiet || failures || notRun) WriteErr(summary);
  // A stop decides the exit code even when files have failed as well.
  if (StopRequested()) return EXIT_STOPPED;
  return failures || notRun ? EXIT_FAILED : 0;
}
