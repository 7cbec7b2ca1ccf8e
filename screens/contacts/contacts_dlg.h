// ContactsDlg: the user's contacts as destinations. It lists the contacts by
// name (typing jumps, SEARCH filters), reads the postal addresses of the
// current one, lets the user choose among them (ContactAddressDlg), looks the
// chosen address up in the map's address index (up to five candidates), and
// shows the chosen candidate on the map, navigates to it, shows its details or
// adds it to the address book.
//
// Modes: 1 the contact list, 2 the candidate list, 4 the map. The contacts come
// from the contacts store (platform/contacts), held from the first WM_SIZE to
// the end of the modal run. Opener: construct, set m_pContext (a copy whose
// pending start and destination lie at the map centre), run modally, read
// m_navigate and the copy's pending destination, delete.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/name_list_box.h"
#include "controls/notify_edit.h"
#include "controls/std_button.h"
#include "platform/contacts/contacts.h"
#include "screens/contacts/contact_texts.h"
#include "screens/frame/screen_frame.h"

struct AddressCandidate;
class DestinationRecord;

constexpr UINT kCmdContactsList = 1828;
constexpr UINT kCmdContactsAddresses = 1829;
// At most this many candidates of an address are listed.
constexpr int kMaxContactCandidates = 5;

// One contact of the list: its display name and its id in the store.
struct ContactEntry {
  CString name;
  int oid = 0;
};

class ContactsDlg : public ScreenFrame {
 public:
  explicit ContactsDlg(CWnd* parent = nullptr);
  ~ContactsDlg() override;

  int32_t m_mode;  // 1 contact list, 2 address candidates, 4 map
  std::vector<ContactEntry> m_contacts;  // sorted by name; the list's item value is the index
  int32_t m_contactCount;
  int32_t m_currentContact;  // index in m_contacts, -1 none
  CString m_contactName;
  ContactAddress m_addresses[3];  // home, work, other
  CString m_addressTexts[3];
  int32_t m_addressCount;
  ContactAddress* m_pChosenAddress;  // one of m_addresses
  AddressCandidate* m_candidates;    // C heap, from the address index
  int32_t m_candidateCount;
  uint8_t m_savedInputPanel;

  CStdButton m_btnContacts, m_btnAddresses, m_btnShow, m_btnNavigate, m_btnHome;
  CStdButton m_btnItem, m_btnZoomIn, m_btnZoomOut, m_btnToAddr, m_btnSearch;
  CNameListBox m_contactList;    // control 202, message 1233
  CNameListBox m_candidateList;  // control 201, message 1225
  CNotifyEdit m_search;          // control 204, message 1228

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenTimer() override;
  bool IsMapShown() const override { return m_mode == 4; }
  void TakeFocus() override;
  void OnScreenDestroy() override;
  int KeptInputPanelState() const override { return m_contactCount > 0 ? m_savedInputPanel : -1; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // --- The store (contacts_store_use.cpp) ---------------------------------------------------
  bool ConnectContacts();
  void LoadContacts();
  void SortAndFillContacts();
  void LoadContactAddresses();
  void Disconnect();

  // --- The address (contacts_commands.cpp) ---------------------------------------------------
  void SearchAddresses();
  bool ChooseAddress();
  bool LocateSelectedCandidate(DestinationRecord& record, bool centre);
  void LocateChosenAddress();
  void OnAddresses();
  void OnNavigate();
  void OnItem();
  void OnToAddressBook();
  void OnSearch();
  void EnterMode(int32_t mode);
  void BackToContactList();
  void ShowInputPanelOrLayout(bool shown);
  void ShowMessage(const CString& message);
  CString SelectedContactName() const;

  // --- The screen (contacts_dlg.cpp) --------------------------------------------------------
  void OnContactChange();
  void OnSearchChange();
  void ClearSearchQuietly();
  void SetPressed(CStdButton& button, bool pressed);
  void SetEnabled(CStdButton& button, bool enabled);

  std::unique_ptr<quen::contacts::ContactsStore> m_store;
  ScreenSymbol m_zip;
  RECT m_nameStrip;
  bool m_loading = false;
  bool m_filling = false;
  bool m_searching = false;
  bool m_inSearchHandling = false;
};
