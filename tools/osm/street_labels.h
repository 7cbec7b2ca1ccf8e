// The label objects of the streets: a street's links joined into stretches of
// about `stretch` metres, one line object each, so that a name is drawn about
// once per stretch rather than once per link. A stretch whose middle lies within
// three quarters of a stretch of the middle of one already labelled with the
// same name gets no label. The scales that draw street names have their own
// stretches, longer as the map is drawn smaller.
#pragma once

#include <string>
#include <vector>

#include "map/map_format.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

inline constexpr int kLabelledScales = 3;
inline constexpr double kLabelStretch[kLabelledScales] = {400.0, 1500.0, 4000.0};  // metres

struct LabelLine {
  int roadClass = 0;
  std::string name;             // UTF-8
  std::vector<DotPoint> dots;   // along the street
  DotPoint middle;              // halfway along
};

std::vector<LabelLine> BuildStreetLabels(const RoadNetwork& network, double dotSize, double stretch);

}  // namespace quen::osm
