// The command dispatcher: buttons, menus and the API send their command ids
// here.
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/ui/message_loop.h"

int NavDlg::ExecuteCommand(UINT id, const ApiSettingsRecord* record) {
  // A window that has not started, failed, or reloads its map does nothing.
  if (m_initFailed) return -1;
  if (id == kCmdSettings && record) {
    // The host's settings replace an open screen's work.
    if (m_pOpenDialog && ::IsWindow(m_pOpenDialog->GetSafeHwnd()))
      ::SendMessageW(m_pOpenDialog->GetSafeHwnd(), WM_CLOSE, 0, 0);
    HideMenu();
    ReleaseMenuButton();
    ApplyApiSettings(*record);
    return 0;
  }
  // The table of commands, with the screens they open, comes with the screens.
  return 0;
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
      m_lastDrawnManeuver = m_currentManeuver = -1;
      m_distToManeuver = m_lastDrawnDistance = m_remainingLength = m_remainingTime = -1.0;
      m_onRoad = 0;
    }
  }
  SaveModes();
  RefreshScreen();
}
