// A copied link polyline of the query map, freed when it goes out of scope.
#pragma once

#include <cstdlib>

#include "map/ekr_map.h"
#include "navigation/maneuvers.h"

namespace quen {

class LinePolyline {
 public:
  LinePolyline(CEKrMap& map, int line) { m_points = map.CopyLineForLink(line, m_count, 1); }
  ~LinePolyline() { std::free(m_points); }
  LinePolyline(const LinePolyline&) = delete;
  LinePolyline& operator=(const LinePolyline&) = delete;

  bool Missing() const { return m_points == nullptr || m_count < 1; }
  const DotPoint* Points() const { return m_points; }
  int Count() const { return m_count; }
  LineSegment Exit(int direction) const { return GetExitSegment(direction, m_points, m_count); }
  LineSegment Entry(int direction) const { return GetEntrySegment(direction, m_points, m_count); }

 private:
  DotPoint* m_points = nullptr;
  int32_t m_count = 0;
};

}  // namespace quen
