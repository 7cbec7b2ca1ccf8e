/*
 * Converts a saved route to and from a flat byte image, checks a decoded route against a map and
 * road graph, and reads or writes the whole file. Encoding writes a fixed header, the line pairs,
 * two point images and two destination records in the order decoding reads them back; decoding
 * refuses any bad range, count or length. ReadSavedRoute tells a missing file from one that could
 * not be read or decoded.
 */
#include "app/window/saved_route.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "map/ekr_map.h"
#include "navigation/road_graph.h"
#include "platform/fs/files.h"

// Put and Get copy numbers byte for byte in host order, so only a little-endian host matches the
// file's order.
static_assert(std::endian::native == std::endian::little, "the file's numbers are copied as they lie in memory");

namespace {

constexpr size_t kHeaderSize = 36;  // centre and totals
constexpr size_t kLineSize = 8;
constexpr size_t kPointsSize = 2 * kLocatedPointFileSize;

template <typename T>
void Put(std::vector<uint8_t>& out, T value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

template <typename T>
T Get(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

bool ValidPercent(int32_t percent) { return percent >= 0 && percent <= 100; }

bool FiniteDegrees(double longitude, double latitude) {
  return std::isfinite(longitude) && std::isfinite(latitude) && std::fabs(longitude) <= 180.0 &&
         std::fabs(latitude) <= 90.0;
}

// A point that is not placed carries only its coordinates.
bool ValidPoint(const LocatedPoint& p) {
  if (!FiniteDegrees(p.longitude, p.latitude)) return false;
  if (!p.found) return true;
  const int32_t d = p.position.direction;
  return FiniteDegrees(p.lineLongitude, p.lineLatitude) && p.position.line >= 0 &&
         (d == 1 || d == -1 || d == 2 || d == 0) && ValidPercent(p.position.percent);
}

bool PointOnGraph(const LocatedPoint& p, const RoadGraph& graph) {
  // Line indices are bounded by the graph here, since decoding knows only that they are not
  // negative.
  return !p.found || (p.position.line >= 0 && p.position.line < graph.m_lineCount);
}

// Whether `next` is one of the lines that meet at `peak`.
bool PeakJoins(const RoadGraph& graph, int peak, int32_t next) {
  int degree = 0;
  const BYTE* entries = nullptr;
  graph.GetPeakLines(peak, degree, entries);
  // The loop also stops when GetPeakLines leaves `entries` null, answering false.
  for (int k = 0; entries && k < degree; ++k) {
    int line = -1, direction = 0;
    graph.GetPeakLine(k, entries, line, direction);
    if (line == next) return true;
  }
  return false;
}

}  // namespace

bool EncodeSavedRoute(const SavedRoute& route, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const bool pendingFound = route.pendingDestination.Location.found != 0;
  const bool routeFound = route.routeDestination.Location.found != 0;
  // Either found destination suffices: a record that is not found has no file form, so below a
  // found one fills both slots when only one is found; with neither, `bytes` stays empty.
  if (!pendingFound && !routeFound) return false;
  Put(bytes, route.centreLongitude);
  Put(bytes, route.centreLatitude);
  RouteSummary summary = route.summary;
  // The count written is always the number of line pairs that follow, whatever the summary held,
  // so decoding can size the lines from it.
  summary.count = static_cast<int32_t>(route.lines.size());
  Put(bytes, summary.length);
  Put(bytes, summary.time);
  Put(bytes, summary.count);
  Put(bytes, summary.startPercent);
  Put(bytes, summary.destinationPercent);
  for (const SavedRouteLine& l : route.lines) {
    Put(bytes, l.line);
    Put(bytes, l.direction);
  }
  AppendLocatedPointImage(bytes, route.pendingStart);
  AppendLocatedPointImage(bytes, route.routeStart);
  (pendingFound ? route.pendingDestination : route.routeDestination).AppendFileForm(bytes);
  (routeFound ? route.routeDestination : route.pendingDestination).AppendFileForm(bytes);
  return true;
}

bool DecodeSavedRoute(const uint8_t* bytes, size_t size, SavedRoute& route) {
  // Too short even for the header and the two point images.
  if (!bytes || size < kHeaderSize + kPointsSize) return false;
  route.centreLongitude = Get<double>(bytes);
  route.centreLatitude = Get<double>(bytes + 8);
  RouteSummary& s = route.summary;
  s.length = Get<int32_t>(bytes + 16);
  s.time = Get<int32_t>(bytes + 20);
  s.count = Get<int32_t>(bytes + 24);
  s.startPercent = Get<int32_t>(bytes + 28);
  s.destinationPercent = Get<int32_t>(bytes + 32);
  if (!FiniteDegrees(route.centreLongitude, route.centreLatitude) || s.length < 0 || s.time < 0 || s.count <= 0 ||
      !ValidPercent(s.startPercent) || !ValidPercent(s.destinationPercent)) {
    return false;
  }
  // The count is checked against the bytes before anything is made for it.
  if (static_cast<size_t>(s.count) > (size - kHeaderSize - kPointsSize) / kLineSize) return false;
  route.lines.assign(static_cast<size_t>(s.count), SavedRouteLine{});
  size_t at = kHeaderSize;
  for (SavedRouteLine& l : route.lines) {
    l.line = Get<int32_t>(bytes + at);
    l.direction = Get<int32_t>(bytes + at + 4);
    at += kLineSize;
    // Returning here leaves `route` partly overwritten.
    if (l.line < 0 || (l.direction != 1 && l.direction != -1)) return false;
  }
  route.pendingStart = ReadLocatedPointImage(bytes + at);
  route.routeStart = ReadLocatedPointImage(bytes + at + kLocatedPointFileSize);
  at += kPointsSize;
  if (!ValidPoint(route.pendingStart) || !ValidPoint(route.routeStart)) return false;
  // Both destinations are read on from `at`, which must then stand exactly at the end, so trailing
  // bytes are refused.
  if (!route.pendingDestination.ReadFileForm(bytes, size, at)) return false;
  if (!route.routeDestination.ReadFileForm(bytes, size, at)) return false;
  return at == size;
}

bool SavedRouteFitsMap(const SavedRoute& route, CEKrMap& map, const RoadGraph& graph) {
  double west = 0, south = 0, east = 0, north = 0, degPerDot = 0, cosRefLat = 0, centreLon = 0, centreLat = 0;
  if (!graph.m_loaded || !map.GetMapLimits(west, south, east, north, degPerDot, cosRefLat, centreLon, centreLat))
    return false;
  if (route.centreLongitude < west || route.centreLongitude > east || route.centreLatitude < south ||
      route.centreLatitude > north) {
    return false;
  }
  const int64_t n = static_cast<int64_t>(route.lines.size());
  // A route passes a line at most once each way.
  if (n < 1 || n > 2 * static_cast<int64_t>(graph.m_lineCount)) return false;
  // From the start line (the last) towards the destination: each line must be
  // left at the peak where the next one begins.
  for (int64_t i = n - 1; i >= 0; --i) {
    const SavedRouteLine& l = route.lines[static_cast<size_t>(i)];
    const MapPage* page = nullptr;
    int32_t index = 0;
    // Each line must both be in the graph and have a page in the map.
    if (l.line < 0 || l.line >= graph.m_lineCount || !map.FindPageForLink(l.line, page, index, 1)) return false;
    if (l.direction != 1 && l.direction != -1) return false;
    // PeakAhead gives the peak the line ends at in its direction; the next line toward the
    // destination, at index i-1, must be one of that peak's lines.
    const int peak = graph.PeakAhead(l.line, l.direction);
    if (peak < 0 || peak >= graph.PeakCount()) return false;
    if (i > 0 && !PeakJoins(graph, peak, route.lines[static_cast<size_t>(i - 1)].line)) return false;
  }
  return PointOnGraph(route.pendingStart, graph) && PointOnGraph(route.routeStart, graph) &&
         PointOnGraph(route.pendingDestination.Location, graph) && PointOnGraph(route.routeDestination.Location, graph);
}

bool WriteSavedRoute(const CString& path, const SavedRoute& route) {
  std::vector<uint8_t> bytes;
  // A route that cannot be encoded writes nothing, so any old file stays as it was.
  return EncodeSavedRoute(route, bytes) && quen::fs::WriteFileAtomic(path.str(), bytes.data(), bytes.size());
}

SavedRouteFile ReadSavedRoute(const CString& path, SavedRoute& route) {
  if (!quen::fs::FileExists(path.str())) return SavedRouteFile::kMissing;
  std::vector<uint8_t> bytes;
  // A file that exists but cannot be read is refused, not missing, like one that fails decoding.
  if (!quen::fs::ReadWholeFile(path.str(), bytes)) return SavedRouteFile::kRefused;
  return DecodeSavedRoute(bytes.data(), bytes.size(), route) ? SavedRouteFile::kRead : SavedRouteFile::kRefused;
}
