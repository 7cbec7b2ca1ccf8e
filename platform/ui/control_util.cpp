#include "platform/ui/detail/control_util.h"

#include "platform/ui/detail/ui_font.h"
#include "platform/ui/message_loop.h"

namespace quen::ui::detail {

HFONT ControlFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  return font ? font : DefaultGuiFont();
}

HBRUSH ControlBrush(HWND control, HDC dc, UINT colourMessage) {
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent)
    brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, colourMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (!brush) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    brush = GetSysColorBrush(COLOR_WINDOW);
  }
  return brush;
}

void NotifyCommand(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header->code = code;
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

TextMeasure::TextMeasure(HFONT font) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, font)) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(m_dc, &metrics);
  m_height = metrics.tmHeight > 0 ? metrics.tmHeight : 13;
}

TextMeasure::~TextMeasure() {
  SelectObject(m_dc, m_old);
  DeleteDC(m_dc);
}

int TextMeasure::Width(const char16_t* text, size_t count) const {
  if (count == 0) return 0;
  SIZE size{0, 0};
  GetTextExtentPoint32W(m_dc, text, static_cast<int>(count), &size);
  return size.cx;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

int ScrollRequestTarget(WPARAM wParam, int top, int page, int count) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return top - 1;
    case SB_LINEDOWN: return top + 1;
    case SB_PAGEUP: return top - page;
    case SB_PAGEDOWN: return top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<SHORT>(HIWORD(wParam));
    case SB_TOP: return 0;
    case SB_BOTTOM: return count;
    default: return top;
  }
}

}  // namespace quen::ui::detail
