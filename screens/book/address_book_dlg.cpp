// The address book screen: the list of entries in file or name order, typed
// numbers and prefixes, the map of the selected entry, and the commands, each
// change written to the book at once.
#include "screens/book/address_book_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/drawing_helpers.h"
#include "foundation/error_report.h"
#include "foundation/interface/interface_data.h"
#include "foundation/name_order.h"
#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "map/telling_names.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/messagebox.h"
#include "screens/book/address_entry_dlg.h"
#include "screens/book/info_text_dlg.h"

namespace {

// The user reads it in a box; the host gets the event of a failed save.
void ReportBookNotSaved(HWND window) {
  // Uses an error icon, unlike the information icon of ShowEmptyBox, and the host hears of the
  // failure through ReportFileNotSaved.
  MessageBoxW(window, GetStdMsgParms(u"IDS_ADDRESSBOOK_MSG5"), GetStdMsgParms(u"IDS_COMMONMSG13"), MB_ICONERROR);
  ReportFileNotSaved();
}
}  // namespace

// Rows of the book use the book's own caption for entries known only by position.
CString AddressBookEntryText(const DestinationRecord& entry) {
  return DestinationEntryText(entry, u"IDS_ADDRESSBOOK_CAP2");
}

// A named entry is shown by its name alone and gets no line. Otherwise house, street, city, zip,
// state and country are joined by ", ", skipping empty parts.
CString DestinationEntryText(const DestinationRecord& entry, const WCHAR* positionKey, AddressLine* line,
                             CEKrMap* map) {
  if (line) *line = AddressLine{};
  if (!entry.Name.IsEmpty()) return entry.Name;
  // A destination found through its zip has no city: the zip names its place.
  const CString& town = entry.City.IsEmpty() ? entry.Zip : entry.City;
  CString text;
  AddressLine parts;
  // Trace: house "12", street "Main St" and city "Town" give "12, Main St, Town", with the street
  // from 4 to 11 and the town ending at 17.
  for (const CString* part : {&entry.House, &entry.Street, &entry.City, &entry.Zip, &entry.State, &entry.Country}) {
    if (part->IsEmpty()) continue;
    if (!text.IsEmpty()) text += u", ";
    if (part == &entry.Street) parts.streetStart = text.GetLength();
    text += *part;
    // The town end starts at the street's end, so with neither a city nor a zip it stays there.
    if (part == &entry.Street) parts.streetEnd = parts.townEnd = text.GetLength();
    // town refers to City or Zip itself, so comparing addresses picks out the right part.
    if (part == &town) parts.townEnd = text.GetLength();
  }
  // Offsets are handed out only for an entry with a street, and TellRowApart is told whether the
  // town is a zip.
  if (line && !entry.Street.IsEmpty()) {
    quen::TellRowApart(map, entry.Street.str(), town.str(), entry.City.IsEmpty(), parts);
    *line = parts;
  }
  if (!text.IsEmpty()) return text;
  // With no part at all the position is written instead; a longitude of -3.5 gives "3.5000 W". A
  // zero longitude or latitude is written as W or S.
  const double longitude = entry.Location.longitude, latitude = entry.Location.latitude;
  text.Format(u"%s: %.4f", GetStdMsgParms(positionKey), std::fabs(longitude));
  text += longitude > 0.0 ? u" E, " : u" W, ";
  text += FormatString(u"%.4f", std::fabs(latitude));
  text += latitude > 0.0 ? u" N" : u" S";
  return text;
}

AddressLine DestinationEntryLine(const DestinationList::Entries& entries, int32_t index, const WCHAR* positionKey,
                                 CEKrMap* map) {
  // Out of range, including -1 for no selection, the line stays empty.
  AddressLine line;
  if (index >= 0 && static_cast<size_t>(index) < entries.size())
    DestinationEntryText(*entries[static_cast<size_t>(index)], positionKey, &line, map);
  return line;
}

