// The GPS track screen: the track list, speed and position, PLAY, RECORD and
// DELETE in each mode, and the flashing picture of the running track.
#include "screens/gps/track_dlg.h"

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "navigation/context/navigation_context.h"
#include "navigation/gps_fix_record.h"
#include "navigation/gps_sensor.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr COLORREF kStatusFill = 0x80FF80;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_CENTER;
constexpr DWORD kSpeedStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kSliderStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TBS_NOTICKS | TBS_TOP;
constexpr uint8_t kTrackListMode = 2;
const WCHAR* const kDamagedMark = u" (damaged)";

uint64_t TrackSize(HANDLE file) {
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

KrSimDlg::KrSimDlg(CWnd* parent)
    : ScreenFrame(parent, kTrackTimer), m_navigationPeriod(400), m_mode(0), m_listReady(0), m_statusBox{0, 0, 0, 0} {}

GPSSensor* KrSimDlg::Sensor() const {
  // The receiver is reached through the context's auto driver. The result is null when the
  // context, the driver or its sensor is missing, which is why OnScreenCommand checks it before
  // acting.
  CEKrAutoDriver* driver = m_pContext ? m_pContext->m_pAutoDriver : nullptr;
  return driver ? driver->m_pGPSSensor : nullptr;
}

void KrSimDlg::UpdateTimerPeriod() {
  const int speed = m_speedBox.m_hWnd ? m_speedBox.GetCurSel() : 0;
  // Only during playback (mode 1) does the speed box choose the period. A selection outside 0..3
  // (such as -1 with nothing selected), a box not yet created, or any other mode gives the first
  // period.
  m_navigationPeriod = m_mode == 1 && speed >= 0 && speed < 4 ? kTrackSpeedPeriods[speed] : kTrackSpeedPeriods[0];
}

void KrSimDlg::CreateControls() {
  m_listReady = 0;
  m_list.Create(this, RECT{0, 0, 128, 128}, kCtlFirstList, kMsgFirstList, kTrackListMode);
  m_speedLabel.Create(GetStdMsgParms(u"IDS_SIMDLG_CAP1"), kLabelStyle, RECT{0, 0, 10, 10}, this);
  SetApplicationFont(m_speedLabel.m_hWnd);
  m_speedBox.Create(kSpeedStyle, RECT{0, 0, 10, 10}, this, kCtlTrackSpeed);
  SetApplicationFont(m_speedBox.m_hWnd);
  for (const WCHAR* speed : {u"1.0", u"1.5", u"2.0", u"3.0"}) m_speedBox.AddString(speed);
  int speed = 0;
  for (int i = 0; i < 4; ++i)
    if (kTrackSpeedPeriods[i] == m_navigationPeriod) speed = i;
  m_speedBox.SetCurSel(speed);
  m_positionLabel.Create(GetStdMsgParms(u"IDS_SIMDLG_CAP2"), kLabelStyle, RECT{0, 0, 10, 10}, this);
  SetApplicationFont(m_positionLabel.m_hWnd);
  m_slider.Create(kSliderStyle, RECT{0, 0, 10, 10}, this, kCtlTrackSlider);
  m_slider.SetRange(0, 100);
  m_slider.SetPageSize(10);
  m_slider.SetPos(0);
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeTextButton(m_btnDelete, u"DELETE", kCmdDelete);
  MakeTextButton(m_btnPlay, u"PLAY", kCmdTrackPlay, kBtnStyleToggle);
  MakeTextButton(m_btnRecord, u"RECORD", kCmdTrackRecord, kBtnStyleToggle);
  GPSSensor* sensor = Sensor();
  // Without a map folder, a receiver and a map view, the screen reports the missing parameters and
  // closes before any mode or list is set up.
  if (m_mapFolder.IsEmpty() || !sensor || !MapView()) {
    MessageBox(u"Not all init parameters are defined!", u"KrSimDlg Error:", MB_ICONHAND);
    CloseScreen();
    return;
  }
  m_mode = 0;
  // The screen's mode follows the receiver's track mode: 1 is playback and 2 is recording. During
  // playback the slider shows how far into the file the track has read.
  if (sensor->m_trackMode == 1) {
    m_mode = 1;
    const uint64_t at = SetFilePointer(sensor->m_hTrack, 0, nullptr, FILE_CURRENT);
    m_slider.SetPos(TrackPercent(at, TrackSize(sensor->m_hTrack)));
    m_btnPlay.SetToggleState(1);
    m_trackName = sensor->m_trackName;
    // During playback the speed box and slider stay usable but the list does not. Recording locks
    // all three.
    EnableInputs(false, true, true);
  } else if (sensor->m_trackMode == 2) {
    m_mode = 2;
    m_btnRecord.SetToggleState(1);
    m_trackName = sensor->m_trackName;
    EnableInputs(false, false, false);
  }
  FillList();
  // At rest the last track is selected. While a track runs, the running track is selected, and
  // both the other toggle and DELETE are disabled.
  if (m_mode == 0) {
    m_list.SelectIndex(m_list.m_nCount - 1);
  } else {
    m_list.SelectPrefix(m_trackName);
    (m_mode == 1 ? m_btnRecord : m_btnPlay).SetEnabled(false);
    m_btnDelete.SetEnabled(false);
  }
  int extra1 = 0, extra2 = 0;
  LoadStdBitmap(m_playPicture, extra1, extra2, u"PLAY");
  LoadStdBitmap(m_recordPicture, extra1, extra2, u"RECORD");
  UpdatePositionLabel();
}

void KrSimDlg::EnableInputs(bool list, bool speed, bool slider) {
  m_list.EnableWindow(list);
  m_speedBox.EnableWindow(speed);
  m_slider.EnableWindow(slider);
}

// Damaged tracks are listed with their mark and never deleted unasked.
void KrSimDlg::FillList() {
  // m_listReady stays 0 while the list is rebuilt, so SelectedName, the timer and list messages
  // ignore a half-built list. Each item's value is its index into m_tracks.
  m_listReady = 0;
  m_list.RemoveAll();
  m_tracks = ListTrackFiles(m_mapFolder, m_mode == 2 ? m_trackName : CString());
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    CString text = m_tracks[i].name;
    if (m_tracks[i].damaged) text += kDamagedMark;
    m_list.AddString(static_cast<int32_t>(i), text, false);
  }
  // The scroll range is 0 for an empty list and 32000 otherwise.
  if (m_list.m_hWnd) m_list.SetScrollRange(SB_VERT, 0, m_tracks.empty() ? 0 : 32000, TRUE);
  m_listReady = 1;
}

