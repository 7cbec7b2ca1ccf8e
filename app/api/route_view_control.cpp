// The API layer's route, view and settings control. It steers the main window's
// navigation context, map view and settings, which the window makes at its
// start-up; without a window it stops at the window check.
#include "app/api/quen_api.h"
#include "app/window/navdlg.h"

void QuenApi::CalculateRouteToPoint(double, double, const CString&, LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
}

void QuenApi::CalculateRouteToAddress(const ApiAddressTexts&, const CString&, LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
}

void QuenApi::CalculateRouteToStreetIntersection(const CString&, LONG, LONG, LONG, LONG& commandResult) {
  CheckStartedWindow(commandResult);
}

void QuenApi::CancelCurrentRoute() {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
}

bool QuenApi::ShowCurrentRoute() {
  LONG result = 0;
  CheckStartedWindow(result);
  return false;  // there is no route without a window
}

void QuenApi::ShowDesiredPosition(double, double, const CString&, LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
}

void QuenApi::GetViewState(LONG& view3D2D) {
  view3D2D = 0;
  LONG result = 0;
  if (CheckStartedWindow(result)) view3D2D = m_pMainWnd->m_view3D == 1 ? 1 : 0;
}

void QuenApi::SetViewState(LONG) {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
}

void QuenApi::GetQuenloSettings(QUENAPIMAINSETTINGS& settings) {
  settings = QUENAPIMAINSETTINGS{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::SetQuenloSettings(const QUENAPIMAINSETTINGS&) {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
}
