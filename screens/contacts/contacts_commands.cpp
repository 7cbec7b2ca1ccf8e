// The contacts screen's commands: choosing and looking up an address, the
// modes, the map, navigating, the details and the address book.
#include <cstdlib>

#include "foundation/work_area.h"
#include "foundation/std_messages.h"
#include "map/address_index.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/cursor.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/contacts/contact_address_dlg.h"
#include "screens/contacts/contacts_dlg.h"

namespace {
// The address search: at most this many candidates, streets also by their name
// parts, and a house number may lead the street text ("12 MAIN").
constexpr int kCandidateSearchLimit = 16;
constexpr bool kByNameParts = true;
constexpr bool kHouseMayLead = true;
}  // namespace

CString ContactsDlg::SelectedContactName() const {
  CString name;
  m_contactList.GetSelectedText(name);
  return name;
}

// ---- Modes -----------------------------------------------------------------------------------

void ContactsDlg::ShowInputPanelOrLayout(bool shown) {
  if (IsInputPanelVisible() != shown) {
    ShowInputPanel(shown, m_hWnd);  // the settings change lays the screen out
  } else {
    Layout();
  }
  InvalidateRect(nullptr, FALSE);
}

void ContactsDlg::EnterMode(int32_t mode) {
  if (m_mode == 1) m_savedInputPanel = IsInputPanelVisible() ? 1 : 0;
  m_mode = mode;
  ShowInputPanelOrLayout(false);
}

void ContactsDlg::BackToContactList() {
  m_mode = 1;
  ShowInputPanelOrLayout(m_savedInputPanel != 0);
}

// ---- The address -------------------------------------------------------------------------------

void ContactsDlg::SearchAddresses() {
  if (m_searching) return;
  m_searching = true;
  const bool visible = m_candidateList.IsWindowVisible();
  m_candidateList.ShowWindow(SW_HIDE);
  m_candidateList.RemoveAll();
  {
    CWaitCursor wait;
    std::free(m_candidates);
    m_candidates = nullptr;
    m_candidateCount = 0;
    CEKrMap* map = m_pContext ? m_pContext->m_pMapData : nullptr;
    if (map) {
      const CString street = CleanStreetText(m_pChosenAddress->Street);
      int count = 0;
      map->SearchAddress(m_pChosenAddress->City, m_pChosenAddress->PostalCode, street, u"", m_candidates, count,
                         kByNameParts, kHouseMayLead, kCandidateSearchLimit);
      m_candidateCount = m_candidates ? count : 0;
      for (int n = 1; n <= m_candidateCount && n <= kMaxContactCandidates; ++n) {
        CString text;
        map->MakeAddressText(n, m_candidates, m_candidateCount, text);
        m_candidateList.AddString(n, text, true);
      }
    }
  }
  if (m_candidateList.m_hWnd) {
    m_candidateList.SetScrollRange(SB_VERT, 0, m_candidateList.m_nCount > 0 ? kNameListScrollRange : 0, TRUE);
    m_candidateList.InvalidateRect(nullptr, FALSE);
  }
  if (visible) m_candidateList.ShowWindow(SW_SHOW);
  m_searching = false;
}

bool ContactsDlg::ChooseAddress() {
  ContactAddressDlg choice;
  choice.m_addressCount = m_addressCount;
  choice.m_contactName = SelectedContactName();
  choice.m_pHomeText = &m_addressTexts[0];
  choice.m_pWorkText = &m_addressTexts[1];
  choice.m_pOtherText = &m_addressTexts[2];
  choice.SelectDefault();
  RunChildScreen(choice, false);  // puts the input panel back as it was
  const int32_t c = choice.m_choice;
  if (c >= 0 && c < 3) m_pChosenAddress = &m_addresses[c];
  if (m_hWnd) Layout();
  return c >= 0 && c < 3;
}

// The selected candidate's point becomes the record's (the map centred on it
// with `centre`); false, and the record untouched, when it gives none.
bool ContactsDlg::LocateSelectedCandidate(DestinationRecord& record, bool centre) {
  CEKrMap* map = m_pContext ? m_pContext->m_pMapData : nullptr;
  int32_t n = -1;
  m_candidateList.GetSelectedValue(n);
  double longitude = 0.0, latitude = 0.0;
  if (!map || !map->LocateAddress(n, m_candidates, m_candidateCount, longitude, latitude)) return false;
  m_pContext->LocatePoint(record.Location, longitude, latitude, centre, false);
  if (!record.Location.found) record.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
  return true;
}

void ContactsDlg::LocateChosenAddress() {
  CEKrMapView* view = MapView();
  if (!m_pContext || !view) return;
  if (m_mode == 4) {
    view->m_centreLon = m_pContext->m_pendingDestination.Location.longitude;
    view->m_centreLat = m_pContext->m_pendingDestination.Location.latitude;
    return;
  }
  view->m_collections[1].Clear();
  CWaitCursor wait;
  LocateSelectedCandidate(m_pContext->m_pendingDestination, true);
}

