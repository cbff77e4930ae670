// host/fxhost/syscodecs/wic.h
// The system's imaging component (WIC) as the reader of ICO uses it.
#ifndef POSTER_FXHOST_WIC_H
#define POSTER_FXHOST_WIC_H

#include <wincodec.h>

#include <string>

#include "host/fxhost/common/com.h"

// The imaging factory, with COM for the calling thread begun from its ComScope on the
// first call; fails with a message when COM or WIC is unavailable.
void CreateWicFactory(ComPtr<IWICImagingFactory>* factory);
// A readable name of a WIC pixel format ("32bppCMYK"), for messages.
std::wstring PixelFormatName(const WICPixelFormatGUID& format);
// What a failure code of the imaging component means, in words (the system has no
// text for most of them).
std::wstring WicFailureText(HRESULT hr);
// Bits per pixel of a WIC pixel format, 0 when unknown.
UINT PixelFormatBits(IWICImagingFactory* factory, const WICPixelFormatGUID& format);

#endif
