// The edit control: single-line and multi-line text with a caret, selection,
// word wrap, vertical scrolling, read-only mode and the EM_ queries.
#include <algorithm>
#include <vector>

#include "platform/ui/cursor.h"
#include "platform/ui/detail/control_util.h"
#include "platform/ui/message_loop.h"

namespace quen::ui::detail {

struct EditLine {
  int start;
  int length;  // without the line break
};

struct EditState {
  std::u16string text;
  int anchor = 0;  // the selection runs from the anchor to the caret
  int caret = 0;
  int firstLine = 0;
  int scrollX = 0;
  int limit = 30000;
  bool modified = false;
  bool focused = false;
  bool dragging = false;
  bool ownRect = false;  // EM_SETRECT gave the formatting rectangle
  RECT rect{0, 0, 0, 0};
  std::vector<EditLine> lines;
  int lineHeight = 13;
  bool layoutValid = false;
};

}  // namespace quen::ui::detail

using namespace quen::ui::detail;

namespace {

constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
constexpr int kMultiLineLimit = 0x7FFFFFFE;

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The text of each visual line; a multi-line field without horizontal
// scrolling wraps at word boundaries, as DrawText's DT_WORDBREAK does.
void LayOut(EditState& e, HFONT font, bool multiLine, bool wrap, int width) {
  TextMeasure measure(font);
  e.lineHeight = measure.Height();
  e.lines.clear();
  const int n = static_cast<int>(e.text.size());
  if (!multiLine) {
    e.lines.push_back(EditLine{0, n});
    e.layoutValid = true;
    return;
  }
  int start = 0;
  for (;;) {
    int end = start;
    while (end < n && !IsBreak(e.text[end])) ++end;
    // The paragraph [start, end) becomes one or more lines.
    int pos = start;
    do {
      int length = end - pos;
      if (wrap && width > 0 && length > 0) {
        int fit = 0;
        SIZE ignored;
        GetTextExtentExPointW(measure.dc(), e.text.data() + pos, length, width, &fit, nullptr, &ignored);
        if (fit < length) {
          int cut = fit;
          while (cut > 0 && e.text[pos + cut] != u' ' && e.text[pos + cut - 1] != u' ') --cut;
          if (cut == 0) cut = std::max(fit, 1);  // one word wider than the line is cut
          while (pos + cut < end && e.text[pos + cut] == u' ') ++cut;  // spaces stay at the line's end
          length = cut;
        }
      }
      e.lines.push_back(EditLine{pos, length});
      pos += length;
    } while (pos < end);
    if (end >= n) break;
    start = end + ((e.text[end] == u'\r' && end + 1 < n && e.text[end + 1] == u'\n') ? 2 : 1);
    if (start >= n) {
      e.lines.push_back(EditLine{n, 0});
      break;
    }
  }
  if (e.lines.empty()) e.lines.push_back(EditLine{0, 0});
  e.layoutValid = true;
}

}  // namespace

CEdit::CEdit() : m_edit(std::make_unique<EditState>()) {}
CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

void CEdit::GetRect(LPRECT rect) const { ::SendMessageW(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CEdit::SetRect(LPCRECT rect) { SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }

DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, EM_GETSEL, 0, 0)); }

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) {
  SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}

