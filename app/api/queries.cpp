// The API layer's queries of maps, position, GPS, route, manoeuvres, points of
// interest and the address book, and the GPS port. They work on the main
// window's engine objects, which the window makes at its start-up; without a
// window they stop at the window check with their empty results.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/api/gps_quality.h"
#include "app/api/quen_api.h"
#include "app/window/navdlg.h"
#include "controls/maneuver_list_wnd.h"
#include "foundation/destination_lists.h"
#include "foundation/gps_time.h"
#include "map/map_view.h"
#include "map/poi/ekr_poi.h"
#include "navigation/gps_sensor.h"
#include "platform/sync/sync.h"

namespace {

// At most this many installed maps are listed for the host. GetCurrentMapInfo asks
// GetInstalledMaps for a single entry instead.
constexpr int kMapsListLimit = 256;

// The host's code of a manoeuvre type word.
LONG ManeuverId(int type) {
  // The exit count sits in the type word's extra bits, and only the roundabout cases use it. For
  // example, a roundabout with 3 exits gives 9 + 3 = 12.
  const int exits = (type >> kManeuverExtraShift) & kManeuverExtraMask;
  switch (type & kManeuverTypeMask) {
    case kManeuverStraight: return 1;
    case kManeuverTurnLeft: return 2;
    case kManeuverTurnRight: return 3;
    case kManeuverUTurn: return 4;
    case kManeuverKeepLeft: return 5;
    case kManeuverKeepRight: return 6;
    case kManeuverComplexTurn: return 7;
    case kManeuverDestinationAhead: return 8;
    case kManeuverDestinationOnRoundabout: return 9;
    case kManeuverRoundabout:
    case kManeuverRoundaboutLeft:
    case kManeuverRoundaboutRight:
    case kManeuverRoundaboutStraight: return 9 + exits;
    // Any type not listed above gives 0.
    default: return 0;
  }
}

}  // namespace

// --- Maps ---------------------------------------------------------------------------

void QuenApi::GetMapsList(std::vector<CString>& names, std::vector<CString>& legends) {
  // Both lists are emptied first. A failed window check therefore hands back empty lists, which
  // the host receives as null arrays.
  names.clear();
  legends.clear();
  LONG result = 0;
  // Only the settings' list of installed maps is read, so the map files are not checked. The count
  // that GetInstalledMaps fills is not used further.
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  int count = 0;
  IniSettings::GetInstalledMaps(names, legends, count, kMapsListLimit);
}

void QuenApi::GetCurrentMapInfo(ApiMapInfo& info) {
  info = ApiMapInfo{};
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  std::vector<CString> names, legends;
  int count = 0;
  IniSettings::GetInstalledMaps(names, legends, count, 1);
  // Once the window check passes, the name and legend are produced, as empty texts when no map is
  // installed. After a failed check they stay nullopt.
  info.MapName = CString();
  info.MapLegend = CString();
  if (count < 1) return;
  info.MapName = names[0];
  info.MapLegend = legends[0];
  double degPerDot = 0.0, cosRefLat = 0.0;
  // The limits fill the minimum and maximum fields, and the view's centre fills the start
  // position. degPerDot and cosRefLat are not passed on.
  m_pMainWnd->m_pMapView->GetMapLimits(info.MinLongitude, info.MinLatitude, info.MaxLongitude, info.MaxLatitude,
                                       degPerDot, cosRefLat, info.StartLongitude, info.StartLatitude);
}

void QuenApi::SwapMaps(const CString& mapName, LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  // The open screen and message boxes are closed before the switch. Only a return of 0 from
  // SwitchToMap counts as done.
  CloseChildDialog();
  commandResult = m_pMainWnd->SwitchToMap(mapName) == 0 ? kQuenDone : kQuenFailed;
}

// --- Position -------------------------------------------------------------------------

