// host/fxhost/sink_stream.h
// A COM stream over a ByteSink, so that the system's encoders write through the sink
// too: every byte counted, a failed write reported to the encoder and kept by the sink
// whatever the encoder answers afterwards.
#ifndef POSTER_FXHOST_SINK_STREAM_H
#define POSTER_FXHOST_SINK_STREAM_H

#include <objidl.h>

#include "host/fxhost/byte_sink.h"
#include "host/fxhost/com.h"

// The stream holds a reference to sink, which must outlive it.
ComPtr<IStream> MakeSinkStream(ByteSink& sink);

#endif
