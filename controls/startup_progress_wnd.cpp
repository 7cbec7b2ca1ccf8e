/*
 * A popup covering its owner's window rectangle; every WM_COMMAND it receives redraws the progress
 * from m_nPercent, clamped to 0..100. At 0 it paints the white area, the about bitmap at the top
 * left, and a black line above a bottom strip one size unit high. Other percents only fill the
 * left part of that strip in the bar colour.
 */
#include "controls/startup_progress_wnd.h"

#include <algorithm>

#include "foundation/interface/interface_data.h"
#include "platform/ui/window_dc.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBar = 0x800000;
}  // namespace

CStartupProgressWnd::~CStartupProgressWnd() {
  // A window still open when the object is destroyed is closed first.
  if (m_hWnd) SendMessage(WM_CLOSE);
}

BOOL CStartupProgressWnd::Create(CWnd* owner) {
  if (!owner || !owner->m_hWnd || m_hWnd) return FALSE;
  RECT rect;
  owner->GetWindowRect(&rect);
  return CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE | WS_BORDER, rect, owner, 0);
}

LRESULT CStartupProgressWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) DrawProgress();
  return CWnd::WindowProc(message, wParam, lParam);
}

void CStartupProgressWnd::DrawProgress() {
  m_nPercent = std::clamp(m_nPercent, 0, 100);
  CClientDC dc(this);
  RECT client;
  GetClientRect(&client);
  const int unit = GetSizeUnit();
  const LONG strip = client.bottom - unit;
  if (m_nPercent == 0) {
    dc.FillSolidRect(client.left, client.top, client.right - client.left, strip - client.top, kWhite);
    int width = 0, height = 0;
    CDC* about = nullptr;
    GetAboutBitmap(width, height, about);
    if (about) dc.BitBlt(0, 0, width, height, about, 0, 0, SRCCOPY);
    dc.FillSolidRect(client.left, strip, client.right - client.left, unit, kWhite);
    CPen black(PS_SOLID, 1, 0x000000);
    CPen* old = dc.SelectObject(&black);
    dc.MoveTo(client.left, strip);
    dc.LineTo(client.right, strip);
    dc.SelectObject(old);
  }
  // For example, 40 percent of a client area 300 pixels wide puts the bar's right edge at x 120.
  // Only a redraw at 0 whitens the strip, so a lower percent does not shrink a bar already drawn.
  const LONG barRight = m_nPercent * (client.right - client.left) / 100;
  const RECT bar{client.left, strip, barRight, client.bottom};
  dc.FillSolidRect(&bar, kBar);
}