CString KrSimDlg::SelectedName() const {
  int32_t value = -1;
  // Returns an empty name when the list is not ready, nothing is selected, or the value lies
  // outside m_tracks.
  if (!m_listReady || !m_list.GetSelectedValue(value) || value < 0 || value >= static_cast<int32_t>(m_tracks.size()))
    return CString();
  return m_tracks[value].name;
}

void KrSimDlg::LayoutControls() {
  const RECT& r = m_clientRect;
  const int size = GetSizeUnit(), q = (r.right - r.left) / 4;
  const int bottomRows = m_btnHome.m_nHeight + m_btnDelete.m_nHeight;
  // The status box sits just above the two bottom button rows and left of DELETE, one size unit
  // high. The list fills the space between the top two rows and that box.
  m_statusBox = RECT{r.left, r.bottom - bottomRows - 2, r.right - m_btnDelete.m_nWidth - 2, r.bottom - bottomRows - 2 + size};
  m_list.Reposition(RECT{r.left, r.top + 2 * size + 4, r.right, r.bottom - bottomRows - 4});
  m_speedLabel.MoveWindow(r.left, r.top, q, size);
  // The combo's height includes its drop-down list, so five units leave room for the four speeds.
  m_speedBox.MoveWindow(r.left, r.top + size, q, 5 * size);
  m_positionLabel.MoveWindow(r.left + q + 2, 0, r.right - (r.left + q + 2), size);
  m_slider.MoveWindow(r.left + q + 2, size, r.right - (r.left + q + 2), size);
  PlaceBottomRight(m_btnHome);
  m_btnDelete.MoveTo(r.right - m_btnDelete.m_nWidth, r.bottom - bottomRows - 2);
  m_btnPlay.MoveTo(0, r.bottom - m_btnPlay.m_nHeight);
  m_btnRecord.MoveTo((r.left + r.right - m_btnRecord.m_nWidth) / 2, r.bottom - m_btnRecord.m_nHeight);
}

void KrSimDlg::DrawScreen(CDC* dc) {
  ScreenFrame::DrawScreen(dc);
  COLORREF text = 0x000000;
  // At rest the status box names the selected track in black. While a track runs it names that
  // track in 0xFF0000 during playback and 0x0000FF during recording; COLORREF holds its bytes as
  // blue, green, red.
  if (m_mode == 0) {
    m_statusText = SelectedName();
  } else {
    m_statusText = m_trackName;
    text = m_mode == 1 ? 0xFF0000 : 0x0000FF;
  }
  DrawCenteredTextBox(m_statusText, m_statusBox, dc, kStatusFill, text, DT_SINGLELINE, true);
  for (int mode : {1, 2}) {
    const RECT place = PictureRect(mode);
    DrawTransparentBitmap(dc, mode == 1 ? m_playPicture : m_recordPicture, place.left, place.top);
  }
}

