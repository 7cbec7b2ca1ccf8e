// The command dispatcher: buttons, menus and the API send their command ids
// here. Every command runs the common prelude (the menu page closes, MENU is
// released) and tail (layout and repaint).
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "controls/std_button.h"
#include "foundation/work_area.h"

int NavDlg::ExecuteCommand(UINT id, const ApiSettingsRecord* record) {
  // A window that has not started, failed, or reloads its map does nothing.
  if (m_initFailed) return -1;
  // An open screen closes before the API's settings apply.
  if (record && m_pOpenDialog && ::IsWindow(m_pOpenDialog->GetSafeHwnd())) m_pOpenDialog->SendMessage(WM_CLOSE);
  HideMenu();
  if (id != kCmdMenu && id != kCmdDestination) ReleaseMenuButton();

  switch (id) {
    case kCmdMenu:
      // The button toggled itself on the click: pressed opens the main page,
      // released leaves it closed.
      if (m_barButtons[kBarMenu] && m_barButtons[kBarMenu]->m_nToggleState == 1) OpenMenuPage(0);
      break;
    case kCmdDestination:
      OpenMenuPage(1);
      break;
    case kCmdSwitchMap:
      OpenChooseMapScreen();
      break;
    default:
      // The other commands, with the screens they open, come with the screens.
      break;
  }

  if (IsInputPanelVisible()) ShowInputPanel(false, m_hWnd);
  LayoutMapArea();
  InvalidateRect(nullptr, FALSE);
  UpdateWindow();
  return 0;
}

void NavDlg::OpenMenuPage(int page) {
  ShowMenuPage(page);
  UpdateMenuButtons();
  m_menuOpenTick = static_cast<int>(GetTickCount());
}
