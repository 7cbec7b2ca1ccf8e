/*
 * Tests two straight segments given in integer map dots, and uses that test to find where two
 * marked streets meet. Cross products are taken in 128-bit integers, so the sign tests are exact.
 * IntersectSegments first rejects segment pairs whose boxes lie too far apart, then looks for a
 * crossing, a collinear overlap or, failing those, a near miss. FindStreetIntersection copies
 * every segment of the first street into a local array, then tests each segment of the second
 * street against all of them. One tolerance is shared by all these calls, so a near miss only
 * counts when it is closer than every earlier one.
 */
#include "map/intersections.h"

#include <algorithm>
#include <cstdlib>

#include "map/ekr_map.h"
#include "map/link_search.h"
#include "map/marked_collections.h"

namespace {

using Wide = __int128;  // products of two coordinate differences never overflow it

// Differences of two int32 coordinates fit in int64, so no difference can overflow.
struct Vec {
  int64_t x, y;
};
Vec Diff(int32_t ax, int32_t ay, int32_t bx, int32_t by) { return Vec{int64_t{ax} - bx, int64_t{ay} - by}; }
// The z component of the cross product. Its sign says on which side of a the vector b lies. Each
// factor is an int64 difference of about 33 bits, so the 128-bit products are exact.
Wide Cross(Vec a, Vec b) { return Wide{a.x} * b.y - Wide{a.y} * b.x; }
int Sign(Wide v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The overlapping end of two collinear segments that touch.
int CollinearPoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                   double& x, double& y) {
  auto put = [&](int32_t px, int32_t py, int code) {
    x = px;
    y = py;
    return code;
  };
  // A segment that is a single point can only meet the other segment at that point, so the result
  // is 0, as for a touch.
  if (x1 == x2 && y1 == y2) return put(x1, y1, 0);
  if (x3 == x4 && y3 == y4) return put(x3, y3, 0);
  // Along one axis: a1 -> a2 of A against b3, b4 of B.
  auto axis = [&](int32_t a1, int32_t a2, int32_t b3, int32_t b4, int& code) {
    const int32_t lo = std::min(a1, a2), hi = std::max(a1, a2);
    // When A has no extent on this axis, the call returns false and the caller's || goes on to the
    // y axis.
    if (a1 == a2) return false;
    const bool rising = a1 < a2;
    // B lies at or below A's low end. Since the caller has already seen the boxes overlap, they
    // meet exactly there. Example: A (0,0)-(10,0) and B (10,0)-(20,0) get code 2, which gives the
    // point (10,0) with result 0.
    if (std::max(b3, b4) <= lo) return code = rising ? 1 : 2, true;  // touches at the low end
    if (std::min(b3, b4) >= hi) return code = rising ? 2 : 1, true;  // touches at the high end
    // One of B's ends lies inside A, so the segments share a stretch and the result is 3
    // (overlap).
    if (lo <= b3 && b3 <= hi) return code = 3, true;
    if (lo <= b4 && b4 <= hi) return code = 4, true;
    return false;
  };
  int which = 0;
  // The y axis is tried only when the x axis gave no answer.
  if (axis(x1, x2, x3, x4, which) || axis(y1, y2, y3, y4, which)) {
    switch (which) {
      case 1: return put(x1, y1, 0);
      case 2: return put(x2, y2, 0);
      case 3: return put(x3, y3, 3);
      default: return put(x4, y4, 3);
    }
  }
  // B reaches beyond both ends of A: A's first point is common to both.
  return put(x1, y1, 3);
}

}  // namespace

int IntersectSegments(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                      double& x, double& y, double& tolerance) {
  // The tolerance plus one, truncated to a whole number and capped, so that the cast to int64 is
  // defined. Example: a tolerance of 5000000 gives k = 5000001.
  const double k = static_cast<double>(static_cast<int64_t>(std::min(tolerance + 1.0, 9.0e18)));
  // The gap between the two x ranges: positive by that many dots when they are apart, zero or
  // negative when they overlap. Example: A spans x 0..10 and B spans 15..20, so gapX = max(15-10,
  // 0-20) = 5.
  const int64_t gapX = std::max(int64_t{std::min(x3, x4)} - std::max(x1, x2), int64_t{std::min(x1, x2)} - std::max(x3, x4));
  const int64_t gapY = std::max(int64_t{std::min(y3, y4)} - std::max(y1, y2), int64_t{std::min(y1, y2)} - std::max(y3, y4));
  // Pairs this far apart return 5 without writing x, y or the tolerance.
  if (static_cast<double>(gapX) > k || static_cast<double>(gapY) > k) return 5;

  const Vec d1 = Diff(x2, y2, x1, y1), d2 = Diff(x4, y4, x3, y3);
  const bool boxesOverlap = gapX <= 0 && gapY <= 0;
  // Each segment's ends lie on opposite sides of the other segment's line, or on it. A product of
  // signs that is at most 0 lets segments that only touch pass the test.
  const bool straddle = Sign(Cross(Diff(x3, y3, x1, y1), d1)) * Sign(Cross(Diff(x4, y4, x1, y1), d1)) <= 0 &&
                        Sign(Cross(Diff(x1, y1, x3, y3), d2)) * Sign(Cross(Diff(x2, y2, x3, y3), d2)) <= 0;
  if (boxesOverlap && straddle) {
    // The tolerance drops to 0, so a caller that passes it on will not accept any later near miss.
    tolerance = 0;
    const Wide den = Cross(d1, d2);
    if (den != 0) {
      // r is the fraction along A where the lines meet. Example: A (0,0)-(10,0) and B (5,-5)-(5,5)
      // give den = 100 and a numerator of 50, so r = 0.5 and the point is (5,0).
      const double r = static_cast<double>(Cross(Diff(x3, y3, x1, y1), d2)) / static_cast<double>(den);
      x = x1 + r * static_cast<double>(d1.x);
      y = y1 + r * static_cast<double>(d1.y);
      return 0;
    }
    // A zero denominator with overlapping boxes and a straddle means the segments are collinear,
    // or one is a single point.
    return CollinearPoint(x1, y1, x2, y2, x3, y3, x4, y4, x, y);
  }

  // A near miss: the nearest of the four ends to the other segment.
  int result = 5;
  // A candidate is taken only when it is strictly nearer than the current tolerance, which then
  // shrinks to its distance. The candidate kept last is therefore the nearest one.
  auto consider = [&](double distance, double px, double py) {
    if (distance < tolerance) {
      tolerance = distance;
      x = px;
      y = py;
      result = 4;
    }
  };
  uint8_t left = 0;
  double fx = 0, fy = 0, distance = 0;
  // For A's own ends, the end itself is written. For B's ends, the nearest point on A is written.
  // So the point is always on A.
  NearestPointOnSegment(x1, y1, x3, y3, x4, y4, left, fx, fy, distance);
  consider(distance, x1, y1);
  NearestPointOnSegment(x2, y2, x3, y3, x4, y4, left, fx, fy, distance);
  consider(distance, x2, y2);
  NearestPointOnSegment(x3, y3, x1, y1, x2, y2, left, fx, fy, distance);
  consider(distance, fx, fy);
  NearestPointOnSegment(x4, y4, x1, y1, x2, y2, left, fx, fy, distance);
  consider(distance, fx, fy);
  return result;
}

