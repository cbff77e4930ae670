// tests/support/command_recorder.h
// Records the WM_COMMAND messages a window receives (by subclassing it) and passes
// them on unchanged; the subclass is removed again when the recorder goes.
#ifndef POSTER_TESTS_COMMAND_RECORDER_H
#define POSTER_TESTS_COMMAND_RECORDER_H

#include <windows.h>

#include <vector>

struct RecordedCommand {
  WORD id;
  WORD code;
  HWND control;
  bool operator==(const RecordedCommand& other) const {
    return id == other.id && code == other.code && control == other.control;
  }
};

class CommandRecorder {
 public:
  explicit CommandRecorder(HWND window);
  ~CommandRecorder();
  CommandRecorder(const CommandRecorder&) = delete;
  CommandRecorder& operator=(const CommandRecorder&) = delete;

  const std::vector<RecordedCommand>& commands() const { return commands_; }
  void clear() { commands_.clear(); }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_;
  WNDPROC previous_;
  std::vector<RecordedCommand> commands_;
};

#endif
