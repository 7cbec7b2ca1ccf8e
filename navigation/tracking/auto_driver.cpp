// The position tracker's life cycle, map switch and tracking step.
#include "navigation/tracking/auto_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "foundation/gps_time.h"
#include "foundation/route_records.h"
#include "map/link_search.h"
#include "map/map_view.h"
#include "navigation/algor.h"
#include "navigation/gps_sensor.h"
#include "navigation/road_graph.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr int32_t kRoadSearchRadius = 100;  // metres
// After a successful render, RenderMap is called up to four more times, stopping at the first
// failure; the step's result rests on the first call only.
constexpr int kExtraRenderCalls = 4;

void TrackerMessage(const WCHAR* text) { MessageBoxW(nullptr, text, u"CEKrAutoDriver:", MB_ICONERROR); }

bool FinitePosition(const GPSFixRecord& fix) { return std::isfinite(fix.longitude) && std::isfinite(fix.latitude); }

// A fix whose numbers cannot be used (a damaged track file) counts as no fix.
bool Usable(const GPSFixRecord& fix) {
  // A zero quality or any non-finite position, velocity or speed rejects the fix; the step then
  // renders without matching.
  return fix.quality != 0 && FinitePosition(fix) && std::isfinite(fix.velocityEast) &&
         std::isfinite(fix.velocityNorth) && std::isfinite(fix.speed);
}

}  // namespace

// m_notReady starts at 1 and is cleared only at the end, so every early return leaves
// UpdatePosition doing nothing.
CEKrAutoDriver::CEKrAutoDriver(CEKrMapView* mapView, CEKrMap* mapData, RoadGraph* roadGraph)
    : m_notReady(1),
      m_pMapView(mapView),
      m_west(0),
      m_south(0),
      m_east(0),
      m_north(0),
      m_degPerDot(0),
      m_cosRefLat(0),
      m_longitude(0),
      m_latitude(0),
      m_pMapData(mapData),
      m_pRoadGraph(roadGraph),
      m_fix{},
      m_matched(),
      m_pAlgor(nullptr),
      m_autoZoom(0),
      m_headingUp(1),
      m_heading(),
      m_pGPSSensor(nullptr) {
  // m_pGPSSensor stays null here, which ChangeMap takes as a construction that failed for good.
  if (!mapView || !mapData || !roadGraph) {
    TrackerMessage(u"No Map/Query/Graph...");
    return;
  }
  m_pAlgor = MakeMatcher();
  if (!m_pAlgor) return;
  ReadMapLimits();
  m_fix.longitude = m_longitude;
  m_fix.latitude = m_latitude;
  DWORD x = 0, y = 0;
  // With the view closed, x and y stay 0.
  if (m_pMapView->m_isOpen) m_pMapView->DegToDot(m_longitude, m_latitude, x, y);
  // Line -1 means not on a road, so the published position is the raw fix until a match.
  m_matched = MatchedPosition{-1, 0, 2, static_cast<double>(x), static_cast<double>(y)};
  m_pGPSSensor = new (std::nothrow) GPSSensor();
  if (!m_pGPSSensor) {
    TrackerMessage(u"Memory low for GPSSensor...");
    // The matcher goes too, so a failed construction leaves both pointers null.
    delete m_pAlgor;
    m_pAlgor = nullptr;
    return;
  }
  m_pGPSSensor->StartReading();
  m_autoZoom = 0;
  m_headingUp = 1;
  m_notReady = 0;
}

CEKrAutoDriver::~CEKrAutoDriver() {
  // Deleting null does nothing, so this also holds after a failed construction.
  delete m_pAlgor;
  m_pAlgor = nullptr;
  delete m_pGPSSensor;
  m_pGPSSensor = nullptr;
}

Algor* CEKrAutoDriver::MakeMatcher() {
  Algor* algor = new (std::nothrow) Algor(50.0, 100.0, 1.5, 2.0);
  if (!algor) {
    TrackerMessage(u"Memory low for Algor...");
    return nullptr;
  }
  algor->m_pRoads = static_cast<RoadSegment*>(std::malloc(Algor::kRoadCapacity * sizeof(RoadSegment)));
  if (!algor->m_pRoads) {
    TrackerMessage(u"Memory low for setting roads in Algor...");
    delete algor;
    return nullptr;
  }
  // An empty history makes the first road search centre on the fix rather than a matched point.
  algor->m_historyCount = 0;
  algor->m_haveBase = 0;
  algor->m_lost = 1;
  return algor;
}

