// The application-wide error report: an optional message box and, for the codes
// that matter to the host, the automation event OnQuenloError.
#pragma once

#include <vector>

#include "platform/base/types.h"

// Error codes of the report.
constexpr int kErrorNoFreeMemory = 31;
constexpr int kErrorMapNotOpen = 32;
constexpr int kErrorInterfaceFiles = 33;
constexpr int kErrorBadInstallation = 34;
constexpr int kErrorNoMapInstalled = 35;
constexpr int kErrorSettingsNotOpen = 36;
constexpr int kErrorSettingsNotSaved = 37;
constexpr int kErrorManeuverRebuild = 38;
constexpr int kErrorUnused41 = 41;
constexpr int kErrorFileNotSaved = 42;  // the history, the address book or the saved route not written
constexpr int kErrorWindowClosed = 51;
constexpr int kErrorStartupFailed = 52;
constexpr int kErrorSwitchMap = 60;

// The OnQuenloError value of a code: -10, -11, or 0 for a code without an event.
LONG ErrorEventValue(int code);

// Shows MessageBoxW(no owner, text, caption, MB_ICONERROR) when `show` is set,
// then fires OnQuenloError to both kinds of automation sinks when the code has an
// event value and the main window exists. Returns the box's answer, 0 without box.
// User-interface thread only.
int ReportApplicationError(int code, const WCHAR* text, const WCHAR* caption, bool show);

// A file the system keeps (the history, the address book, the saved route)
// that could not be written, and so keeps what it held: no box, the event of
// a failed save (-10), and while a close is in progress the caption and text
// as one line on standard error. Without texts the caller has told the user
// in a box of its own.
void ReportFileNotSaved(const WCHAR* text = u"", const WCHAR* caption = u"");

namespace quen {

// A close in progress on this thread (the main window's shutdown, or the
// host's destroy waiting for the window's code below it to return): while one
// lives, no box shows, whoever could answer it (a close never waits for an
// answer). A report writes its caption and text as one line on standard
// error instead, and its event value is kept for the closer to fire once the
// window is gone, rather than fired from the middle of the close; any other
// box is answered as closing it answers, its caption and text on a line of
// their own. Each line is written once while closes are in progress. Closes
// may end in any order; reports go to the last one begun.
class ReportsWhileClosing {
 public:
  ReportsWhileClosing();
  ~ReportsWhileClosing();
  ReportsWhileClosing(const ReportsWhileClosing&) = delete;
  ReportsWhileClosing& operator=(const ReportsWhileClosing&) = delete;

  // The event values of the reports made meanwhile, each value once, in order.
  const std::vector<LONG>& EventValues() const { return m_values; }

 private:
  friend int ::ReportApplicationError(int, const WCHAR*, const WCHAR*, bool);
  std::vector<LONG> m_values;
};

}  // namespace quen
