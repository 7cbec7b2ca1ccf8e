/*
 * Implements a read-only edit panel that paints in its own colours and shows its vertical scroll
 * bar only while the word-wrapped text overflows. CtlColor gives the edit the panel's brush and
 * colours. OnPaint runs UpdateScrollBar before the edit paints. That check is cached in
 * m_strLastText and m_rcLastFormat, so it is skipped unless the text or the formatting rectangle's
 * size changed.
 */
#include "controls/color_edit.h"

#include "platform/ui/window_dc.h"

CColorEdit::CColorEdit() : m_crBackground(GetSysColor(COLOR_BTNFACE)) {
  m_brBackground.CreateSolidBrush(m_crBackground);
}

void CColorEdit::SetBkColor(COLORREF colour) {
  m_crBackground = colour;
  // The old brush is deleted before the new one is made, because CtlColor hands this brush out as
  // the background.
  m_brBackground.DeleteObject();
  m_brBackground.CreateSolidBrush(colour);
  if (m_hWnd) Invalidate();
}

void CColorEdit::SetTextColor(COLORREF colour) {
  m_crText = colour;
  if (m_hWnd) Invalidate();
}

HBRUSH CColorEdit::CtlColor(CDC* dc, UINT) {
  if (dc) {
    dc->SetBkColor(m_crBackground);
    dc->SetTextColor(m_crText);
  }
  return m_brBackground;
}

void CColorEdit::OnPaint() {
  // The flag keeps a nested OnPaint from measuring again while a measurement is under way.
  if (!m_bInUpdate) {
    m_bInUpdate = true;
    UpdateScrollBar();
    m_bInUpdate = false;
  }
  CEdit::OnPaint();
}

RECT CColorEdit::MeasureText(const CString& text, const RECT& format) {
  CClientDC dc(this);
  CFont* old = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) old = dc.SelectObject(CFont::FromHandle(font));
  RECT measured = format;
  dc.DrawText(text, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (old) dc.SelectObject(old);
  return measured;
}

LONG CColorEdit::HeightForWholeText() {
  RECT window{}, format{};
  GetWindowRect(&window);
  GetRect(&format);
  // The text has the scroll bar's width too once it fits.
  RECT wide = format;
  if (GetStyle() & WS_VSCROLL) wide.right += GetSystemMetrics(SM_CXVSCROLL);
  CString text;
  GetWindowText(text);
  const RECT measured = MeasureText(text, wide);
  // The text height plus the window's frame and margins; e.g. text 60, window 50, formatting
  // rectangle 40 gives 70.
  return (measured.bottom - measured.top) + (window.bottom - window.top) - (format.bottom - format.top);
}

void CColorEdit::UpdateScrollBar() {
  RECT format{};
  GetRect(&format);
  CString text;
  GetWindowText(text);
  const LONG width = format.right - format.left, height = format.bottom - format.top;
  // Only the rectangle's size is compared, so a move alone does not cause a new measurement.
  if (text == m_strLastText && width == m_rcLastFormat.right - m_rcLastFormat.left &&
      height == m_rcLastFormat.bottom - m_rcLastFormat.top) {
    return;
  }
  m_rcLastFormat = format;
  m_strLastText = text;
  const RECT measured = MeasureText(text, format);
  // The bar is shown when the text runs past the bottom or the right edge.
  ShowScrollBar(SB_VERT, measured.bottom > format.bottom || measured.right > format.right);
}
