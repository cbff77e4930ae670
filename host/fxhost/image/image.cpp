// host/fxhost/image/image.cpp
#include "host/fxhost/image/image.h"

// Maps an image kind to its codes, channel counts and names, and panel rows to byte positions.
// Rows count from 1 and byte positions from 0; a kind outside the enum falls past each switch to a
// default.
int DataTypeOf(ImageKind kind) {
  switch (kind) {
    case ImageKind::Grey: return 0;
    case ImageKind::Rgb: return 3;
    case ImageKind::Cmyk: return 4;
  }
  return 0;
}

int ChannelCount(ImageKind kind) {
  switch (kind) {
    case ImageKind::Grey: return 1;
    case ImageKind::Rgb: return 3;
    case ImageKind::Cmyk: return 4;
  }
  return 1;
}

const wchar_t* KindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::Grey: return L"grey";
    case ImageKind::Rgb: return L"RGB";
    case ImageKind::Cmyk: return L"CMYK";
  }
  return L"?";
}

const wchar_t* ChannelName(ImageKind kind, int index) {
  static const wchar_t* const rgb[] = {L"blue", L"green", L"red"};
  static const wchar_t* const cmyk[] = {L"cyan", L"magenta", L"yellow", L"black"};
  // Tested first because the tables below are indexed unchecked; RGB index 3 gives "?".
  if (index < 0 || index >= ChannelCount(kind)) return L"?";
  switch (kind) {
    case ImageKind::Grey: return L"grey";
    case ImageKind::Rgb: return rgb[index];
    case ImageKind::Cmyk: return cmyk[index];
  }
  return L"?";
}

int ChannelOfRow(ImageKind kind, int row) {
  switch (kind) {
    case ImageKind::Grey: return row == 1 ? 0 : -1;
    // Rows run opposite to the stored bytes: row 1 gives 2, row 3 gives 0.
    case ImageKind::Rgb: return row >= 1 && row <= 3 ? 3 - row : -1;  // red is byte 2
    case ImageKind::Cmyk: return row >= 1 && row <= 4 ? row - 1 : -1;
  }
  return -1;
}
