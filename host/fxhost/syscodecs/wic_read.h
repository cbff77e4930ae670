// host/fxhost/syscodecs/wic_read.h
// The type without a reader of its own (ICO) through the system's imaging
// component; fails with a message that names the file and the reason.
#ifndef POSTER_FXHOST_WIC_READ_H
#define POSTER_FXHOST_WIC_READ_H

#include <string>

#include "host/fxhost/image/image.h"

Image ReadWithWic(const std::wstring& path);

#endif
