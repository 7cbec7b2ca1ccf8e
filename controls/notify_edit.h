// CNotifyEdit: the input field of the search screens. Upper case only; every
// change of its text is reported to its owner with a private message (wParam
// and lParam 0, sent synchronously) instead of EN_CHANGE, so that a screen can
// filter or position its name list as the user types.
#pragma once

#include <cstdint>

#include "platform/ui/controls.h"

class CNotifyEdit : public CEdit {
 public:
  CNotifyEdit();

  // Creates the field at (m_nX, m_nY) with m_nWidth x m_nHeight, one line or
  // several, with the application font and an empty text (reported to nobody).
  BOOL Create(CWnd* parent, uint32_t notifyMessage, UINT id, bool multiLine);
  // The owner's own change of the text: not reported.
  void SetTextQuietly(const CString& text);

  // 0 while the owner changes the text itself: the change is not reported.
  bool m_bNotify = true;
  uint32_t m_nNotifyMsg = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nWidth;
  int32_t m_nHeight;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSetFocus(CWnd* oldWnd) override;
};
