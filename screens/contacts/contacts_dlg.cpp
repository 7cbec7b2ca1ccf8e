// The contacts screen: its controls, layout by mode, painting, the search
// field and the contact list's notifications.
#include "screens/contacts/contacts_dlg.h"

#include <cstdlib>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/address_index.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"

namespace {
constexpr COLORREF kContactsFill = 0xC8FFC8;  // RGB(200, 255, 200)
constexpr COLORREF kNameStripFill = 0xFFFFFF;
}  // namespace

// m_pChosenAddress starts at the home slot, so FormatAddress and SearchAddresses always have an
// address to read, even before any contact's addresses are loaded. m_savedInputPanel starts at 1,
// which KeptInputPanelState reports whenever there are contacts, so the input panel is shown when
// the screen is created.
ContactsDlg::ContactsDlg(CWnd* parent)
    : ScreenFrame(parent, kContactsTimer),
      m_mode(1),
      m_contactCount(0),
      m_currentContact(-1),
      m_addressCount(0),
      m_pChosenAddress(&m_addresses[0]),
      m_candidates(nullptr),
      m_candidateCount(0),
      m_savedInputPanel(1),
      m_nameStrip{0, 0, 0, 0} {
  // ShowInputPanelOrLayout counts on the settings change sent by toggling the input panel to lay
  // the screen out, so this flag has to stay set.
  m_layoutOnSettingChange = true;
}

// OnScreenDestroy has normally freed and nulled m_candidates already; std::free of a null pointer
// does nothing.
ContactsDlg::~ContactsDlg() { std::free(m_candidates); }

void ContactsDlg::CreateControls() {
  MakeTextButton(m_btnContacts, u"CONTACTS", kCmdContactsList);
  MakeTextButton(m_btnAddresses, u"ADDRESSES", kCmdContactsAddresses);
  MakeTextButton(m_btnShow, u"SHOW", kCmdShow);
  MakeTextButton(m_btnNavigate, u"NAVIGATE", kCmdNavigate);
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeImageButton(m_btnItem, u"ITEM", kCmdItem);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  MakeImageButton(m_btnToAddr, u"TOADDR", kCmdToAddressBook);
  MakeImageButton(m_btnSearch, u"SEARCH", kCmdSearch);
  m_search.Create(this, kMsgSearchEdit, kCtlSearchEdit, true);
  m_contactList.Create(this, RECT{0, 0, 128, 128}, kCtlFirstList, kMsgContactsNames, kNameListStrings);
  m_candidateList.Create(this, RECT{0, 0, 128, 128}, kCtlContactsList, kMsgContactsList, kNameListStrings);
  // If the connection fails, the screen is already closing and m_contactCount stays 0, so the
  // branch below hides the controls and DrawScreen shows the no-contacts text.
  if (ConnectContacts()) LoadContacts();
  // Every control except HOME is hidden, matching OnScreenCommand, which swallows every command
  // but HOME while there are no contacts.
  if (m_contactCount == 0) {
    for (CWnd* w : {static_cast<CWnd*>(&m_btnContacts), static_cast<CWnd*>(&m_btnAddresses),
                    static_cast<CWnd*>(&m_btnShow), static_cast<CWnd*>(&m_btnNavigate),
                    static_cast<CWnd*>(&m_btnItem), static_cast<CWnd*>(&m_btnZoomIn),
                    static_cast<CWnd*>(&m_btnZoomOut), static_cast<CWnd*>(&m_btnToAddr),
                    static_cast<CWnd*>(&m_btnSearch), static_cast<CWnd*>(&m_contactList),
                    static_cast<CWnd*>(&m_candidateList), static_cast<CWnd*>(&m_search)})
      w->ShowWindow(SW_HIDE);
    // The no-contacts text fills the whole screen.
    if (IsInputPanelVisible()) ShowInputPanel(false, m_hWnd);
  }
  LoadSymbol(m_zip, u"ZIP");
  // This runs while m_state is still 1. WindowProc accepts the list's notification from state 1,
  // so OnContactChange reads the first contact's addresses before the first layout.
  m_contactList.SelectIndex(0);  // the first contact becomes current and its addresses are read
}

void ContactsDlg::SetPressed(CStdButton& button, bool pressed) {
  if (button.m_bFocusFrame != pressed) button.SetFocusFrame(pressed);
}

void ContactsDlg::SetEnabled(CStdButton& button, bool enabled) {
  if (button.m_bEnabled != enabled) button.SetEnabled(enabled);
}

