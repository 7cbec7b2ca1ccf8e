// ChooseMapDlg: the installed map folders. The list holds every map but the
// current one; two boxes show the current map's title and the selected one's.
// SWITCH makes the selected folder the current map in the settings and closes,
// CANCEL closes without a choice, DELETE removes a map folder's files from the
// storage (never the current map's).
//
// The opener reads m_result (1: a folder was made current) and m_chosenName
// after the modal run. After a failed start-up the opener clears
// m_noticeShown first: the screen then tells the user once that the map could
// not be opened, or, for the first-run map, picks the first other map itself.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/color_edit.h"
#include "controls/name_list_box.h"
#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"

constexpr UINT kCmdSwitch = 1810;
constexpr UINT kCurrentMapBoxId = 444;
constexpr UINT kSelectedMapBoxId = 445;
constexpr int kMaxListedMaps = 128;
// The first-run map: after a failed start-up on it another map is taken unasked.
constexpr WCHAR kFirstRunMapName[] = u"Your First TKW";

class ChooseMapDlg : public ScreenFrame {
 public:
  explicit ChooseMapDlg(CWnd* parent = nullptr);

  uint8_t m_noticeShown;  // cleared by the opener after a failed start-up
  uint8_t m_result;       // 1: m_chosenName is the current map now
  CString m_chosenName;
  // The map the opener has open (empty: none): never deleted, whatever the
  // settings name as current.
  CString m_openMapName;

  CStdButton m_btnSwitch;
  CStdButton m_btnDelete;
  CStdButton m_btnCancel;
  CNameListBox m_mapList;
  CColorEdit m_currentBox;
  CColorEdit m_selectedBox;
  std::vector<CString> m_lines;  // slot i: the line of installed map i (i >= 1)
  CString m_currentLine;
  CString m_currentName;
  CString m_selectedName;
  RECT m_listRect;
  RECT m_currentRect;
  RECT m_selectedRect;
  bool m_decided = false;  // SWITCH, CANCEL or the automatic choice closed the screen: final

  // Lists the installed maps afresh, selects the first row (forgetting the
  // selection when there is none) and repaints the list and the boxes.
  void FillList();

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  const CString* LineOf(int32_t value) const;
  void OnListNotice();
  void ShowNoticeOnce();
  void DeleteSelectedMap();
  bool IsProtectedMap(const CString& name, const CString& folder) const;
  void OnPaint() override;
};
