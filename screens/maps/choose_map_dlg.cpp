// The choose-map screen: the list of installed maps, the two title boxes, and
// SWITCH, CANCEL and DELETE.
#include "screens/maps/choose_map_dlg.h"

#include <vector>

#include "foundation/ini_settings.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "platform/ui/messagebox.h"
#include "screens/maps/map_folder_removal.h"

namespace {

// COLORREF values are 0x00BBGGRR, so the current map's box is black on white and the selected
// map's box is dark red on pale green.
constexpr COLORREF kCurrentBoxFill = 0xFFFFFF;
constexpr COLORREF kCurrentBoxText = 0x000000;
constexpr COLORREF kSelectedBoxFill = 0xC8FFC8;
constexpr COLORREF kSelectedBoxText = 0x000080;

// "Caption   title", or the folder name when the map has no title.
CString MapLine(const WCHAR* captionKey, const CString& name, const CString& title) {
  // The caption comes from the message table and is followed by three spaces, so every line in the
  // list and the boxes reads the same way.
  return CString(GetStdMsgParms(captionKey)) + u"   " + (title.IsEmpty() ? name : title);
}

}  // namespace

// m_noticeShown starts at 1, so the notice and the automatic choice stay off unless the opener
// clears it before the modal run.
ChooseMapDlg::ChooseMapDlg(CWnd* parent)
    : ScreenFrame(parent),
      m_noticeShown(1),
      m_result(0),
      m_listRect{0, 0, 0, 0},
      m_currentRect{0, 0, 0, 0},
      m_selectedRect{0, 0, 0, 0} {}

void ChooseMapDlg::CreateControls() {
  MakeTextButton(m_btnCancel, u"CANCEL", kCmdCancel);
  MakeTextButton(m_btnDelete, u"DELETE", kCmdDelete);
  MakeTextButton(m_btnSwitch, u"SWITCH", kCmdSwitch);
  m_currentBox.Create(kColorEditStyle, RECT{0, 0, 128, 128}, this, kCurrentMapBoxId);
  m_currentBox.SetBkColor(kCurrentBoxFill);
  m_currentBox.SetTextColor(kCurrentBoxText);
  m_selectedBox.Create(kColorEditStyle, RECT{0, 0, 128, 128}, this, kSelectedMapBoxId);
  m_selectedBox.SetBkColor(kSelectedBoxFill);
  m_selectedBox.SetTextColor(kSelectedBoxText);
  m_mapList.Create(this, RECT{0, 0, 128, 128}, kCtlChooseMapList, kMsgChooseMapList, kNameListStrings);
  // The list is filled first because the check below needs m_currentName and the selection that
  // FillList makes.
  FillList();

  // This is the automatic choice. The list's first row is the first map other than the current
  // one, and it is taken as if SWITCH had been pressed. Setting m_noticeShown also keeps
  // ShowNoticeOnce from showing the notice at the first paint.
  if (!m_noticeShown && m_currentName == kFirstRunMapName) {
    m_noticeShown = 1;
    m_decided = true;
    m_mapList.GetSelectedText(m_chosenName);
    m_result = IniSettings::SetCurrentMapName(m_chosenName) ? 1 : 0;
    CloseScreen();
  }
}

void ChooseMapDlg::FillList() {
  m_lines.clear();
  std::vector<CString> names, titles;
  int count = 0;
  // Entry 0 is treated as the current map and is not added to the list. At most kMaxListedMaps
  // entries are read.
  IniSettings::GetInstalledMaps(names, titles, count, kMaxListedMaps);
  m_mapList.RemoveAll();
  m_currentName.Empty();
  m_currentLine.Empty();
  // A removed map's name and line must not outlive it.
  m_selectedName.Empty();
  m_selectedBox.SetWindowText(CString());
  if (count > 0) {
    m_currentName = names[0];
    m_currentLine = MapLine(u"IDS_CHOOSEMAPDLG_CAP1", names[0], titles[0]);
    // Slot 0 stays empty. Each row carries its index as its value, so LineOf can map it back. For
    // example, with count 3 the rows hold values 1 and 2, and their lines are m_lines[1] and
    // m_lines[2].
    m_lines.resize(count);
    for (int i = 1; i < count; ++i) {
      m_lines[i] = MapLine(u"IDS_COMMONMSG20", names[i], titles[i]);
      m_mapList.AddString(i, names[i], true);
    }
  }
  m_currentBox.SetWindowText(m_currentLine);
  // The first row becomes current and the selected box follows the list's
  // notice; an empty list still repaints and notifies.
  if (m_mapList.m_nCount > 0) {
    m_mapList.SelectIndex(0);
  } else {
    m_mapList.UpdateView();
  }
}

// The line of installed map `value`, null for none.
const CString* ChooseMapDlg::LineOf(int32_t value) const {
  // It refuses value 0, the -1 that OnListNotice starts with, any index past the table, and blank
  // slots. A null result leaves the selected box empty.
  if (value <= 0 || value >= static_cast<int32_t>(m_lines.size()) || m_lines[value].IsEmpty()) return nullptr;
  return &m_lines[value];
}

