#include "tools/osm/graph_from_network.h"


#include <stdexcept>

#include "tools/fixture/graph_writer.h"

namespace quen::osm {

std::vector<uint8_t> BuildGraphBytes(const RoadNetwork& network, const std::vector<int32_t>& linkOfRoad) {
  const size_t n = network.links.size();
  if (linkOfRoad.size() != n) throw std::runtime_error("road graph: the map numbers another set of links");
  fixture::GraphDescription g;
  g.lines.resize(n);
  std::vector<int> classOfLine(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Link& link = network.links[i];
    const int32_t line = linkOfRoad[i];
    if (line < 0 || static_cast<size_t>(line) >= n) throw std::runtime_error("road graph: a link without a number");
    fixture::GraphLine& l = g.lines[static_cast<size_t>(line)];
    l.fromPeak = link.fromPeak;
    l.toPeak = link.toPeak;
    l.oneWay = link.oneWay;
    l.roundabout = link.roundabout && link.oneWay != 0;
    l.length = link.length;
    l.time = link.time;
    l.destinationOnly = link.destinationOnly;
    classOfLine[static_cast<size_t>(line)] = link.roadClass;
  }
  // Every class has its start, an empty class starting where the next one does.
  for (int c = 0; c < kRoadClassCount; ++c) {
    size_t first = 0;
    while (first < n && classOfLine[first] < c) ++first;
    g.classStarts.push_back(static_cast<int32_t>(first));
  }
  for (size_t i = 1; i < n; ++i)
    if (classOfLine[i] < classOfLine[i - 1]) throw std::runtime_error("road graph: lines out of class order");
  g.peakCount = network.peakCount;
  g.timesInTenths = true;
  g.lineKinds = true;  // destination-only lines: their times are their driving times
  g.lineParts = true;  // which lines lead on, so that no route request waits for the graph to be walked
  g.clockwiseRoundabouts = false;  // right-hand traffic: roundabouts turn counter-clockwise
  fixture::GraphFileOptions options;
  options.format = 12;  // four classes: the route search is not narrowed, routes are the cheapest
  return fixture::BuildGraphFile(g, options);
}

}  // namespace quen::osm
