// The way a simulated car drives: the route that the system's own route search
// finds on a map folder between two positions, as a line of points with the
// road speed of each piece (from the road graph's times), and, on request, one
// detour off the route and back.
#pragma once

#include <string>
#include <vector>

namespace quen::gpssim {

struct PathPoint {
  double longitude = 0.0, latitude = 0.0;
  double speed = 0.0;  // metres per second on the piece that starts here
  double stand = 0.0;  // seconds the car stands here (a light, a queue) before it drives on
};

struct RoutePath {
  std::vector<PathPoint> points;  // the way driven, start to destination
  std::vector<PathPoint> route;   // the route as searched, without the detour
  // Metres along `points` where the car leaves the route and where it is back
  // on it; both -1 without a detour.
  double detourStart = -1.0;
  double detourEnd = -1.0;
};

struct RouteRequest {
  // Device path of the map folder with "WCE_A.MAP", "WCE_A.TAB" and "WCE_A.DAT"
  // (empty: the device root itself).
  std::u16string mapFolder;
  double fromLongitude = 0.0, fromLatitude = 0.0;
  double toLongitude = 0.0, toLatitude = 0.0;
  int criterion = 0;  // 0 quickest, 1 shortest
  // Seconds of driving after which the car leaves the route once, at the next
  // junction with a side road that leads at least 50 m off the route; negative: never.
  double detourAfter = -1.0;
  double detourSeconds = 20.0;  // off the route, there and back
};

// False with `error` set when the map cannot be read, a position lies off the
// roads, no route joins them, or no junction after `detourAfter` has a side road
// that leads off the route.
bool PlanRoute(const RouteRequest& request, RoutePath& path, std::string& error);

// Length of a line of points in metres.
double PathLength(const std::vector<PathPoint>& points);
// Distance in metres from a position to a line of points.
double DistanceToPath(const std::vector<PathPoint>& points, double longitude, double latitude);

}  // namespace quen::gpssim
