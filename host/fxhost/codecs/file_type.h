// host/fxhost/codecs/file_type.h
// Which reader a file needs, told by its first bytes, not its name.
#ifndef POSTER_FXHOST_FILE_TYPE_H
#define POSTER_FXHOST_FILE_TYPE_H

#include <string>

// Other: none of the codec libraries' types (the system's decoders may know it).
enum class FileType { Png, Jpeg, Tiff, Pnm, Webp, Gif, Other };

// start: the file's first 12 bytes, or all of a shorter file.
FileType FileTypeOf(const std::string& start);

#endif
