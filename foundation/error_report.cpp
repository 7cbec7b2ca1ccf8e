#include "foundation/error_report.h"

#include "foundation/app_services.h"
#include "platform/ui/messagebox.h"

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
  int answer = 0;
  if (show) answer = MessageBoxW(nullptr, text ? text : u"", caption ? caption : u"", MB_ICONERROR);
  const LONG value = ErrorEventValue(code);
  if (value == 0) return answer;
  if (!quen::AppHasMainWindow()) return answer;
  quen::AppFireOnQuenloError(value);
  return answer;
}