void CEdit::Clear() { ReplaceSel(u""); }
int CEdit::GetLineCount() const { return static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
int CEdit::LineIndex(int line) const { return static_cast<int>(::SendMessageW(m_hWnd, EM_LINEINDEX, line, 0)); }
int CEdit::LineFromChar(int index) const {
  return static_cast<int>(::SendMessageW(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
}
int CEdit::LineLength(int index) const {
  return static_cast<int>(::SendMessageW(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
}

int CEdit::GetLine(int line, LPWSTR buffer, int max) const {
  if (!buffer || max <= 0) return 0;
  buffer[0] = static_cast<WCHAR>(std::min(max, 0xFFFF));
  return static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

int CEdit::GetFirstVisibleLine() const {
  return static_cast<int>(::SendMessageW(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}
void CEdit::LineScroll(int lines, int chars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
void CEdit::LimitText(int max) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
void CEdit::SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessageW(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }

CPoint CEdit::PosFromChar(UINT index) const {
  const LRESULT r = ::SendMessageW(m_hWnd, EM_POSFROMCHAR, index, 0);
  return CPoint(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(r))), static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(r))));
}

int CEdit::CharFromPos(CPoint point) const {
  return static_cast<int>(::SendMessageW(m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y)));
}

BOOL CEdit::GetModify() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, modified); }

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  EditState& e = *m_edit;
  const DWORD style = GetStyle();
  const bool multiLine = (style & ES_MULTILINE) != 0;
  const bool readOnly = (style & ES_READONLY) != 0;
  const int textLength = static_cast<int>(e.text.size());

  auto formatRect = [&]() -> RECT {
    if (e.ownRect) return e.rect;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT r{client.left + kMarginX, client.top + kMarginY, client.right - kMarginX, client.bottom - kMarginY};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  };
  auto layout = [&]() {
    if (!e.layoutValid) {
      const RECT r = formatRect();
      LayOut(e, ControlFont(m_hWnd), multiLine, !(style & ES_AUTOHSCROLL), RectWidth(r));
    }
  };
  auto lineOf = [&](int index) {
    layout();
    int line = 0;
    for (int i = 0; i < static_cast<int>(e.lines.size()); ++i) {
      if (e.lines[i].start <= index) line = i;
    }
    return line;
  };
  auto visibleLines = [&]() { return std::max(1, RectHeight(formatRect()) / std::max(1, e.lineHeight)); };
  auto xOf = [&](int index) {
    layout();
    const EditLine& l = e.lines[lineOf(index)];
    TextMeasure measure(ControlFont(m_hWnd));
    const int count = std::clamp(index - l.start, 0, l.length);
    return measure.Width(e.text.data() + l.start, static_cast<size_t>(count));
  };
  auto updateScrollBar = [&]() {
    if (!(GetStyle() & WS_VSCROLL) || !multiLine) return;
    layout();
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                    static_cast<int>(e.lines.size()) - 1, static_cast<UINT>(visibleLines()), e.firstLine, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  };
  auto scrollTo = [&](int first) {
    layout();
    const int last = std::max(0, static_cast<int>(e.lines.size()) - visibleLines());
    first = std::clamp(first, 0, last);
    if (first != e.firstLine) {
      e.firstLine = first;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    updateScrollBar();
  };
  auto caretVisible = [&]() {
    layout();
    if (multiLine) {
      const int line = lineOf(e.caret);
      if (line < e.firstLine) scrollTo(line);
      else if (line >= e.firstLine + visibleLines()) scrollTo(line - visibleLines() + 1);
    }
    if (!multiLine || (style & ES_AUTOHSCROLL)) {
      const int x = xOf(e.caret);
      const int width = RectWidth(formatRect());
      if (x - e.scrollX < 0) e.scrollX = std::max(0, x - width / 3);
      else if (x - e.scrollX >= width) e.scrollX = x - width + width / 3;
    }
  };
  auto changed = [&](bool notify) {
    e.layoutValid = false;
    e.modified = true;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    caretVisible();
    updateScrollBar();
    if (notify) {
      NotifyCommand(m_hWnd, EN_UPDATE);
      NotifyCommand(m_hWnd, EN_CHANGE);
    }
  };
  // Replaces the selection; false when the limit leaves no room.
  auto replace = [&](std::u16string insert) -> bool {
    const int from = std::min(e.anchor, e.caret), to = std::max(e.anchor, e.caret);
    const int room = e.limit - (textLength - (to - from));
    if (room < static_cast<int>(insert.size())) {
      insert.resize(static_cast<size_t>(std::max(0, room)));
      NotifyCommand(m_hWnd, EN_MAXTEXT);
      if (insert.empty() && from == to) return false;
    }
    e.text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
    e.anchor = e.caret = from + static_cast<int>(insert.size());
    return true;
  };
  auto charAt = [&](POINT p) {
    layout();
    const RECT r = formatRect();
    int line = e.firstLine + (p.y - r.top) / std::max(1, e.lineHeight);
    line = std::clamp(line, 0, static_cast<int>(e.lines.size()) - 1);
    const EditLine& l = e.lines[line];
    TextMeasure measure(ControlFont(m_hWnd));
    const int x = p.x - r.left + e.scrollX;
    int index = l.start;
    for (int i = 0; i < l.length; ++i) {
      const int before = measure.Width(e.text.data() + l.start, static_cast<size_t>(i));
      const int after = measure.Width(e.text.data() + l.start, static_cast<size_t>(i + 1));
      if (x < (before + after) / 2) break;
      index = l.start + i + 1;
    }
    return std::pair<int, int>(index, line);
  };
  auto moveCaret = [&](int to) {
    e.anchor = e.caret = std::clamp(to, 0, static_cast<int>(e.text.size()));
    caretVisible();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
  };

  switch (message) {
    case WM_CREATE:
      if (multiLine) e.limit = kMultiLineLimit;
      if (const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam); create && create->lpszName &&
                                                                               !IS_INTRESOURCE(create->lpszName))
        e.text = create->lpszName;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        layout();
        updateScrollBar();  // a scroll bar added through the style gets the text's range
        const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = ControlBrush(m_hWnd, dc, (readOnly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        FillRect(dc, &client, brush);
        if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        const COLORREF ink = GetTextColor(dc);
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(m_hWnd));
        SetBkMode(dc, TRANSPARENT);
        const RECT r = formatRect();
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        TextMeasure measure(ControlFont(m_hWnd));
        const int selFrom = std::min(e.anchor, e.caret), selTo = std::max(e.anchor, e.caret);
        const bool showSelection = selFrom != selTo && (e.focused || (GetStyle() & ES_NOHIDESEL));
        int y = r.top;
        for (int i = e.firstLine; i < static_cast<int>(e.lines.size()) && y < r.bottom; ++i, y += e.lineHeight) {
          const EditLine& l = e.lines[i];
          int x = r.left - e.scrollX;
          if (!multiLine && (style & (ES_CENTER | ES_RIGHT)) && !(style & ES_AUTOHSCROLL)) {
            const int w = measure.Width(e.text.data() + l.start, static_cast<size_t>(l.length));
            x = (style & ES_RIGHT) ? r.right - w : r.left + (RectWidth(r) - w) / 2;
          }
          SetTextColor(dc, ink);
          TextOutW(dc, x, y, e.text.data() + l.start, l.length);
          const int a = std::max(selFrom, l.start), b = std::min(selTo, l.start + l.length);
          if (showSelection && a < b) {
            const int x0 = x + measure.Width(e.text.data() + l.start, static_cast<size_t>(a - l.start));
            const int x1 = x + measure.Width(e.text.data() + l.start, static_cast<size_t>(b - l.start));
            RECT mark{x0, y, x1, y + e.lineHeight};
            FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            TextOutW(dc, x0, y, e.text.data() + a, b - a);
          }
        }
        if (e.focused && !readOnly && selFrom == selTo) {
          const int line = lineOf(e.caret);
          if (line >= e.firstLine) {
            const int cx = r.left - e.scrollX + xOf(e.caret);
            const int cy = r.top + (line - e.firstLine) * e.lineHeight;
            RECT caret{cx, cy, cx + 1, cy + e.lineHeight};
            FillSolid(dc, caret, ink);
          }
        }
        SelectObject(dc, oldFont);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_SIZE:
      e.layoutValid = false;
      scrollTo(e.firstLine);
      return 0;
    case WM_SETFONT:
      CWnd::DefWindowProc(message, wParam, lParam);
      e.layoutValid = false;
      updateScrollBar();
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      e.text = text ? text : u"";
      if (static_cast<int>(e.text.size()) > e.limit) e.text.resize(static_cast<size_t>(e.limit));
      e.anchor = e.caret = 0;
      e.firstLine = 0;
      e.scrollX = 0;
      e.layoutValid = false;
      e.modified = false;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      updateScrollBar();
      // A single-line field reports the new text as a change; a multi-line one does not.
      if (!multiLine) {
        NotifyCommand(m_hWnd, EN_UPDATE);
        NotifyCommand(m_hWnd, EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const size_t n = std::min<size_t>(e.text.size(), wParam - 1);
      std::copy_n(e.text.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return textLength;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (multiLine ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      e.focused = true;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      NotifyCommand(m_hWnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e.focused = false;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      NotifyCommand(m_hWnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      const int at = charAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first;
      e.anchor = e.caret = at;
      e.dragging = true;
      ::SetCapture(m_hWnd);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e.dragging) {
        e.caret = charAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}).first;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e.dragging) {
        e.dragging = false;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      }
      return 0;
    case WM_CHAR: {
      char16_t c = static_cast<char16_t>(wParam);
      if (readOnly) return 0;
      if (c == u'\b') {
        if (e.anchor == e.caret) {
          if (e.caret == 0) return 0;
          int back = 1;
          if (e.caret >= 2 && e.text[e.caret - 1] == u'\n' && e.text[e.caret - 2] == u'\r') back = 2;
          e.anchor = e.caret - back;
        }
        replace(u"");
        changed(true);
        return 0;
      }
      if (c == u'\r') {
        if (!multiLine || !(style & ES_WANTRETURN)) return 0;
        if (replace(u"\r\n")) changed(true);
        return 0;
      }
      if (c < 0x20 && c != u'\t') return 0;
      if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        MessageBeep(0);
        return 0;
      }
      if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      if ((style & ES_UPPERCASE) && c >= 0xE0 && c <= 0xFE && c != 0xF7) c = static_cast<char16_t>(c - 0x20);
      if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (replace(std::u16string(1, c))) changed(true);
      return 0;
    }
    case WM_KEYDOWN: {
      layout();
      switch (wParam) {
        case VK_LEFT:
          moveCaret(e.anchor != e.caret ? std::min(e.anchor, e.caret) : e.caret - 1);
          break;
        case VK_RIGHT:
          moveCaret(e.anchor != e.caret ? std::max(e.anchor, e.caret) : e.caret + 1);
          break;
        case VK_HOME:
          moveCaret(multiLine ? e.lines[lineOf(e.caret)].start : 0);
          break;
        case VK_END: {
          const EditLine& l = e.lines[lineOf(e.caret)];
          moveCaret(multiLine ? l.start + l.length : textLength);
          break;
        }
        case VK_UP:
        case VK_DOWN: {
          if (!multiLine) break;
          const int line = lineOf(e.caret) + (wParam == VK_UP ? -1 : 1);
          if (line < 0 || line >= static_cast<int>(e.lines.size())) break;
          const RECT r = formatRect();
          const int x = r.left - e.scrollX + xOf(e.caret);
          const int y = r.top + (line - e.firstLine) * e.lineHeight;
          moveCaret(charAt(POINT{x, y}).first);
          break;
        }
        case VK_DELETE:
          if (readOnly) break;
          if (e.anchor == e.caret) {
            if (e.caret >= textLength) break;
            int forward = 1;
            if (e.text[e.caret] == u'\r' && e.caret + 1 < textLength && e.text[e.caret + 1] == u'\n') forward = 2;
            e.anchor = e.caret + forward;
          }
          replace(u"");
          changed(true);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_VSCROLL: {
      if (!multiLine) return 0;
      const int page = std::max(1, visibleLines() - 1);
      scrollTo(ScrollRequestTarget(wParam, e.firstLine, page, static_cast<int>(e.lines.size())));
      return 0;
    }
    case EM_GETSEL: {
      const DWORD from = static_cast<DWORD>(std::min(e.anchor, e.caret));
      const DWORD to = static_cast<DWORD>(std::max(e.anchor, e.caret));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = from;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = to;
      return MAKELONG(static_cast<WORD>(std::min<DWORD>(from, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(to, 0xFFFF)));
    }
    case EM_SETSEL: {
      int from = static_cast<int>(static_cast<intptr_t>(wParam));
      int to = static_cast<int>(lParam);
      if (from == -1) {
        e.anchor = e.caret;  // no selection; the caret stays
      } else {
        if (to == -1 || to > textLength) to = textLength;
        from = std::clamp(from, 0, textLength);
        to = std::clamp(to, 0, textLength);
        e.anchor = from;
        e.caret = to;
      }
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    }
    case EM_SCROLLCARET:
      caretVisible();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return TRUE;
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (replace(text ? text : u"")) changed(true);
      return 0;
    }
    case WM_CLEAR:
      if (!readOnly && replace(u"")) changed(true);
      return 0;
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = formatRect();
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (const auto* r = reinterpret_cast<const RECT*>(lParam)) {
        e.rect = *r;
        e.ownRect = true;
      } else {
        e.ownRect = false;
      }
      e.layoutValid = false;
      if (message == EM_SETRECT) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case EM_GETLINECOUNT:
      layout();
      return static_cast<LRESULT>(e.lines.size());
    case EM_LINEINDEX: {
      layout();
      int line = static_cast<int>(static_cast<intptr_t>(wParam));
      if (line == -1) line = lineOf(e.caret);
      if (line < 0 || line >= static_cast<int>(e.lines.size())) return -1;
      return e.lines[line].start;
    }
    case EM_LINELENGTH: {
      layout();
      int index = static_cast<int>(static_cast<intptr_t>(wParam));
      if (index == -1) index = e.caret;
      if (index < 0 || index > textLength) return 0;
      return e.lines[lineOf(index)].length;
    }
    case EM_LINEFROMCHAR: {
      int index = static_cast<int>(static_cast<intptr_t>(wParam));
      if (index == -1) index = e.caret;
      return lineOf(std::clamp(index, 0, textLength));
    }
    case EM_GETLINE: {
      layout();
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      const int line = static_cast<int>(wParam);
      if (!buffer || line < 0 || line >= static_cast<int>(e.lines.size())) return 0;
      const int max = buffer[0];
      const EditLine& l = e.lines[line];
      const int n = std::min(max, l.length);
      std::copy_n(e.text.data() + l.start, n, buffer);
      return n;
    }
    case EM_GETFIRSTVISIBLELINE:
      return multiLine ? e.firstLine : 0;
    case EM_LINESCROLL:
      if (multiLine) scrollTo(e.firstLine + static_cast<int>(lParam));
      return TRUE;
    case EM_SCROLL: {
      const int before = e.firstLine;
      const int page = std::max(1, visibleLines() - 1);
      const int step = wParam == SB_LINEUP ? -1 : wParam == SB_LINEDOWN ? 1 : wParam == SB_PAGEUP ? -page : page;
      scrollTo(e.firstLine + step);
      return MAKELONG(static_cast<WORD>(e.firstLine - before), 1);
    }
    case EM_SETREADONLY:
      ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return TRUE;
    case EM_LIMITTEXT:
      e.limit = wParam == 0 ? kMultiLineLimit : static_cast<int>(std::min<WPARAM>(wParam, kMultiLineLimit));
      return 0;
    case EM_GETLIMITTEXT:
      return e.limit;
    case EM_GETMODIFY:
      return e.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      e.modified = wParam != 0;
      return 0;
    case EM_POSFROMCHAR: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index > textLength || (multiLine && index == textLength)) return -1;
      layout();
      const RECT r = formatRect();
      const int x = r.left - e.scrollX + xOf(index);
      const int y = r.top + (lineOf(index) - e.firstLine) * e.lineHeight;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    case EM_CHARFROMPOS: {
      auto [index, line] = charAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(index), static_cast<WORD>(line)));
    }
    case EM_CANUNDO:
    case EM_UNDO:
      return FALSE;
    case EM_EMPTYUNDOBUFFER:
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
