/*
 * An upper-case edit field that reports each change of its text by sending a private message to
 * its owner, or to its parent when there is no owner, instead of letting EN_CHANGE through.
 * SetTextQuietly turns the report off around its own SetWindowText, and Create uses it so the
 * initial empty text reaches no one.
 */
#include "controls/notify_edit.h"

#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/window_hooks.h"

CNotifyEdit::CNotifyEdit() : m_nWidth(GetSizeUnit()), m_nHeight(GetSizeUnit()) {}

BOOL CNotifyEdit::Create(CWnd* parent, uint32_t notifyMessage, UINT id, bool multiLine) {
  m_nNotifyMsg = notifyMessage;
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL | (multiLine ? ES_MULTILINE : 0);
  const RECT rect{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
  if (!CEdit::Create(style, rect, parent, id)) return FALSE;
  SetApplicationFont(m_hWnd);
  SetTextQuietly(CString());
  return TRUE;
}

void CNotifyEdit::SetTextQuietly(const CString& text) {
  m_bNotify = false;
  SetWindowText(text);
  m_bNotify = true;
}

BOOL CNotifyEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The field answers its own EN_CHANGE: the parent hears only the private message.
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) {
    return CEdit::OnChildNotify(message, wParam, lParam, result);
  }
  if (m_bNotify) {
    CWnd* owner = GetOwner();
    if (!owner) owner = GetParent();
    if (owner) owner->SendMessage(m_nNotifyMsg, 0, 0);
  }
  // Returns TRUE so EN_CHANGE counts as handled, also while reporting is off.
  return TRUE;
}

void CNotifyEdit::OnSetFocus(CWnd* oldWnd) {
  CEdit::OnSetFocus(oldWnd);
  OnEditSetFocusHook(this);
}