// Rows are in size units u: buttons on the top row, the name strip from u to 2u, the lists from 2u
// down. Example: left 0, right 240, u 30 gives half 105, so CONTACTS spans 30..135 and ADDRESSES
// spans 135..240.
void ContactsDlg::LayoutControls() {
  const int u = GetSizeUnit();
  const RECT& R = m_clientRect;
  PlaceBottomRight(m_btnHome);
  // With no contacts only HOME is placed; the other controls stay hidden.
  if (m_contactCount == 0) return;
  m_nameStrip = RECT{R.left, u, R.right, 2 * u};
  m_flashStrip = m_nameStrip;
  const int half = (R.right - R.left - u) / 2;
  m_btnContacts.MoveWindow(R.left + u, R.top, half, u);
  m_btnAddresses.MoveWindow(R.left + u + half, R.top, half, u);
  m_btnItem.MoveTo(0, 0);
  m_btnShow.MoveTo(R.left + u, R.bottom - m_btnShow.m_nHeight);
  m_btnNavigate.MoveTo((R.left + u + R.right - m_btnNavigate.m_nWidth) / 2, R.bottom - m_btnNavigate.m_nHeight);
  m_btnToAddr.MoveTo(R.left, R.bottom - u);
  m_btnZoomIn.MoveTo(R.left, R.top + 2 * u);
  m_btnZoomOut.MoveTo(R.left, R.bottom - 2 * u);
  m_btnSearch.MoveTo(R.right - m_btnSearch.m_nWidth, R.bottom - 2 * u);
  const bool panelShown = IsInputPanelVisible();
  // With the input panel shown, the contact list stops 2u above the bottom, leaving room for the
  // search edit and SEARCH on the row R.bottom-2u.
  m_contactList.Reposition(RECT{R.left, 2 * u, R.right, panelShown ? R.bottom - 2 * u : R.bottom - u});
  m_candidateList.Reposition(RECT{R.left, 2 * u, R.right, R.bottom - u});

  RECT list{};
  if (m_contactList.m_hWnd) m_contactList.GetWindowRect(&list);
  // In map mode the viewport runs from 2u to u above the bottom (R.top 0). Otherwise it takes the
  // contact list's height, which is 0 if the list has no window.
  const LONG height = m_mode == 4 ? R.bottom - R.top - 3 * u : list.bottom - list.top;
  ApplyMapViewport(RECT{R.left, 2 * u, R.right, 2 * u + height}, 0.0);
  if (CEKrMapView* view = MapView()) view->m_northArrow.centreX = 3 * u / 2;

  const bool listMode = m_mode == 1, candidateMode = m_mode == 2, mapMode = m_mode == 4;
  if (listMode) {
    RECT edit{};
    m_search.GetWindowRect(&edit);
    // The edit keeps its current height and ends where the SEARCH button begins.
    m_search.MoveWindow(R.left, R.bottom - 2 * u, R.right - m_btnSearch.m_nWidth - R.left, edit.bottom - edit.top);
  }
  m_contactList.ShowWindow(listMode ? SW_SHOW : SW_HIDE);
  m_search.ShowWindow(listMode && panelShown ? SW_SHOW : SW_HIDE);
  m_btnSearch.ShowWindow(listMode && panelShown ? SW_SHOW : SW_HIDE);
  m_candidateList.ShowWindow(candidateMode ? SW_SHOW : SW_HIDE);
  m_btnZoomIn.ShowWindow(mapMode ? SW_SHOW : SW_HIDE);
  m_btnZoomOut.ShowWindow(mapMode ? SW_SHOW : SW_HIDE);
  // In map mode SHOW and NAVIGATE keep the enabled state they had in candidate mode.
  if (listMode || candidateMode) {
    SetEnabled(m_btnShow, candidateMode);
    SetEnabled(m_btnNavigate, candidateMode);
  }
  SetEnabled(m_btnToAddr, !listMode);
  SetPressed(m_btnContacts, listMode);
  SetPressed(m_btnAddresses, candidateMode);
  SetPressed(m_btnShow, mapMode);
  SetPressed(m_btnSearch, listMode && m_contactList.m_bFiltered);
  // Skipped while OnSearchChange runs, so the prefix the user is typing survives the layout its
  // selection change triggers.
  if (!m_inSearchHandling) ClearSearchQuietly();
  TakeFocus();
}