bool AddPendingToAddressBook(NavigationContext& context, HWND window) {
  // Returns false only after both the user and the host have been told.
  if (AddToAddressBook(context.m_pendingDestination)) return true;
  ReportBookNotSaved(window);
  return false;
}

// Starts in list mode (m_mode 1; 2 is the map), in file order, with no entry selected.
AddressBookDlg::AddressBookDlg(CWnd* parent)
    : ScreenFrame(parent, kAddressBookTimer),
      m_sortByName(0),
      m_asSearchCentre(0),
      m_selected(-1),
      m_mode(1),
      m_inputPanelState(1) {
  m_arrowKeys = ArrowKeys::Pan;
  m_layoutOnSettingChange = true;
}

// This also runs after OnScreenDestroy, which has zeroed m_listening by then.
AddressBookDlg::~AddressBookDlg() { AddressBook().Unlisten(m_listening); }

// ---- The list -------------------------------------------------------------------------------

void AddressBookDlg::FillList() {
  // Re-entry is refused, and WindowProc ignores list notifications while m_fillingList is set, so
  // the rebuild does not disturb the selection state.
  if (m_fillingList || !m_list.m_hWnd) return;
  m_fillingList = true;
  const bool visible = m_list.IsWindowVisible();
  // The list is hidden while refilled and shown again only if it was visible before.
  m_list.ShowWindow(SW_HIDE);
  m_list.RemoveAll();
  m_list.m_bNumberColumn = !m_sortByName;
  // Each row's value is its index in m_entries, so name order moves rows but does not change which
  // entry a value names.
  std::vector<std::pair<CString, int32_t>> rows;
  for (size_t j = 0; j < m_entries.size(); ++j)
    rows.emplace_back(AddressBookEntryText(*m_entries[j]), static_cast<int32_t>(j));
  // stable_sort keeps file order among equal names.
  if (m_sortByName)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return CompareNames(a.first.str(), b.first.str()) < 0; });
  for (const auto& [text, slot] : rows) m_list.AddString(slot, text, true);
  if (visible) m_list.ShowWindow(SW_SHOW);
  // Letter jumping is on in name order only; file order shows a number column instead.
  m_list.m_bLetterJump = m_sortByName != 0;
  m_fillingList = false;
}

void AddressBookDlg::CreateControls() {
  MakeTextButton(m_btnList, u"LIST", kCmdList);
  MakeTextButton(m_btnEdit, u"EDIT", kCmdEdit);
  MakeTextButton(m_btnDelete, u"DELETE", kCmdDelete);
  MakeTextButton(m_btnShow, u"SHOW", kCmdShow);
  MakeTextButton(m_btnNavigate, u"NAVIGATE", kCmdNavigate);
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeTextButton(m_btnPoiList, u"POI_LIST", kCmdPoiList);
  MakeTextButton(m_btnCancel, u"CANCEL", kCmdCancel);
  MakeImageButton(m_btnItem, u"ITEM", kCmdItem);
  MakeImageButton(m_btnSort, u"SORT", kCmdSort, kBtnStyleToggle, m_sortByName ? 1 : 0);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  (m_asSearchCentre ? m_btnNavigate : m_btnPoiList).ShowWindow(SW_HIDE);
  (m_asSearchCentre ? m_btnHome : m_btnCancel).ShowWindow(SW_HIDE);
  m_list.Create(this, RECT{0, 0, 128, 128}, kCtlFirstList, kMsgFirstList, kNameListStrings);
  // A row too long for the list gives way in its street: the city stays.
  m_list.m_addressLine = [this](int32_t index) { return LineOf(index); };
  m_entries = AddressBook().Read();
  FillList();
  // The id is kept for Unlisten in OnScreenDestroy and in the destructor.
  m_listening = AddressBook().Listen([this] { ShowBookAgain(); });
  m_search.Create(this, kMsgSearchEdit, kCtlSearchEdit, true);
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_hand, u"HAND");
  // The newest entry in file order, the first name in name order.
  if (!ListEmpty()) m_list.SelectIndex(m_sortByName ? 0 : m_list.m_nCount - 1);
}

