// host/fxhost/common/progress.cpp
#include "host/fxhost/common/progress.h"

#include <string>

#include "host/fxhost/common/console.h"
#include "host/fxhost/common/stop.h"

namespace {

// Turns row counts into a percentage and shows it on stderr, as a redrawn bar or as growing marks.
// shown_ holds the last value written, so repeated updates print nothing new.
void DrawBar(int percent) {
  const int width = 40;
  // Rounds down: 37 % fills 14 of the 40 places.
  int filled = percent * width / 100;
  std::wstring bar = L"\rposterize [";
  bar.append(static_cast<size_t>(filled), L'#');
  bar.append(static_cast<size_t>(width - filled), L'-');
  bar += L"] " + std::to_wstring(percent) + L" %";
  WriteErr(bar);
}

}  // namespace

ProgressBar::ProgressBar(bool visible)
    : visible_(visible), terminal_(GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR) {}

void ProgressBar::Show(int percent) {
  if (terminal_) {
    if (percent != shown_) DrawBar(percent);
    shown_ = percent;
    return;
  }
  // Rounds down to a multiple of ten, so 37 gives 30; shown_ starts at -1, which lets the 0 mark
  // through.
  int mark = percent / 10 * 10;
  if (mark <= shown_) return;
  WriteErr((shown_ < 0 ? L"posterize:" : L"") + std::wstring(L" ") + std::to_wstring(mark) +
           L"%");
  shown_ = mark;
}

bool ProgressBar::Update(int done, int total) {
  if (visible_ && total > 0 && done >= 0 && done <= total)
    Show(static_cast<int>(static_cast<long long>(done) * 100 / total));
  return StopRequested();
}

void ProgressBar::Finish(bool complete) {
  if (!visible_) return;
  if (complete) Show(100);
  if (shown_ >= 0) WriteErr(complete ? L"\n" : L" stopped\n");
}
