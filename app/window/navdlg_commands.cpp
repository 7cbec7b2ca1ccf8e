// The command dispatcher: buttons, menus and the API send their command ids
// here. Every command runs the common prelude (the menu page closes, MENU is
// released) and, unless it ends early, the common tail (layout, one tick when
// it stopped the timer, repaint).
#include <optional>

#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "controls/maneuver_list_wnd.h"
#include "controls/std_button.h"
#include "map/map_view.h"
#include "screens/settings/settings_dlg.h"

int NavDlg::ExecuteCommand(UINT id, const ApiSettingsRecord* record) {
  // A window that has not started, failed, or reloads its map does nothing.
  if (m_initFailed) return -1;
  // An open screen closes before the API's settings apply; the settings
  // screen's own values go first, so that the host's win. Both are written
  // at once.
  std::optional<quen::SettingsChangeGroup> settingsChanges;
  if (record) {
    settingsChanges.emplace();
    if (auto* settings = dynamic_cast<SettingsDlg*>(m_pOpenDialog)) settings->ApplyWorkingValues();
    CloseOpenScreen();
  }
  HideMenu();
  if (id != kCmdMenu && id != kCmdDestination) ReleaseMenuButton();

  bool timerKilled = false, held = false;
  // The screens on a copy of the context run without the navigation timer,
  // and without a tick until the tail runs its own.
  auto stopTimer = [&] {
    timerKilled = KillTimer(kNavigationTimer) != FALSE;
    held = true;
    ++m_tickHolds;
  };
  switch (id) {
    case kCmdZoomIn:
    case kCmdZoomOut:
      ZoomCommand(id == kCmdZoomIn);
      break;
    case kCmdNavyMode:
      m_manualZoomTick = 0;
      m_routeIndex = -1;
      if (m_pMapView) m_pMapView->m_carMode = m_pMapView->m_carMode == 1 ? 0 : 1;
      OnModesChanged();
      return 0;
    case kCmdMenu:
      // The button toggled itself on the click: pressed opens the main page,
      // released leaves it closed.
      if (m_barButtons[kBarMenu] && m_barButtons[kBarMenu]->m_nToggleState == 1) OpenMenuPage(0);
      break;
    case kCmdDestination:
      OpenMenuPage(1);
      break;
    case kCmdSettings:
      // With the API's record the values apply at once; no screen opens.
      if (record) {
        ApplyApiSettings(*record);
        return 0;
      }
      // The screen runs on the live context with the navigation timer on.
      // Applied values take the modes' path; closed otherwise, nothing changed
      // and the window is only redrawn. The screen's values and the modes
      // that follow them are one write.
      {
        quen::SettingsChangeGroup values;
        const bool applied = OpenSettingsScreen();
        if (Going() || m_initFailed) return 0;
        if (applied)
          OnModesChanged();
        else
          RefreshScreen();
      }
      return 0;
    case kCmdManeuverList:
      ShowManeuverList();
      break;
    case kCmdCancelRoute:
      stopTimer();
      EndRoute();
      break;
    case kCmdPlayRecord:
      stopTimer();
      OpenTrackScreen();
      break;
    case kCmdGpsStatus:
      stopTimer();
      OpenGpsStatusScreen();
      break;
    case kCmdSwitchMap:
      if (SwitchMapCommand()) return 0;
      break;
    case kCmdHelp:
      ShowHelp();
      break;
    case kCmdExit:
      m_exitCode = kExitNormal;
      PostMessage(WM_CLOSE);
      break;
    case kCmdToggle:
      m_view3D = m_barButtons[kBarToggle] && m_barButtons[kBarToggle]->m_nToggleState == 1 ? 1 : 0;
      SetView3D(false, m_view3D);
      return 0;
    default: {
      // The screens on a copy of the context.
      void (NavDlg::*open)() = nullptr;
      switch (id) {
        case kCmdItem:
        case kCmdLocate: open = &NavDlg::OpenLocateScreen; break;
        case kCmdShowRoute: open = &NavDlg::OpenRouteSummaryScreen; break;
        case kCmdCityStreetBar:
        case kCmdStreetCity: open = &NavDlg::OpenStreetCityScreen; break;
        case kCmdCityStreet: open = &NavDlg::OpenCityStreetScreen; break;
        case kCmdZipCodeStreet: open = &NavDlg::OpenZipStreetScreen; break;
        case kCmdStreetZipCode: open = &NavDlg::OpenStreetZipScreen; break;
        case kCmdIntersection: open = &NavDlg::OpenIntersectionScreen; break;
        case kCmdMapCursor: open = &NavDlg::OpenMapCursorScreen; break;
        case kCmdPointsOfInterest: open = &NavDlg::OpenPoiScreen; break;
        case kCmdAddressBook:
        case kCmdAddressBookApi: open = &NavDlg::OpenAddressBookScreen; break;
        case kCmdPreviousHistory: open = &NavDlg::OpenPreviousHistoryScreen; break;
        case kCmdContacts: open = &NavDlg::OpenContactsScreen; break;
        default: break;  // any other id: the prelude and the tail only
      }
      if (open) {
        stopTimer();
        (this->*open)();
      }
      break;
    }
  }
  if (held) --m_tickHolds;
  return FinishCommand(timerKilled);
}

int NavDlg::FinishCommand(bool timerKilled) {
  // The keyboard goes with the screen, also when its run outlived the window
  // (destroyed by the host) or its map.
  HideInputPanel();
  if (Going() || m_initFailed) return 0;
  LayoutMapArea();
  if (timerKilled) {
    OnTimer(kNavigationTimer);
    SetTimer(kNavigationTimer, m_timerPeriod);
  }
  InvalidateRect(nullptr, FALSE);
  UpdateWindow();
  return 0;
}

void NavDlg::ZoomCommand(bool in) {
  if (!m_pMapView) return;
  RECT area = m_statusLineRect;
  if (m_pMapView->m_carMode == 1) {
    ApplyManualZoomRule();
  } else {
    // Browse mode: the limit message may use the whole row.
    area.right = m_clientRect.right;
  }
  if (in)
    ZoomInMap(m_pMapView, m_hWnd, area);
  else
    ZoomOutMap(m_pMapView, m_hWnd, area);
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
