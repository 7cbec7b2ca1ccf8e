// RyGpsDlg: what the GPS receiver delivers, redrawn once a second: the
// satellites used, position, altitude and speed (metric or imperial), the
// receiver's state as a coloured status line, the fix's date and time, and a
// sky view where each tracked satellite is a bar as long as its signal.
// GPS_SETTINGS opens the GPS port settings screen (not while a track plays).
//
// The opener sets m_pGps (its position tracker's receiver, not owned) and
// m_metric before the modal run and reads nothing back. Without a receiver the
// screen tells so and closes.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/std_button.h"
#include "screens/frame/screen_frame.h"
#include "screens/gps/gps_status_texts.h"

class GPSSensor;

constexpr UINT kCmdGpsSettings = 1924;

class RyGpsDlg : public ScreenFrame {
 public:
  explicit RyGpsDlg(CWnd* parent = nullptr);

  // --- Set by the opener -----------------------------------------------------------
  GPSSensor* m_pGps;  // not owned
  int32_t m_metric;   // 1: metres and km/h; 0: feet and mi/h

  // --- What the last redraw showed ---------------------------------------------------
  GpsStatusTexts m_texts;
  CString m_statusText;  // empty: no status line
  COLORREF m_statusFill;
  RECT m_statusRect;
  RECT m_dateRow;
  std::vector<SkyChannel> m_sky;
  POINT m_skyOrigin;  // where the satellite bitmap's top left lies on the canvas

  CStdButton m_btnHome;
  CStdButton m_btnGpsSettings;

  // The ring point of a channel and the sky view's centre, on the canvas.
  POINT RingPoint(int channel) const;
  POINT SkyCentre() const;

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenTimer() override;
  bool IsMapShown() const override { return false; }
  void TakeFocus() override {}

 private:
  void ComposeStatusLine(const GPSFixRecord& record);
  void DrawSky(CDC* dc, int textHeight, int charWidth);

  POINT m_centre;
  POINT m_ring[12];
  int m_bitmapWidth;
  int m_bitmapHeight;
  CDC* m_pSkyBitmap;  // the interface's, not owned
};
