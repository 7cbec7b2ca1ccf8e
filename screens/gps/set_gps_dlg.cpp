// The GPS port settings screen: the port scan, the combos, CHECK, the port
// search one try at a time, the receiver's restarts, and the settings written
// when the screen goes.
#include "screens/gps/set_gps_dlg.h"

#include <algorithm>

#include "foundation/drawing_helpers.h"
#include "foundation/gps_time.h"
#include "foundation/ini_settings.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "navigation/gps_sensor.h"
#include "platform/serial/serial.h"
#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"

namespace {

constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kFoundFill = 0xC00000;
constexpr COLORREF kNotFoundFill = 0x0000FF;
constexpr DWORD kResultHold = 2400;

CString Candidate(int index) {
  CString name;
  if (index < 16)
    name.Format(u"COM%d:", index + 1);
  else
    name = u"GPS1:";
  return name;
}

}  // namespace

SetGpsDlg::SetGpsDlg(CWnd* parent)
    : ScreenFrame(parent),
      m_pGps(nullptr),
      m_portCount(0),
      m_savedBaud(0),
      m_savedProtocol(0),
      m_ready(0),
      m_resultSuccess(false) {}

// Every candidate the port table maps to a terminal: the receiver's own open
// port without opening it again, the others only looked at (their line settings
// stay as they were).
int SetGpsDlg::ScanPorts() {
  int count = 0;
  for (int i = 0; i < kGpsPortCandidates && count < kMaxGpsPorts; ++i) {
    const CString name = Candidate(i);
    const bool held = m_pGps && name.CompareNoCase(m_pGps->m_portName) == 0 && m_pGps->m_hPort != INVALID_HANDLE_VALUE;
    if (held || ProbeSerialPort(name)) m_portNames[count++] = name;
  }
  for (int i = count; i < kMaxGpsPorts; ++i) m_portNames[i] = CString();
  return count;
}

void SetGpsDlg::FillPortList(const CString& name) {
  m_portCombo.ResetContent();
  if (m_portCount == 0) return;
  int selection = 0;
  for (int i = 0; i < m_portCount; ++i) {
    m_portCombo.AddString(m_portNames[i]);
    if (m_portNames[i].CompareNoCase(name) == 0) selection = i;
  }
  m_portCombo.SetCurSel(selection);
}

void SetGpsDlg::FillProtocolList(bool searching, int selection) {
  m_protocolCombo.ResetContent();
  if (searching) {
    // "S/N" twice while any protocol may be found.
    CString both;
    both.Format(u"%c/%c", static_cast<int>(u'S'), static_cast<int>(u'N'));
    m_protocolCombo.AddString(both);
    m_protocolCombo.AddString(both);
  } else {
    m_protocolCombo.AddString(u"SiRF");
    m_protocolCombo.AddString(u"NMEA");
  }
  m_protocolCombo.SetCurSel(selection);
}

void SetGpsDlg::CreateControls() {
  if (m_pGps) {
    m_savedPortName = m_pGps->m_portName;
    m_savedBaud = m_pGps->m_baudRate;
    m_savedProtocol = m_pGps->m_protocol;
  }
  m_portCount = static_cast<uint8_t>(ScanPorts());
  MakeTextButton(m_btnHotRestart, u"HOT_RESTART", kCmdHotRestart);
  MakeTextButton(m_btnColdRestart, u"COLD_RESTART", kCmdColdRestart);
  MakeTextButton(m_btnAutoSearch, u"AUTO_SEARCH", kCmdAutoSearch);
  MakeTextButton(m_btnCheck, u"CHECK", kCmdCheck);
  MakeTextButton(m_btnSave, u"SAVE", kCmdSave);
  MakeTextButton(m_btnCancel, u"CANCEL", kCmdCancel);
  if (m_portCount == 0 || !m_pGps) {
    for (CStdButton* b : {&m_btnHotRestart, &m_btnColdRestart, &m_btnAutoSearch, &m_btnCheck, &m_btnSave})
      b->SetEnabled(false);
  }
  const int u = GetSizeUnit();
  m_portCombo.Create(kComboStyle, RECT{0, 0, m_btnHotRestart.m_nWidth, 6 * u}, this, kCtlGpsPortCombo);
  SetApplicationFont(m_portCombo.m_hWnd);
  FillPortList(m_pGps ? m_pGps->m_portName : CString());
  m_baudCombo.Create(kComboStyle, RECT{0, 0, 10, 6 * u}, this, kCtlGpsBaudCombo);
  SetApplicationFont(m_baudCombo.m_hWnd);
  int baudSelection = 0;
  for (int i = 0; i < kGpsBaudCount; ++i) {
    CString rate;
    rate.Format(u"%d", kGpsBaudRates[i]);
    m_baudCombo.AddString(rate);
    if (m_pGps && kGpsBaudRates[i] == m_pGps->m_baudRate) baudSelection = i;
  }
  m_baudCombo.SetCurSel(baudSelection);
  m_protocolCombo.Create(kComboStyle, RECT{0, 0, 10, 6 * u}, this, kCtlGpsProtocolCombo);
  SetApplicationFont(m_protocolCombo.m_hWnd);
  FillProtocolList(false, m_pGps && m_pGps->m_protocol == GPS_PROTOCOL_NMEA ? 1 : 0);
  m_ready = 1;
}