void AddressBookDlg::LayoutControls() {
  const int U = GetSizeUnit();
  const LONG L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right, B = m_clientRect.bottom;
  m_flashStrip = RECT{L, U, R, 2 * U};  // the title strip
  const bool panelShown = IsInputPanelVisible();
  // Centres a button between L + U and R. With L 0, U 20, R 240 and width 60 it goes to 100.
  auto centred = [&](const CStdButton& b) { return static_cast<int>((L + U + R - b.m_nWidth) / 2); };
  m_btnList.MoveTo(L + U, T);
  m_btnEdit.MoveTo(centred(m_btnEdit), T);
  m_btnDelete.MoveTo(R - m_btnDelete.m_nWidth, T);
  m_btnShow.MoveTo(L + U, B - m_btnShow.m_nHeight);
  m_btnNavigate.MoveTo(centred(m_btnNavigate), B - m_btnNavigate.m_nHeight);
  m_btnHome.MoveTo(R - m_btnHome.m_nWidth, B - m_btnHome.m_nHeight);
  // POI_LIST and CANCEL share places with NAVIGATE and HOME, and CreateControls hid one of each
  // pair.
  m_btnPoiList.MoveTo(centred(m_btnPoiList), B - m_btnPoiList.m_nHeight);
  m_btnCancel.MoveTo(R - m_btnCancel.m_nWidth, B - m_btnCancel.m_nHeight);
  m_btnItem.MoveTo(0, 0);
  m_btnSort.MoveTo(L, B - U);
  m_btnZoomIn.MoveTo(0, 2 * U);
  m_btnZoomOut.MoveTo(0, B - 2 * U);
  // With the input panel up the list stops at B - 2U, leaving the search row free.
  m_list.Reposition(RECT{L, T + 2 * U, R, panelShown ? B - 2 * U : B - U});
  RECT edit{};
  m_search.GetWindowRect(&edit);
  // The edit keeps its own height and only moves.
  m_search.MoveWindow(L, B - 2 * U, R - L, edit.bottom - edit.top);

  const bool listMode = m_mode == 1;
  LayOutListOrMap(m_list, listMode, m_btnZoomIn, m_btnZoomOut, m_btnList, m_btnShow);
  // Sorting is offered only in list mode.
  if (m_btnSort.m_bEnabled != listMode) m_btnSort.SetEnabled(listMode);
  m_search.ShowWindow(listMode && panelShown ? SW_SHOW : SW_HIDE);
  // A layout caused by typing keeps the typed text.
  if (!m_inSearchHandling) ClearSearchQuietly();
  TakeFocus();
}

void AddressBookDlg::TakeFocus() {
  // Nothing happens before the list and the edit exist.
  if (!m_hWnd || !m_list.m_hWnd || !m_search.m_hWnd) return;
  CWnd* target = this;
  if (IsInputPanelVisible() && m_search.IsWindowVisible()) {
    target = &m_search;
  } else if (m_mode == 1) {
    target = &m_list;
  }
  if (CWnd::GetFocus() != target) target->SetFocus();
}

AddressLine AddressBookDlg::LineOf(int32_t index) const {
  return DestinationEntryLine(m_entries, index, u"IDS_ADDRESSBOOK_CAP2", m_pContext ? m_pContext->m_pMapData : nullptr);
}

