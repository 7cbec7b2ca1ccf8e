// The GPS status screen: controls, the once-a-second redraw of the receiver's
// texts, status line and sky view, and the port settings screen.
#include "screens/gps/gps_status_dlg.h"

#include "foundation/drawing_helpers.h"
#include "foundation/gps_time.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "navigation/gps_sensor.h"
#include "platform/ui/messagebox.h"
#include "screens/gps/set_gps_dlg.h"

namespace {

// Status line fill while a track plays back.
constexpr COLORREF kPlaybackFill = 0x00FF00;
// Status line fill for the error states, also the colour of the sky view's level bars.
constexpr COLORREF kErrorFill = 0x0000FF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
// Colour of the satellite numbers on the sky view.
constexpr COLORREF kPrnText = 0x00FFFF;
// Passed to Restart as true.
constexpr int kRestartClosingFirst = 1;

}  // namespace

// The timer ticks every 1000 ms. m_pGps stays null until the opener sets it; CreateControls
// refuses to run the screen without it.
RyGpsDlg::RyGpsDlg(CWnd* parent)
    : ScreenFrame(parent, kGpsStatusTimer, kGpsStatusTimerPeriod),
      m_pGps(nullptr),
      m_metric(0),
      m_statusFill(0),
      m_statusRect{0, 0, 0, 0},
      m_dateRow{0, 0, 0, 0},
      m_skyOrigin{0, 0},
      m_centre{0, 0},
      m_ring{},
      m_bitmapWidth(0),
      m_bitmapHeight(0),
      m_pSkyBitmap(nullptr) {
  // Releasing Enter closes the GPS status screen.
  m_enterCloses = true;
}

void RyGpsDlg::CreateControls() {
  MakeTextButton(m_btnGpsSettings, u"GPS_SETTINGS", kCmdGpsSettings);
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  // The buttons are made before the check, so HOME exists even when the screen reports the error
  // and posts its own close.
  if (!m_pGps) {
    MessageBox(u"Not all init parameters are defined!", u"RyGpsDlg Error:", MB_ICONERROR);
    CloseScreen();
    return;
  }
  // GPS settings can be used only while no track plays back (track mode 1).
  m_btnGpsSettings.SetEnabled(m_pGps->m_trackMode != 1);
  // Fills the sky view's centre, ring points, bitmap size and bitmap, all relative to the bitmap's
  // top left corner.
  GetSatelliteView(m_centre, m_ring, m_bitmapWidth, m_bitmapHeight, m_pSkyBitmap);
}

void RyGpsDlg::LayoutControls() {
  const RECT& r = m_clientRect;
  // GPS settings goes to the top right corner and HOME to the bottom right.
  m_btnGpsSettings.MoveTo(r.right - m_btnGpsSettings.m_nWidth, 0);
  PlaceBottomRight(m_btnHome);
}

// Valid only after a paint, since DrawScreen sets m_skyOrigin; with origin (20, 120) and centre
// (100, 100) the result is (120, 220).
POINT RyGpsDlg::SkyCentre() const { return POINT{m_skyOrigin.x + m_centre.x, m_skyOrigin.y + m_centre.y}; }

// `channel` indexes m_ring directly, so it must lie within the ring's range.
POINT RyGpsDlg::RingPoint(int channel) const {
  return POINT{m_skyOrigin.x + m_ring[channel].x, m_skyOrigin.y + m_ring[channel].y};
}

// The status line tells what keeps the screen from showing a fix.
void RyGpsDlg::ComposeStatusLine(const GPSFixRecord& record) {
  // Reset on every paint; a receiver state outside 1 to 4 leaves the text empty and DrawScreen
  // then draws no status box.
  m_statusText = CString();
  m_statusFill = kErrorFill;
  if (m_pGps->m_trackMode == 1) {
    m_statusText.Format(u"%s %s - %s", GetStdMsgParms(u"IDS_GPSDLG_MSG1"), m_pGps->m_trackName.GetString(),
                        IsNmeaFix(record) ? u"NMEA" : u"SiRF");
    m_statusFill = kPlaybackFill;
    return;
  }
  switch (m_pGps->m_state) {
    case 1: m_statusText = GetStdMsgParms(u"IDS_GPSDLG_ERR1"); break;
    case 2: m_statusText = GetStdMsgParms(u"IDS_GPSDLG_ERR2"); break;
    case 3: m_statusText = GetStdMsgParms(u"IDS_GPSDLG_ERR3"); break;
    case 4: m_statusText = GetStdMsgParms(u"IDS_GPSDLG_ERR4"); break;
    default: break;
  }
}

