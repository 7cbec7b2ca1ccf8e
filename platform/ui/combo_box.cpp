// The combo box as a drop-down list: a box with the current item and a button;
// a tap opens the list below it (above when there is no room), a tap on an
// item chooses it. The height given at creation or by MoveWindow is the height
// with the list open; the box itself is one item high.
#include <algorithm>
#include <vector>

#include "platform/ui/detail/control_util.h"
#include "platform/ui/detail/scroll_bar_art.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_loop.h"

namespace quen::ui::detail {

class ComboList;

struct ComboItem {
  std::u16string text;
  DWORD_PTR data = 0;
};

struct ComboState {
  std::vector<ComboItem> items;
  int current = -1;
  int droppedHeight = 0;  // the whole height with the list open
  bool resizing = false;
  bool focused = false;
  ComboList* list = nullptr;
};

}  // namespace quen::ui::detail

using namespace quen::ui::detail;

namespace {

constexpr int kButtonWidth = kScrollBarWidth;

bool EqualNoCase(const std::u16string& a, const std::u16string& b, size_t count) {
  if (a.size() < count || b.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

int ItemHeight(HWND combo) { return TextMeasure(ControlFont(combo)).Height() + 2; }

}  // namespace

namespace quen::ui::detail {

// The open list: a popup that holds the stylus until an item is chosen or the
// user taps elsewhere.
class ComboList : public CWnd {
 public:
  ComboList(CComboBox* combo, ComboState* state) : m_combo(combo), m_state(state) {}

  bool Open() {
    const HWND combo = m_combo->m_hWnd;
    m_itemHeight = ItemHeight(combo);
    RECT box;
    ::GetWindowRect(combo, &box);
    const int count = static_cast<int>(m_state->items.size());
    int rows = std::max(1, (m_state->droppedHeight - RectHeight(box)) / m_itemHeight);
    rows = std::clamp(rows, 1, std::max(1, count));
    m_rows = rows;
    const bool scroll = count > rows;
    const int height = rows * m_itemHeight + 2;
    RECT desktop = quen::ui::VisibleDesktop();
    RECT where{box.left, box.bottom, box.right, box.bottom + height};
    if (where.bottom > desktop.bottom && box.top - height >= desktop.top) where = RECT{box.left, box.top - height, box.right, box.top};
    m_hot = m_state->current;
    m_top = std::clamp(m_hot - rows + 1, 0, std::max(0, count - rows));
    if (m_hot < m_top) m_top = std::max(0, m_hot);
    if (!CreateEx(WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_BORDER | (scroll ? WS_VSCROLL : 0), where,
                  m_combo->GetTopLevelParent(), 0))
      return false;
    SyncScrollBar();
    ShowWindow(SW_SHOWNA);
    ::SetCapture(m_hWnd);
    return true;
  }

  void MoveHot(int to) {
    const int count = static_cast<int>(m_state->items.size());
    if (count == 0) return;
    m_hot = std::clamp(to, 0, count - 1);
    if (m_hot < m_top) m_top = m_hot;
    if (m_hot >= m_top + m_rows) m_top = m_hot - m_rows + 1;
    SyncScrollBar();
    Invalidate(FALSE);
  }

  int Hot() const { return m_hot; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (dc) Draw(dc);
        ::EndPaint(m_hWnd, &paint);
        return 0;
      }
      case WM_LBUTTONDOWN: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (PtInRect(&client, p)) {
          m_pressed = true;
          MoveHot(m_top + p.y / m_itemHeight);
          return 0;
        }
        if (GetStyle() & WS_VSCROLL) {
          RECT bar = ScrollBarRect(m_hWnd, SB_VERT);
          if (PtInRect(&bar, p)) {
            TrackScrollBar(m_hWnd, SB_VERT, p);
            if (m_hWnd) ::SetCapture(m_hWnd);
            return 0;
          }
        }
        Close(false);  // a tap elsewhere closes the list
        return 0;
      }
      case WM_MOUSEMOVE:
        if (m_pressed) {
          const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
          RECT client;
          ::GetClientRect(m_hWnd, &client);
          if (PtInRect(&client, p)) MoveHot(m_top + p.y / m_itemHeight);
        }
        return 0;
      case WM_LBUTTONUP: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The release of the tap that opened the list lands outside it.
        if (m_pressed && PtInRect(&client, p)) {
          MoveHot(m_top + p.y / m_itemHeight);
          Close(true);  // deletes this
          return 0;
        }
        m_pressed = false;
        return 0;
      }
      case WM_VSCROLL: {
        const int count = static_cast<int>(m_state->items.size());
        const int top = ScrollRequestTarget(wParam, m_top, m_rows, count);
        m_top = std::clamp(top, 0, std::max(0, count - m_rows));
        SyncScrollBar();
        Invalidate(FALSE);
        return 0;
      }
      case WM_CAPTURECHANGED:
        return 0;
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }

