// CColorEdit: a read-only text panel in colours of its own, with a vertical
// scroll bar only while its text does not fit. The owner creates it with the
// edit creation (read-only, multi-line) and sets its font and text.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/controls.h"

// The panel's creation styles, with and without ES_AUTOVSCROLL.
constexpr DWORD kColorEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr DWORD kColorEditStyleFixed = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_MULTILINE;

class CColorEdit : public CEdit {
 public:
  CColorEdit();

  void SetBkColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  // The window height at which the panel, at its present width, shows all of
  // its text without a scroll bar.
  LONG HeightForWholeText();

  bool m_bInUpdate = false;
  RECT m_rcLastFormat{0, 0, 0, 0};
  CString m_strLastText;
  CBrush m_brBackground;
  COLORREF m_crBackground;
  COLORREF m_crText = 0;

 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlType) override;
  void OnPaint() override;

 private:
  // Measures the text again when it or the formatting rectangle's size changed,
  // and shows or hides the scroll bar.
  void UpdateScrollBar();
  // What `text` takes word-wrapped in the panel's font, from `format`'s top left.
  RECT MeasureText(const CString& text, const RECT& format);
};
