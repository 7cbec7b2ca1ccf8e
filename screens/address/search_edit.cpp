/*
 * Empties a search edit with its change notification switched off.
 */
#include "screens/address/search_edit.h"

void ClearSearchEdit(CNotifyEdit& edit) {
  if (!edit.m_hWnd || edit.GetWindowTextLength() == 0) return;
  edit.m_bNotify = false;
  edit.SetWindowText(u"");
  edit.m_bNotify = true;
}
