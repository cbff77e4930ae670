// tests/support/message_pump.cpp
#include "tests/support/message_pump.h"

void DispatchQueuedMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DispatchQueuedMessages();
    // Asked before the time is checked, so even a timeout of 0 gets one answer.
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    DWORD left = timeoutMs - spent;
    // Waking at least every 20 ms lets done() notice changes that bring no message.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? left : 20, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}
