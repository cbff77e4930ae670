// tests/support/guarded_text.h
// A text placed at the very end of a committed page, followed by a no-access page, so
// that any read past its terminator faults instead of passing silently.
#ifndef POSTER_TESTS_GUARDED_TEXT_H
#define POSTER_TESTS_GUARDED_TEXT_H

#include <stddef.h>

class GuardedText {
 public:
  // Copies len bytes of text (the terminator included when the caller counts it).
  GuardedText(const char* text, size_t len);
  // Copies a zero-terminated text with its terminator.
  explicit GuardedText(const char* text);
  ~GuardedText();
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;
  char* get() const { return text_; }

 private:
  void* base_ = nullptr;
  char* text_ = nullptr;
};

#endif