void SetGpsDlg::LayoutControls() {
  const RECT& r = m_clientRect;
  const int u = GetSizeUnit();
  m_btnHotRestart.MoveTo(r.left, r.top);
  m_btnColdRestart.MoveTo(r.right - m_btnColdRestart.m_nWidth, r.top);
  m_btnCheck.MoveTo(r.left, r.bottom - m_btnCheck.m_nHeight);
  m_btnSave.MoveTo((r.left + r.right - m_btnSave.m_nWidth) / 2, r.bottom - m_btnSave.m_nHeight);
  PlaceBottomRight(m_btnCancel);
  m_btnAutoSearch.MoveTo((r.left + r.right - m_btnAutoSearch.m_nWidth) / 2, r.bottom - 3 * u);
  const int x1 = r.left + (r.right - r.left) / 3, x2 = r.left + 2 * (r.right - r.left) / 3;
  m_portCombo.MoveWindow(r.left, r.bottom - 5 * u, x1 - r.left, 6 * u);
  m_baudCombo.MoveWindow(x1, r.bottom - 5 * u, x2 - x1, 6 * u);
  m_protocolCombo.MoveWindow(x2, r.bottom - 5 * u, r.right - x2, 6 * u);
  InvalidateRect(nullptr, FALSE);
}

void SetGpsDlg::DrawScreen(CDC* dc) {
  const RECT& r = m_clientRect;
  const int u = GetSizeUnit();
  dc->FillSolidRect(&r, kBlack);
  POINT centre{}, ring[12]{};
  int width = 0, height = 0;
  CDC* sky = nullptr;
  GetSatelliteView(centre, ring, width, height, sky);
  // The sky view stands between the restart buttons and the column labels,
  // where nothing else is drawn: at the bottom it lay under the labels, boxes
  // and buttons and made them hard to read. A band lower than the view shows
  // its middle.
  const LONG bandTop = r.top + m_btnHotRestart.m_nHeight, bandBottom = r.bottom - 6 * u;
  if (sky && bandBottom > bandTop) {
    const LONG y = bandTop + (bandBottom - bandTop - height) / 2;
    const LONG top = std::max(y, bandTop), bottom = std::min<LONG>(y + height, bandBottom);
    dc->BitBlt((r.right - r.left - width) / 2, top, width, bottom - top, sky, 0, top - y, SRCCOPY);
  }
  CFont* font = GetApplicationFont();
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(kWhite);
  const int x1 = r.left + (r.right - r.left) / 3, x2 = r.left + 2 * (r.right - r.left) / 3;
  RECT port{r.left, r.bottom - 6 * u, x1, r.bottom - 5 * u}, baud{x1, port.top, x2, port.bottom},
      protocol{x2, port.top, r.right, port.bottom};
  DrawFittedText(dc, CString(u"COM port"), &port, DT_CENTER);
  DrawFittedText(dc, CString(u"Baud rate"), &baud, DT_CENTER);
  DrawFittedText(dc, CString(u"Protocol"), &protocol, DT_CENTER);
  if (!m_progressText.IsEmpty()) {
    RECT box = ResultBox();
    DrawTextBox(m_progressText, &box, DT_CENTER, dc, false, kFoundFill, kWhite, kWhite, kApplicationFontKind);
  }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  if (oldFont) dc->SelectObject(oldFont);
}

RECT SetGpsDlg::ResultBox() const {
  const RECT& r = m_clientRect;
  const int u = GetSizeUnit();
  const LONG top = (r.top + r.bottom - 6 * u) / 2;
  return RECT{r.left, top, r.right, top + u};
}

CString SetGpsDlg::SelectedText(const CComboBox& combo) const {
  CString text;
  const int selection = combo.GetCurSel();
  if (selection >= 0) combo.GetLBText(selection, text);
  text.Trim();
  return text;
}

// The baud combo lists the rates of the table in its order.
int SetGpsDlg::ChosenBaudRate() const {
  const int selection = m_baudCombo.GetCurSel();
  return selection >= 0 && selection < kGpsBaudCount ? kGpsBaudRates[selection] : 0;
}