int CEKrMap::FindStreetIntersection(const MarkedCollections& first, const MarkedCollections& second,
                                    double& longitude, double& latitude) {
  struct Record {
    int32_t x1, y1, x2, y2;
  };
  Record* records = nullptr;
  int64_t count = 0, capacity = 0;
  auto release = [&records]() {
    std::free(records);
    records = nullptr;
  };
  for (int32_t i = 0; i < first.m_count; ++i) {
    int32_t n = 0;
    // GetLineForLink returns its shared point buffer, which the next call overwrites. The first
    // street's pieces are therefore copied here before the second street's lines are read.
    const DotPoint* p = GetLineForLink(first.m_pEntryPages[i], first.m_pIndexes[i], n);
    if (n < 2) continue;
    // The array grows to the needed size plus 100 spare records. If realloc fails, everything is
    // freed and the function gives no answer.
    if (count + n - 1 > capacity) {
      const int64_t grown = count + n - 1 + 100;
      auto* more = static_cast<Record*>(std::realloc(records, static_cast<size_t>(grown) * sizeof(Record)));
      if (!more) {
        release();
        return kStreetsNoAnswer;
      }
      records = more;
      capacity = grown;
    }
    // n points give n-1 segments.
    for (int32_t k = 1; k < n; ++k) records[count++] = Record{p[k - 1].x, p[k - 1].y, p[k].x, p[k].y};
  }
  if (count == 0) {
    release();
    return kStreetsNoAnswer;
  }

  // The starting tolerance in dots. It is shared by every test below: it shrinks with each nearer
  // miss and becomes 0 at a crossing.
  double t = 5000000.0;
  // The remembered crossing is truncated to whole dots. A later crossing at the same point, such
  // as a vertex shared by two consecutive segments, then still counts as a single crossing.
  int32_t d = records[0].x1, e = records[0].y1;  // the crossing remembered
  double x = 0, y = 0;                          // the last point written
  int code = kStreetsNoAnswer;
  for (int32_t j = 0; j < second.m_count && code != kStreetsCrossTwice; ++j) {
    int32_t n = 0;
    const DotPoint* p = GetLineForLink(second.m_pEntryPages[j], second.m_pIndexes[j], n);
    for (int32_t k = 1; k < n && code != kStreetsCrossTwice; ++k) {
      for (int64_t r = 0; r < count; ++r) {
        const Record& a = records[r];
        const int c = IntersectSegments(a.x1, a.y1, a.x2, a.y2, p[k - 1].x, p[k - 1].y, p[k].x, p[k].y, x, y, t);
        // A near miss only turns "no answer" into "apart". It never replaces a crossing, while a
        // later crossing does replace a near miss.
        if (c == 4) {
          if (code == kStreetsNoAnswer) code = kStreetsApart;
        } else if (c == 3 || (c == 0 && code == kStreetsCross &&
                              (static_cast<int32_t>(x) != d || static_cast<int32_t>(y) != e))) {
          code = kStreetsCrossTwice;
          // The break leaves only the loop over records; the two outer loops stop on their own
          // code check.
          break;
        } else if (c == 0) {
          d = static_cast<int32_t>(x);
          e = static_cast<int32_t>(y);
          code = kStreetsCross;
        }
      }
    }
  }
  release();
  // With no answer, longitude and latitude are left untouched.
  if (code == kStreetsNoAnswer) return code;
  // The point converted is the last one IntersectSegments wrote.
  DotToDeg(x, y, longitude, latitude);
  if (code == kStreetsApart) {
    // The tolerance, in dots, times the dot size. Example: 40 dots at 0.5 gives 20, so the result
    // is kStreetsWithin25m. Anything beyond 100 stays kStreetsApart.
    const double metres = t * m_pHeader->dotSize;
    if (metres <= 25.0) return kStreetsWithin25m;
    if (metres <= 100.0) return kStreetsWithin100m;
  }
  return code;
}
