// The name list's window, layout, selection and notification.
#include "controls/name_list_box.h"

#include <algorithm>
#include <cmath>

#include "foundation/interface/interface_fonts.h"
#include "foundation/packed_table.h"
#include "map/ekr_map.h"
#include "platform/ui/window_dc.h"

namespace {

// A rectangle at least 4 pixels wide and high.
RECT AtLeastFour(RECT r) {
  if (r.right <= r.left + 4) r.right = r.left + 4;
  if (r.bottom <= r.top + 4) r.bottom = r.top + 4;
  return r;
}

}  // namespace

CNameListBox::CNameListBox() = default;

CNameListBox::~CNameListBox() {
  // The items are freed before the windows close. The pop-up, which holds a pointer to this list,
  // goes before the list window.
  RemoveAll();
  if (m_pLetterPopup) {
    if (m_pLetterPopup->m_hWnd) m_pLetterPopup->SendMessage(WM_CLOSE);
    m_pLetterPopup.reset();
  }
  if (m_hWnd) SendMessage(WM_CLOSE);
}

BOOL CNameListBox::Create(CWnd* parent, const RECT& rect, UINT id, int notifyMessage, uint8_t mode) {
  if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
  m_nKeyRepeat = 0;
  m_nMode = mode;
  {
    CClientDC dc(parent);
    // Measured in the application font when there is one; the parent DC's old font is put back
    // afterwards.
    CFont* old = GetApplicationFont() ? dc.SelectObject(GetApplicationFont()) : nullptr;
    RECT ww{0, 0, 0, 0};
    dc.DrawText(u"WW", 2, &ww, DT_CALCRECT | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
    m_nColumnWidth = ww.right - ww.left;
    // The column takes the width of "WW". The row height is floored at 1 so the divisions by it
    // never see zero.
    m_nRowHeight = std::max<int32_t>(1, ww.bottom - ww.top + 1);
  }
  RECT r = AtLeastFour(rect);
  // A 100-pixel rect with 17-pixel rows gives 5 rows and a window 86 pixels high. A rect lower
  // than one row keeps its height as a single row.
  m_nRows = (r.bottom - r.top) / m_nRowHeight;
  if (m_nRows < 1) {
    m_nRows = 1;
  } else {
    r.bottom = r.top + m_nRows * m_nRowHeight + 1;
  }
  m_nListHeight = r.bottom - r.top;
  m_nListWidth = r.right - r.left;
  // The selection stays empty until a fill selects something.
  m_nCursorRow = m_nCurrent = m_nTop = -1;
  if (!CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, r, parent, id)) return FALSE;
  ResetScrollRange();
  m_nNotifyMsg = notifyMessage;
  m_pLetterPopup = std::make_unique<CLetterPopupWnd>();
  // The list counts as created whatever the pop-up's Create returns.
  m_pLetterPopup->Create(this, kLetterPopupSize);
  return TRUE;
}

void CNameListBox::Reposition(const RECT& rect) {
  RECT r = AtLeastFour(rect);
  m_nRows = std::max<int32_t>(1, (r.bottom - r.top) / m_nRowHeight);
  // Unlike Create, no extra pixel is added. A rect lower than one row keeps its height.
  if ((r.bottom - r.top) >= m_nRowHeight) r.bottom = r.top + m_nRows * m_nRowHeight;
  m_nListHeight = r.bottom - r.top;
  m_nListWidth = r.right - r.left;
  if (m_hWnd) MoveWindow(&r, TRUE);
  if (m_nCount > 0) {
    // A current item outside the items restarts at item 0 before it is placed.
    if (m_nCurrent < 0 || m_nCurrent >= m_nCount) m_nCurrent = 0;
    PlaceIndex(m_nCurrent);
  }
  ResetScrollRange();
}

void CNameListBox::ResetScrollRange() {
  if (m_hWnd) SetScrollRange(SB_VERT, 0, m_nCount > 0 ? kNameListScrollRange : 0, TRUE);
}

// --- Selection ------------------------------------------------------------------------------

quen::controls::ListRows CNameListBox::Rows() { return {m_nCursorRow, m_nCurrent, m_nTop, m_nRows, m_nCount}; }

void CNameListBox::PlaceIndex(int32_t index) { Rows().Place(index); }