  void PostNcDestroy() override { delete this; }

 public:
  void Close(bool choose);

 private:
  void SyncScrollBar() {
    if (!(GetStyle() & WS_VSCROLL)) return;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, static_cast<int>(m_state->items.size()) - 1,
                    static_cast<UINT>(m_rows), m_top, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  }

  void Draw(HDC dc) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HBRUSH brush = ControlBrush(m_combo->m_hWnd, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, brush);
    const COLORREF ink = GetTextColor(dc);
    HGDIOBJ old = SelectObject(dc, ControlFont(m_combo->m_hWnd));
    SetBkMode(dc, TRANSPARENT);
    for (int row = 0; row < m_rows; ++row) {
      const int index = m_top + row;
      if (index >= static_cast<int>(m_state->items.size())) break;
      RECT r{client.left, row * m_itemHeight, client.right, (row + 1) * m_itemHeight};
      if (index == m_hot) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, ink);
      }
      RECT text = r;
      text.left += 2;
      const std::u16string& s = m_state->items[static_cast<size_t>(index)].text;
      DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    SelectObject(dc, old);
  }

  CComboBox* m_combo;
  ComboState* m_state;
  int m_itemHeight = 14;
  int m_rows = 1;
  int m_top = 0;
  int m_hot = -1;
  bool m_pressed = false;
};

void ComboList::Close(bool choose) {
  CComboBox* combo = m_combo;
  ComboState* state = m_state;
  const int hot = m_hot;
  state->list = nullptr;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  DestroyWindow();  // deletes this
  const HWND box = combo->m_hWnd;
  if (!box) return;
  const bool change = choose && hot >= 0 && hot != state->current;
  NotifyCommand(box, choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
  NotifyCommand(box, CBN_CLOSEUP);
  if (change && ::IsWindow(box)) {
    state->current = hot;
    ::InvalidateRect(box, nullptr, TRUE);
    NotifyCommand(box, CBN_SELCHANGE);
  }
}

}  // namespace quen::ui::detail

CComboBox::CComboBox() : m_combo(std::make_unique<ComboState>()) {}

