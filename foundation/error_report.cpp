#include "foundation/error_report.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/app_services.h"
#include "platform/base/textconv.h"
#include "platform/ui/messagebox.h"

namespace {
thread_local quen::ReportsWhileClosing* t_closing = nullptr;  // the innermost
}  // namespace

LONG ErrorEventValue(int code) {
  switch (code) {
    case kErrorNoFreeMemory:
    case kErrorSettingsNotSaved:
    case kErrorManeuverRebuild:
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
  if (quen::ReportsWhileClosing* closing = t_closing) {
    if (show) {
      const std::string line = "closing the window: " + quen::Utf16ToUtf8(caption ? caption : u"") + " " +
                               quen::Utf16ToUtf8(text ? text : u"") + " (error " + std::to_string(code) + ")\n";
      std::fputs(line.c_str(), stderr);
    }
    const LONG value = ErrorEventValue(code);
    std::vector<LONG>& values = closing->m_values;
    if (value != 0 && std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
    return 0;
  }
  int answer = 0;
  if (show) answer = MessageBoxW(nullptr, text ? text : u"", caption ? caption : u"", MB_ICONERROR);
  const LONG value = ErrorEventValue(code);
  if (value == 0) return answer;
  if (!quen::AppHasMainWindow()) return answer;
  quen::AppFireOnQuenloError(value);
  return answer;
}

namespace quen {

ReportsWhileClosing::ReportsWhileClosing() : m_outer(t_closing) { t_closing = this; }

ReportsWhileClosing::~ReportsWhileClosing() { t_closing = m_outer; }

}  // namespace quen