void ContactsDlg::TakeFocus() {
  // Nothing to focus until the screen and its list exist.
  if (!m_hWnd || !m_contactList.m_hWnd) return;
  CWnd* target = this;
  if (IsInputPanelVisible() && m_search.IsWindowVisible()) {
    target = &m_search;
  } else if (m_contactCount > 0 && m_mode == 1) {
    target = &m_contactList;
  } else if (m_contactCount > 0 && m_mode == 2) {
    target = &m_candidateList;
  }
  if (CWnd::GetFocus() != target) target->SetFocus();
}

// Draws into the frame's canvas; OnPaint then copies the canvas to the window.
void ContactsDlg::DrawScreen(CDC* dc) {
  if (m_contactCount == 0) {
    dc->FillSolidRect(&m_clientRect, kScreenFill);
    DrawCenteredText(dc, m_clientRect, GetStdMsgParms(u"IDC_CONTACTS05"), true, kApplicationFontKind);
    return;
  }
  dc->FillSolidRect(&m_clientRect, kContactsFill);
  DrawMapPreview(dc);
  // The strip is left blank when no contact is current, even though m_contactName may still hold
  // the previous contact's name.
  DrawCenteredTextBox(m_currentContact == -1 ? u"" : m_contactName.GetString(), m_nameStrip, dc, kNameStripFill, 0,
                      DT_SINGLELINE, true);
  // The ZIP symbol sits at the view centre, where LocateChosenAddress centred the chosen
  // candidate.
  if (m_mode == 4)
    if (CEKrMapView* view = MapView()) m_zip.Draw(dc, view, view->m_centreLon, view->m_centreLat);
}

// With no contacts, neither map redraws nor the frame's idle close run.
void ContactsDlg::OnScreenTimer() {
  if (m_contactCount > 0) ScreenFrame::OnScreenTimer();
}

// Notification is turned off around the change, so clearing the text does not come back as
// kMsgSearchEdit and re-run OnSearchChange.
void ContactsDlg::ClearSearchQuietly() {
  if (!m_search.m_hWnd || m_search.GetWindowTextLength() == 0) return;
  m_search.m_bNotify = false;
  m_search.SetWindowText(u"");
  m_search.m_bNotify = true;
}

// The contact list's current item changed: its addresses are read.
void ContactsDlg::OnContactChange() {
  // Reset first, so a failed read leaves no current contact.
  m_currentContact = -1;
  int32_t value = -1;
  // The list's item value is an index into m_contacts, so it is range-checked before use.
  if (m_contactList.m_nCount > 0 && m_contactList.GetSelectedValue(value) && value >= 0 &&
      value < static_cast<int32_t>(m_contacts.size())) {
    m_contactList.GetSelectedText(m_contactName);
    m_currentContact = value;
    LoadContactAddresses();
    SetEnabled(m_btnAddresses, m_addressCount > 0);
  }
  if (!m_inSearchHandling) ClearSearchQuietly();
  if (m_hWnd) InvalidateRect(&m_nameStrip, FALSE);
  TakeFocus();
}

// Typing jumps to the first name that starts with the text.
void ContactsDlg::OnSearchChange() {
  if (m_mode != 1) return;
  // Raised while SelectPrefix moves the selection, so OnContactChange and LayoutControls leave the
  // typed text alone.
  m_inSearchHandling = true;
  CString text;
  m_search.GetWindowText(text);
  m_contactList.SelectPrefix(text);
  m_inSearchHandling = false;
  InvalidateRect(&m_nameStrip, FALSE);
  TakeFocus();
}

LRESULT ContactsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgContactsNames:
      // m_filling drops the notifications that SortAndFillContacts causes while it refills the
      // list.
      if (m_state >= 1 && !m_filling) OnContactChange();
      return 0;
    case kMsgSearchEdit:
      if (m_state == 2) OnSearchChange();
      return 0;
    case WM_LBUTTONUP:
      // No double tap on this screen's map.
      m_lastInputTick = GetTickCount();
      // Goes straight to CDialog, skipping ScreenFrame's handling of the tap. The tick reset above
      // also restarts the idle-close countdown.
      return CDialog::WindowProc(message, wParam, lParam);
    default:
      return ScreenFrame::WindowProc(message, wParam, lParam);
  }
}

// Runs once, from DestroyWindow. Clears map collection 1 (the same one LocateChosenAddress
// clears), logs off the store and frees the candidates. Nulling the pointer keeps the destructor's
// free harmless.
void ContactsDlg::OnScreenDestroy() {
  if (CEKrMapView* view = MapView()) view->m_collections[1].Clear();
  Disconnect();
  std::free(m_candidates);
  m_candidates = nullptr;
  m_candidateCount = 0;
}
