// SetGpsDlg: the GPS receiver's serial port, baud rate and protocol. Every
// choice acts on the live receiver at once: CHECK tests the chosen port and
// rate, AUTO_SEARCH tries every port and rate by itself (one try at a time, the
// window and the host's timers alive in between; CANCEL stops it, a tap on it
// during a try ending that try at once), HOT_RESTART and COLD_RESTART reset the
// receiver. SAVE keeps the combos' choice, CANCEL (and Enter) puts back what
// the receiver had when the screen opened. A search that finds nothing, or
// that the screen's end cuts short, puts back what the receiver had before it:
// a rate tried is never kept. Whatever the receiver holds when the screen
// closes is written to the settings. The receiver's own waits hold the
// window's thread (a restart's 1 + 5 s): the screen says the receiver is
// restarting, on the display, before they begin (and as soon as CANCEL is
// tapped during a try), and the taps made meanwhile are dropped, not fired
// afterwards; a CANCEL tapped during the search's waits is kept and acted on
// when they end.
//
// The opener sets m_pGps (the running receiver, not owned) and reads nothing back.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/std_button.h"
#include "platform/ui/controls.h"
#include "screens/frame/screen_frame.h"

class GPSSensor;

constexpr UINT kCtlGpsPortCombo = 701;
constexpr UINT kCtlGpsProtocolCombo = 702;
constexpr UINT kCtlGpsBaudCombo = 703;
constexpr UINT kCmdCheck = 1827;
constexpr UINT kCmdAutoSearch = 1923;
constexpr UINT kCmdHotRestart = 1925;
constexpr UINT kCmdColdRestart = 1926;

// The ports tried, in order, and the rates offered.
constexpr int kGpsPortCandidates = 17;  // "COM1:" .. "COM16:", "GPS1:"
constexpr int kMaxGpsPorts = 8;
constexpr int kGpsBaudRates[] = {2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600};
constexpr int kGpsBaudCount = 8;

class SetGpsDlg : public ScreenFrame {
 public:
  explicit SetGpsDlg(CWnd* parent = nullptr);

  GPSSensor* m_pGps;  // set by the opener; not owned

  CString m_portNames[kMaxGpsPorts];
  uint8_t m_portCount;
  CComboBox m_portCombo;
  CComboBox m_protocolCombo;
  CComboBox m_baudCombo;
  CStdButton m_btnHotRestart;
  CStdButton m_btnColdRestart;
  CStdButton m_btnCheck;
  CStdButton m_btnSave;
  CStdButton m_btnCancel;
  CStdButton m_btnAutoSearch;
  CString m_savedPortName;
  int m_savedBaud;
  int m_savedProtocol;
  uint8_t m_ready;

  // The last result message ("" none) and whether it told success; the
  // search's progress, or the restart's sign, while the receiver works.
  CString m_resultText;
  bool m_resultSuccess;
  CString m_progressText;
  bool IsSearching() const { return m_search.active; }

 protected:
  void CreateControls() override;
  void LayoutControls() override;
  void DrawScreen(CDC* dc) override;
  bool OnScreenCommand(UINT command) override;
  void OnScreenKeyUp(UINT key) override;
  bool IsMapShown() const override { return false; }
  void TakeFocus() override {}
  void OnScreenDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What the receiver is set to: its port, baud rate and protocol.
  struct ReceiverSetting {
    CString port;
    int baud = 0;
    int protocol = 0;
  };
  struct Search {
    bool active = false;
    int firstPort = 0, ports = 0;
    int port = 0;  // tries made on ports so far
    int baud = kGpsBaudCount - 1;
    int rememberedPort = 0, rememberedBaud = 0, rememberedProtocol = 0;
    ReceiverSetting receiverBefore;
  };

  int ScanPorts();
  void FillPortList(const CString& name);
  bool TakePortAndRate();
  // `givenUp` (when given) ends the receiver's detection early.
  bool ApplyAndDetect(bool searchMode, const std::function<bool()>& givenUp = {});
  int ChosenBaudRate() const;
  int ChosenProtocol() const;
  CString SelectedText(const CComboBox& combo) const;
  void ShowResult(bool success);
  void FillProtocolList(bool searching, int selection);
  void Cancel();
  void Save();
  void Check();
  void StartSearch();
  void NextTry();
  void SearchStep();
  // The search's state and combos back to a screen at rest; the receiver stays as it is.
  void EndSearch(bool success);
  void PutReceiverOn(const ReceiverSetting& setting);
  void RestartReceiver(char mode);
  // Runs the receiver's waits with the restart's sign up, dropping the input
  // made meanwhile, but for a tap on CANCEL while the search runs: that one
  // (with the taps before it) waits for its turn.
  void WhileReceiverRestarts(const std::function<void()>& waits);
  void ShowRestartSign();
  // Draws the screen and has the display show it at once.
  void ShowNow();
  // Whether a tap on CANCEL waits while the search runs.
  bool CancelWaiting() const;
  RECT ResultBox() const;

  Search m_search;
};
