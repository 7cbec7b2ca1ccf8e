// Areas whose outlines the extract's edge left open, closed along the map's
// edge: the coastline, which has the land on its left and so tells on which
// side of the edge the sea lies, and water areas cut open by the extract
// (a riverbank relation with members missing), closed the short way round.
#pragma once

#include <vector>

#include "map/map_format.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"

namespace quen::osm {

struct PlanePoint {
  double x = 0, y = 0;  // map dots
};
using Polyline = std::vector<PlanePoint>;

// Rings in map dots, closed (the last point equals the first).
struct ClosedAreas {
  std::vector<std::vector<DotPoint>> water;
  std::vector<std::vector<DotPoint>> land;  // islands of the sea
};

// Sea and islands from the pieces of the extract's coastline. A coastline that
// ends within the map is carried on from its end straight out across the
// nearest side of the box of the nodes the extract holds.
ClosedAreas CloseCoastline(const OsmData& data, const MapFrame& frame);

// Rings from the pieces of one area whose outline the extract cut open, carried
// out of the map like the coastline. A piece that does not end at the extract's
// edge at both ends cannot be closed and is left out.
std::vector<std::vector<DotPoint>> CloseOpenArea(const OpenArea& area, const OsmData& data, const MapFrame& frame);

// The rings of a boundary that the extract cut, closed like an open area
// (not rounded to dots): its runs within the extract tell where its inside
// changes, not on which side it lies, so its inside there is either what the
// rings hold or the rest of the map. Empty when a run does not end at the
// extract's edge at both ends, or when there are none.
std::vector<Polyline> CloseCutOutline(const std::vector<WayPiece>& pieces, const OsmData& data, const MapFrame& frame);

// The parts of polylines within the rectangle [0, width] x [0, height].
std::vector<Polyline> ClipPolylines(const std::vector<Polyline>& lines, double width, double height);

// Rings from polylines that start and end on the rectangle's border, joined by
// runs along the border. `leftInside`: each polyline has the area on its left,
// and a run goes counter-clockwise from a polyline's end to the next start;
// otherwise the ends are paired so that the runs are the shortest.
std::vector<Polyline> CloseAlongBorder(const std::vector<Polyline>& pieces, double width, double height,
                                       bool leftInside);

}  // namespace quen::osm
