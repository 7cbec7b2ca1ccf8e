// The command dispatcher: buttons, menus and the API send their command ids
// here. Every command runs the common prelude (the menu page closes, MENU is
// released) and tail (layout and repaint).
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "controls/std_button.h"
#include "foundation/work_area.h"
#include "map/map_view.h"

int NavDlg::ExecuteCommand(UINT id, const ApiSettingsRecord* record) {
  // A window that has not started, failed, or reloads its map does nothing.
  if (m_initFailed) return -1;
  // An open screen closes before the API's settings apply.
  if (record && m_pOpenDialog && ::IsWindow(m_pOpenDialog->GetSafeHwnd())) m_pOpenDialog->SendMessage(WM_CLOSE);
  HideMenu();
  if (id != kCmdMenu && id != kCmdDestination) ReleaseMenuButton();

  bool timerKilled = false;
  switch (id) {
    case kCmdSettings:
      // With the API's record the values apply at once; no screen opens.
      if (record) {
        ApplyApiSettings(*record);
        return 0;
      }
      break;
    case kCmdMenu:
      // The button toggled itself on the click: pressed opens the main page,
      // released leaves it closed.
      if (m_barButtons[kBarMenu] && m_barButtons[kBarMenu]->m_nToggleState == 1) OpenMenuPage(0);
      break;
    case kCmdDestination:
      OpenMenuPage(1);
      break;
    case kCmdCancelRoute:
      // No tick runs while the route goes.
      timerKilled = KillTimer(kNavigationTimer) != FALSE;
      ClearRoute();
      break;
    default:
      // The other commands, with the screens they open, come with the screens.
      break;
  }

  if (IsInputPanelVisible()) ShowInputPanel(false, m_hWnd);
  LayoutMapArea();
  // A command that stopped the navigation timer ends with one tick and the timer running again.
  if (timerKilled) {
    OnTimer(kNavigationTimer);
    SetTimer(kNavigationTimer, m_timerPeriod);
  }
  InvalidateRect(nullptr, FALSE);
  UpdateWindow();
  return 0;
}

void NavDlg::OpenMenuPage(int page) {
  ShowMenuPage(page);
  UpdateMenuButtons();
  m_menuOpenTick = static_cast<int>(GetTickCount());
}

void NavDlg::ApplyApiSettings(const ApiSettingsRecord& record) {
  m_navContext.m_routeType = record.QuickestShortest;
  if (m_pAutoDriver) {
    m_pAutoDriver->m_autoZoom = record.AutoZoom == 1 ? 1 : 0;
    m_pAutoDriver->m_headingUp = record.HeadingUpNorth == 1 ? 1 : 0;
  }
  if (m_pMapView) {
    m_pMapView->m_carMode = record.CarManual;
    m_pMapView->m_miles = record.KilometersMiles;
    m_pMapView->m_dayColours = record.DayNight == 1 ? 1 : 0;
  }
  IniSettings::SetOverSpeedLimitPrompt(record.OverSpeedLimitPrompt == 1 ? 1 : 0);
  IniSettings::SetRecalculationPrompt(record.RecalculationPrompt == 1 ? 1 : 0);
  OnModesChanged();
}

void NavDlg::OnModesChanged() {
  m_manualZoomTick = 0;
  m_routeIndex = -1;
  if (m_pMapView) {
    m_pMapView->m_rotation = 0.0;
    if (m_pMapView->m_carMode != 1) {
      ResetGuidance();
      m_onRoad = 0;
    }
  }
  SaveModes();
  RefreshScreen();
}
