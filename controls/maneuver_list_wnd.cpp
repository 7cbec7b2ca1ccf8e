// The manoeuvre list's window, layout, selection and its two buttons.
#include "controls/maneuver_list_wnd.h"

#include <algorithm>

#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "navigation/maneuver_types.h"
#include "platform/sync/sync.h"

namespace {

// A side of exactly 4 pixels is left as it is; a shorter one is widened to 4.
RECT AtLeastFour(RECT r) {
  if (r.right < r.left + 4) r.right = r.left + 4;
  if (r.bottom < r.top + 4) r.bottom = r.top + 4;
  return r;
}

}  // namespace

CManeuverListWnd::~CManeuverListWnd() {
  if (m_hWnd) SendMessage(WM_CLOSE);
  if (m_pCanvas) {
    ReleaseCanvas(m_pCanvas);
    delete m_pCanvas;
    m_pCanvas = nullptr;
  }
}

int32_t CManeuverListWnd::Entries() const {
  return m_pManeuverList && m_pManeuverList->count > 0 ? m_pManeuverList->count : 0;
}

quen::controls::ListRows CManeuverListWnd::Rows() {
  // Bound by reference to the three selection fields, so its moves change this window's selection.
  // It is built anew on each call, so its count follows the current manoeuvre list.
  return {m_nCursorRow, m_nCurrent, m_nTop, m_nRows, Entries()};
}

void CManeuverListWnd::Touched() { m_dwLastInput = GetTickCount(); }

BOOL CManeuverListWnd::Create(CWnd* parent, const RECT& rect, UINT id, int notifyMessage) {
  if (!parent || !parent->m_hWnd || m_hWnd) return FALSE;
  m_nKeyRepeat = 0;
  if (!CWnd::Create(nullptr, u"", WS_CHILD | WS_BORDER | WS_VSCROLL, AtLeastFour(rect), parent, id)) return FALSE;
  GetClientRect(&m_rcClient);
  if (!m_pCanvas) m_pCanvas = new Canvas{};
  // The canvas is sized to the client area only here; Reposition does not resize it.
  CreateWindowCanvas(m_pCanvas, m_hWnd, m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top,
                     kManeuverListBackground);
  LayOut();
  m_nCursorRow = m_nCurrent = m_nTop = -1;
  m_nNotifyMsg = notifyMessage;
  m_btnHome.CreateTxtBtn(this, 0, 0, kManeuverListHome, u"HOME", 0, kBtnStyleOrdinary, 0, 0);
  m_btnShow.CreateTxtBtn(this, 0, 0, kManeuverListShow, u"SHOW", 0, kBtnStyleOrdinary, 0, 0);
  PlaceButtons();
  // SHOW stays hidden until DrawList finds entries and shows it.
  if (m_btnShow.m_hWnd) m_btnShow.ShowWindow(SW_HIDE);
  ResetSelection(true);
  return TRUE;
}

void CManeuverListWnd::LayOut() {
  GetManeuverListSizes(m_nIconSize, m_nDistanceWidth);
  m_nRowHeight = std::max<int32_t>(1, m_nIconSize + 2);
  const int32_t height = m_rcClient.bottom - m_rcClient.top;
  // GetSizeUnit() pixels are left below the rows. A 200-pixel client with a unit of 30 and rows of
  // 34 gives 170 / 34 = 5 rows. With no whole row, one row spans the whole height.
  m_nRows = (height - GetSizeUnit()) / m_nRowHeight;
  if (m_nRows <= 0) {
    m_nRows = 1;
    m_nListHeight = height;
  } else {
    m_nListHeight = m_nRows * m_nRowHeight;
  }
  m_nListWidth = m_rcClient.right - m_rcClient.left;
}

void CManeuverListWnd::PlaceButtons() {
  if (m_btnHome.m_hWnd)
    m_btnHome.MoveTo(m_rcClient.right - m_btnHome.m_nWidth, m_rcClient.bottom - m_btnHome.m_nHeight);
  if (m_btnShow.m_hWnd) m_btnShow.MoveTo(m_rcClient.left, m_rcClient.bottom - m_btnShow.m_nHeight);
}

