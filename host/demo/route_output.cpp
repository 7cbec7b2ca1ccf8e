/*
 * Turns route figures and manoeuvres into text lines. It also saves a PNG map of the area round
 * two points by asking the module for square images at falling sizes until one is not refused.
 */
#include "host/demo/route_output.h"

#include <algorithm>
#include <cstdio>

#include "host/demo/trip.h"
#include "platform/imaging/imaging.h"

namespace quen::demo {

std::string DistanceText(double metres) {
  char text[32];
  // One decimal from 1000 m up: 1840 gives "1.8 km", while 399 stays "399 m".
  if (metres >= 1000) std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0);
  else std::snprintf(text, sizeof text, "%.0f m", metres);
  return text;
}

std::string RouteText(const RouteFigures& route) {
  char minutes[32];
  // Minutes are rounded whole: 110 s gives ", 2 min".
  std::snprintf(minutes, sizeof minutes, ", %.0f min", route.seconds / 60.0);
  return DistanceText(route.metres) + minutes;
}

std::vector<std::string> ManeuverLines(const Maneuvers& m) {
  static const char* const kCompass[8] = {"north", "north-east", "east", "south-east",
                                          "south", "south-west", "west", "north-west"};
  std::vector<std::string> lines;
  for (size_t i = 0; i < m.ids.size(); ++i) {
    // A missing street or distance counts as empty or 0, so shorter lists do not stop the loop
    // over ids.
    const std::string street = i < m.streets.size() ? m.streets[i] : "";
    const LONG distance = i < m.distances.size() ? m.distances[i] : 0;
    std::string line;
    if (i == 0) {
      // The first entry is the start: its distance holds the compass heading.
      line = std::string("head ") + kCompass[distance & 7];
      if (!street.empty()) line += " on " + street;
    } else {
      line = "after " + DistanceText(distance) + ", " + ManeuverWords(m.ids[i]);
      // Id 8 puts a colon before the street; every other id uses "into".
      if (!street.empty()) line += (m.ids[i] == 8 ? ": " : " into ") + street;
    }
    char number[32];
    // %2zu pads to two columns, so numbers up to 99 line up: " 1. ".
    std::snprintf(number, sizeof number, "%2zu. ", i + 1);
    lines.push_back(number + line);
  }
  return lines;
}

RouteMap WriteRouteMap(IQuen2* quen, QUENAPIPOINT a, QUENAPIPOINT b, const std::filesystem::path& file) {
  const QUENAPIPOINT centre{(a.Longitude + b.Longitude) / 2, (a.Latitude + b.Latitude) / 2};
  const double across = DistanceMetres({a.Longitude, centre.Latitude}, {b.Longitude, centre.Latitude});
  const double along = DistanceMetres({centre.Longitude, a.Latitude}, {centre.Longitude, b.Latitude});
  // The box's width and height are measured through its centre, with at least 400 m, and 1.6 adds
  // the margin: 1000 m across and 600 m along give 1600 m.
  const double metres = std::max({across, along, 400.0}) * 1.6;
  RouteMap map;
  std::vector<BYTE> png;
  // The image is cut from the window's map canvas: a larger one is refused.
  for (LONG pixels : {640, 480, 320, 240, 200}) {
    // Metres per pixel keep the same ground at every size: 1600 m over 640 pixels is 2.5.
    QUENAPIIMAGEREQUEST request{centre, pixels, pixels, IMAGE_PNG, metres / pixels};
    QUENAPIIMAGEDATA image{};
    quen->GetMapImage(&request, &image, &map.error);
    png = quen::com::TakeVector<BYTE>(image.Image);
    map.pixels = pixels;
    map.scale = image.Scale;
    // Only kQuenFailed moves on to the next smaller size; any other result ends the loop with that
    // attempt's figures.
    if (map.error != kQuenFailed) break;
  }
  // The file is written only when the last request succeeded with data; the figures are returned
  // either way.
  if (map.error != kQuenDone || png.empty()) return map;
  map.written = quen::imaging::WriteImageFile(file, png);
  return map;
}

}  // namespace quen::demo
