// SettingsDlg: the navigation modes and the two voice-prompt switches. A list
// page built from the interface file's settings items opens one of seven
// pages; each page changes a working value by a tap. There is no cancel:
// however the screen is left (HOME, the opener's WM_CLOSE, a host's call that
// closes it), the working values go to the live map view, driver and context
// and are stored in the settings.
//
// The opener hands the main window's live context in m_pContext (not a copy)
// and reads nothing back: after the run it brings its display in line.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

// One entry of the list page: a header ('H') or a left or right half entry.
struct SettingsListItem {
  WCHAR kind = 0;
  int y = 0;
  int height = 0;
  CBitmap icon;
  CString caption;
  int page = 0;
};

constexpr int kMaxSettingsItems = 32;
constexpr int kSettingsScrollLine = 40;
constexpr int kListPage = -1;

class SettingsDlg : public ScreenFrame {
 public:
  explicit SettingsDlg(CWnd* parent = nullptr);
  ~SettingsDlg() override;

  // --- Working values (read from the live objects when the screen opens) ---------------
  int32_t m_routeType;   // 0 quickest, 1 shortest
  int32_t m_units;       // 0 kilometres, 1 miles
  int32_t m_headingUp;   // 0 north up, 1 heading up
  int32_t m_dayColours;  // 0 night, 1 day
  int32_t m_carMode;     // 0 pedestrian, 1 car
  int32_t m_autoZoom;    // 0 off, 1 on
  uint8_t m_overSpeedPrompt;
  uint8_t m_recalcPrompt;

  int32_t m_page;  // kListPage or the page of the tapped entry
  int32_t m_scrollPos;
  int32_t m_maxScroll;
  bool m_applied;  // the working values were applied and stored
  std::vector<std::unique_ptr<SettingsListItem>> m_items;
  const SettingsListItem* m_currentItem;  // whose page is shown

  CStdButton m_btnHome;
  CStdButton m_btnBack;

  // The working values into the live objects and the settings, once. The
  // screen does it as it goes; a host's settings that close it call it first,
  // so that theirs come after.
  void ApplyWorkingValues();
  // The page's working value (pages 2 to 7), null for others.
  int32_t* PageValue(int page);
  // Where the list page's entry for `page` lies on the window (empty when none).
  RECT ListEntryRect(int page) const;
  // Where the list page's entries end on the window: at the end of the last
  // row that ends above the bottom row (at the current scroll).
  LONG ListBottom() const;
  // The height of a voice-prompt row: its mark's picture's (the size unit without one).
  int VoicePromptRowHeight() const;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenKeyDown(UINT key) override;
  bool IsMapShown() const override { return false; }
  void TakeFocus() override {}
  void OnScreenDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReadWorkingValues();
  void BuildListCanvas();
  void DrawListItems(CDC* dc);
  void DrawTwoChoicePage(CDC* dc);
  void DrawVoicePromptPage(CDC* dc);
  void OnPageTap(int x, int y);
  void OnListTap(int x, int y);
  void ScrollTo(int position);
  bool ShowScrollBarFor(bool listPage);  // true when the bar was shown or hidden
  int HalfWidth() const { return (m_clientRect.right - m_clientRect.left) / 2; }

  Canvas* m_pListCanvas;
  bool m_scrollBarShown;
  bool m_badPageTold;
  CBitmap m_radioOn;
  CBitmap m_radioOff;
  CBitmap m_choicePictures[2];  // the two-choice page's, left and right
  CString m_overSpeedText;
  CString m_recalcText;
};