RECT KrSimDlg::PictureRect(int mode) {
  const RECT& r = m_clientRect;
  const CStdButton& button = mode == 1 ? m_btnPlay : m_btnRecord;
  const SIZE size = BitmapSize(mode == 1 ? m_playPicture : m_recordPicture);
  // The play picture sits right of PLAY, and the record picture right of the centred RECORD,
  // centred on the button row. For example, bottom 320, button height 40 and picture height 20
  // give y = 290, so the picture spans 290..310 around the row's centre of 300.
  const int x = mode == 1 ? r.left + m_btnPlay.m_nWidth : (r.left + r.right + m_btnRecord.m_nWidth) / 2;
  const int y = r.bottom - (button.m_nHeight + size.cy) / 2;
  return RECT{x, y, x + size.cx, y + size.cy};
}

// The running track's picture blinks between its transparent form (the paint
// after an erase, odd ticks) and its opaque one (copied whole, even ticks).
void KrSimDlg::OnScreenTimer() {
  if (!m_listReady || m_mode == 0) return;
  RECT place = PictureRect(m_mode);
  // On odd ticks the rect is invalidated with erase, so the next paint draws the picture
  // transparently. On even ticks the bitmap is copied whole onto the window, outside the paint.
  if (++m_flashCount % 2 == 1) {
    InvalidateRect(&place, TRUE);
    return;
  }
  // A zero-width rect means the bitmap has no size, so there is nothing to copy.
  if (place.right == place.left) return;  // no picture
  CDC* dc = GetDC();
  if (!dc) return;
  CDC memory;
  if (memory.CreateCompatibleDC(dc)) {
    CBitmap* old = memory.SelectObject(m_mode == 1 ? &m_playPicture : &m_recordPicture);
    dc->BitBlt(place.left, place.top, place.right - place.left, place.bottom - place.top, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  ReleaseDC(dc);
}

void KrSimDlg::Flash(const WCHAR* key) { FlashRefusal(m_statusBox, GetStdMsgParms(key)); }

// Inverts the toggle state. Callers use it where a tap on PLAY or RECORD is refused or fails, so
// the button ends as it was before the tap.
void KrSimDlg::Release(CStdButton& button) { button.SetToggleState(button.m_nToggleState ? 0 : 1); }

void KrSimDlg::UpdatePositionLabel() {
  CString label;
  label.Format(u"%s (%d%%)", GetStdMsgParms(u"IDS_SIMDLG_CAP2"), m_slider.GetPos());
  m_positionLabel.SetWindowText(label);
}

void KrSimDlg::Seek() {
  GPSSensor* sensor = Sensor();
  if (!sensor || sensor->m_trackMode != 1) return;
  // The offset follows from the slider's percent of the file size and is split into low and high
  // 32-bit halves for SetFilePointer. Only a receiver that is playing is moved.
  const uint64_t offset = TrackSeekOffset(TrackSize(sensor->m_hTrack), m_slider.GetPos());
  LONG high = static_cast<LONG>(offset >> 32);
  SetFilePointer(sensor->m_hTrack, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
}

void KrSimDlg::Delete() {
  const CString name = SelectedName();
  if (name.IsEmpty()) return;
  if (MessageBox(GetStdMsgParms(u"IDS_SIMDLG_MSG6"), GetStdMsgParms(u"IDS_COMMONMSG13"), MB_YESNO | MB_ICONQUESTION) !=
      IDYES)
    return;
  // After the confirmed delete the list is rebuilt and its last track selected.
  DeleteFileW(InFolder(m_mapFolder, name));
  FillList();
  m_list.SelectIndex(m_list.m_nCount - 1);
  InvalidateRect(nullptr, FALSE);
}

void KrSimDlg::StartPlayback() {
  m_trackName = SelectedName();
  GPSSensor* sensor = Sensor();
  // The sensor is not checked here; OnScreenCommand only gets this far with one. On failure the
  // PLAY toggle is released and the screen stays open.
  if (m_trackName.IsEmpty() || !sensor->OpenTrackForPlayback(InFolder(m_mapFolder, m_trackName), m_trackName)) {
    Release(m_btnPlay);
    return;
  }
  m_mode = 1;
  // The new playback starts at the slider's position, then the screen closes.
  Seek();
  UpdateTimerPeriod();
  CloseScreen();
}

// The next name that no file of the folder has: a recording replaces nothing.
void KrSimDlg::StartRecording() {
  CString last;
  if (!m_tracks.empty()) last = m_tracks.back().name;
  // The last listed name is passed as the starting point for the new free name.
  m_trackName = FreeTrackName(m_mapFolder, last);
  GPSSensor* sensor = Sensor();
  if (m_trackName.IsEmpty() || !sensor->OpenTrackForRecording(InFolder(m_mapFolder, m_trackName), m_trackName)) {
    MessageBox(GetStdMsgParms(u"IDS_SIMDLG_MSG3"), GetStdMsgParms(u"IDS_COMMONMSG13"), MB_ICONHAND);
    Release(m_btnRecord);
    return;
  }
  m_mode = 2;
  UpdateTimerPeriod();
  CloseScreen();
}

void KrSimDlg::StopTrack() {
  GPSSensor* sensor = Sensor();
  const int running = m_mode;
  m_mode = 0;
  // The receiver's track is closed only if it still runs the mode this screen showed. The stopped
  // track is then reselected, or the last track when its name is not found.
  if (sensor->m_trackMode == running) sensor->CloseTrack();
  FillList();
  if (!m_list.SelectPrefix(m_trackName)) m_list.SelectIndex(m_list.m_nCount - 1);
  EnableInputs(true, true, true);
  for (CStdButton* b : {&m_btnRecord, &m_btnPlay, &m_btnDelete}) b->SetEnabled(true);
  m_btnPlay.SetToggleState(0);
  m_btnRecord.SetToggleState(0);
  InvalidateRect(nullptr, TRUE);
}

bool KrSimDlg::OnScreenCommand(UINT command) {
  if (command == kCmdHome) {
    // HOME fixes the period from the current mode and speed before closing.
    UpdateTimerPeriod();
    CloseScreen();
    return true;
  }
  // Without a receiver every command but BACK is swallowed, and BACK is passed on.
  if (!Sensor()) return command != kCmdBack;
  // The slider is handled before the m_listReady check, so its label follows every move.
  if (command == kCtlTrackSlider) {
    if (m_listReady && m_mode == 1) Seek();
    // While recording, the slider is held at 0 and a move is refused with a message.
    if (m_listReady && m_mode == 2 && m_slider.GetPos() != 0) {
      m_slider.SetPos(0);
      Flash(u"IDS_SIMDLG_MSG5");
    }
    UpdatePositionLabel();
    return true;
  }
  if (!m_listReady) return true;
  switch (command) {
    case kCtlTrackSpeed:
      // While recording, the speed is held at its first entry.
      if (m_mode == 2 && m_speedBox.GetCurSel() != 0) {
        m_speedBox.SetCurSel(0);
        Flash(u"IDS_SIMDLG_MSG5");
      }
      return true;
    case kCmdDelete:
      if (m_mode == 1) Flash(u"IDS_SIMDLG_MSG1");
      else if (m_mode == 2) Flash(u"IDS_SIMDLG_MSG5");
      else if (m_tracks.empty()) Flash(u"IDS_SIMDLG_MSG2");
      else Delete();
      return true;
    case kCmdTrackPlay:
      if (m_mode == 1) {
        StopTrack();
      } else if (m_mode == 2) {
        Flash(u"IDS_SIMDLG_MSG5");
        Release(m_btnPlay);
      } else if (m_tracks.empty()) {
        Flash(u"IDS_SIMDLG_MSG2");
        Release(m_btnPlay);
      } else {
        StartPlayback();
      }
      return true;
    case kCmdTrackRecord:
      if (m_mode == 2) {
        StopTrack();
      } else if (m_mode == 1) {
        Flash(u"IDS_SIMDLG_MSG1");
        Release(m_btnRecord);
      } else {
        StartRecording();
      }
      return true;
    default:
      return false;
  }
}

LRESULT KrSimDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFirstList && m_listReady) {
    // A list message at rest resets the slider and speed to their first positions and redraws the
    // status box with the new selection.
    if (m_mode == 0) {
      if (m_slider.GetPos() != 0) m_slider.SetPos(0);
      if (m_speedBox.GetCurSel() != 0) m_speedBox.SetCurSel(0);
      UpdatePositionLabel();
      InvalidateRect(nullptr, FALSE);
    }
    m_list.UpdateWindow();
  } else if (message == WM_HSCROLL && m_state == 2) {
    // The slider reports its moves as scroll messages; they act as its command.
    OnScreenCommand(kCtlTrackSlider);
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}
