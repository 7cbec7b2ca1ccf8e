/*
 * Implements a bordered, topmost popup square centred on its owner list that shows one letter at
 * full height. Create must come first: it places the square, scales a font to the client height
 * and starts a 100 ms timer. ShowLetter then moves the popup, shows it without activation, draws
 * the letter and restarts the tick count. WindowProc counts the ticks and hides the popup once the
 * count passes kTicksShown. A paint restarts the count, and a setting change hides a visible popup
 * at once.
 */
#include "controls/letter_popup_wnd.h"

#include "controls/name_list_box.h"
#include "foundation/interface/interface_fonts.h"
#include "platform/ui/window_dc.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFF;
// Hidden on the tick after this many.
constexpr int32_t kTicksShown = 5;
}  // namespace

CLetterPopupWnd::CLetterPopupWnd() { m_brBackground.CreateSolidBrush(kWhite); }

CLetterPopupWnd::~CLetterPopupWnd() {
  // Gone before the brush of its window class and its font.
  if (m_hWnd) DestroyWindow();
}

BOOL CLetterPopupWnd::DestroyWindow() {
  if (m_hWnd) KillTimer(kLetterPopupTimer);
  return CWnd::DestroyWindow();
}

RECT CLetterPopupWnd::SquareOnList() const {
  RECT list{};
  m_pOwnerList->GetWindowRect(&list);
  // Arithmetic shifts: halves round toward minus infinity.
  const LONG left = (list.left + list.right - m_nSize) >> 1;
  const LONG top = (list.top + list.bottom - m_nSize) >> 1;
  // e.g. a list spanning 10..110 with size 40 gives (120 - 40) >> 1 = 40, so the square spans
  // 40..80.
  return RECT{left, top, left + m_nSize, top + m_nSize};
}

BOOL CLetterPopupWnd::Create(CNameListBox* ownerList, int size) {
  m_pOwnerList = ownerList;
  // Creation is refused for a missing or windowless owner and for a popup that already has a
  // window.
  if (!ownerList || !ownerList->m_hWnd || m_hWnd) return FALSE;
  m_nSize = size;
  const RECT square = SquareOnList();
  if (!CreateEx(0, AfxRegisterWndClass(0, nullptr, m_brBackground), u"", WS_POPUP | WS_BORDER, square, nullptr, 0))
    return FALSE;
  SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
  MoveWindow(&square, TRUE);
  SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The letter fills the window's height; without an application font the
  // window's own font is the start.
  CClientDC dc(this);
  LOGFONTW font{};
  if (CFont* app = GetApplicationFont()) {
    app->GetLogFont(&font);
  } else if (CFont* own = dc.GetCurrentFont()) {
    own->GetLogFont(&font);
  }
  CFont* old = nullptr;
  CFont start;
  // If this font cannot be made, the metrics come from the DC's current font.
  if (start.CreateFontIndirect(&font)) old = dc.SelectObject(&start);
  TEXTMETRICW tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  RECT client;
  GetClientRect(&client);
  // Scales the height by client height over measured height; e.g. lfHeight 12, tmHeight 16 and
  // client 48 give 36. A zero tmHeight is skipped to avoid dividing by it.
  if (tm.tmHeight > 0) font.lfHeight = font.lfHeight * (client.bottom - client.top) / tm.tmHeight;
  m_fontLetter.CreateFontIndirect(&font);

  SetTimer(kLetterPopupTimer, 100);
  m_pOwnerList->UpdateWindow();
  return TRUE;
}

void CLetterPopupWnd::DrawLetter(CDC& dc) {
  // Without the letter font, the letter is drawn in the DC's current font.
  CFont* old = m_fontLetter.GetSafeHandle() ? dc.SelectObject(&m_fontLetter) : nullptr;
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kWhite);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  dc.DrawText(&m_chLetter, 1, &client, DT_CENTER | DT_NOPREFIX);
  dc.SetBkMode(oldMode);
  if (old) dc.SelectObject(old);
}

void CLetterPopupWnd::ShowLetter(WCHAR letter) {
  // A null letter or a space is ignored, and so is any call made before Create.
  if (letter == 0 || letter == u' ' || !m_hWnd || !m_pOwnerList) return;
  m_chLetter = letter;
  const RECT square = SquareOnList();
  MoveWindow(&square, TRUE);
  // Shown without activation, so that the keys keep going to the list.
  ShowWindow(SW_SHOWNOACTIVATE);
  {
    CClientDC dc(this);
    DrawLetter(dc);
  }
  m_pOwnerList->UpdateWindow();
  m_nTicks = 0;
}

LRESULT CLetterPopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      CPaintDC dc(this);
      DrawLetter(dc);
      // A repaint also restarts the count, so the popup stays up for the full span after it.
      m_nTicks = 0;
      return 0;
    }
    case WM_SETTINGCHANGE:
      // An invisible popup passes the message on to the base class.
      if (!IsWindowVisible()) break;
      ShowWindow(SW_HIDE);
      m_nTicks = 0;
      return 0;
    case WM_TIMER:
      if (wParam != kLetterPopupTimer) break;
      if (m_nTicks < INT32_MAX) ++m_nTicks;
      // With 100 ms ticks, the sixth tick (count 6 > 5) hides the popup, about 600 ms after the
      // last show or paint.
      if (m_nTicks > kTicksShown && IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        m_nTicks = 0;
      }
      return 0;
    default:
      break;
  }
  // Other messages, and timers other than the popup's, go to the base window.
  return CWnd::WindowProc(message, wParam, lParam);
}
