// host/fxhost/common/progress.h
// The console side of a run: a progress bar on stderr; its updates answer the
// effect's progress calls with the stop request (host/fxhost/common/stop.h).
#ifndef POSTER_FXHOST_PROGRESS_H
#define POSTER_FXHOST_PROGRESS_H

#include "host/fxhost/common/stop.h"

// On a terminal, a bar redrawn in place whenever its percentage changes; into a file
// or pipe, one line that grows by a mark every 10 %.
class ProgressBar {
 public:
  explicit ProgressBar(bool visible);
  // Rows done out of total; returns true when the run should stop.
  bool Update(int done, int total);
  // Draws 100 % and ends the line (or just ends the line after a stop).
  void Finish(bool complete);

 private:
  void Show(int percent);

  bool visible_;
  bool terminal_;
  int shown_ = -1;
};

#endif
