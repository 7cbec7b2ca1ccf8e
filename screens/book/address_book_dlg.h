// AddressBookDlg: the user's address book ("\ADDRESS.DAT", up to 4096
// entries). It lists the entries in file order (numbered) or by name, shows the
// selected one on a map, renames and comments it (AddressEntryDlg), deletes it,
// shows its details and takes it as the destination (NAVIGATE) or, opened to
// choose a POI search centre, as the centre (POI_LIST).
//
// It shows the book's one copy (foundation/destination_lists.h) and shows it
// anew whenever the copy changes. A delete, a saved edit and the entry NAVIGATE
// takes are written at once; a write that fails is reported and the book stays
// as it was. Opener: construct, set m_pContext, optionally m_sortByName (main
// window) or m_asSearchCentre (POI screen), run modally, read m_navigate or
// m_asSearchCentre and the copy's pending destination, delete.
#pragma once

#include <cstdint>

#include "controls/name_list_box.h"
#include "foundation/destination_lists.h"
#include "controls/notify_edit.h"
#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

class CEKrMap;
class NavigationContext;

constexpr UINT kCmdSort = 1718;
constexpr UINT kCmdList = 1813;
constexpr UINT kCmdEdit = 1814;

// An entry's row text: its Name, else its address parts joined by ", ", else
// its coordinates after the text of `positionKey`. `line` (when given) says
// where its street and town stand (the city, or the zip where it has no city)
// and what of them tells it from the other streets and towns of `map` (the
// map shown), for a text too long for its row or title; no street for a text
// without one.
CString DestinationEntryText(const DestinationRecord& entry, const WCHAR* positionKey, AddressLine* line = nullptr,
                             CEKrMap* map = nullptr);
CString AddressBookEntryText(const DestinationRecord& entry);
// The address line (above) of the entry at `index` of a list (no street for
// an index out of the list).
AddressLine DestinationEntryLine(const DestinationList::Entries& entries, int32_t index, const WCHAR* positionKey,
                                 CEKrMap* map);

// A stored entry becomes the context's pending destination, placed anew on the
// road network from its point on the road (the view centred on it); when it
// cannot be placed, its Status says so.
void TakeEntryAsDestination(NavigationContext& context, const DestinationRecord& entry);

// TOADDR of the other screens: the context's pending destination becomes the
// book's newest entry. A write that fails is reported (owner `window`); false then.
bool AddPendingToAddressBook(NavigationContext& context, HWND window);

class AddressBookDlg : public ScreenFrame {
 public:
  explicit AddressBookDlg(CWnd* parent = nullptr);
  ~AddressBookDlg() override;

  // --- Set by the opener / read afterwards ---------------------------------------------
  uint8_t m_sortByName;      // 1: name order (the main window); 0 file order
  uint8_t m_asSearchCentre;  // in: search-centre mode; out: 1 an entry was taken, 0 cancelled

  // --- The book shown and the screen's state --------------------------------------------------
  DestinationList::Entries m_entries;  // the book as last read, file order; a row's value is its index
  int32_t m_selected;                  // index of the selected row's entry, -1 none
  CString m_selectedText;
  int32_t m_mode;  // 1 list, 2 map
  uint8_t m_inputPanelState;

  CStdButton m_btnList, m_btnEdit, m_btnDelete, m_btnShow, m_btnNavigate, m_btnHome, m_btnPoiList, m_btnCancel;
  CStdButton m_btnItem, m_btnSort, m_btnZoomIn, m_btnZoomOut;
  CNameListBox m_list;
  CNotifyEdit m_search;

  // The rows of the entries as last read.
  void FillList();

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  bool IsMapShown() const override { return m_mode == 2 && m_list.m_nCount > 0; }
  void TakeFocus() override;
  void OnScreenDestroy() override;
  int KeptInputPanelState() const override { return m_inputPanelState; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool ListEmpty() const { return m_list.m_nCount <= 0; }
  // How the row and the title of the entry at `index` give way when too long.
  AddressLine LineOf(int32_t index) const;
  void ShowEmptyBox();
  void TakeSelectedEntry();
  bool ConfirmSelection();
  void ShowPendingDetails();
  void OnListChange();
  void OnSearchChange();
  void ClearSearchQuietly();
  void RepaintTitle();
  DestinationList::Entry SelectedEntry() const;
  // The book read again, and shown with the selected entry kept where it can be.
  void ShowBookAgain();
  // A change of the book, reported when it cannot be written.
  bool ChangeBook(const std::function<void(DestinationList::Entries&)>& change);
  void DeleteSelectedEntry();
  void EditSelectedEntry();
  // The taken entry becomes the newest (in a full book it trades places with the newest).
  void MakeSelectedNewest();

  ScreenSymbol m_flag;
  ScreenSymbol m_hand;
  bool m_fillingList = false;
  bool m_inSearchHandling = false;
  int m_listening = 0;  // the book's listener while the controls exist
};
