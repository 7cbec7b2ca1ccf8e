// PreviousHistoryDlg: the last 16 destinations of the current map, newest
// first ("\PREVIOUS.DAT" in the map folder). It lists them numbered in the
// file's order, shows the selected one on a map, shows its details (ITEM),
// copies it into the address book (TOADDR) and takes it as the destination
// (NAVIGATE). An empty history offers nothing to take.
//
// The history is read when the controls are made and written back once when
// the window goes, whatever closed it; the entry taken by NAVIGATE trades
// places with the newest. Opener: construct, set m_pContext, run modally, read
// m_navigate and the copy's pending destination, delete.
#pragma once

#include <cstdint>

#include "controls/name_list_box.h"
#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

class DestinationRecord;

class PreviousHistoryDlg : public ScreenFrame {
 public:
  explicit PreviousHistoryDlg(CWnd* parent = nullptr);
  ~PreviousHistoryDlg() override;

  DestinationRecord** m_entries;  // 16 slots, slot 0 the newest, empty slots null; owned
  int32_t m_selected;             // slot of the selected row, -1 none
  CString m_selectedText;
  int32_t m_navigateSlot;  // slot NAVIGATE took, -1 none
  int32_t m_mode;          // 1 list, 2 map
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
  void OnListChange();
  void FreeEntries();
  // How the row and the title of the entry in `slot` give way when too long.
  AddressLine LineOf(int32_t slot) const;

  ScreenSymbol m_flag;
  ScreenSymbol m_hand;
};
