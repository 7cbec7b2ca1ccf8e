// The track bar: a thumb on a channel between a minimum and a maximum. Moving
// it tells the parent with WM_HSCROLL (WM_VSCROLL for TBS_VERT), and letting go
// of the stylus with NM_RELEASEDCAPTURE.
#include <algorithm>
#include <vector>

#include "platform/ui/detail/control_util.h"
#include "platform/ui/message_loop.h"

namespace quen::ui::detail {

struct SliderState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int page = 20;
  int line = 1;
  int ticFrequency = 1;
  bool dragging = false;
  bool paging = false;
  int grab = 0;
};

}  // namespace quen::ui::detail

using namespace quen::ui::detail;

namespace {

constexpr int kThumbThickness = 11;  // along the channel
constexpr int kTickLength = 3;

struct SliderLayout {
  RECT channel;
  RECT thumb;
  int start;   // channel coordinate of the minimum
  int length;  // from the minimum to the maximum
};

SliderLayout LayOut(const RECT& client, DWORD style, const SliderState& s) {
  const bool vertical = (style & TBS_VERT) != 0;
  const int along = vertical ? RectHeight(client) : RectWidth(client);
  const int across = vertical ? RectWidth(client) : RectHeight(client);
  const bool ticks = !(style & TBS_NOTICKS);
  int centre = across / 2;
  if (ticks && !(style & TBS_BOTH)) centre += (style & TBS_TOP) ? kTickLength : -kTickLength;
  SliderLayout l{};
  l.start = kThumbThickness / 2 + 2;
  l.length = std::max(1, along - 2 * l.start);
  const int thumbAcross = std::max(6, std::min(across - 2 * kTickLength - 4, 20));
  const int range = std::max(1, s.max - s.min);
  const int at = l.start + static_cast<int>(static_cast<long long>(std::clamp(s.pos, s.min, s.max) - s.min) * l.length / range);
  if (vertical) {
    l.channel = RECT{centre - 2, l.start, centre + 2, l.start + l.length};
    l.thumb = RECT{centre - thumbAcross / 2, at - kThumbThickness / 2, centre + thumbAcross / 2, at + kThumbThickness / 2 + 1};
  } else {
    l.channel = RECT{l.start, centre - 2, l.start + l.length, centre + 2};
    l.thumb = RECT{at - kThumbThickness / 2, centre - thumbAcross / 2, at + kThumbThickness / 2 + 1, centre + thumbAcross / 2};
  }
  return l;
}

}  // namespace

CSliderCtrl::CSliderCtrl() : m_slider(std::make_unique<SliderState>()) {}
CSliderCtrl::~CSliderCtrl() = default;

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

int CSliderCtrl::GetPos() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETPOS, 0, 0)); }
void CSliderCtrl::SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
void CSliderCtrl::GetRange(int& min, int& max) const {
  min = GetRangeMin();
  max = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETRANGEMAX, 0, 0)); }