void CEKrAutoDriver::ReadMapLimits() {
  m_pMapView->GetMapLimits(m_west, m_south, m_east, m_north, m_degPerDot, m_cosRefLat, m_longitude, m_latitude);
}

void CEKrAutoDriver::ChangeMap(CEKrMapView* mapView, CEKrMap* mapData, RoadGraph* roadGraph) {
  // A tracker whose construction failed stays off for good, but never keeps
  // pointers to a map that is deleted after the switch.
  if (!m_pGPSSensor) {
    m_pMapView = mapView;
    m_pMapData = mapData;
    m_pRoadGraph = roadGraph;
    return;
  }
  // From here a failure leaves tracking off; only a new matcher clears this.
  m_notReady = 1;
  // Recording first, then playback: one track file is open at a time.
  if (m_pGPSSensor->m_trackMode == 2) m_pGPSSensor->CloseTrack();
  if (m_pGPSSensor->m_trackMode == 1) m_pGPSSensor->CloseTrack();
  delete m_pAlgor;
  m_pAlgor = nullptr;
  // Drops smoothed velocity, heading and any freeze tick.
  m_heading = HeadingState();
  // The old objects are gone with the old map: none of them is kept.
  m_pMapView = mapView;
  m_pMapData = mapData;
  m_pRoadGraph = roadGraph;
  if (!mapView || !mapData || !roadGraph) {
    TrackerMessage(u"No Map/Query/Graph...");
    return;
  }
  m_pAlgor = MakeMatcher();
  // The limits and default centre are read even when no matcher was made.
  ReadMapLimits();
  if (m_pAlgor) m_notReady = 0;
}

int32_t CEKrAutoDriver::SetRoadDirections(RoadSegment* pieces, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t line = pieces[k].link;
    // Both ways unless the line is in the graph and one end peak is negative; no graph gives 2 for
    // all.
    int code = 2;
    if (m_pRoadGraph && line >= 0 && line < m_pRoadGraph->m_lineCount) {
      if (m_pRoadGraph->FromPeak(line) < 0)
        code = 1;
      else if (m_pRoadGraph->ToPeak(line) < 0)
        code = -1;
    }
    // -1 stored in the byte becomes 255.
    pieces[k].roadClass = static_cast<uint8_t>(code);
  }
  return count;
}

int32_t CEKrAutoDriver::FindRouteItem(const RouteItem* items, int32_t itemCount, int32_t progress) const {
  if (!items || !m_pMapView) return -1;
  // The highlight holds one object per route line; the route itself bounds the
  // walk as well, should the two ever disagree.
  const int32_t n = std::min(m_pMapView->m_collections[0].m_count, itemCount);
  if (n <= 0) return -1;
  // Example: n = 10, progress 4 checks 4 down to 0, then 5 to 9; progress -1 starts at 9, the
  // route's start, and walks to 0.
  const int32_t from = progress >= 0 && progress < n ? progress : n - 1;
  auto matches = [&](int32_t i) {
    return items[i].line == m_matched.line && items[i].direction == m_matched.direction;
  };
  for (int32_t i = from; i >= 0; --i)
    if (matches(i)) return i;
  for (int32_t i = from + 1; i < n; ++i)
    if (matches(i)) return i;
  return -1;
}

bool CEKrAutoDriver::RenderView(bool skipRender) { return skipRender ? true : m_pMapView->RenderMap(); }

