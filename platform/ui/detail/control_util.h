// What the framework's controls share: their font, their colours, telling the
// parent, and measuring text. Internal.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/controls.h"

namespace quen::ui::detail {

// The font set with WM_SETFONT, or the framework's own.
HFONT ControlFont(HWND control);
// Asks the parent for the control's colours (WM_CTLCOLOREDIT and the like), which
// sets the DC's text and background colours; white when nobody answers.
HBRUSH ControlBrush(HWND control, HDC dc, UINT colourMessage);
// WM_COMMAND with the control's id and `code` to its parent.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent, with the header filled in.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);

// Measures text in a font without a window.
class TextMeasure {
 public:
  explicit TextMeasure(HFONT font);
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  int Width(const char16_t* text, size_t count) const;
  int Width(const std::u16string& text) const { return Width(text.data(), text.size()); }
  int Height() const { return m_height; }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
  int m_height;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

// The first row a WM_VSCROLL request (its wParam) asks for, from the first row
// shown now, a page of rows and the number of rows; not yet held to the range.
int ScrollRequestTarget(WPARAM wParam, int top, int page, int count);

}  // namespace quen::ui::detail