void CSliderCtrl::SetRange(int min, int max, BOOL redraw) {
  SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(static_cast<WORD>(min), static_cast<WORD>(max)));
}
void CSliderCtrl::SetRangeMin(int min, BOOL redraw) { SendMessage(TBM_SETRANGEMIN, redraw, min); }
void CSliderCtrl::SetRangeMax(int max, BOOL redraw) { SendMessage(TBM_SETRANGEMAX, redraw, max); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETPAGESIZE, 0, 0)); }
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETLINESIZE, 0, 0)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
void CSliderCtrl::GetThumbRect(LPRECT rect) const {
  ::SendMessageW(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect));
}
void CSliderCtrl::GetChannelRect(LPRECT rect) const {
  ::SendMessageW(m_hWnd, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect));
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  SliderState& s = *m_slider;
  const DWORD style = GetStyle();
  const bool vertical = (style & TBS_VERT) != 0;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const SliderLayout l = LayOut(client, style, s);
  auto tell = [&](WORD code, int pos) {
    HWND parent = ::GetParent(m_hWnd);
    if (parent)
      ::SendMessageW(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                     reinterpret_cast<LPARAM>(m_hWnd));
  };
  auto moveTo = [&](int pos) {
    pos = std::clamp(pos, s.min, s.max);
    if (pos == s.pos) return false;
    s.pos = pos;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
  };
  auto posAt = [&](int along) {
    const int range = s.max - s.min;
    const int offset = along - l.start;
    return s.min + static_cast<int>((static_cast<long long>(offset) * range + (l.length / 2)) / l.length);
  };

  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        HBRUSH brush = ControlBrush(m_hWnd, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, brush);
        RECT channel = l.channel;
        FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
        DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT);
        if (!(style & TBS_NOTICKS)) {
          HBRUSH ink = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
          const int range = std::max(1, s.max - s.min);
          std::vector<int> values{s.min};
          if (style & TBS_AUTOTICKS) {
            for (int v = s.min + std::max(1, s.ticFrequency); v < s.max; v += std::max(1, s.ticFrequency)) values.push_back(v);
          }
          if (s.max != s.min) values.push_back(s.max);
          for (int v : values) {
            const int at = l.start + static_cast<int>(static_cast<long long>(v - s.min) * l.length / range);
            auto tick = [&](bool before) {
              RECT t = vertical ? (before ? RECT{l.thumb.left - kTickLength - 1, at, l.thumb.left - 1, at + 1}
                                          : RECT{l.thumb.right + 1, at, l.thumb.right + 1 + kTickLength, at + 1})
                                : (before ? RECT{at, l.thumb.top - kTickLength - 1, at + 1, l.thumb.top - 1}
                                          : RECT{at, l.thumb.bottom + 1, at + 1, l.thumb.bottom + 1 + kTickLength});
              FillRect(dc, &t, ink);
            };
            if ((style & TBS_BOTH) || (style & TBS_TOP)) tick(true);
            if ((style & TBS_BOTH) || !(style & TBS_TOP)) tick(false);
          }
        }
        if (!(style & TBS_NOTHUMB)) {
          RECT thumb = l.thumb;
          FillRect(dc, &thumb, GetSysColorBrush(::IsWindowEnabled(m_hWnd) ? COLOR_BTNFACE : COLOR_BTNSHADOW));
          DrawEdge(dc, &thumb, s.dragging ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        }
        if (::GetFocus() == m_hWnd) {
          RECT focus = client;
          FrameRect(dc, &focus, GetSysColorBrush(COLOR_BTNSHADOW));
        }
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int along = vertical ? p.y : p.x;
      ::SetCapture(m_hWnd);
      if (PtInRect(&l.thumb, p)) {
        s.dragging = true;
        s.grab = along - (vertical ? (l.thumb.top + l.thumb.bottom) / 2 : (l.thumb.left + l.thumb.right) / 2);
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
      } else {
        s.paging = true;
        const int thumbAt = vertical ? l.thumb.top : l.thumb.left;
        const bool before = along < thumbAt;
        if (moveTo(s.pos + (before ? -s.page : s.page))) tell(before ? TB_PAGEUP : TB_PAGEDOWN, 0);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging) {
        const int along = vertical ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        if (moveTo(posAt(along - s.grab))) tell(TB_THUMBTRACK, s.pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging || s.paging) {
        const bool dragged = s.dragging;
        s.dragging = s.paging = false;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        if (dragged) tell(TB_THUMBPOSITION, s.pos);
        tell(TB_ENDTRACK, 0);
        NMHDR header{};
        NotifyParent(m_hWnd, &header, NM_RELEASEDCAPTURE);
      }
      return 0;
    case WM_KEYDOWN: {
      WORD code = 0xFFFF;
      int target = s.pos;
      switch (wParam) {
        case VK_LEFT:
        case VK_UP:
          code = TB_LINEUP;
          target -= s.line;
          break;
        case VK_RIGHT:
        case VK_DOWN:
          code = TB_LINEDOWN;
          target += s.line;
          break;
        case VK_PRIOR:
          code = TB_PAGEUP;
          target -= s.page;
          break;
        case VK_NEXT:
          code = TB_PAGEDOWN;
          target += s.page;
          break;
        case VK_HOME:
          code = TB_TOP;
          target = s.min;
          break;
        case VK_END:
          code = TB_BOTTOM;
          target = s.max;
          break;
        default:
          break;
      }
      if (code != 0xFFFF && moveTo(target)) tell(code, 0);
      return 0;
    }
    case WM_KEYUP:
      if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
        tell(TB_ENDTRACK, 0);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case TBM_GETPOS:
      return s.pos;
    case TBM_SETPOS: {
      s.pos = std::clamp(static_cast<int>(lParam), s.min, s.max);
      if (wParam) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    }
    case TBM_SETRANGE:
      s.min = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      s.max = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      if (s.max < s.min) s.max = s.min;
      s.pos = std::clamp(s.pos, s.min, s.max);
      if (wParam) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? s.min : s.max) = static_cast<int>(lParam);
      if (s.max < s.min) s.max = s.min;
      s.pos = std::clamp(s.pos, s.min, s.max);
      if (wParam) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN:
      return s.min;
    case TBM_GETRANGEMAX:
      return s.max;
    case TBM_SETPAGESIZE: {
      const int old = s.page;
      s.page = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return s.page;
    case TBM_SETLINESIZE: {
      const int old = s.line;
      s.line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s.line;
    case TBM_SETTICFREQ:
      s.ticFrequency = std::max(1, static_cast<int>(wParam));
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case TBM_CLEARTICS:
      return 0;
    case TBM_GETTHUMBRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = l.thumb;
      return 0;
    case TBM_GETCHANNELRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = l.channel;
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
