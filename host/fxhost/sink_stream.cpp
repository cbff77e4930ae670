// host/fxhost/sink_stream.cpp
// Only what an encoder uses: read, write, seek, size and commit. Cloning, locking,
// copying and resizing are refused.
#include "host/fxhost/sink_stream.h"

namespace {

// Adapts a ByteSink to the IStream interface. Read, Write and Seek go straight to the sink, which
// also supplies position and size, so the stream holds no state of its own beyond its reference
// count. The sink's failure flag is translated into HRESULTs on reads and again at Commit.
// MakeSinkStream creates the object and hands it out; the last Release deletes it but leaves the
// sink alone.
class SinkStream : public IStream {
 public:
  explicit SinkStream(ByteSink& sink) : sink_(sink) {}
  virtual ~SinkStream() = default;
  SinkStream(const SinkStream&) = delete;
  SinkStream& operator=(const SinkStream&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) ||
        IsEqualIID(iid, IID_IStream)) {
      *out = static_cast<IStream*>(this);
      // The pointer handed out carries its own reference, which the caller gives back with
      // Release.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The decremented value is kept in a local, since the object may be gone after the delete and
    // references_ can no longer be read.
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE Read(void* data, ULONG size, ULONG* read) override {
    size_t got = sink_.Read(data, size);
    // The count is reported before the failure check, so the caller learns how much arrived even
    // when the read failed.
    if (read) *read = static_cast<ULONG>(got);
    if (sink_.Failed()) return STG_E_READFAULT;
    // A short read without a failure is S_FALSE, not an error: asking for 100 bytes with 40 left
    // gives 40 and S_FALSE.
    return got == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override {
    bool ok = sink_.Write(data, size);
    // A failed write is reported as 0 bytes, whatever part of it the sink may have taken.
    if (written) *written = ok ? size : 0;
    return ok ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* position) override {
    long long base = 0;
    if (origin == STREAM_SEEK_CUR)
      base = static_cast<long long>(sink_.Tell());
    else if (origin == STREAM_SEEK_END)
      base = static_cast<long long>(sink_.Size());
    else if (origin != STREAM_SEEK_SET)
      return STG_E_INVALIDFUNCTION;
    // Worked out in signed numbers, because the move may point backwards: from position 100 a move
    // of -30 gives 70. A result below zero is refused before the cast to unsigned could turn it
    // into a huge offset.
    long long to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    if (!sink_.Seek(static_cast<uint64_t>(to))) return STG_E_SEEKERROR;
    if (position) position->QuadPart = static_cast<ULONGLONG>(to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    // Zeroing also leaves the name pointer null, so the caller has no string to free, whatever
    // flag it passed.
    ZeroMemory(stat, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = sink_.Size();
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
    // There is nothing to flush here; Commit repeats an earlier failure, so an encoder that
    // ignored a failed Write still gets an error.
    return sink_.Failed() ? STG_E_MEDIUMFULL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

 private:
  ByteSink& sink_;
  // Starts at one for the creator, so MakeSinkStream stores the new object without calling AddRef.
  LONG references_ = 1;
};

}  // namespace

ComPtr<IStream> MakeSinkStream(ByteSink& sink) {
  ComPtr<IStream> stream;
  *stream.Out() = new SinkStream(sink);
  return stream;
}