bool CNameListBox::NormalizeSelection() { return Rows().Normalize(); }

void CNameListBox::UpdateView() {
  NormalizeSelection();
  if (m_hWnd) {
    // The thumb stands at current / (count - 1) of the range: count 5 and current 2 give 16000.
    // The max keeps a one-item list from dividing by zero.
    const double share = m_nCurrent < 0 ? 0.0 : static_cast<double>(m_nCurrent) / std::max(m_nCount - 1, 1);
    const int pos = std::clamp(static_cast<int>(share * kNameListScrollRange), 0, kNameListScrollRange);
    SetScrollPos(SB_VERT, pos, TRUE);
    InvalidateRect(nullptr, FALSE);
  }
  // The parent is notified on every call, whether or not anything changed, and synchronously, so
  // it can read the selection before this returns.
  if (m_nNotifyMsg > 0 && m_hWnd) {
    if (CWnd* parent = GetParent()) parent->SendMessage(static_cast<UINT>(m_nNotifyMsg), 0, 0);
  }
}

void CNameListBox::SelectIndex(int32_t index) {
  if (index < 0 || index >= m_nCount) return;
  PlaceIndex(index);
  UpdateView();
}

bool CNameListBox::SelectValue(int32_t value) {
  // A linear search; among duplicate values the first item wins.
  for (int32_t i = 0; i < m_nCount; ++i) {
    if (m_pValues[i] != value) continue;
    PlaceIndex(i);
    UpdateView();
    return true;
  }
  return false;
}

bool CNameListBox::SelectPrefix(const WCHAR* text) {
  const int32_t index = FindPrefix(text);
  if (index >= 0) {
    SelectIndex(index);
    return true;
  }
  // No match leaves the selection as it was and sends nothing, but the list still repaints.
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
  return false;
}

bool CNameListBox::GetSelectedValue(int32_t& value) const {
  if (m_nCurrent < 0 || m_nCurrent >= m_nCount || !m_pValues) {
    value = -1;
    return false;
  }
  value = m_pValues[m_nCurrent];
  return true;
}

bool CNameListBox::GetSelectedText(CString& text) const {
  if (m_nCurrent < 0 || m_nCurrent >= m_nCount) {
    text.Empty();
    return false;
  }
  text = ItemText(m_nCurrent);
  return true;
}

// MoveUp and MoveDown neither repaint nor notify; that takes a call to UpdateView.
bool CNameListBox::MoveUp() { return Rows().MoveUp(); }

bool CNameListBox::MoveDown() { return Rows().MoveDown(); }

void CNameListBox::PageUp() {
  // Only a page that moved repaints and notifies.
  if (Rows().Page(true)) UpdateView();
}

void CNameListBox::PageDown() {
  if (Rows().Page(false)) UpdateView();
}

// --- Item texts -----------------------------------------------------------------------------

const char* CNameListBox::StreetName(int32_t index) const {
  if (!m_pMap || !m_pValues || index < 0 || index >= m_nCount) return nullptr;
  const char *name = nullptr, *suffix = nullptr, *prefix = nullptr, *type = nullptr;
  // The value is taken as the map's street id. Only the name part is returned; the suffix, prefix
  // and type are dropped.
  m_pMap->GetStreetNameParts(name, suffix, prefix, type, static_cast<DWORD>(m_pValues[index]));
  return name;
}

CString CNameListBox::ItemText(int32_t index) const {
  CString text;
  if (index < 0 || index >= m_nCount) return text;
  // Mode 3, and any mode other than 1 and 2, takes the map's street name. A missing name array or
  // string gives an empty text.
  if (ModeIs(kNameListAnsi)) {
    if (m_pNames) AnsiToString(static_cast<const char*>(m_pNames[index]), text);
  } else if (ModeIs(kNameListStrings)) {
    if (m_pNames && m_pNames[index]) text = *static_cast<const CString*>(m_pNames[index]);
  } else {
    AnsiToString(StreetName(index), text);
  }
  return text;
}

WCHAR CNameListBox::Initial(int32_t index) const {
  CString text = ItemText(index);
  if (text.IsEmpty()) return 0;
  // Upper-cased so that initials of either case fall into one run; an empty text gives 0 above.
  text.MakeUpper();
  return text[0];
}