// The book changed, by this screen or a host's call: its rows anew, the
// entry selected still selected where it is still there (else the first row).
void AddressBookDlg::ShowBookAgain() {
  // Entries are compared as shared pointers, so the old selection is found only if the same object
  // is still in the book, not an equal copy.
  const DestinationList::Entry selected = SelectedEntry();
  m_entries = AddressBook().Read();
  FillList();
  const auto at = std::find(m_entries.begin(), m_entries.end(), selected);
  // Cleared here; OnListChange sets them again from the selection made below.
  m_selected = -1;
  m_selectedText.Empty();
  if (selected && at != m_entries.end()) {
    m_list.SelectValue(static_cast<int32_t>(at - m_entries.begin()));
  } else if (!ListEmpty()) {
    m_list.SelectIndex(0);
  }
  RepaintTitle();
}

void AddressBookDlg::DrawScreen(CDC* dc) {
  // LineOf(-1) gives an empty line when nothing is selected.
  DrawListScreen(dc, m_selectedText, m_selected != -1, m_hand, m_flag, LineOf(m_selected));
}

void AddressBookDlg::RepaintTitle() {
  if (m_hWnd) InvalidateRect(&m_flashStrip, FALSE);
}

void AddressBookDlg::ClearSearchQuietly() {
  if (!m_search.m_hWnd || m_search.GetWindowTextLength() == 0) return;
  m_search.SetTextQuietly(CString());
}

// ---- Selection ------------------------------------------------------------------------

void AddressBookDlg::OnListChange() {
  // A value outside m_entries, an empty list or no selection leaves the screen with no entry
  // selected.
  m_selected = -1;
  m_selectedText.Empty();
  int32_t value = -1;
  if (!ListEmpty() && m_list.GetSelectedValue(value) && value >= 0 && static_cast<size_t>(value) < m_entries.size()) {
    m_list.GetSelectedText(m_selectedText);
    m_selected = value;
  }
  if (!m_inSearchHandling) ClearSearchQuietly();
  RepaintTitle();
  TakeFocus();
}

// A typed prefix in name order; in file order a typed number n selects the row
// numbered n as the list shows it.
void AddressBookDlg::OnSearchChange() {
  // Only list mode follows typing. The flag keeps OnListChange and LayoutControls from emptying
  // the edit while it selects.
  if (m_mode != 1) return;
  m_inSearchHandling = true;
  CString text;
  m_search.GetWindowText(text);
  if (m_sortByName) {
    m_list.SelectPrefix(text);
  } else if (!text.IsEmpty()) {
    // Whole numbers only: "3" selects the third row (index 2), while "3a", "0" or a number above
    // the row count selects nothing. strtol also accepts leading blanks and a sign.
    const std::string digits = text.ToUtf8();
    char* end = nullptr;
    const long n = std::strtol(digits.c_str(), &end, 10);
    if (end && *end == '\0' && n >= 1 && n <= m_list.m_nCount) m_list.SelectIndex(static_cast<int32_t>(n - 1));
  }
  m_inSearchHandling = false;
  RepaintTitle();
  TakeFocus();
}

// The pending destination becomes a copy of the entry and is then located from the entry's line
// coordinates. If the point is not found, its status carries the standard message.
void TakeEntryAsDestination(NavigationContext& context, const DestinationRecord& entry) {
  DestinationRecord& pending = context.m_pendingDestination;
  pending = entry;
  context.LocatePoint(pending.Location, entry.Location.lineLongitude, entry.Location.lineLatitude, true, false);
  if (!pending.Location.found) pending.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
}

DestinationList::Entry AddressBookDlg::SelectedEntry() const {
  // Null when nothing is selected or the index is out of range.
  const bool shown = m_selected >= 0 && static_cast<size_t>(m_selected) < m_entries.size();
  return shown ? m_entries[static_cast<size_t>(m_selected)] : nullptr;
}

void AddressBookDlg::TakeSelectedEntry() {
  const DestinationList::Entry entry = SelectedEntry();
  // The pending destination is left as it was when nothing is selected or there is no context.
  if (entry && m_pContext) TakeEntryAsDestination(*m_pContext, *entry);
}

