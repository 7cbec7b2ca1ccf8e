// AddressEntryDlg: renames and comments one address-book entry. Name and
// Comment are edited (in capitals); House, Street, City and Zip are shown.
// SAVE writes both texts into the entry handed in; CANCEL and any other close
// leave it as it was. The opener sets m_pEntry (a copy of the book's entry,
// which it stores on SAVE) and reads m_result.
#pragma once

#include <cstdint>

#include "controls/notify_edit.h"
#include "controls/std_button.h"
#include "platform/ui/controls.h"
#include "screens/frame/screen_frame.h"

class DestinationRecord;

class AddressEntryDlg : public ScreenFrame {
 public:
  explicit AddressEntryDlg(CWnd* parent = nullptr);

  DestinationRecord* m_pEntry;  // the opener's copy of the entry; not owned
  UINT m_result;                // 1816 SAVE or 1811 CANCEL

  CStdButton m_btnSave, m_btnCancel;
  CFont m_labelFonts[6];  // a label's font shrunk to its text, when it had to be
  CStatic m_labels[6];
  CNotifyEdit m_nameEdit, m_commentEdit;
  int32_t m_labelWidth;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void TakeFocus() override;
  int KeptInputPanelState() const override { return 1; }
};
