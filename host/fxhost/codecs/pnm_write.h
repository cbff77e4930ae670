// host/fxhost/codecs/pnm_write.h
// The host's image as a raw Netpbm file of 8-bit samples (maxval 255), written by the
// host itself into the output's byte sink: P5 for grey, P6 for RGB, or PAM (P7) with
// its tuple type, which also holds alpha.
#ifndef POSTER_FXHOST_PNM_WRITE_H
#define POSTER_FXHOST_PNM_WRITE_H

#include <string>

#include "host/fxhost/image/image.h"
#include "host/fxhost/output/byte_sink.h"

// pam: a PAM file, else P5 or P6 (which the caller has checked the image fits); fails
// with a message naming path.
void WritePnm(ByteSink& sink, const std::wstring& path, const Image& image, bool pam);

#endif
