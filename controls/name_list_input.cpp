// The name list's keys, taps, drags, scroll bar and initial-letter jumps.
#include <algorithm>

#include "controls/name_list_box.h"
#include "platform/sync/sync.h"

namespace {

// The list hides its letter pop-up this long after a left or right key is released.
constexpr DWORD kPopupHideDelay = 200;

}  // namespace

// DLGC_WANTALLKEYS lets the arrow keys reach the list inside a dialog. Every WM_KEYDOWN raises the
// repeat counter until a WM_KEYUP clears it, and KeySteps turns that count into a step size. Lists
// with fewer than two items ignore keys.
LRESULT CNameListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
      if (m_nCount < 2) return 0;
      // The counter stops at INT32_MAX instead of overflowing.
      if (m_nKeyRepeat < INT32_MAX) ++m_nKeyRepeat;
      const uint32_t steps = quen::controls::KeySteps(m_nKeyRepeat);
      switch (wParam) {
        case VK_UP:
          MoveBy(true, steps);
          break;
        case VK_DOWN:
          MoveBy(false, steps);
          break;
        case VK_LEFT:
          // The jump selects (and notifies) itself.
          if (m_bLetterJump && m_pLetterPopup) m_pLetterPopup->ShowLetter(JumpToPreviousInitial());
          break;
        case VK_RIGHT:
          if (m_bLetterJump && m_pLetterPopup) m_pLetterPopup->ShowLetter(JumpToNextInitial());
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_KEYUP:
      if ((wParam == VK_LEFT || wParam == VK_RIGHT) && m_pLetterPopup && m_pLetterPopup->m_hWnd &&
          m_pLetterPopup->IsWindowVisible()) {
        // Sleep blocks this thread for the delay before the pop-up is hidden.
        Sleep(kPopupHideDelay);
        m_pLetterPopup->ShowWindow(SW_HIDE);
      }
      // Any key release resets the counter, not only an arrow.
      m_nKeyRepeat = 0;
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CNameListBox::MoveBy(bool up, uint32_t steps) {
  if (Rows().Step(up, steps)) UpdateView();
}

void CNameListBox::TapRow(CPoint point) {
  // Taps on lists of one item or none are ignored. PickRow maps the y coordinate to a row using
  // the row height.
  if (m_nCount > 1 && Rows().PickRow(point.y, m_nRowHeight)) UpdateView();
}

void CNameListBox::OnLButtonDown(UINT flags, CPoint point) {
  TapRow(point);
  CWnd::OnLButtonDown(flags, point);
}

void CNameListBox::OnMouseMove(UINT flags, CPoint point) {
  TapRow(point);  // dragging over the rows moves the selection
  CWnd::OnMouseMove(flags, point);
}

void CNameListBox::OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
  if (m_nCount > 1) {
    bool moved;
    if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) {
      // Positions are shares of the scroll range.
      const double share = static_cast<int>(pos) / static_cast<double>(kNameListScrollRange);
      moved = Rows().MoveToIndex(
          std::clamp<int32_t>(static_cast<int32_t>(share * std::max(m_nCount - 1, 1)), 0, m_nCount - 1));
    } else {
      moved = Rows().ScrollRequest(code);
    }
    if (moved) UpdateView();
  }
  CWnd::OnVScroll(code, pos, scrollBar);
}

// --- Initial letters -------------------------------------------------------------------------

WCHAR CNameListBox::JumpToNextInitial() {
  // Walks forward from the current item past every item with the same initial. At the end it wraps
  // to 0 and stops there, even if item 0 shares the letter. For example, with initials A A B: from
  // 0 it reaches 2; from 2 it wraps to 0.
  if (m_nCurrent < 0 || m_nCurrent >= m_nCount) return 0;
  const WCHAR letter = Initial(m_nCurrent);
  int32_t i = m_nCurrent + 1;
  for (;; ++i) {
    if (i >= m_nCount) i = 0;
    if (i == 0 || Initial(i) != letter) break;
  }
  SelectIndex(i);
  return Initial(i);
}

WCHAR CNameListBox::JumpToPreviousInitial() {
  if (m_nCount <= 0) return 0;
  // Starts at the item before the current one, or at the last item when the current index is 0 or
  // below, then moves back to the first item carrying that initial. For example, with A A B B and
  // current 2: i = 1 (A), then back to 0.
  int32_t i = m_nCurrent < 1 ? m_nCount - 1 : std::min(m_nCurrent - 1, m_nCount - 1);
  const WCHAR letter = Initial(i);
  while (i > 0 && Initial(i - 1) == letter) --i;
  SelectIndex(i);
  return letter;
}