void QuenApi::GetCurrentMapState(QUENAPIMAPSTATE& state) {
  state = QUENAPIMAPSTATE{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  const CEKrMapView& view = *m_pMainWnd->m_pMapView;
  state.Longitude = view.m_centreLon;
  state.Latitude = view.m_centreLat;
  state.Angle = view.m_rotation;
  // This is the view's raw scale value, not metres per pixel. GetMapImage turns the same value
  // into metres per pixel by dividing by kMapScaleConstant.
  state.Scale = static_cast<double>(view.m_scale);
}

void QuenApi::GetCurrentCarPosition(QUENAPIPOINT& position) {
  position = QUENAPIPOINT{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  // The car position is read as the map view's centre, the same values GetCurrentMapState gives.
  position.Longitude = m_pMainWnd->m_pMapView->m_centreLon;
  position.Latitude = m_pMainWnd->m_pMapView->m_centreLat;
}

// --- GPS ------------------------------------------------------------------------------

void QuenApi::GetGPSData(QUENAPIGPSDATA& data) {
  data = QUENAPIGPSDATA{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  GPSFixRecord fix;
  // The fix is zeroed so that, without a receiver, every field reads 0. FixTimeOf then finds a
  // zero date and gives an all-zero time.
  std::memset(&fix, 0, sizeof fix);
  GPSSensor* receiver = m_pMainWnd->Receiver();
  if (receiver) receiver->GetData(fix, false);
  data.Longitude = fix.longitude;
  data.Latitude = fix.latitude;
  data.EastVelocity = fix.velocityEast;
  data.NorthVelocity = fix.velocityNorth;
  // Without a receiver, NMEA is passed as the receiver's protocol. With the zeroed fix, the result
  // is all zeros either way.
  const quen::app::GpsFixTime time =
      quen::app::FixTimeOf(fix, receiver ? receiver->m_protocol.load() : GPS_PROTOCOL_NMEA);
  data.Year = time.year;
  data.Month = time.month;
  data.Day = time.day;
  data.Hour = time.hour;
  data.Minute = time.minute;
  data.Second = time.second;
  data.N_Satellites = fix.satellites;
  // This runs on every GetGPSData call, so the shared quality history sees each reading. A fix
  // time repeated within 3 s leaves both figures at 0.
  quen::app::JudgeGpsQuality(time, fix.quality, GetTickCount(), data.PositionQuality, data.TimeQuality);
}

void QuenApi::OpenCOMPort(LONG& commandResult) {
  if (!CheckStartedWindow(commandResult, kReadsNoMap)) return;
  GPSSensor* receiver = m_pMainWnd->Receiver();
  if (!receiver) {
    commandResult = kQuenFailed;
    return;
  }
  // Clearing the mark lets the port be opened again. commandResult keeps the check's success value
  // unless StartReading fails.
  receiver->m_closedByApi = 0;
  if (!receiver->StartReading()) commandResult = kQuenFailed;
}

void QuenApi::CloseCOMPort() {
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  GPSSensor* receiver = m_pMainWnd->Receiver();
  if (!receiver) return;
  // The mark keeps the port closed against the receiver's own reconnects and
  // the GPS screens until the host opens it again.
  receiver->m_closedByApi = 1;
  receiver->StopReading();
  receiver->ClosePort();
}

// --- Route and manoeuvres ------------------------------------------------------------------

void QuenApi::GetRouteInfo(ApiRouteInfo& info) {
  info = ApiRouteInfo{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  const NavigationContext& context = m_pMainWnd->m_navContext;
  // Without route items there is no route. The texts are produced empty, while the coordinates,
  // totals and IsPath keep their zero defaults.
  if (!context.m_pRouteItems) {
    info.Name = info.Comment = info.City = info.Street = info.Zip = info.House = CString();
    return;
  }
  const DestinationRecord& destination = context.m_routeDestination;
  info.Name = destination.Name;
  info.Comment = destination.Comment;
  info.City = destination.City;
  info.Street = destination.Street;
  info.Zip = destination.Zip;
  info.House = destination.House;
  info.StartLongitude = context.m_routeStart.longitude;
  info.StartLatitude = context.m_routeStart.latitude;
  info.FinishLongitude = destination.Location.longitude;
  info.FinishLatitude = destination.Location.latitude;
  // Seconds: the route search gives its total so also on a graph of tenths.
  info.TimeInSec = context.m_routeSummary.time;
  // The summary's length is handed over unchanged as the distance in metres.
  info.DistanceInMeters = context.m_routeSummary.length;
  info.IsPath = true;
}

void QuenApi::GetManeuverInfo(ApiManeuvers& maneuvers) {
  maneuvers = ApiManeuvers{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  // The list the manoeuvre list control shows; none without the control.
  const CManeuverListWnd* control = m_pMainWnd->m_pManeuverListCtrl;
  // Without the control or its list, Count stays 0 (not the list's -1) and produced stays false.
  if (!control || !control->m_pManeuverList) return;
  CCriticalSection& routeLock = m_pMainWnd->m_routeLock;
  // The lock is held over the whole copy, so the count, types, names and distances all come from
  // one state of the list. Every path after Lock reaches Unlock.
  routeLock.Lock();
  const ManeuverList& list = *control->m_pManeuverList;
  // No route: the list's own -1, and no arrays.
  maneuvers.Count = list.count;
  if (list.count >= 0) {
    maneuvers.produced = true;
    for (int i = 0; i < list.count; ++i) {
      maneuvers.ManeuverID.push_back(ManeuverId(list.types[i]));
      maneuvers.StreetName.push_back(list.names[i]);
      maneuvers.Distance.push_back(list.distances[i]);
    }
  }
  routeLock.Unlock();
}

// --- Points of interest ---------------------------------------------------------------------

void QuenApi::GetPoiKeyInfo(ApiPoiKeys& keys) {
  keys = ApiPoiKeys{};
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  // produced is set before the database check. A map without a points-of-interest file therefore
  // gives empty arrays rather than null ones.
  keys.produced = true;
  // A map without a points-of-interest file has no keys.
  CEKrPoi* database = m_pMainWnd->m_pPoiDatabase;
  if (!database) return;
  PoiKeyInfo info;
  database->GetPoiKeys(info);
  for (int32_t i = 0; i < info.count; ++i) {
    keys.Code.push_back(info.codes[i]);
    keys.SubCode.push_back(info.subCodes[i]);
    keys.SubFood.push_back(info.subFoods[i]);
    // The key names are held by pointer in the key info, and each one is copied out here before
    // Free releases them.
    keys.CodeName.push_back(*info.codeNames[i]);
    keys.SubCodeName.push_back(*info.subCodeNames[i]);
    keys.SubFoodName.push_back(*info.subFoodNames[i]);
  }
  info.Free();
}

void QuenApi::GetPoiListForKey(const QUENAPIPOIKEY& key, double longitude, double latitude, LONG radiusInMeters,
                               ApiPoiList& list) {
  list = ApiPoiList{};
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  // As with the keys, a missing database gives empty arrays rather than null ones.
  list.produced = true;
  CEKrPoi* database = m_pMainWnd->m_pPoiDatabase;
  if (!database) return;
  PoiKeyList found;
  // The query map is passed to the search along with the centre, and the radius goes through as
  // the host's metres.
  database->FindPoiForKey(key.Code, key.SubCode, key.SubFood, longitude, latitude, radiusInMeters,
                          m_pMainWnd->m_pMapData, found);
  for (int32_t i = 0; i < found.count; ++i) {
    list.Longitude.push_back(found.longitudes[i]);
    list.Latitude.push_back(found.latitudes[i]);
    list.Name.push_back(*found.names[i]);
    list.Address.push_back(*found.addresses[i]);
    list.House.push_back(*found.houses[i]);
    list.Street.push_back(*found.streets[i]);
    list.City.push_back(*found.cities[i]);
    list.Phone.push_back(*found.phones[i]);
  }
  // The found entries' texts are copied above, before Free releases the list's storage.
  found.Free();
}

// --- Address book -----------------------------------------------------------------------------

void QuenApi::GetAddressBookList(ApiAddressBook& book) {
  book = ApiAddressBook{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  // An empty book still counts as produced, so the host receives empty arrays rather than null
  // ones.
  book.produced = true;
  for (const DestinationList::Entry& entry : AddressBook().Read()) {
    book.Longitude.push_back(entry->Location.longitude);
    book.Latitude.push_back(entry->Location.latitude);
    book.ItemName.push_back(entry->Name);
  }
}

bool QuenApi::AddItemToAddressBook(double longitude, double latitude, const CString& itemName) {
  LONG result = 0;
  // Without a started window the call returns true: only a failed write of the book returns false.
  if (!CheckStartedWindow(result, kReadsNoMap)) return true;
  // The book's reader takes a position beyond the earth for a damaged file and
  // stops there: such an entry would cost every entry after it.
  if (!(std::fabs(longitude) <= 180.0 && std::fabs(latitude) <= 90.0)) return true;
  // An entry of coordinates only: it lies on no road until a route is made to it.
  DestinationRecord entry;
  entry.Source = u"SDK";
  entry.Name = itemName;
  entry.Status.Empty();
  LocatedPoint& at = entry.Location;
  // The point is marked found, its line point equals the point itself, and its line position names
  // no line.
  at.found = 1;
  at.longitude = at.lineLongitude = longitude;
  at.latitude = at.lineLatitude = latitude;
  at.position = LinePosition{kLineNone, kDirectionEither, 50};
  // A successful write returns true. On failure the book keeps what it held, and the failure is
  // reported before false is returned.
  if (AddToAddressBook(entry)) return true;
  ReportAddressBookNotSaved();
  return false;
}