void RyGpsDlg::DrawScreen(CDC* dc) {
  const RECT& r = m_clientRect;
  dc->FillSolidRect(&r, kBlack);
  if (!m_pGps) return;
  const int u = GetSizeUnit();
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The sky bitmap is centred horizontally and flush with the bottom: width 240, height 320 and a
  // 200 by 200 bitmap give (20, 120).
  m_skyOrigin = POINT{(width - m_bitmapWidth) / 2, height - m_bitmapHeight};
  if (m_pSkyBitmap) dc->BitBlt(m_skyOrigin.x, m_skyOrigin.y, m_bitmapWidth, m_bitmapHeight, m_pSkyBitmap, 0, 0, SRCCOPY);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(kWhite);

  GPSFixRecord record{};
  m_pGps->GetData(record, true);
  const bool playback = m_pGps->m_trackMode == 1;
  m_texts = ComposeGpsStatusTexts(record, m_metric != 0, StatusDateProtocol(record, playback, m_pGps->m_protocol));

  // The satellites line is measured with DT_CALCRECT to get the line height lh. With u = 20 and lh
  // = 16, latitude and longitude sit at 23..39, altitude and speed at 55..71 (one line skipped),
  // the status box at 71..91 and the date row at 91..107.
  RECT line{3, 3, width / 2, 3};
  dc->DrawText(m_texts.satellites, &line, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
  const int lh = line.bottom - line.top;
  dc->DrawText(m_texts.satellites, &line, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  const int half = width / 2;
  RECT left{3, u + 3, half, u + lh + 3}, right{half + 3, u + 3, r.right, u + lh + 3};
  dc->DrawText(m_texts.latitude, &left, DT_LEFT | DT_SINGLELINE);
  dc->DrawText(m_texts.longitude, &right, DT_LEFT | DT_SINGLELINE);
  left.top = right.top = u + 2 * lh + 3;
  left.bottom = right.bottom = u + 3 * lh + 3;
  dc->DrawText(m_texts.altitude, &left, DT_LEFT | DT_SINGLELINE);
  dc->DrawText(m_texts.speed, &right, DT_LEFT | DT_SINGLELINE);

  ComposeStatusLine(record);
  m_statusRect = RECT{3, u + 3 * lh + 3, r.right, 2 * u + 3 * lh + 3};
  if (!m_statusText.IsEmpty())
    DrawCenteredTextBox(m_statusText, m_statusRect, dc, m_statusFill, playback ? kBlack : kWhite,
                        DT_CENTER | DT_SINGLELINE, false);

  // The date takes the left 75.5 percent of the width and the time is right-aligned after it: 181
  // with a right edge of 240.
  const int x = static_cast<int>(r.right * 0.755);
  m_dateRow = RECT{3, 2 * u + 3 * lh + 3, r.right, 2 * u + 4 * lh + 3};
  if (m_texts.dateShown) {
    dc->SetTextColor(kWhite);
    RECT date{3, m_dateRow.top, x, m_dateRow.bottom}, time{x, m_dateRow.top, r.right, m_dateRow.bottom};
    dc->DrawText(m_texts.date, &date, DT_LEFT | DT_SINGLELINE);
    dc->DrawText(m_texts.time, &time, DT_RIGHT | DT_SINGLELINE);
  }

  m_sky = SkyChannels(record);
  TEXTMETRICW metrics{};
  dc->GetTextMetrics(&metrics);
  // The current font's average character width sizes each satellite number's box.
  DrawSky(dc, lh, metrics.tmAveCharWidth);
  // Restores the text colour and background mode that the paint found.
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}

// Each satellite: a white spoke from its ring point to the centre, a red bar
// from the centre as long as its level (27 none, 49 the ring), and its number
// just above the ring point. Labels stay with their own channel.
void RyGpsDlg::DrawSky(CDC* dc, int textHeight, int charWidth) {
  // Three passes over the channels: all white spokes first, then the red bars over them, then the
  // numbers, so no spoke covers a bar or label. A bar's fraction is (level - 27) / 22, so level 38
  // reaches half way to the ring.
  CPen white(PS_SOLID, 4, kWhite), red(PS_SOLID, 6, kErrorFill);
  CPen* oldPen = dc->SelectObject(&white);
  const POINT centre = SkyCentre();
  for (const SkyChannel& s : m_sky) {
    dc->MoveTo(RingPoint(s.channel));
    dc->LineTo(centre);
  }
  dc->SelectObject(&red);
  for (const SkyChannel& s : m_sky) {
    const POINT ring = RingPoint(s.channel);
    const double f = (s.level - 27) / 22.0;
    dc->MoveTo(centre);
    dc->LineTo(centre.x + static_cast<int>(f * (ring.x - centre.x)), centre.y + static_cast<int>(f * (ring.y - centre.y)));
  }
  dc->SetTextColor(kPrnText);
  for (const SkyChannel& s : m_sky) {
    const POINT ring = RingPoint(s.channel);
    CString number;
    number.Format(u"%d", s.prn);
    // The number's box is two character widths wide, centred on the ring point, with its bottom 3
    // pixels above it.
    RECT box{ring.x - charWidth, ring.y - textHeight - 3, ring.x + charWidth, ring.y - 3};
    dc->DrawText(number, &box, DT_CENTER | DT_NOCLIP | DT_SINGLELINE);
  }
  // The old pen is selected back before the local pens are destroyed.
  dc->SelectObject(oldPen);
}

// The redraw; a closed port is reopened from here, once a tick, never from a paint.
void RyGpsDlg::OnScreenTimer() {
  // A closed port (state 1) of a live receiver is reopened, closing first; track playback is never
  // restarted. The repaint does no erase because the canvas covers the client area.
  if (m_pGps && m_pGps->m_trackMode != 1 && m_pGps->m_state == 1) m_pGps->Restart(kRestartClosingFirst != 0);
  InvalidateRect(nullptr, FALSE);
}

bool RyGpsDlg::OnScreenCommand(UINT command) {
  if (command != kCmdGpsSettings) return false;
  // In playback the command is taken but does nothing, matching the disabled button.
  if (!m_pGps || m_pGps->m_trackMode == 1) return true;
  SetGpsDlg settings;
  settings.m_pGps = m_pGps;
  // The settings screen gets this screen's receiver, and this screen's timer stops until it
  // closes.
  RunChildScreen(settings, true);  // no redraws meanwhile
  return true;
}