int SetGpsDlg::ChosenProtocol() const {
  return m_protocolCombo.GetCurSel() == 1 ? GPS_PROTOCOL_NMEA : GPS_PROTOCOL_SIRF;
}

// Returns whether the port changed.
bool SetGpsDlg::TakePortAndRate() {
  const CString port = SelectedText(m_portCombo);
  const bool portChanged = port != m_pGps->m_portName;
  m_pGps->m_portName = port;
  m_pGps->m_baudRate = static_cast<uint16_t>(ChosenBaudRate());
  return portChanged;
}

bool SetGpsDlg::ApplyAndDetect(bool searchMode, const std::function<bool()>& givenUp) {
  const int found = m_pGps->DetectProtocol(TakePortAndRate(), givenUp);
  if (found == GPS_PROTOCOL_DETECT) {
    // (While searching, "S/N" stays on the index the search started on.)
    m_pGps->m_protocol = static_cast<uint16_t>(ChosenProtocol());
    return false;
  }
  m_pGps->m_protocol = static_cast<uint16_t>(found);
  return searchMode || found == ChosenProtocol();
}

void SetGpsDlg::ShowResult(bool success) {
  m_resultSuccess = success;
  m_resultText = GetStdMsgParms(success ? u"IDS_SETGPS_MSG01" : u"IDS_SETGPS_MSG02");
  FlashMessage(m_hWnd, ResultBox(), m_resultText, true, true, success ? kFoundFill : kNotFoundFill, kWhite,
               kResultHold, true);
}

void SetGpsDlg::ShowRestartSign() {
  m_progressText = GetStdMsgParms(u"IDS_SETGPS_MSG03");
  ShowNow();
}

// The display would show the drawing only once the loop waits again, after
// the receiver's work that it announces.
void SetGpsDlg::ShowNow() {
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  quen::ui::ShowScreenNow();
}

bool SetGpsDlg::CancelWaiting() const { return m_search.active && quen::ui::StylusWaitingOn(m_btnCancel.m_hWnd); }

void SetGpsDlg::WhileReceiverRestarts(const std::function<void()>& waits) {
  quen::ui::DropInputMeanwhile tapsMeanwhile;
  ShowRestartSign();
  waits();
  if (CancelWaiting()) tapsMeanwhile.Keep();
  m_progressText.Empty();
  InvalidateRect(nullptr, FALSE);
}

void SetGpsDlg::RestartReceiver(char mode) {
  if (m_pGps->m_hPort == INVALID_HANDLE_VALUE) return;
  WhileReceiverRestarts([&] {
    m_pGps->Restart(true);
    m_pGps->ResetReceiver(mode);
  });
}

// The port counts as changed against the one the receiver holds now: a
// search leaves it on the last port tried.
void SetGpsDlg::PutReceiverOn(const ReceiverSetting& setting) {
  const bool portChanged = m_pGps->m_portName != setting.port;
  m_pGps->m_protocol = static_cast<uint16_t>(setting.protocol);
  m_pGps->m_portName = setting.port;
  m_pGps->m_baudRate = static_cast<uint16_t>(setting.baud);
  WhileReceiverRestarts([&] { m_pGps->Restart(portChanged); });
}

void SetGpsDlg::Cancel() {
  if (m_search.active) EndSearch(false);
  PutReceiverOn(ReceiverSetting{m_savedPortName, m_savedBaud, m_savedProtocol});
  CloseScreen();
}

void SetGpsDlg::Save() {
  const bool portChanged = TakePortAndRate();
  m_pGps->m_protocol = static_cast<uint16_t>(ChosenProtocol());
  m_pGps->Restart(portChanged);
  CloseScreen();
}

void SetGpsDlg::Check() {
  bool found = false;
  WhileReceiverRestarts([&] {
    m_pGps->Restart(true);
    found = ApplyAndDetect(false);
  });
  ShowResult(found);
}

void SetGpsDlg::StartSearch() {
  const CString selected = SelectedText(m_portCombo);
  m_portCount = static_cast<uint8_t>(ScanPorts());
  if (m_portCount == 0) return;
  FillPortList(selected);
  m_search = Search{};
  m_search.rememberedPort = m_portCombo.GetCurSel();
  m_search.rememberedBaud = m_baudCombo.GetCurSel();
  m_search.rememberedProtocol = m_protocolCombo.GetCurSel();
  m_search.firstPort = m_search.rememberedPort;
  m_search.ports = m_portCombo.GetCount();
  m_search.receiverBefore = ReceiverSetting{m_pGps->m_portName, m_pGps->m_baudRate, m_pGps->m_protocol};
  m_search.active = true;
  FillProtocolList(true, m_search.rememberedProtocol);
  // A tap made before the search began (CANCEL), or on CANCEL during this
  // restart, waits for the first gap.
  WhileReceiverRestarts([&] { m_pGps->Restart(true); });
  NextTry();
}