bool AddressBookDlg::ConfirmSelection() {
  if (ListEmpty()) {
    ShowEmptyBox();
    return false;
  }
  if (!m_pContext) return false;
  // In map mode SHOW already took the pending destination, so the view is recentred on it and the
  // selection accepted.
  if (m_mode == 2) {
    if (CEKrMapView* view = MapView()) {
      view->m_centreLon = m_pContext->m_pendingDestination.Location.longitude;
      view->m_centreLat = m_pContext->m_pendingDestination.Location.latitude;
    }
    return true;
  }
  // In list mode the entry is taken now. Unless it is selected and was located, its details are
  // shown and the command refused.
  TakeSelectedEntry();
  if (m_selected != -1 && m_pContext->m_pendingDestination.Location.found) return true;
  ShowPendingDetails();
  return false;
}

void AddressBookDlg::ShowPendingDetails() {
  if (!m_pContext) return;
  InfoTextDlg info;
  info.m_pRecord = &m_pContext->m_pendingDestination;
  info.m_caption = GetStdMsgParms(u"IDS_ADDRESSBOOK_CAP1");
  RunChildScreen(info, false);  // puts the input panel back as it was
}

void AddressBookDlg::ShowEmptyBox() {
  // An empty book is news, not a failure: no error icon.
  MessageBoxW(m_hWnd, GetStdMsgParms(u"IDS_ADDRESSBOOK_MSG4"), GetStdMsgParms(u"IDS_COMMONMSG13"),
              MB_ICONINFORMATION);
}

// ---- Commands ---------------------------------------------------------------------------

bool AddressBookDlg::OnScreenCommand(UINT command) {
  // ITEM, SORT, EDIT and DELETE need entries; on an empty book they only show the empty box.
  const bool needsEntries = command == kCmdItem || command == kCmdSort || command == kCmdEdit ||
                            command == kCmdDelete;
  if (needsEntries && ListEmpty()) {
    if (command == kCmdSort) m_btnSort.SetToggleState(m_sortByName ? 1 : 0);  // the click flipped it
    ShowEmptyBox();
    return true;
  }
  switch (command) {
    case kCmdItem:
      if (m_selected == -1) return true;
      TakeSelectedEntry();
      ShowPendingDetails();
      return true;
    case kCmdSort:
      // m_selected is an entry index, not a row, so SelectValue finds the same entry in the new
      // order.
      m_sortByName = !m_sortByName;
      m_btnSort.SetToggleState(m_sortByName ? 1 : 0);
      FillList();
      if (m_selected != -1) m_list.SelectValue(m_selected);
      return true;
    case kCmdNavigate:
      if (ConfirmSelection()) {
        // The chosen entry is moved to the newest place before the screen closes.
        m_navigate = 1;
        MakeSelectedNewest();
        CloseScreen();
      }
      return true;
    case kCmdShow:
      if (ConfirmSelection()) {
        // The panel state is saved only when leaving list mode, so a second SHOW on the map keeps
        // the list's state.
        if (m_mode == 1) m_inputPanelState = IsInputPanelVisible() ? 1 : 0;
        m_mode = 2;
        if (IsInputPanelVisible()) {
          ShowInputPanel(false, m_hWnd);  // the settings change lays the screen out
        } else {
          Layout();
        }
        InvalidateRect(nullptr, FALSE);
      }
      return true;
    case kCmdCancel:
      m_asSearchCentre = 0;
      CloseScreen();
      return true;
    case kCmdList:
      if (m_mode != 1) {
        m_mode = 1;
        // Back in list mode the panel is restored as saved. If it is already right, a plain layout
        // is enough; otherwise the panel change lays the screen out.
        if (IsInputPanelVisible() == (m_inputPanelState != 0)) {
          Layout();
        } else {
          ShowInputPanel(m_inputPanelState != 0, m_hWnd);
        }
        InvalidateRect(nullptr, FALSE);
      }
      if (ListEmpty()) ShowEmptyBox();
      return true;
    case kCmdEdit:
      EditSelectedEntry();
      return true;
    case kCmdDelete:
      // Deletes only after a YES answer.
      if (MessageBoxW(m_hWnd, GetStdMsgParms(u"IDS_ADDRESSBOOK_MSG1"), GetStdMsgParms(u"IDS_COMMONMSG13"),
                      MB_YESNO | MB_ICONQUESTION) == IDYES)
        DeleteSelectedEntry();
      return true;
    case kCmdPoiList:
      if (ConfirmSelection()) {
        m_asSearchCentre = 1;
        CloseScreen();
      }
      return true;
    default:
      return false;
  }
}

