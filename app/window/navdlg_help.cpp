// HELP: the system's help page "quenlo.htm" in the device's Windows folder,
// shown by the desktop's document opener. Without an opener (or without the
// page) a flash message in the status row says so.
#include <filesystem>

#include "app/window/navdlg.h"
#include "foundation/drawing_helpers.h"
#include "foundation/std_messages.h"
#include "platform/fs/files.h"
#include "platform/shell/document_opener.h"

namespace {

constexpr char16_t kHelpFileName[] = u"\\quenlo.htm";

}  // namespace

void NavDlg::ShowHelp() {
  CString folder;
  IniSettings::GetWindowsFolder(folder);
  const CString page = folder + kHelpFileName;
  const auto file = quen::fs::ResolveDevicePath(std::u16string_view(page.GetString(), page.GetLength()));
  std::error_code error;
  const WCHAR* refusal = nullptr;
  if (!file || !std::filesystem::is_regular_file(*file, error))
    refusal = u"IDS_NAVDLG_MSG7";
  else if (!quen::shell::OpenDocument(*file))
    refusal = u"IDS_NAVDLG_MSG6";
  if (!refusal) return;
  RECT row = m_statusLineRect;
  row.right = m_clientRect.right;
  FlashMessage(m_hWnd, row, GetStdMsgParms(refusal), true, true, kFlashFill, kFlashText, kFlashHold, true);
}
