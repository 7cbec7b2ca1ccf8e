// KrSimDlg: records the live GPS fixes into a track file of the current map
// folder and plays a recorded track back in place of the receiver, at one of
// four speeds and from a chosen percentage of the track. Recording and
// playback run in the receiver and outlive the screen: PLAY or RECORD starts
// one and closes the screen; the next visit takes it over and can stop it.
//
// The opener sets m_pContext (its live context, whose driver holds the
// receiver), m_mapFolder and m_navigationPeriod (its navigation timer's period)
// and reads m_navigationPeriod back: the period that replays at the chosen speed.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/name_list_box.h"
#include "controls/std_button.h"
#include "platform/ui/controls.h"
#include "screens/frame/screen_frame.h"
#include "screens/gps/track_files.h"

class GPSSensor;

constexpr UINT kCtlTrackSpeed = 201;
constexpr UINT kCtlTrackSlider = 202;  // the list is 202 too: it reports by message 1226
constexpr UINT kCmdTrackPlay = 1817;
constexpr UINT kCmdTrackRecord = 1818;
// The navigation period of each speed (1.0, 1.5, 2.0, 3.0).
constexpr int kTrackSpeedPeriods[] = {400, 266, 200, 133};

class KrSimDlg : public ScreenFrame {
 public:
  explicit KrSimDlg(CWnd* parent = nullptr);

  // --- Set by the opener -----------------------------------------------------------
  CString m_mapFolder;
  int32_t m_navigationPeriod;  // also the output

  int32_t m_mode;  // 0 idle, 1 playback, 2 recording
  uint8_t m_listReady;
  CString m_trackName;
  std::vector<TrackFile> m_tracks;  // in list order
  CNameListBox m_list;
  CStatic m_speedLabel;
  CComboBox m_speedBox;
  CStatic m_positionLabel;
  CSliderCtrl m_slider;
  CStdButton m_btnPlay;
  CStdButton m_btnRecord;
  CStdButton m_btnDelete;
  CStdButton m_btnHome;
  RECT m_statusBox;
  CString m_statusText;  // the status box's text at the last paint

  GPSSensor* Sensor() const;
  void UpdateTimerPeriod();
  // Where the picture of a track mode (1 PLAY's, 2 RECORD's) stands: right of its button.
  RECT PictureRect(int mode);

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenTimer() override;
  bool IsMapShown() const override { return false; }
  void TakeFocus() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FillList();
  CString SelectedName() const;
  void Flash(const WCHAR* key);
  void Release(CStdButton& button);
  void Seek();
  void UpdatePositionLabel();
  void Delete();
  void StartPlayback();
  void StartRecording();
  void StopTrack();
  void EnableInputs(bool list, bool speed, bool slider);

  CBitmap m_playPicture;
  CBitmap m_recordPicture;
  int m_flashCount = 0;
};
