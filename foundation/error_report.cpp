/*
 * Turns application error codes into a message box and an error event, or, while a
 * ReportsWhileClosing scope lives on the thread, into one line on standard error each and event
 * values collected in the newest scope. The scopes share the thread's Closes block: the first
 * creates it and sends held message boxes through the same once-only output; the last frees it and
 * removes that sink.
 */
#include "foundation/error_report.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "foundation/app_services.h"
#include "platform/base/textconv.h"
#include "platform/ui/messagebox.h"

namespace {

// The closes in progress on this thread, in the order they began, and the
// lines said on standard error since the first of them began. Held by a plain
// pointer, made with the first and freed with the last: a thread-local with a
// destructor would keep the module loaded.
struct Closes {
  std::vector<quen::ReportsWhileClosing*> live;
  std::vector<std::string> said;
};
thread_local Closes* t_closes = nullptr;

// Needs a live scope, since t_closes is read without a check. A line equal to one already said
// since the first scope began is dropped, so a repeated error prints once.
void SayOnce(const std::u16string& caption, const std::u16string& text, const std::string& tail) {
  const std::string line =
      "closing the window: " + quen::Utf16ToUtf8(caption) + " " + quen::Utf16ToUtf8(text) + tail + "\n";
  std::vector<std::string>& said = t_closes->said;
  if (std::find(said.begin(), said.end(), line) != said.end()) return;
  said.push_back(line);
  std::fputs(line.c_str(), stderr);
}

}  // namespace

LONG ErrorEventValue(int code) {
  switch (code) {
    case kErrorNoFreeMemory:
    case kErrorSettingsNotSaved:
    case kErrorManeuverRebuild:
    case kErrorFileNotSaved:
    case kErrorSwitchMap:
      return -10;
    case kErrorMapNotOpen:
    case kErrorInterfaceFiles:
    case kErrorBadInstallation:
    case kErrorNoMapInstalled:
    case kErrorSettingsNotOpen:
    case kErrorUnused41:
    case kErrorWindowClosed:
    case kErrorStartupFailed:
      return -11;
    default:
      return 0;
  }
}

int ReportApplicationError(int code, const WCHAR* text, const WCHAR* caption, bool show) {
  if (t_closes) {
    if (show || (text && *text)) {
      SayOnce(caption ? caption : u"", text ? text : u"", " (error " + std::to_string(code) + ")");
    }
    // Values go to the newest scope, each kept once, and 0 is never kept. The caller gets 0
    // because no box was shown.
    const LONG value = ErrorEventValue(code);
    std::vector<LONG>& values = t_closes->live.back()->m_values;
    if (value != 0 && std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
    return 0;
  }
  int answer = 0;
  if (show) answer = MessageBoxW(nullptr, text ? text : u"", caption ? caption : u"", MB_ICONERROR);
  const LONG value = ErrorEventValue(code);
  if (value == 0) return answer;
  // An event fires only for a nonzero value with a main window present; the box's answer is
  // returned either way.
  if (!quen::AppHasMainWindow()) return answer;
  quen::AppFireOnQuenloError(value);
  return answer;
}

void ReportFileNotSaved(const WCHAR* text, const WCHAR* caption) {
  ReportApplicationError(kErrorFileNotSaved, text, caption, false);
}

namespace quen {

ReportsWhileClosing::ReportsWhileClosing() {
  if (!t_closes) {
    t_closes = new Closes;
    quen::ui::SetHeldMessageBoxSink([](const quen::ui::MessageBoxRecord& box) { SayOnce(box.caption, box.text, ""); });
  }
  t_closes->live.push_back(this);
}

ReportsWhileClosing::~ReportsWhileClosing() {
  std::vector<ReportsWhileClosing*>& live = t_closes->live;
  // The scope must still be listed. Scopes may end in any order, so it is searched for rather than
  // popped.
  live.erase(std::find(live.begin(), live.end(), this));
  if (!live.empty()) return;
  delete std::exchange(t_closes, nullptr);
  quen::ui::SetHeldMessageBoxSink({});
}

}  // namespace quen
