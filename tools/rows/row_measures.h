// What the drawn rows and titles of a map's destinations show: how many read
// like another place's, how many cut their town to a beginning another town
// of the map shares, how many rows found through a zip lost the zip, and what
// the last issues asked to hold (a street cut to a letter or nothing, a town
// lost, a zip shown while the street is cut).
#pragma once

#include <string>
#include <vector>

#include "tools/rows/drawn_rows.h"
#include "tools/rows/street_destinations.h"

namespace quen::rows {

struct RowFigures {
  size_t shown = 0;          // entries drawn
  size_t cut = 0;            // drawn otherwise than whole
  size_t alike = 0;          // reading exactly as another place's of the same kind
  size_t townAsAnother = 0;  // the town cut to a beginning another town of the map has
  size_t zipLost = 0;        // found through a zip, drawn without it
  size_t townLost = 0;       // with a city, drawn without it or a cut of it
  size_t streetGone = 0;     // the street cut to a letter or to nothing
  size_t zipWhileCut = 0;    // the zip shown while the street is cut
  std::vector<std::string> examples;  // the rows counted above, one line each

  RowFigures& operator+=(const RowFigures& o);
};

// The figures of the rows (or, with `titles`, the titles) drawn for the
// destinations of one kind; `towns` are the map's towns.
RowFigures MeasureRows(const std::vector<StreetDestination>& destinations, const std::vector<DrawnRow>& drawn,
                       Kind kind, bool titles, const std::vector<std::u16string>& towns);

}  // namespace quen::rows