bool CEKrAutoDriver::UpdatePosition(bool skipRender, const RouteItem* items, int32_t itemCount,
                                    int32_t routeProgress, int32_t& routeItemIndex, MatchedPosition& matched,
                                    double* vehicleLongitude, double* vehicleLatitude, double* speed, double* east,
                                    double* north, double* fixLongitude, double* fixLatitude) {
  // Missing either pointer means the view follows the vehicle.
  const bool following = !vehicleLongitude || !vehicleLatitude;
  // Outputs get their defaults before any early return: no item, no fix time, line -1 at the last
  // matched point.
  routeItemIndex = -1;
  m_fixMilliseconds = std::numeric_limits<double>::quiet_NaN();
  matched = MatchedPosition{-1, 0, 2, m_matched.x, m_matched.y};
  if (speed && east && north) *speed = *east = *north = 0.0;
  auto putFix = [&](double longitude, double latitude) {
    if (!fixLongitude || !fixLatitude) return;
    *fixLongitude = longitude;
    *fixLatitude = latitude;
  };

  // Not ready: reports the map centre and asks for no repaint.
  if (m_notReady || !m_pAlgor || !m_pGPSSensor) {
    if (m_pMapView) putFix(m_pMapView->m_centreLon, m_pMapView->m_centreLat);
    return false;
  }
  // In sensor state 1, except track mode 1, no fix is read: the status is refreshed and the map
  // centre reported.
  if (m_pGPSSensor->m_state == 1 && m_pGPSSensor->m_trackMode != 1) {
    putFix(m_pMapView->m_centreLon, m_pMapView->m_centreLat);
    m_pGPSSensor->UpdateStatus();
    return RenderView(skipRender);
  }
  m_pGPSSensor->GetData(m_fix, false);
  // A finite position from an otherwise unusable fix is still reported.
  if (!Usable(m_fix)) {
    if (FinitePosition(m_fix))
      putFix(m_fix.longitude, m_fix.latitude);
    else
      putFix(m_pMapView->m_centreLon, m_pMapView->m_centreLat);
    return RenderView(skipRender);
  }

  if (speed && east && north) {
    *speed = m_fix.speed;
    *east = m_fix.velocityEast;
    *north = m_fix.velocityNorth;
  }
  m_longitude = m_fix.longitude;
  m_latitude = m_fix.latitude;
  putFix(m_fix.longitude, m_fix.latitude);
  int date = m_fix.dateOrWeek;
  int protocol = 2;
  // Non-NMEA fixes keep only the low 16 bits of dateOrWeek and use protocol 1.
  if (!IsNmeaFix(m_fix)) {
    date &= 0xFFFF;
    protocol = 1;
  }
  const double fixMilliseconds = GPSTimeToMilliseconds(date, m_fix.time, protocol);
  m_fixMilliseconds = fixMilliseconds;
  // Once matched, the road search is centred on the last matched point.
  if (m_pAlgor->m_historyCount > 0) m_pMapData->DotToDeg(m_matched.x, m_matched.y, m_longitude, m_latitude);

  int32_t count = 0;
  // Centred on m_longitude/m_latitude: the fix, or the last matched point once history exists.
  m_pMapData->FindSegmentsAroundPoint(Algor::kRoadCapacity, m_longitude, m_latitude, count, m_pAlgor->m_pRoads,
                                      kRoadSearchRadius, 1);
  SetRoadDirections(m_pAlgor->m_pRoads, count);
  // With no pieces, the matcher is not called: m_matched keeps its last value and the output keeps
  // line -1.
  if (count > 0) {
    m_pAlgor->m_roadCount = count;
    DWORD dx = 0, dy = 0;
    m_pMapData->DegToDot(m_fix.longitude, m_fix.latitude, dx, dy);
    const float t = static_cast<float>(fixMilliseconds);
    m_matched = m_pAlgor->MatchPosition(dx, dy, m_fix.velocityEast, m_fix.velocityNorth, t);
    matched = m_matched;
    const MarkedCollections& route = m_pMapView->m_collections[0];
    // A route item is looked up only when following, on a line, with the route highlight visible
    // and non-empty.
    if (following && m_matched.line >= 0 && items && route.m_visible && route.m_count > 0)
      routeItemIndex = FindRouteItem(items, itemCount, routeProgress);
  }

  // On a line, the matched point is published; otherwise the raw fix.
  if (m_matched.line < 0) {
    m_longitude = m_fix.longitude;
    m_latitude = m_fix.latitude;
  } else {
    m_pMapData->DotToDeg(m_matched.x, m_matched.y, m_longitude, m_latitude);
  }

  // The map screens get the position and the view is left as it is.
  if (!following) {
    *vehicleLongitude = m_longitude;
    *vehicleLatitude = m_latitude;
    return RenderView(skipRender);
  }

  // Outside the map's extent the rotation is reset but centre, heading and scale stay.
  if (m_longitude < m_west || m_longitude > m_east || m_latitude < m_south || m_latitude > m_north) {
    m_pMapView->m_rotation = 0;
  } else {
    // The current scale goes in, so it is applied only when automatic zoom is on.
    uint32_t scale = m_pMapView->m_scale;
    double degrees = 0.0;
    UpdateHeadingAndZoom(m_heading, m_fix.velocityEast, m_fix.velocityNorth, degrees, scale);
    m_pMapView->m_centreLon = m_longitude;
    m_pMapView->m_centreLat = m_latitude;
    m_pMapView->m_rotation = m_headingUp ? degrees : 0.0;
    if (m_autoZoom) m_pMapView->SetScale(scale);
  }
  // The 3-D mode still asks for a repaint.
  if (skipRender) return true;
  if (!m_pMapView->RenderMap()) return false;
  for (int i = 0; i < kExtraRenderCalls; ++i)
    if (!m_pMapView->RenderMap()) break;
  return true;
}