CComboBox::~CComboBox() {
  if (m_combo->list) {
    ComboList* list = m_combo->list;
    m_combo->list = nullptr;
    list->DestroyWindow();
  }
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

int CComboBox::AddString(LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::InsertString(int index, LPCWSTR text) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CComboBox::GetLBText(int index, LPWSTR buffer) const {
  return static_cast<int>(::SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  const int length = GetLBTextLen(index);
  if (length < 0) {
    text.Empty();
    return;
  }
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  GetLBText(index, buffer.data());
  buffer.resize(static_cast<size_t>(length));
  text = CString(std::move(buffer));
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}
int CComboBox::FindString(int startAfter, LPCWSTR prefix) const {
  return static_cast<int>(::SendMessageW(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
}
int CComboBox::FindStringExact(int startAfter, LPCWSTR text) const {
  return static_cast<int>(
      ::SendMessageW(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}
int CComboBox::SelectString(int startAfter, LPCWSTR prefix) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(prefix)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, show); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
int CComboBox::GetItemHeight(int index) const {
  return static_cast<int>(::SendMessageW(m_hWnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
}
void CComboBox::GetDroppedControlRect(LPRECT rect) const {
  ::SendMessageW(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
}

RECT CComboBox::NonClientInsets() const { return RECT{1, 1, 1, 1}; }

void CComboBox::PaintNonClient() {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  RECT whole;
  ::GetWindowRect(m_hWnd, &whole);
  OffsetRect(&whole, -whole.left, -whole.top);
  FrameRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ::ReleaseDC(m_hWnd, dc);
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  ComboState& c = *m_combo;
  const int count = static_cast<int>(c.items.size());
  auto valid = [&](WPARAM index) { return static_cast<intptr_t>(index) >= 0 && static_cast<int>(index) < count; };
  auto fitHeight = [&]() {
    // The box is one item high; the height it was given is kept for the open list.
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    const int closed = ItemHeight(m_hWnd) + 4;
    if (RectHeight(r) == closed || c.resizing) return;
    c.droppedHeight = RectHeight(r);
    c.resizing = true;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, RectWidth(r), closed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    c.resizing = false;
  };
  auto select = [&](int index, bool notify) {
    if (index == c.current) return;
    c.current = index;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (notify) NotifyCommand(m_hWnd, CBN_SELCHANGE);
  };
  auto drop = [&](bool open) {
    if (open == (c.list != nullptr)) return;
    if (!open) {
      c.list->Close(false);
      return;
    }
    NotifyCommand(m_hWnd, CBN_DROPDOWN);
    // An empty list (its owner may fill it on that notice) opens no row of nothing.
    if (!m_hWnd || c.list || c.items.empty()) return;
    auto* list = new ComboList(this, &c);
    c.list = list;
    if (!list->Open()) {
      c.list = nullptr;
      delete list;
    }
  };
  auto find = [&](WPARAM after, LPCWSTR text, bool exact) -> LRESULT {
    if (!text || count == 0) return CB_ERR;
    const std::u16string wanted(text);
    int start = static_cast<intptr_t>(after) < 0 || static_cast<int>(after) >= count ? 0 : static_cast<int>(after) + 1;
    for (int n = 0; n < count; ++n) {
      const int i = (start + n) % count;
      const std::u16string& s = c.items[static_cast<size_t>(i)].text;
      if (exact ? (s.size() == wanted.size() && EqualNoCase(s, wanted, s.size())) : EqualNoCase(s, wanted, wanted.size()))
        return i;
    }
    return CB_ERR;
  };

  switch (message) {
    case WM_CREATE:
      if (const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam)) c.droppedHeight = create->cy;
      return 0;
    case WM_SIZE:
      fitHeight();
      return 0;
    case WM_SETFONT:
      CWnd::DefWindowProc(message, wParam, lParam);
      fitHeight();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
        RECT text{client.left, client.top, client.right - kButtonWidth, client.bottom};
        HBRUSH brush = ControlBrush(m_hWnd, dc, WM_CTLCOLORLISTBOX);
        FillRect(dc, &text, brush);
        COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
        if (c.focused && !c.list && c.current >= 0) {
          RECT mark = text;
          InflateRect(&mark, -1, -1);
          FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
          ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        HGDIOBJ old = SelectObject(dc, ControlFont(m_hWnd));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ink);
        if (c.current >= 0 && c.current < count) {
          RECT t = text;
          t.left += 2;
          const std::u16string& s = c.items[static_cast<size_t>(c.current)].text;
          DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
        SelectObject(dc, old);
        RECT button{client.right - kButtonWidth, client.top, client.right, client.bottom};
        FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = button;
        DrawEdge(dc, &edge, c.list ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const COLORREF arrowInk = enabled ? RGB(0, 0, 0) : RGB(128, 128, 128);
        HBRUSH arrow = CreateSolidBrush(arrowInk);
        HPEN pen = CreatePen(PS_SOLID, 1, arrowInk);
        HGDIOBJ oldBrush = SelectObject(dc, arrow);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
        POINT head[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
        Polygon(dc, head, 3);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(arrow);
        DeleteObject(pen);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      drop(c.list == nullptr);
      return 0;
    case WM_SETFOCUS:
      c.focused = true;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      NotifyCommand(m_hWnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      c.focused = false;
      if (c.list) drop(false);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      NotifyCommand(m_hWnd, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.list ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
      if (c.list) {
        switch (wParam) {
          case VK_UP:
            c.list->MoveHot(c.list->Hot() - 1);
            break;
          case VK_DOWN:
            c.list->MoveHot(c.list->Hot() + 1);
            break;
          case VK_RETURN:
            c.list->Close(true);
            break;
          case VK_ESCAPE:
          case VK_F4:
            c.list->Close(false);
            break;
          default:
            break;
        }
        return 0;
      }
      switch (wParam) {
        case VK_UP:
        case VK_LEFT:
          if (count > 0) select(std::max(0, c.current - 1), true);
          break;
        case VK_DOWN:
        case VK_RIGHT:
          if (count > 0) select(std::min(count - 1, c.current + 1), true);
          break;
        case VK_HOME:
          if (count > 0) select(0, true);
          break;
        case VK_END:
          if (count > 0) select(count - 1, true);
          break;
        case VK_F4:
          drop(true);
          break;
        default:
          break;
      }
      return 0;
    case WM_CHAR: {
      // A typed letter jumps to the next item that begins with it.
      const char16_t typed[2] = {static_cast<char16_t>(wParam), 0};
      if (wParam < 0x20) return 0;
      LRESULT found = find(static_cast<WPARAM>(c.current), typed, false);
      if (found != CB_ERR) select(static_cast<int>(found), true);
      return 0;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const std::u16string empty;
      const std::u16string& s = c.current >= 0 && c.current < count ? c.items[static_cast<size_t>(c.current)].text : empty;
      const size_t n = std::min<size_t>(s.size(), wParam - 1);
      std::copy_n(s.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return c.current >= 0 && c.current < count ? static_cast<LRESULT>(c.items[static_cast<size_t>(c.current)].text.size())
                                                 : 0;
    case CB_ADDSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      ComboItem item{text ? text : u"", 0};
      size_t at = c.items.size();
      if (GetStyle() & CBS_SORT) {
        at = static_cast<size_t>(std::upper_bound(c.items.begin(), c.items.end(), item,
                                                  [](const ComboItem& a, const ComboItem& b) { return a.text < b.text; }) -
                                 c.items.begin());
      }
      c.items.insert(c.items.begin() + static_cast<ptrdiff_t>(at), item);
      if (c.current >= static_cast<int>(at)) ++c.current;
      return static_cast<LRESULT>(at);
    }
    case CB_INSERTSTRING: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      int at = static_cast<int>(static_cast<intptr_t>(wParam));
      if (at == -1) at = count;
      if (at < 0 || at > count) return CB_ERR;
      c.items.insert(c.items.begin() + at, ComboItem{text ? text : u"", 0});
      if (c.current >= at) ++c.current;
      return at;
    }
    case CB_DELETESTRING: {
      if (!valid(wParam)) return CB_ERR;
      const int at = static_cast<int>(wParam);
      c.items.erase(c.items.begin() + at);
      if (c.current == at) c.current = -1;
      else if (c.current > at) --c.current;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return static_cast<LRESULT>(c.items.size());
    }
    case CB_RESETCONTENT:
      if (c.list) drop(false);
      c.items.clear();
      c.current = -1;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return c.current;
    case CB_SETCURSEL:
      if (!valid(wParam)) {
        select(-1, false);
        return CB_ERR;
      }
      select(static_cast<int>(wParam), false);
      return c.current;
    case CB_GETLBTEXT: {
      if (!valid(wParam)) return CB_ERR;
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      const std::u16string& s = c.items[wParam].text;
      if (buffer) {
        std::copy(s.begin(), s.end(), buffer);
        buffer[s.size()] = 0;
      }
      return static_cast<LRESULT>(s.size());
    }
    case CB_GETLBTEXTLEN:
      return valid(wParam) ? static_cast<LRESULT>(c.items[wParam].text.size()) : CB_ERR;
    case CB_FINDSTRING:
      return find(wParam, reinterpret_cast<LPCWSTR>(lParam), false);
    case CB_FINDSTRINGEXACT:
      return find(wParam, reinterpret_cast<LPCWSTR>(lParam), true);
    case CB_SELECTSTRING: {
      const LRESULT found = find(wParam, reinterpret_cast<LPCWSTR>(lParam), false);
      if (found != CB_ERR) select(static_cast<int>(found), false);
      return found;
    }
    case CB_GETITEMDATA:
      return valid(wParam) ? static_cast<LRESULT>(c.items[wParam].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid(wParam)) return CB_ERR;
      c.items[wParam].data = static_cast<DWORD_PTR>(lParam);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      drop(wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c.list ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
    case CB_SETITEMHEIGHT:
      return ItemHeight(m_hWnd);
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        ::GetWindowRect(m_hWnd, r);
        r->bottom = r->top + std::max<LONG>(c.droppedHeight, RectHeight(*r));
      }
      return TRUE;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
