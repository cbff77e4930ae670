// tests/support/message_pump.h
// Waiting in a test while the thread's messages (and wine's X events, which arrive
// through the message loop) keep being dispatched.
#ifndef POSTER_TESTS_MESSAGE_PUMP_H
#define POSTER_TESTS_MESSAGE_PUMP_H

#include <windows.h>

#include <functional>

// Dispatches every message queued for this thread.
void DispatchQueuedMessages();
// Pumps until done() is true or timeoutMs has passed; the result is done()'s last answer.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
// Pumps for about ms milliseconds.
void PumpFor(DWORD ms);

#endif
