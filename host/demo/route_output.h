// The route as the drive shows it: its length and time, its manoeuvres one a
// line, and a map image of it through the module.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/demo/api_values.h"

namespace quen::demo {

std::string DistanceText(double metres);  // "399 m", "1.8 km"
std::string RouteText(const RouteFigures& route);  // "1.8 km, 2 min"
// " 1. head north-east on Boulevard Albert 1er", " 2. after 399 m, keep left", ...
std::vector<std::string> ManeuverLines(const Maneuvers& maneuvers);

struct RouteMap {
  LONG error = kQuenFailed;  // of GetMapImage
  LONG pixels = 0;           // the square's side
  double scale = 0.0;        // metres per pixel
  bool written = false;
};
// Saves the map image of the box of `a` and `b` with a margin round it (for
// the way between them) as PNG: the largest square that the window's map
// canvas holds.
RouteMap WriteRouteMap(IQuen2* quen, QUENAPIPOINT a, QUENAPIPOINT b, const std::filesystem::path& file);

}  // namespace quen::demo
