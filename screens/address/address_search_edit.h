// The address screens' search field: a CNotifyEdit whose Enter is the
// screen's. The release of Enter, not its press, is handed on, so that a
// screen the key closes leaves no release behind for the window under it.
#pragma once

#include <functional>

#include "controls/notify_edit.h"

class AddressSearchEdit : public CNotifyEdit {
 public:
  // Answers true when it took Enter; the field then does nothing more with it.
  std::function<bool()> onEnter;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYUP && wParam == VK_RETURN && onEnter && onEnter()) return 0;
    return CNotifyEdit::WindowProc(message, wParam, lParam);
  }
};