void ChooseMapDlg::LayoutControls() {
  const RECT& c = m_clientRect;
  // The client height, less one size unit for the button row, is split into three bands: the list,
  // the current box and the selected box. With a bottom of 320 and a unit of 40, band is 93 and
  // the list gets rows 0..91.
  const int band = (c.bottom - GetSizeUnit()) / 3;
  m_btnCancel.MoveTo(c.right - m_btnCancel.m_nWidth, c.bottom - m_btnCancel.m_nHeight);
  m_btnDelete.MoveTo((c.left + c.right - m_btnDelete.m_nWidth) / 2, c.bottom - m_btnDelete.m_nHeight);
  m_btnSwitch.MoveTo(c.left, c.bottom - m_btnSwitch.m_nHeight);
  m_listRect = RECT{c.left, c.top, c.right, band - 2};
  m_mapList.Reposition(m_listRect);
  RECT listClient{0, 0, 0, 0};
  m_mapList.GetClientRect(&listClient);
  // The boxes are placed after the list's actual client height, not after m_listRect. With h = 91,
  // the current box spans 95..186 and the selected box spans 188..279.
  const int h = listClient.bottom - listClient.top;
  m_currentRect = RECT{c.left, h + 4, c.right, h + 4 + band - 2};
  m_selectedRect = RECT{c.left, m_currentRect.bottom + 2, c.right, m_currentRect.bottom + 2 + band - 2};
  SetApplicationFont(m_currentBox.m_hWnd);
  SetApplicationFont(m_selectedBox.m_hWnd);
  m_currentBox.MoveWindow(&m_currentRect);
  m_selectedBox.MoveWindow(&m_selectedRect);
}

void ChooseMapDlg::OnPaint() {
  ScreenFrame::OnPaint();
  // The notice waits until the screen is fully created and has painted.
  if (m_state != 2) return;
  ShowNoticeOnce();
}

void ChooseMapDlg::ShowNoticeOnce() {
  if (m_noticeShown) return;
  // The flag is set before the message box runs. The box's modal loop can repaint this screen, and
  // that repaint would otherwise show the notice a second time.
  m_noticeShown = 1;
  CString text = GetStdMsgParms(u"IDS_CHOOSEMAP_MSG1");
  text.Replace(u"[name]", m_currentName);
  MessageBoxW(m_hWnd, text, GetStdMsgParms(u"IDS_COMMONMSG13"), MB_ICONINFORMATION);
  InvalidateRect(nullptr, FALSE);
}

void ChooseMapDlg::OnListNotice() {
  // If the list reports no value, -1 remains, and LineOf turns it into an empty box.
  // m_selectedName is what SWITCH later takes.
  int32_t value = -1;
  m_mapList.GetSelectedValue(value);
  m_mapList.GetSelectedText(m_selectedName);
  const CString* line = LineOf(value);
  m_selectedBox.SetWindowText(line ? *line : CString());
  m_selectedBox.InvalidateRect(nullptr, TRUE);
}

LRESULT ChooseMapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Enter closes the screen without setting m_decided, m_result or m_chosenName. Every other
    // key, up or down, goes to the list to move the selection, and the key is consumed here.
    case WM_KEYUP:
      if (wParam == VK_RETURN) {
        CloseScreen();
        return 0;
      }
      [[fallthrough]];
    case WM_KEYDOWN:
      if (m_mapList.m_hWnd) m_mapList.SendMessage(message, wParam, lParam);
      return 0;
    default:
      // The list's notice is a message, not a constant case label. It is handled here and then
      // also passed to the base class.
      if (message == kMsgChooseMapList) OnListNotice();
      break;
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

bool ChooseMapDlg::OnScreenCommand(UINT command) {
  // Once SWITCH or CANCEL closed the screen, the settings already hold its
  // answer: a tap that comes before the close must not change it.
  if (m_decided) return true;
  switch (command) {
    case kCmdSwitch:
      m_decided = true;
      m_chosenName = m_selectedName;
      // m_result records whether the settings accepted the name, not just that SWITCH was pressed.
      m_result = IniSettings::SetCurrentMapName(m_chosenName) ? 1 : 0;
      CloseScreen();
      return true;
    case kCmdCancel:
      m_decided = true;
      m_chosenName.Empty();
      m_result = 0;
      CloseScreen();
      return true;
    case kCmdDelete:
      DeleteSelectedMap();
      // DELETE keeps the screen open. FillList has already rebuilt the list, and this repaints the
      // rest.
      InvalidateRect(nullptr, FALSE);
      return true;
    default:
      return false;
  }
}

void ChooseMapDlg::DeleteSelectedMap() {
  CString name;
  m_mapList.GetSelectedText(name);
  const CString folder = FindMapFolder(name);
  // Every refusal happens before the question, so the user is never asked about a folder that will
  // not be removed.
  if (!MayRemoveMapFolder(name, folder, m_currentName) || IsProtectedMap(name, folder)) return;
  if (MessageBoxW(m_hWnd, GetStdMsgParms(u"IDS_CHOOSEMAPDLG_CAP2"), GetStdMsgParms(u"IDS_COMMONMSG13"),
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  RemoveMapFolder(folder);
  // Refilling drops the removed map's row and line and selects the first remaining row.
  FillList();
}

// The folder of the map the opener has open, under any name it is reached by.
bool ChooseMapDlg::IsProtectedMap(const CString& name, const CString& folder) const {
  if (m_openMapName.IsEmpty()) return false;
  // The name and the folder are both compared case-insensitively, so another name that resolves to
  // the same folder is also protected.
  return name.CompareNoCase(m_openMapName) == 0 || folder.CompareNoCase(FindMapFolder(m_openMapName)) == 0;
}

// The map lines are released with the window. FillList builds them again on the next creation.
void ChooseMapDlg::OnScreenDestroy() { m_lines.clear(); }
