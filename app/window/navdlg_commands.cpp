// The command dispatcher: buttons, menus and the API send their command ids
// here.
#include "app/window/navdlg.h"

int NavDlg::ExecuteCommand(UINT, const ApiSettingsRecord*) {
  // A window that has not started, failed, or reloads its map does nothing.
  if (m_initFailed) return -1;
  // The table of commands, with the screens they open, comes with the screens.
  return 0;
}
