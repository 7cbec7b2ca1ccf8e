// The main job on a built map, as the navigation window does it: the map opened
// into a map view, the road graph loaded, an address found by its texts, points
// placed on the nearest road, a route searched between them with its
// manoeuvres, and the map with the route drawn into an image.
#pragma once


#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/route_records.h"
#include "map/address_index.h"

class CEKrMapView;
class RoadGraph;

namespace quen::osm {

struct FoundAddress {
  bool found = false;
  AddressCandidate candidate{};
  std::string text;  // the system's one-line address text, UTF-8
  double longitude = 0, latitude = 0;
};

struct PlacedPoint {
  bool found = false;
  LinePosition position;
  double longitude = 0, latitude = 0;  // on the line
};

struct Route {
  int code = 0;  // RouteSearchError
  RouteSummary summary{};
  std::vector<RouteItem> items;  // destination first
};

struct Manoeuvre {
  int type = 0;         // ManeuverType with its extras
  std::string street;   // the street driven into, UTF-8
  int distance = 0;     // metres driven before it
};

class SampleSession {
 public:
  SampleSession();
  ~SampleSession();
  SampleSession(const SampleSession&) = delete;
  SampleSession& operator=(const SampleSession&) = delete;

  // Device paths of the map folder's files; the canvas is square, `canvas` pixels.
  bool Open(const std::u16string& mapPath, const std::u16string& tabPath, const std::u16string& graphPath,
            int canvas = 640);
  void Close();

  // The best candidate of the address search (house numbers may lead the street).
  FoundAddress Find(const std::string& city, const std::string& street, const std::string& house);
  // The nearest road line to a position, with the directions it may be driven.
  PlacedPoint Place(double longitude, double latitude);
  // criterion: 0 quickest, 1 shortest. Manoeuvres are defined on the way.
  Route FindRoute(const PlacedPoint& from, const PlacedPoint& to, int criterion);
  // The route between two positions as the window asks for it: each placed on
  // its nearest road line, and again on the nearest line that leads on where
  // that one leads nowhere (navigation/route_ends.h). `from` and `to` receive
  // the ends the route runs between (the nearest lines when it fails).
  Route RouteBetween(double fromLongitude, double fromLatitude, double toLongitude, double toLatitude, int criterion,
                     PlacedPoint* from = nullptr, PlacedPoint* to = nullptr);
  std::vector<Manoeuvre> Manoeuvres(const Route& route);
  // The route marked on the map, centred and scaled to hold it; PNG bytes.
  bool RenderRoutePng(const Route& route, std::vector<uint8_t>& png, bool day = true);

  CEKrMapView& View() { return *m_view; }
  RoadGraph& Graph() { return *m_graph; }

 private:
  // The search's result as a Route (the items freed), with the percents of its ends.
  static Route TakeRoute(RouteItem* items, int code, const RouteSummary& summary, const LinePosition& from,
                         const LinePosition& to);

  std::unique_ptr<CEKrMapView> m_view;
  std::unique_ptr<RoadGraph> m_graph;
  int m_canvas = 0;
};

// Words for a manoeuvre type ("turn left", "roundabout, exit 2"...).
std::string ManoeuvreWords(int type);

}  // namespace quen::osm