LRESULT AddressBookDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // List notifications are consumed here rather than passed to ScreenFrame, and ignored while
  // FillList runs.
  if (message == kMsgFirstList && m_state >= 1) {
    if (!m_fillingList) OnListChange();
    return 0;
  }
  // Typing is followed only at m_state 2.
  if (message == kMsgSearchEdit && m_state == 2) {
    OnSearchChange();
    return 0;
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

// ---- Changes of the book ------------------------------------------------------------------

bool AddressBookDlg::ChangeBook(const std::function<void(DestinationList::Entries&)>& change) {
  // On failure the user and the host are told and false is returned.
  if (AddressBook().Change(change)) return true;
  ReportBookNotSaved(m_hWnd);
  return false;
}

void AddressBookDlg::DeleteSelectedEntry() {
  const DestinationList::Entry entry = SelectedEntry();
  // std::erase removes every slot holding this same entry.
  if (entry) ChangeBook([&entry](DestinationList::Entries& book) { std::erase(book, entry); });
}

// The editor works on a copy: SAVE replaces the entry with it.
void AddressBookDlg::EditSelectedEntry() {
  const DestinationList::Entry entry = SelectedEntry();
  if (!entry) return;
  // The editor gets a copy, so any result other than SAVE leaves the book untouched.
  DestinationRecord edited = *entry;
  AddressEntryDlg editor;
  editor.m_pEntry = &edited;
  RunChildScreen(editor, false);
  if (editor.m_result != kCmdSave) return;
  // The saved copy takes the old entry's slot, keeping its place in file order.
  const auto saved = std::make_shared<const DestinationRecord>(std::move(edited));
  if (!ChangeBook([&](DestinationList::Entries& book) { std::replace(book.begin(), book.end(), entry, saved); }))
    return;
  // Where m_entries already holds the new entry, its row is selected; the old entry is gone, so
  // ShowBookAgain could not keep it selected.
  const auto at = std::find(m_entries.begin(), m_entries.end(), saved);
  if (m_list.m_hWnd && at != m_entries.end()) m_list.SelectValue(static_cast<int32_t>(at - m_entries.begin()));
}

void AddressBookDlg::MakeSelectedNewest() {
  const DestinationList::Entry entry = SelectedEntry();
  if (!entry) return;
  ChangeBook([&entry](DestinationList::Entries& book) {
    const auto at = std::find(book.begin(), book.end(), entry);
    // Nothing changes if the entry has left the book meanwhile.
    if (at == book.end()) return;
    // Below kAddressBookSlots the entry moves to the end and the rest keep their order: [A, B, C]
    // with A chosen becomes [B, C, A]. A full book swaps it with the last instead, giving [C, B,
    // A].
    if (static_cast<int>(book.size()) < kAddressBookSlots) {
      std::rotate(at, at + 1, book.end());
    } else {
      std::iter_swap(at, book.end() - 1);
    }
  });
}

// ---- The end ---------------------------------------------------------------------------------

void AddressBookDlg::OnScreenDestroy() {
  // The id is zeroed as it is handed over, so the destructor passes 0 rather than the same id
  // again.
  AddressBook().Unlisten(std::exchange(m_listening, 0));
}