void CManeuverListWnd::Reposition(const RECT& rect) {
  if (!m_hWnd) return;
  const RECT r = AtLeastFour(rect);
  MoveWindow(&r, TRUE);
  GetClientRect(&m_rcClient);
  LayOut();
  if (Entries() > 0) ScrollSelectionIntoView();
  PlaceButtons();
  // The selection goes back to the start, but the driven entry, and with it the rows' colours,
  // stays.
  ResetSelection(false);
}

void CManeuverListWnd::ResetSelection(bool forgetDriven) {
  const int32_t n = Entries();
  // Thumb positions are row indexes 0..n - 1. The range stays at least 0..1 for zero or one entry.
  if (m_hWnd) SetScrollRange(SB_VERT, 0, n <= 1 ? 1 : n - 1, TRUE);
  m_nCursorRow = m_nCurrent = m_nTop = n > 0 ? 0 : -1;
  if (forgetDriven) m_nDrivenEntry = -1;
  if (n <= 0) return;
  // Row n - 1 holds entry 0, the start. With 10 entries and 4 rows, Place(9) gives top 6 and
  // cursor 3, the bottom row.
  m_nCurrent = n - 1;
  ScrollSelectionIntoView();
  UpdateView();
}

void CManeuverListWnd::ScrollSelectionIntoView() {
  const int32_t n = Entries();
  if (n <= 0) return;
  Rows().Place(std::clamp(m_nCurrent, 0, n - 1));
}

bool CManeuverListWnd::NormalizeSelection() { return Rows().Normalize(); }
bool CManeuverListWnd::MoveUp() { return Rows().MoveUp(); }
bool CManeuverListWnd::MoveDown() { return Rows().MoveDown(); }

void CManeuverListWnd::PageUp() {
  if (Rows().Page(true)) UpdateView();
}

void CManeuverListWnd::PageDown() {
  if (Rows().Page(false)) UpdateView();
}

void CManeuverListWnd::UpdateView() {
  NormalizeSelection();
  if (!m_hWnd) return;
  // The thumb takes the row index, matching OnVScroll's thumb tracking, or 0 without a selection.
  SetScrollPos(SB_VERT, std::max(m_nCurrent, 0), TRUE);
  InvalidateRect(nullptr, FALSE);
}

void CManeuverListWnd::SetCurrentManeuver(int entry) {
  const int32_t n = Entries();
  // A negative entry, an entry before the driven one, or an empty list changes nothing.
  if (entry < 0 || entry < m_nDrivenEntry || n <= 0) return;
  entry = std::min(entry, n - 1);
  const int32_t row = n - 1 - entry;
  // Only a repeat of the driven entry waits for the hold; a later entry takes the selection at
  // once, even right after a touch.
  if (entry == m_nDrivenEntry) {
    if (m_nTop + m_nCursorRow == row) return;
    // The user's own selection is kept for a while; the difference survives the tick count's wrap.
    if (GetTickCount() - m_dwLastInput < kManeuverListHold) return;
  }
  m_nDrivenEntry = entry;
  // Walking down from the top leaves the selection on the last visible row. With 10 entries and 4
  // rows, entry 2 (row 7) ends at top 4 and cursor 3.
  m_nCursorRow = m_nCurrent = m_nTop = 0;
  // Down a row at a time: the cursor to the last visible row first, then the list scrolls.
  while (m_nTop + m_nCursorRow < row && MoveDown()) {
  }
  UpdateView();
}

BOOL CManeuverListWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (!extra && code == 0 && id == kManeuverListShow) {
    Touched();
    const MarkedCollections* route = nullptr;
    if (m_pNavContext && m_pNavContext->m_pMapView) route = &m_pNavContext->m_pMapView->m_collections[0];
    // Without entries, route items or a visible route highlight, the SHOW button hides itself
    // instead.
    if (Entries() > 0 && m_pNavContext && m_pNavContext->m_pRouteItems && route && route->m_visible) {
      ShowSelectedOnMap();
    } else if (m_btnShow.m_hWnd) {
      m_btnShow.ShowWindow(SW_HIDE);
    }
  } else if (!extra && code == 0 && id == kManeuverListHome) {
    ShowWindow(SW_HIDE);
    // HOME sends (0, 0) synchronously, unlike the (1, 1) that ShowSelectedOnMap posts.
    if (CWnd* parent = GetParent()) parent->SendMessage(static_cast<UINT>(m_nNotifyMsg), 0, 0);
  }
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}
