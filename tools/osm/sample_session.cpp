/*
 * Holds one opened map view and one loaded road graph and runs searches on them. Open must succeed
 * before any other call, because Find, Place, the route calls and the renderer dereference m_view
 * and m_graph without checking them. Open closes any earlier map first, and the destructor closes
 * too. The search functions return arrays that this code owns; it releases them with std::free
 * after copying what it needs into vectors. The routes built here are what Manoeuvres and
 * RenderRoutePng take in.
 */
#include "tools/osm/sample_session.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/map_view.h"
#include "map/nearest_link.h"
#include "navigation/maneuver_types.h"
#include "navigation/maneuver_list.h"
#include "navigation/road_graph.h"
#include "navigation/route_ends.h"
#include "platform/base/textconv.h"
#include "platform/imaging/imaging.h"

namespace quen::osm {

namespace {

std::u16string Wide(const std::string& utf8) { return Utf8ToUtf16(utf8); }

}  // namespace

SampleSession::SampleSession() = default;
SampleSession::~SampleSession() { Close(); }

bool SampleSession::Open(const std::u16string& mapPath, const std::u16string& tabPath, const std::u16string& graphPath,
                         int canvas) {
  // Reopening replaces the earlier view and graph rather than adding to them.
  Close();
  m_canvas = canvas;
  m_view = std::make_unique<CEKrMapView>();
  if (!m_view->LoadMap(mapPath.c_str(), tabPath.c_str(), nullptr, canvas, canvas, 0, 0)) return false;
  m_view->m_viewport = {0, 0, canvas, canvas};
  m_graph = std::make_unique<RoadGraph>();
  return m_graph->LoadGraph(graphPath.c_str());
}

void SampleSession::Close() {
  m_graph.reset();
  // The map is closed through the view before the view itself is destroyed.
  if (m_view) m_view->MapClose();
  m_view.reset();
}

FoundAddress SampleSession::Find(const std::string& city, const std::string& street, const std::string& house) {
  FoundAddress found;
  AddressCandidate* candidates = nullptr;
  int count = 0;
  // The search allocates `candidates`; this code owns the array and frees it below, even when
  // nothing was found.
  m_view->SearchAddress(Wide(city).c_str(), u"", Wide(street).c_str(), Wide(house).c_str(), candidates, count, false,
                        true, 16);
  if (count > 0) {
    found.candidate = candidates[0];
    CString text;
    // MakeAddressText and LocateAddress are given 1, which is taken here as naming the same first
    // candidate copied above.
    m_view->MakeAddressText(1, candidates, count, text);
    found.text = text.ToUtf8();
    found.found = m_view->LocateAddress(1, candidates, count, found.longitude, found.latitude);
  }
  std::free(candidates);
  return found;
}

PlacedPoint SampleSession::Place(double longitude, double latitude) {
  PlacedPoint placed;
  int32_t line = -1, percent = 0, side = 0;
  if (!FindNearestLinkNumber(*m_view, longitude, latitude, line, percent, side, placed.longitude, placed.latitude,
                             true))
    return placed;
  // A direction of 0 counts as not placed, even though the nearest point on the line has already
  // been written into `placed`.
  const int direction = GetLineTravelDirection(*m_graph, line);
  if (direction == 0) return placed;
  placed.position = LinePosition{line, direction, percent};
  placed.found = true;
  return placed;
}

Route SampleSession::FindRoute(const PlacedPoint& from, const PlacedPoint& to, int criterion) {
  RouteSummary summary{};
  RouteSearchError code = 0;
  RouteItem* items =
      FindPath(*m_graph, from.position, to.position, summary, criterion, &code, m_view.get(), m_view.get());
  return TakeRoute(items, code, summary, from.position, to.position);
}

Route SampleSession::RouteBetween(double fromLongitude, double fromLatitude, double toLongitude, double toLatitude,
                                  int criterion, PlacedPoint* from, PlacedPoint* to) {
  LocatedPoint ends[2];
  const double at[2][2] = {{fromLongitude, fromLatitude}, {toLongitude, toLatitude}};
  for (int k = 0; k < 2; ++k) {
    const PlacedPoint p = Place(at[k][0], at[k][1]);
    ends[k] = LocatedPoint{p.found, at[k][0], at[k][1], p.longitude, p.latitude, p.position};
  }
  RouteSummary summary{};
  // The code starts as kRouteImpossible, so if either end cannot be placed that code is returned
  // without a search.
  RouteSearchError code = kRouteImpossible;
  RouteItem* items = nullptr;
  if (ends[0].found && ends[1].found) {
    code = 0;
    items = FindPathBetweenPoints(*m_graph, ends[0], ends[1], summary, criterion, &code, m_view.get(), m_view.get());
  }
  PlacedPoint* out[2] = {from, to};
  // The callers' points are filled even when the route fails, so they can see where each end was
  // placed.
  for (int k = 0; k < 2; ++k)
    if (out[k])
      *out[k] = PlacedPoint{ends[k].found != 0, ends[k].position, ends[k].lineLongitude, ends[k].lineLatitude};
  return TakeRoute(items, code, summary, ends[0].position, ends[1].position);
}

Route SampleSession::TakeRoute(RouteItem* items, int code, const RouteSummary& summary, const LinePosition& from,
                               const LinePosition& to) {
  Route route;
  route.code = code;
  route.summary = summary;
  if (items) {
    // The search returns summary.count items in one allocated block; they are copied and the block
    // is freed.
    route.items.assign(items, items + summary.count);
    std::free(items);
  }
  // Roundabout pictures belong to a manoeuvre list, which this route does not build.
  for (RouteItem& item : route.items) {
    // Each copied item's pJunction is freed and set to null, so no Route holds that memory.
    std::free(item.pJunction);
    item.pJunction = nullptr;
  }
  // Percents the search leaves to its caller on a route along one line.
  route.summary.startPercent = from.percent;
  route.summary.destinationPercent = to.percent;
  return route;
}

std::vector<Manoeuvre> SampleSession::Manoeuvres(const Route& route) {
  std::vector<Manoeuvre> out;
  if (route.items.empty()) return out;
  // The system's own list: entry k (1 .. count-2) is the manoeuvre at the end of
  // street group k, driven into group k + 1; the last entry is the destination.
  std::vector<RouteItem> items = route.items;
  ManeuverList list;
  BuildManeuverList(*m_graph, list, items.data(), route.summary, m_view.get(), m_view.get());
  // Entry 0 is skipped. For example, with a count of 4, entries 1 and 2 take the street names of
  // entries 2 and 3, and entry 3, the last, gets an empty street.
  for (int k = 1; k < list.count; ++k) {
    const bool last = k == list.count - 1;
    out.push_back(Manoeuvre{list.types[k], last ? std::string() : list.names[k + 1].ToUtf8(), list.distances[k]});
  }
  FreeManeuverList(m_graph.get(), list);
  return out;
}

bool SampleSession::RenderRoutePng(const Route& route, std::vector<uint8_t>& png, bool day) {
  if (route.items.empty()) return false;
  CEKrMapView& v = *m_view;
  // The route's box in degrees, from the geometry of its lines.
  double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
  for (const RouteItem& item : route.items) {
    int32_t count = 0;
    DotPoint* dots = v.CopyLineForLink(item.line, count, 1);
    for (int32_t i = 0; i < count; ++i) {
      double lon, lat;
      v.DotToDeg(dots[i].x, dots[i].y, lon, lat);
      west = std::min(west, lon), east = std::max(east, lon);
      south = std::min(south, lat), north = std::max(north, lat);
    }
    std::free(dots);
  }
  if (west > east) return false;
  v.m_centreLon = (west + east) / 2;
  v.m_centreLat = (south + north) / 2;
  uint32_t scale = 0;
  // The scale must fit the box into nine tenths of the canvas (576 of 640 pixels); if no scale is
  // found, the current one stays.
  if (v.FindScaleForPoints(west, south, east, north, m_canvas * 9 / 10, scale)) v.SetScale(scale);
  v.m_dayColours = day ? 1 : 0;
  MarkedCollections& marked = v.m_collections[0];
  // The route is marked into collection 0, which is then made visible for drawing.
  v.MarkRouteLinks(route.summary.startPercent, route.summary.destinationPercent, route.summary, route.items.data(),
                   marked);
  marked.m_visible = 1;
  // RenderMap is called again while it returns true, up to 1000 calls, so the loop always ends.
  for (int calls = 0; v.RenderMap() && calls < 1000; ++calls) {
  }

  imaging::Image image;
  if (!image.Create(m_canvas, m_canvas)) return false;
  for (int y = 0; y < m_canvas; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < m_canvas; ++x) {
      // Each canvas pixel is copied as three bytes, red, green and blue, into the square image.
      const COLORREF c = v.m_pCanvasDC->GetPixel(x, y);
      row[3 * x] = GetRValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetBValue(c);
    }
  }
  return imaging::EncodePng(image, &png);
}

