// tests/fxhost/fxhost_files.h
// Image files for the fxhost tests, written and read back through the system's codecs
// (and CMYK TIFF through libtiff, since the system cannot encode it).
#ifndef POSTER_TESTS_FXHOST_FILES_H
#define POSTER_TESTS_FXHOST_FILES_H

#include <windows.h>
#include <wincodec.h>

#include <stdint.h>

#include <string>
#include <vector>

struct PixelFile {
  int width = 0;
  int height = 0;
  GUID format = GUID_NULL;  // the pixel format as stored in the file
  std::vector<uint8_t> bytes;
};

// Writes pixels (packed rows) in a WIC pixel format into a container; fails the test
// when the encoder would not store that format as asked.
void WriteWicFile(const std::wstring& path, const GUID& container, const GUID& format,
                  int width, int height, const std::vector<uint8_t>& bytes);
// An uncompressed CMYK TIFF (4 bytes per pixel), with alpha when given.
void WriteCmykTiffFile(const std::wstring& path, int width, int height,
                       const std::vector<uint8_t>& cmyk, const std::vector<uint8_t>& alpha);
// Decodes frame 0 and converts it to the wanted pixel format (no conversion when the
// file holds that format); format reports what the file itself holds.
bool ReadWicFile(const std::wstring& path, const GUID& wanted, int bytesPerPixel,
                 PixelFile* out);

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The names of the files in a folder (a path ending in a backslash), sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

#endif
