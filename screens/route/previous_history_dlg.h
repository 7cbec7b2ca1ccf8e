// PreviousHistoryDlg: the last 16 destinations of the current map, newest
// first ("\PREVIOUS.DAT" in the map folder). It lists them numbered in the
// file's order, shows the selected one on a map, shows its details (ITEM),
// copies it into the address book (TOADDR) and takes it as the destination
// (NAVIGATE). An empty history offers nothing to take.
//
// It shows the history's one copy (foundation/destination_lists.h) and shows
// it anew whenever the copy changes. The entry NAVIGATE takes trades places
// with the newest, written at once. Opener: construct, set m_pContext, run
// modally, read m_navigate and the copy's pending destination, delete.
#pragma once

#include <cstdint>

#include "controls/name_list_box.h"
#include "controls/std_button.h"
#include "foundation/destination_lists.h"
#include "screens/frame/screen_frame.h"

class PreviousHistoryDlg : public ScreenFrame {
 public:
  explicit PreviousHistoryDlg(CWnd* parent = nullptr);
  ~PreviousHistoryDlg() override;

  DestinationList::Entries m_entries;  // the history as last read, the newest first; a row's value is its index
  int32_t m_selected;                  // index of the selected row's entry, -1 none
  CString m_selectedText;
  int32_t m_mode;  // 1 list, 2 map
  uint8_t m_inputPanelState;

  CStdButton m_btnHome, m_btnList, m_btnShow, m_btnNavigate, m_btnItem, m_btnToAddress, m_btnZoomIn, m_btnZoomOut;
  CNameListBox m_list;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  bool IsMapShown() const override { return m_mode == 2; }
  void TakeFocus() override;
  void OnScreenDestroy() override;
  int KeptInputPanelState() const override { return m_inputPanelState; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // False (and the refusal told) while no entry is selected.
  bool HasSelection();
  bool ConfirmSelection();
  void ShowPendingDetails(const WCHAR* captionKey);
  void CopyToAddressBook();
  void MakeSelectedNewest();
  void OnListChange();
  // The history read again and its rows made, the selected entry kept where it can be.
  void ShowHistory();
  // How the row and the title of the entry at `index` give way when too long.
  AddressLine LineOf(int32_t index) const;

  ScreenSymbol m_flag;
  ScreenSymbol m_hand;
  int m_listening = 0;  // the history's listener while the controls exist
};