std::string ManoeuvreWords(int type) {
  // The extra bits are read as the roundabout exit; for example, an extra of 2 gives "at the
  // roundabout take exit 2", and 0 gives "go on".
  const int extra = (type >> kManeuverExtraShift) & kManeuverExtraMask;
  switch (type & kManeuverTypeMask) {
    case kManeuverStraight: return "go straight on";
    case kManeuverTurnLeft: return "turn left";
    case kManeuverTurnRight: return "turn right";
    case kManeuverUTurn: return "make a U-turn";
    case kManeuverRoundabout:
    case kManeuverRoundaboutLeft:
    case kManeuverRoundaboutRight:
    case kManeuverRoundaboutStraight:
      return extra > 0 ? "at the roundabout take exit " + std::to_string(extra) : "at the roundabout go on";
    case kManeuverKeepLeft: return "keep left";
    case kManeuverKeepRight: return "keep right";
    case kManeuverComplexTurn: return "follow the road";
    case kManeuverDestinationOnRoundabout: return "the destination is on the roundabout";
    case kManeuverDestinationAhead: return "arrive at the destination";
    case kManeuverArrived: return "you have arrived";
    // Types not listed here are named by their masked number.
    default: return "manoeuvre " + std::to_string(type & kManeuverTypeMask);
  }
}

}  // namespace quen::osm