void ContactsDlg::ShowMessage(const CString& message) {
  ContactAddressDlg box;
  box.m_addressCount = -1;
  box.m_message = message;
  RunChildScreen(box, false);
}

// ---- Commands ------------------------------------------------------------------------------------

void ContactsDlg::OnAddresses() {
  // A contact without a postal address is searched as well: the box tells
  // that nothing was found.
  if (m_addressCount >= 2 && !ChooseAddress()) return;
  SearchAddresses();
  if (m_candidateList.m_nCount > 0) {
    EnterMode(2);
    return;
  }
  ShowMessage(SelectedContactName() + GetStdMsgParms(u"IDC_CONTACTS01") + u"\r\n" + FormatAddress(*m_pChosenAddress));
  if (m_hWnd) BackToContactList();
}

void ContactsDlg::OnNavigate() {
  if (!m_pContext || !LocateSelectedCandidate(m_pContext->m_pendingDestination, true)) {
    FlashRefusal(m_nameStrip, GetStdMsgParms(u"IDS_STREETCITY_MSG2"));
    return;
  }
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  pending.ClearTexts();
  pending.Name = SelectedContactName();
  // Closes also off the road network: the opener's route search tells the Status.
  m_navigate = 1;
  CloseScreen();
}

// The details of the chosen address: the contact's name, that address and the
// selected candidate's point, never a field left from an earlier destination.
void ContactsDlg::OnItem() {
  if (m_mode == 1) {
    ChooseAddress();
    return;
  }
  if (!m_pContext) return;
  DestinationRecord record = m_pContext->m_pendingDestination;
  record.ClearTexts();
  record.Name = m_contactName;
  record.Street = m_pChosenAddress->Street;
  record.City = m_pChosenAddress->City;
  record.Zip = m_pChosenAddress->PostalCode;
  record.State = m_pChosenAddress->State;
  record.Country = m_pChosenAddress->Country;
  LocateSelectedCandidate(record, false);
  InfoTextDlg info;
  info.m_pRecord = &record;
  info.m_caption = GetStdMsgParms(u"IDS_COMMONMSG22");
  RunChildScreen(info, false);
  if (m_hWnd) Layout();
}

// Only a located address goes into the book: without a point the command is
// refused rather than storing the map's centre under the contact's name.
void ContactsDlg::OnToAddressBook() {
  if (!m_pContext || !LocateSelectedCandidate(m_pContext->m_pendingDestination, true)) {
    FlashRefusal(m_nameStrip, GetStdMsgParms(u"IDS_STREETCITY_MSG2"));
    return;
  }
  DestinationRecord& pending = m_pContext->m_pendingDestination;
  pending.ClearTexts();
  pending.Name = m_contactName;
  pending.City = m_pChosenAddress->City;
  pending.Street = m_pChosenAddress->Street;
  pending.Zip = m_pChosenAddress->PostalCode;
  pending.Country = m_pChosenAddress->Country;
  pending.State = m_pChosenAddress->State;
  if (!AddPendingToAddressBook(*m_pContext, m_hWnd)) return;
  AddressBookDlg book;
  book.m_pContext = m_pContext;
  RunChildScreen(book, true);
  m_navigate = book.m_navigate;
  CloseScreen();  // after the book in every case
}

void ContactsDlg::OnSearch() {
  if (m_mode != 1) return;
  CString text;
  m_search.GetWindowText(text);
  {
    CWaitCursor wait;
    m_contactList.ApplyFilter(text);
    int32_t value = -1;
    m_contactList.GetSelectedValue(value);
    m_currentContact = value;
  }
  Layout();
}

bool ContactsDlg::OnScreenCommand(UINT command) {
  if (m_contactCount == 0 && command != kCmdHome) return true;
  switch (command) {
    case kCmdContactsList:
      if (m_mode != 1) {
        BackToContactList();
      } else if (m_contactList.m_bFiltered) {
        m_contactList.ClearFilter(&m_currentContact, true);
        Layout();
      }
      return true;
    case kCmdContactsAddresses:
      OnAddresses();
      return true;
    case kCmdShow:
      LocateChosenAddress();
      EnterMode(4);
      return true;
    case kCmdNavigate:
      OnNavigate();
      return true;
    case kCmdItem:
      OnItem();
      return true;
    case kCmdToAddressBook:
      OnToAddressBook();
      return true;
    case kCmdSearch:
      OnSearch();
      return true;
    default:
      return false;  // HOME, ZOOMIN and ZOOMOUT: the frame's
  }
}
