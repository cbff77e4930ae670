// tests/tone/effect_threads_test.cpp
// POSTER.dfx run on many records at once, one thread each, as a host that works on
// several images at a time does: every result must equal the same record's result
// from a run on one thread. This is what allows fxhost --jobs.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "host/framelib/framelib.h"
#include "tests/support/case_name.h"
#include "tests/support/poster_module.h"

namespace {

int FX NoStop(int, int, int) { return 0; }

struct Job {
  int dataType;
  const char* parms;
  int width, height;
  CFrame* src = nullptr;
  CFrame* dst = nullptr;
  // Stays -1 until a worker stores what RunJob returned, so a record that no thread took fails the
  // final check.
  int result = -1;
};

void Fill(CFrame* frame, uint32_t seed) {
  size_t row = static_cast<size_t>(frame->Width()) * CFrame::BytesPerPixel(frame->DataType());
  // The state of this xorshift generator must not be 0, or it would stay 0 and fill the frame with
  // zeros; the 1 added takes care of seed 0. That seed starts at x = 1, the three shifts make it
  // 270369, and its low byte 33 is the first pixel byte.
  uint32_t x = seed * 2654435761u + 1;
  for (int y = 0; y < frame->Height(); ++y) {
    uint8_t* p = frame->Pixels() + y * frame->Stride();
    for (size_t i = 0; i < row; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      p[i] = static_cast<uint8_t>(x);
    }
  }
}

// Collects the pixel bytes row by row and leaves out what lies between the row's end and the
// stride, so padding cannot make two equal images differ.
std::vector<uint8_t> Bytes(CFrame* frame) {
  size_t row = static_cast<size_t>(frame->Width()) * CFrame::BytesPerPixel(frame->DataType());
  std::vector<uint8_t> bytes;
  for (int y = 0; y < frame->Height(); ++y) {
    const uint8_t* p = frame->Pixels() + y * frame->Stride();
    bytes.insert(bytes.end(), p, p + row);
  }
  return bytes;
}

// One whole run of a record, as fxhost makes it.
int RunJob(Job* job) {
  // The reply, the host buffer and the record are locals, so threads running this at once share
  // none of them. The negative returns tell a failed query (-2) from a failed begin (-3).
  FxQueryReply reply;
  uint8_t host[256];
  memset(&reply, 0, sizeof reply);
  memset(host, 0, sizeof host);
  if (!Poster().query(0, host, &reply)) return -2;
  FxEffectContext context;
  memset(&context, 0, sizeof context);
  context.progressProc = NoStop;
  context.srcFrame = job->src;
  context.dstFrame = job->dst;
  context.dataType = job->dataType;
  context.rect[2] = job->width - 1;
  context.rect[3] = job->height - 1;
  if (!Poster().beginEffect(&context, job->parms)) {
    Poster().endEffect(&context);
    return -3;
  }
  int applied = Poster().applyEffect(&context);
  Poster().endEffect(&context);
  return applied;
}

struct Pool {
  std::vector<Job>* jobs;
  // Index of the next record to hand out, shared by the workers and advanced only by interlocked
  // increments.
  volatile LONG next;
  HANDLE start;  // every thread begins at once
};

DWORD WINAPI Worker(void* argument) {
  Pool* pool = static_cast<Pool*>(argument);
  WaitForSingleObject(pool->start, INFINITE);
  for (;;) {
    // The increment returns the new value, so subtracting 1 gives the index this thread has
    // claimed. With 24 records, 0 to 23 are handed out once each; a thread that draws 24 or more
    // ends.
    LONG i = InterlockedIncrement(&pool->next) - 1;
    if (i >= static_cast<LONG>(pool->jobs->size())) return 0;
    // The reference stays valid because the vector is not resized while threads run, and no lock
    // is needed because one thread alone holds this index.
    Job& job = (*pool->jobs)[i];
    job.result = RunJob(&job);
  }
}

struct ThreadCase {
  const char* name;
  int threads;
  int records;
};

const ThreadCase kCases[] = {
    {"two_threads", 2, 24},
    {"eight_threads", 8, 96},
    {"sixteen_threads", 16, 160},
};

class EffectThreads : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(EffectThreads, EveryRecordGivesItsOneThreadResult) {
  const ThreadCase& c = GetParam();
  // Every data type and each kernel form: copies, even bands, many levels, uneven counts.
  const int dataTypes[] = {0, 3, 4};
  const char* parms[] = {"1 8 8 8 8", "0 5 3 2 7", "1 256 256 256 256",
                         "0 255 254 253 252", "1 2 2 2 2", "0 16 64 128 200"};
  std::vector<Job> jobs;
  // The data type changes with each record and the text with every third, so 18 records cover all
  // pairs and even the smallest case of 24 has them all. Record 7 gets data type 3 and the third
  // text.
  for (int i = 0; i < c.records; ++i) {
    Job job;
    job.dataType = dataTypes[i % 3];
    job.parms = parms[(i / 3) % 6];
    job.width = 301 + (i * 37) % 1000;  // odd widths: every tail of the row kernel forms
    job.height = 40 + i % 23;
    jobs.push_back(job);
  }
  std::vector<std::vector<uint8_t>> expected;
  for (size_t i = 0; i < jobs.size(); ++i) {
    Job& job = jobs[i];
    job.src = CFrame::Create(job.width, job.height, job.dataType);
    job.dst = CFrame::Create(job.width, job.height, job.dataType);
    ASSERT_TRUE(job.src && job.dst);
    Fill(job.src, static_cast<uint32_t>(i));
    ASSERT_EQ(RunJob(&job), 1) << "record " << i;
    expected.push_back(Bytes(job.dst));
    // Wipes the one-thread result, so a threaded run that wrote nothing could not pass on bytes
    // left from before.
    memset(job.dst->Pixels(), 0xEE, job.dst->Stride() * job.height);
  }

  // A manual-reset event, created unsignalled: one SetEvent lets all workers through, including
  // those that reach the wait later. An auto-reset event would release a single thread.
  Pool pool = {&jobs, 0, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  ASSERT_NE(pool.start, nullptr);
  std::vector<HANDLE> threads;
  for (int t = 0; t < c.threads; ++t) {
    HANDLE thread = CreateThread(nullptr, 0, Worker, &pool, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    threads.push_back(thread);
  }
  SetEvent(pool.start);
  for (HANDLE thread : threads) {
    // The limit of 60 seconds turns a hung worker into a test failure instead of an endless wait.
    EXPECT_EQ(WaitForSingleObject(thread, 60000), WAIT_OBJECT_0);
    CloseHandle(thread);
  }
  CloseHandle(pool.start);

  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "record " << i << " data type " << jobs[i].dataType
                                      << " \"" << jobs[i].parms << "\"");
    EXPECT_EQ(jobs[i].result, 1);
    // Compared inside EXPECT_TRUE, so a failure prints the message and not the contents of two
    // whole images.
    EXPECT_TRUE(Bytes(jobs[i].dst) == expected[i]) << "differs from the one-thread result";
    CFrame::Destroy(jobs[i].src);
    CFrame::Destroy(jobs[i].dst);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, EffectThreads, ::testing::ValuesIn(kCases),
                         CaseName<ThreadCase>);

}  // namespace