// A timer due at once, not a posted message: a posted try would always be
// waiting, and the host's timers (a ReturnToMainQuenloWindow or
// DestroyQuenloWindow from one) would not run until the search was over.
void SetGpsDlg::NextTry() { SetTimer(kPortSearchTimer, 0); }

// One port and rate; taps (CANCEL), paints and the host's calls and timers
// are handled between tries. A tap on CANCEL during the try ends the try at once,
// found or not, puts up the restart's sign (CANCEL restarts the receiver
// next) and waits for its turn with the taps made before it, which CANCEL
// alone answers; otherwise the taps made during the try are dropped.
void SetGpsDlg::SearchStep() {
  if (!m_search.active) return;
  const int port = (m_search.firstPort + m_search.port) % m_search.ports;
  m_portCombo.SetCurSel(port);
  m_baudCombo.SetCurSel(m_search.baud);
  m_progressText.Format(u"%s %d", m_portNames[port].GetString(), kGpsBaudRates[m_search.baud]);
  ShowNow();
  bool found = false, allTried = false, cancelled = false;
  {
    quen::ui::DropInputMeanwhile tapsMeanwhile;
    auto cancelWaiting = [&] {
      if (!cancelled && CancelWaiting()) {
        cancelled = true;
        ShowRestartSign();
      }
      return cancelled;
    };
    found = ApplyAndDetect(true, cancelWaiting);
    if (cancelWaiting()) {
      // The try given up is made again should the press not end the search.
      tapsMeanwhile.Keep();
      NextTry();
      return;
    }
    if (!found && --m_search.baud < 0) {
      m_search.baud = kGpsBaudCount - 1;
      allTried = ++m_search.port >= m_search.ports;
    }
  }
  if (found) {
    EndSearch(true);
    ShowResult(true);
    CloseScreen();
    m_pGps->Restart(false);
  } else if (allTried) {
    // Back on its setting before the result's hold, which runs the host's
    // timers: a close from one stores that setting.
    EndSearch(false);
    PutReceiverOn(m_search.receiverBefore);
    ShowResult(false);
  } else {
    NextTry();
  }
}

void SetGpsDlg::EndSearch(bool success) {
  m_search.active = false;
  m_progressText = CString();
  FillProtocolList(false, success ? (m_pGps->m_protocol == GPS_PROTOCOL_SIRF ? 0 : 1) : m_search.rememberedProtocol);
  if (!success) {
    m_portCombo.SetCurSel(m_search.rememberedPort);
    m_baudCombo.SetCurSel(m_search.rememberedBaud);
  }
  InvalidateRect(nullptr, FALSE);
}

bool SetGpsDlg::OnScreenCommand(UINT command) {
  if (command == kCmdHome || command == kCmdBack) return false;
  if (!m_pGps) {
    if (command == kCmdCancel) CloseScreen();
    return true;
  }
  CWaitCursor wait;
  // Only CANCEL answers while the search runs.
  if (m_search.active && command != kCmdCancel) return true;
  switch (command) {
    case kCmdCancel: Cancel(); break;
    case kCmdSave: Save(); break;
    case kCmdCheck: Check(); break;
    case kCmdAutoSearch: StartSearch(); break;
    case kCmdHotRestart: RestartReceiver('1'); break;
    case kCmdColdRestart: RestartReceiver('4'); break;
    default: return false;
  }
  return true;
}

// Enter acts as CANCEL, once.
void SetGpsDlg::OnScreenKeyUp(UINT key) {
  if (key != VK_RETURN || !m_ready) return;
  m_ready = 0;
  OnScreenCommand(kCmdCancel);
}

LRESULT SetGpsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kPortSearchTimer) {
    KillTimer(kPortSearchTimer);
    SearchStep();
    return 0;
  }
  return ScreenFrame::WindowProc(message, wParam, lParam);
}

// What the receiver holds now is what its next start uses; a search the
// screen's end cuts short (the host's return or destroy) found nothing.
void SetGpsDlg::OnScreenDestroy() {
  if (!m_pGps) return;
  if (m_search.active) {
    EndSearch(false);
    PutReceiverOn(m_search.receiverBefore);
  }
  quen::SettingsChangeGroup port;
  IniSettings::SetGPSPortName(m_pGps->m_portName);
  IniSettings::SetGPSBaudRate(m_pGps->m_baudRate);
  IniSettings::SetGPSProtocol(m_pGps->m_protocol);
  IniSettings::FlushIni();
  IniSettings::SaveIniIfLoaded();
}
