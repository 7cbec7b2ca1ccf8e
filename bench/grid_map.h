// The generated map of the benchmarks: a square grid of two-way streets 40 m
// apart, 224 streets each way (2 x 224 x 223 = 99,904 links), in one link page
// stored in the grid index (fixed records), as map builders store roads. Every
// street has a name, as real streets have: the tab file's tables of names per
// link then hold what their counts say (a map whose 10^5 links all lack names
// is refused as corrupted).
#pragma once

#include <cmath>
#include <string>

#include "tools/fixture/map_description.h"

namespace quen::bench {

constexpr int kGridNodes = 224;
constexpr int kGridSpacing = 40;  // metres (= dots) between streets
constexpr int kGridOrigin = 200;

inline fixture::MapDescription GridMapDescription() {
  fixture::MapDescription d;
  d.dotSize = 1.0;
  const double extent = 2.0 * kGridOrigin + (kGridNodes - 1) * kGridSpacing;  // metres
  d.west = 7.0;
  d.south = 46.0;
  d.north = d.south + extent / 111320.0 * 1.01;
  d.east = d.west + extent / (111320.0 * std::cos(46.05 * M_PI / 180.0)) * 1.01;
  d.linkPages = {fixture::LinkPageDescription{}};
  for (int j = 0; j < kGridNodes; ++j) {
    for (int i = 0; i + 1 < kGridNodes; ++i) {
      const int32_t a = kGridOrigin + i * kGridSpacing, b = a + kGridSpacing, c = kGridOrigin + j * kGridSpacing;
      fixture::RoadDescription eastWest{{}, {{a, c}, {b, c}}};
      eastWest.name = "East Street " + std::to_string(j + 1);
      fixture::RoadDescription northSouth{{}, {{c, a}, {c, b}}};
      northSouth.name = "North Street " + std::to_string(j + 1);
      d.roads.push_back(eastWest);
      d.roads.push_back(northSouth);
    }
  }
  return d;
}

}  // namespace quen::bench
