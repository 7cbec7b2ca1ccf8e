// ContactAddressDlg: the small screen on which the user picks one of a
// contact's postal addresses (home, work, other) by tapping beside its panel,
// then SELECT, or cancels with BACK. With a count of -1 it only tells a
// message (the contacts screen's "address not found"). No map, no timer.
//
// The caller sets m_addressCount, m_contactName, the three text pointers (or
// m_message), calls SelectDefault, runs it modally and reads m_choice.
#pragma once

#include <cstdint>

#include "controls/color_edit.h"
#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

constexpr UINT kCmdSelect = 1825;
constexpr UINT kContactHomePanelId = 445;  // work 446, other 447

class ContactAddressDlg : public ScreenFrame {
 public:
  explicit ContactAddressDlg(CWnd* parent = nullptr);

  // The first of home, work and other with a text, while nothing is chosen.
  void SelectDefault();

  // --- Set by the caller / read afterwards ---------------------------------------------------
  int32_t m_addressCount;  // 0..3, or -1: show m_message only
  int32_t m_choice;        // -1 none, 0 home, 1 work, 2 other
  const CString* m_pHomeText;  // not owned; null: no such address
  const CString* m_pWorkText;
  const CString* m_pOtherText;
  CString m_contactName;
  CString m_message;

  CColorEdit m_panels[3];
  int32_t m_panelHeight;
  CStdButton m_btnBack;
  CStdButton m_btnSelect;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  bool IsMapShown() const override { return false; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool HasText(int k) const;
  const CString* Text(int k) const;
  void OnTap(int y);

  CBitmap m_radioOff;
  CBitmap m_radioOn;
  RECT m_panelRects[3];
};
