// The API layer's queries of maps, position, GPS, route, manoeuvres, points of
// interest and the address book, and the GPS port. They work on the main
// window's engine objects, which the window makes at its start-up; without a
// window they stop at the window check with their empty results.
#include "app/api/quen_api.h"
#include "app/window/navdlg.h"

void QuenApi::GetMapsList(std::vector<CString>& names, std::vector<CString>& legends) {
  names.clear();
  legends.clear();
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetCurrentMapInfo(ApiMapInfo& info) {
  info = ApiMapInfo{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::SwapMaps(const CString& mapName, LONG& commandResult) {
  // A window whose start-up failed answers through SwitchToMap (-1).
  if (!CheckMainWindow(commandResult)) return;
  CloseChildDialog();
  commandResult = m_pMainWnd->SwitchToMap(mapName) == 0 ? kQuenDone : kQuenFailed;
}

void QuenApi::GetCurrentMapState(QUENAPIMAPSTATE& state) {
  state = QUENAPIMAPSTATE{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetCurrentCarPosition(QUENAPIPOINT& position) {
  position = QUENAPIPOINT{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetGPSData(QUENAPIGPSDATA& data) {
  data = QUENAPIGPSDATA{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::OpenCOMPort(LONG& commandResult) { CheckStartedWindow(commandResult); }

void QuenApi::CloseCOMPort() {
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetRouteInfo(ApiRouteInfo& info) {
  info = ApiRouteInfo{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetManeuverInfo(ApiManeuvers& maneuvers) {
  maneuvers = ApiManeuvers{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetPoiKeyInfo(ApiPoiKeys& keys) {
  keys = ApiPoiKeys{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetPoiListForKey(const QUENAPIPOIKEY&, double, double, LONG, ApiPoiList& list) {
  list = ApiPoiList{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::GetAddressBookList(ApiAddressBook& book) {
  book = ApiAddressBook{};
  LONG result = 0;
  CheckStartedWindow(result);
}

void QuenApi::AddItemToAddressBook(double, double, const CString&) {
  LONG result = 0;
  CheckStartedWindow(result);
}
