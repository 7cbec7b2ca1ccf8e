// The previous destinations screen: the list in file order, the map of the
// selected entry, and the commands.
#include "screens/route/previous_history_dlg.h"

#include <algorithm>
#include <utility>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"

// Starts with no row selected and in list mode; m_inputPanelState stays 0 and is what
// KeptInputPanelState reports.
PreviousHistoryDlg::PreviousHistoryDlg(CWnd* parent)
    : ScreenFrame(parent, kPreviousHistoryTimer),
      m_selected(-1),
      m_mode(1),
      m_inputPanelState(0) {
  m_arrowKeys = ArrowKeys::Pan;
  m_layoutOnSettingChange = true;
}

// OnScreenDestroy has already set m_listening to 0 when it ran; otherwise the listener taken in
// CreateControls is dropped here.
PreviousHistoryDlg::~PreviousHistoryDlg() { PreviousHistory().Unlisten(m_listening); }

void PreviousHistoryDlg::CreateControls() {
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeTextButton(m_btnList, u"LIST", kCmdList);
  MakeTextButton(m_btnShow, u"SHOW", kCmdShow);
  MakeTextButton(m_btnNavigate, u"NAVIGATE", kCmdNavigate);
  MakeImageButton(m_btnItem, u"ITEM", kCmdItem);
  MakeImageButton(m_btnToAddress, u"TOADDR", kCmdToAddressBook);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  // The rectangle is only a placeholder, since LayoutControls repositions the list.
  m_list.Create(this, RECT{0, 0, 128, 128}, kCtlFirstList, kMsgFirstList, kNameListStrings);
  m_list.m_bNumberColumn = true;
  m_list.m_bLetterJump = false;
  // A row too long for the list gives way in its street: the city stays.
  m_list.m_addressLine = [this](int32_t index) { return LineOf(index); };
  // The list must exist before ShowHistory fills it; the listener is added afterwards, and from
  // then on every change to the history's copy reads it again.
  ShowHistory();
  m_listening = PreviousHistory().Listen([this] { ShowHistory(); });
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_hand, u"HAND");
}

