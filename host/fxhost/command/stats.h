// host/fxhost/command/stats.h
// How many distinct values each colour channel of an image holds.
#ifndef POSTER_FXHOST_STATS_H
#define POSTER_FXHOST_STATS_H

#include <string>

#include "host/fxhost/image/image.h"

// Distinct values of the channel at byte position index of every pixel (of every frame
// of an animation).
int DistinctLevels(const Image& image, int index);
// One line per channel in panel order ("red: 4 levels"); alpha is not counted.
std::wstring LevelReport(const Image& image);

#endif