void PreviousHistoryDlg::ShowHistory() {
  // The selected entry is kept before m_entries is replaced, so that the same entry, found by
  // equality, can be selected again at its new index.
  const bool shown = m_selected >= 0 && static_cast<size_t>(m_selected) < m_entries.size();
  const DestinationList::Entry selected = shown ? m_entries[static_cast<size_t>(m_selected)] : nullptr;
  m_selected = -1;
  m_selectedText.Empty();
  m_entries = PreviousHistory().Read();
  const bool visible = m_list.IsWindowVisible();
  // The list is hidden while it is emptied and refilled, and shown again if it was visible or
  // while m_state is below 2.
  m_list.ShowWindow(SW_HIDE);
  m_list.RemoveAll();
  // Newest first, as the file keeps them: the list is never sorted.
  for (size_t j = 0; j < m_entries.size(); ++j)
    m_list.AddString(static_cast<int32_t>(j), DestinationEntryText(*m_entries[j], u"IDS_PREVDEST_CAP1"), true);
  if (visible || m_state < 2) m_list.ShowWindow(SW_SHOW);
  const auto at = std::find(m_entries.begin(), m_entries.end(), selected);
  // A row's value is its entry's index, so the kept entry is selected by value; otherwise the
  // first row is selected, and an empty list selects nothing.
  if (selected && at != m_entries.end()) {
    m_list.SelectValue(static_cast<int32_t>(at - m_entries.begin()));
  } else if (m_list.m_nCount > 0) {
    m_list.SelectIndex(0);
  }
  // ShowHistory also runs from CreateControls, so repainting waits for a window.
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

void PreviousHistoryDlg::LayoutControls() {
  const int U = GetSizeUnit();
  const LONG L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right, B = m_clientRect.bottom;
  m_flashStrip = RECT{L, U, R, 2 * U};  // the title strip
  // Centres a button in the space right of the size-unit column on the left: with L 0, U 20, R 240
  // and width 80 it goes to x 90, spanning 90 to 170 around 130, the middle of 20 to 240.
  auto centred = [&](const CStdButton& b) { return static_cast<int>((L + U + R - b.m_nWidth) / 2); };
  m_btnHome.MoveTo(R - m_btnHome.m_nWidth, B - m_btnHome.m_nHeight);
  m_btnList.MoveTo(centred(m_btnList), T);
  m_btnShow.MoveTo(L + U, B - m_btnShow.m_nHeight);
  m_btnNavigate.MoveTo(centred(m_btnNavigate), B - m_btnNavigate.m_nHeight);
  m_btnItem.MoveTo(0, 0);
  m_btnToAddress.MoveTo(0, B - U);
  m_btnZoomIn.MoveTo(0, 2 * U);
  m_btnZoomOut.MoveTo(0, B - 2 * U);
  m_list.Reposition(RECT{L, T + 2 * U, R, B - U});

  LayOutListOrMap(m_list, m_mode == 1, m_btnZoomIn, m_btnZoomOut, m_btnList, m_btnShow);
  TakeFocus();
}

void PreviousHistoryDlg::TakeFocus() {
  if (!m_hWnd) return;
  // In list mode the focus goes to the list, and otherwise to the screen itself.
  CWnd* target = m_mode == 1 && m_list.m_hWnd ? static_cast<CWnd*>(&m_list) : this;
  if (CWnd::GetFocus() != target) target->SetFocus();
}

AddressLine PreviousHistoryDlg::LineOf(int32_t index) const {
  // Without a context no map data is passed on.
  return DestinationEntryLine(m_entries, index, u"IDS_PREVDEST_CAP1", m_pContext ? m_pContext->m_pMapData : nullptr);
}

void PreviousHistoryDlg::DrawScreen(CDC* dc) {
  // The hand and flag symbols count only in map mode with a row selected; with none, LineOf gets
  // -1.
  DrawListScreen(dc, m_selectedText, m_mode == 2 && m_selected != -1, m_hand, m_flag, LineOf(m_selected));
}

// ---- Selection ------------------------------------------------------------------------

void PreviousHistoryDlg::OnListChange() {
  // The selection is cleared first and set only for a row whose value is a valid index into
  // m_entries.
  m_selected = -1;
  m_selectedText.Empty();
  int32_t value = -1;
  if (m_list.m_nCount > 0 && m_list.GetSelectedValue(value) && value >= 0 &&
      static_cast<size_t>(value) < m_entries.size()) {
    m_list.GetSelectedText(m_selectedText);
    m_selected = value;
  }
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
  TakeFocus();
}

// Without an entry there is nothing to show, copy or navigate to; the map's
// centre that the opener put into the pending destination is not one.
bool PreviousHistoryDlg::HasSelection() {
  // The context is needed too, since every caller goes on through m_pContext.
  if (m_selected != -1 && m_pContext) return true;
  FlashRefusal(m_flashStrip, GetStdMsgParms(u"IDS_PREVDEST_MSG1"));
  return false;
}

bool PreviousHistoryDlg::ConfirmSelection() {
  if (!HasSelection()) return false;
  // In map mode the pending destination was already filled when SHOW left the list, so the view is
  // just centred on it again.
  if (m_mode == 2) {
    if (CEKrMapView* view = MapView()) {
      view->m_centreLon = m_pContext->m_pendingDestination.Location.longitude;
      view->m_centreLat = m_pContext->m_pendingDestination.Location.latitude;
    }
  } else {
    // In list mode the selected entry is made the pending destination.
    TakeEntryAsDestination(*m_pContext, *m_entries[static_cast<size_t>(m_selected)]);
  }
  return true;
}

void PreviousHistoryDlg::ShowPendingDetails(const WCHAR* captionKey) {
  InfoTextDlg info;
  // The details screen points at the pending destination and lives only during this call.
  info.m_pRecord = &m_pContext->m_pendingDestination;
  if (captionKey) info.m_caption = GetStdMsgParms(captionKey);
  RunChildScreen(info, false);  // puts the input panel back as it was
}

// The entry becomes the address book's newest, and the book opens on it; its
// NAVIGATE closes both screens with the destination, its HOME both without.
void PreviousHistoryDlg::CopyToAddressBook() {
  // A destination without a found location is not copied; its details are shown instead.
  if (!m_pContext->m_pendingDestination.Location.found) {
    ShowPendingDetails(nullptr);
    return;
  }
  // If adding to the address book fails, this screen stays open.
  if (!AddPendingToAddressBook(*m_pContext, m_hWnd)) return;
  AddressBookDlg book;
  book.m_sortByName = 0;  // file order: the new entry is selected
  RunChildScreen(book, true);
  // Whatever the address book returns, this screen closes after it.
  CloseScreen();
}

bool PreviousHistoryDlg::OnScreenCommand(UINT command) {
  switch (command) {
    case kCmdToAddressBook:
      if (ConfirmSelection()) CopyToAddressBook();
      return true;
    case kCmdItem:
      if (ConfirmSelection()) ShowPendingDetails(u"IDS_COMMONMSG10");
      return true;
    case kCmdNavigate:
      if (!ConfirmSelection()) return true;
      if (m_pContext->m_pendingDestination.Location.found) {
        // The opener reads m_navigate; the history is reordered before the screen closes.
        m_navigate = 1;
        MakeSelectedNewest();
        CloseScreen();
      } else {
        ShowPendingDetails(nullptr);
      }
      return true;
    case kCmdShow:
      if (ConfirmSelection()) {
        // Only a confirmed selection switches to the map; the layout changes with the mode, then
        // the screen is repainted.
        m_mode = 2;
        Layout();
        InvalidateRect(nullptr, FALSE);
      }
      return true;
    case kCmdList:
      // LIST lays out again only when it really changes the mode.
      if (m_mode != 1) {
        m_mode = 1;
        Layout();
        InvalidateRect(nullptr, FALSE);
      }
      return true;
    default:
      return false;
  }
}

LRESULT PreviousHistoryDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // List notifications are handled only from state 1; before that they go to the frame.
  if (message == kMsgFirstList && m_state >= 1) {
    OnListChange();
    return 0;
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

// ---- The end ---------------------------------------------------------------------------------

// The taken entry becomes the newest and the former newest takes its place.
void PreviousHistoryDlg::MakeSelectedNewest() {
  // The entry is copied first, since saving the change can make the listener read the history
  // again and replace m_entries.
  const DestinationList::Entry entry = m_entries[static_cast<size_t>(m_selected)];
  const bool saved = PreviousHistory().Change([&entry](DestinationList::Entries& history) {
    const auto at = std::find(history.begin(), history.end(), entry);
    // Swaps the entry with the first one: with A, B, C, D and C taken, the file becomes C, B, A,
    // D; if the entry is no longer there, nothing moves.
    if (at != history.end()) std::iter_swap(history.begin(), at);
  });
  if (!saved) ReportHistoryNotSaved();
}

// m_listening is set to 0 here, so the destructor passes 0 afterwards.
void PreviousHistoryDlg::OnScreenDestroy() { PreviousHistory().Unlisten(std::exchange(m_listening, 0)); }
