// The matcher's geometry on straight road pieces in map dots. The angle
// constant is the matcher's own m_pi, not the full double pi, so that angles
// wrap exactly where the matcher's comparisons expect them to.
#include <algorithm>
#include <cmath>

#include "navigation/algor.h"

namespace {

// Coordinates in the frame of Rotate: along and across the direction theta.
struct Rotated {
  double along, across;
};

// Turns a point by -theta. With theta = pi/2 (cos 0, sin 1), the point (0, 1) becomes along 1,
// across 0, so the direction theta lies on the along axis.
Rotated Rotate(double x, double y, double cosT, double sinT) {
  return {x * cosT + y * sinT, -x * sinT + y * cosT};
}

// A piece and a point in the frame rotated by -theta.
struct PieceFrame {
  double cosT, sinT;
  Rotated p1, p2, p;
  double lo, hi;
  double c;  // across coordinate of the end with the larger along coordinate

  // When theta is the piece's direction, both ends share one across coordinate, so the
  // perpendicular distance is the point's across value minus c.
  PieceFrame(double px, double py, double x1, double y1, double x2, double y2, double theta)
      : cosT(std::cos(theta)), sinT(std::sin(theta)) {
    p1 = Rotate(x1, y1, cosT, sinT);
    p2 = Rotate(x2, y2, cosT, sinT);
    p = Rotate(px, py, cosT, sinT);
    lo = std::min(p1.along, p2.along);
    hi = std::max(p1.along, p2.along);
    c = p1.along > p2.along ? p1.across : p2.across;
  }
  bool Inside() const { return lo <= p.along && p.along <= hi; }
};

}  // namespace

// The result lies in [0, 2*m_pi). For example, dx -1, dy -1 gives atan(1) + m_pi; dx 1, dy -1
// gives -pi/4 + 2*m_pi; a zero vector gives 0.
double Algor::DirectionAngle(double dx, double dy) const {
  if (dx == 0.0) {
    if (dy > 0.0) return m_pi / 2.0;
    if (dy < 0.0) return 3.0 * m_pi / 2.0;
    return 0.0;
  }
  const double a = std::atan(dy / dx);
  if (dx < 0.0) return a + m_pi;
  if (dy >= 0.0) return a;
  return a + 2.0 * m_pi;
}

SegmentDistance Algor::DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2,
                                         double theta) const {
  const PieceFrame f(px, py, x1, y1, x2, y2, theta);
  SegmentDistance d;
  // The perpendicular is reported even when the foot falls outside the piece; the distance then
  // falls back to the nearer end.
  d.perpendicular = std::fabs(f.p.across - f.c);
  if (f.Inside()) {
    d.distance = d.perpendicular;
    d.inside = true;
  } else {
    const double d1 = std::hypot(f.p.along - f.p1.along, f.p.across - f.p1.across);
    const double d2 = std::hypot(f.p.along - f.p2.along, f.p.across - f.p2.across);
    d.distance = std::min(d1, d2);
    d.inside = false;
  }
  return d;
}

// Inside, the foot keeps the point's along value at the piece's across value c. Outside, the
// nearer end is taken; on a tie, the end with the larger along value.
SegmentProjection Algor::ProjectToSegment(double px, double py, double x1, double y1, double x2, double y2,
                                          double theta) const {
  const PieceFrame f(px, py, x1, y1, x2, y2, theta);
  SegmentProjection s{};
  Rotated q;
  if (f.Inside()) {
    s.inside = true;
    q = {f.p.along, f.c};
  } else {
    s.inside = false;
    const double d1 = std::hypot(f.p.along - f.p1.along, f.p.across - f.p1.across);
    const double d2 = std::hypot(f.p.along - f.p2.along, f.p.across - f.p2.across);
    if (d1 == d2) {
      q = f.p1.along > f.p2.along ? f.p1 : f.p2;
    } else {
      q = d1 < d2 ? f.p1 : f.p2;
    }
  }
  // Turning back by +theta undoes Rotate; index is always 0.
  s.x = q.along * f.cosT - q.across * f.sinT;
  s.y = q.along * f.sinT + q.across * f.cosT;
  s.index = 0;
  return s;
}

// Moves the circle's centre to the origin and meets the piece's line with the circle. It then
// clips both chord ends to the piece and accepts when either lies within r, with 1% slack on r
// squared.
bool Algor::SegmentMeetsCircle(double r, double cx, double cy, double x1, double y1, double x2, double y2) const {
  const double X1 = x1 - cx, Y1 = y1 - cy, X2 = x2 - cx, Y2 = y2 - cy;
  double ex[2], ey[2];  // chord ends
  if (X1 == X2) {
    if (std::fabs(X1) > r) return false;
    const double h = std::sqrt(r * r - X1 * X1);
    // A vertical piece is clipped along its own extent, in y: without it any
    // piece on a vertical line through the circle would meet it, however far.
    const double ymin = std::min(Y1, Y2), ymax = std::max(Y1, Y2);
    ex[0] = X1;
    // Example: r 5, X1 3, y from 10 to 20. h is 4, both ends clamp to 10, and 9 + 100 exceeds
    // 25.25, so there is no meeting.
    ey[0] = std::clamp(h, ymin, ymax);
    ex[1] = X1;
    ey[1] = std::clamp(-h, ymin, ymax);
    for (int k = 0; k < 2; ++k) {
      if (ex[k] * ex[k] + ey[k] * ey[k] <= 1.01 * r * r) return true;
    }
    return false;
  }
  if (Y1 == Y2) {
    if (std::fabs(Y1) > r) return false;
    const double h = std::sqrt(r * r - Y1 * Y1);
    ex[0] = h;
    ey[0] = Y1;
    ex[1] = -h;
    ey[1] = Y1;
  } else if (std::fabs(X2 - X1) > std::fabs(Y2 - Y1)) {
    const double m = (Y2 - Y1) / (X2 - X1);
    const double b = Y1 - m * X1;
    const double a2 = 1.0 + m * m, b2 = 2.0 * m * b, c2 = b * b - r * r;
    const double disc = b2 * b2 - 4.0 * a2 * c2;
    if (disc < 0.0) return false;
    const double root = std::sqrt(disc);
    ex[0] = (-b2 + root) / (2.0 * a2);
    ex[1] = (-b2 - root) / (2.0 * a2);
    ey[0] = m * ex[0] + b;
    ey[1] = m * ex[1] + b;
  } else {
    const double m = (X2 - X1) / (Y2 - Y1);
    const double b = X1 - m * Y1;
    const double a2 = 1.0 + m * m, b2 = 2.0 * m * b, c2 = b * b - r * r;
    const double disc = b2 * b2 - 4.0 * a2 * c2;
    if (disc < 0.0) return false;
    const double root = std::sqrt(disc);
    ey[0] = (-b2 + root) / (2.0 * a2);
    ey[1] = (-b2 - root) / (2.0 * a2);
    ex[0] = m * ey[0] + b;
    ex[1] = m * ey[1] + b;
  }
  // Clip the chord to the piece in x.
  const bool firstIsMin = X1 < X2;
  // Chord ends beyond the piece move to the piece's end with the nearer x; a steep piece is
  // clipped in x too.
  const double xmin = firstIsMin ? X1 : X2, yAtMin = firstIsMin ? Y1 : Y2;
  const double xmax = firstIsMin ? X2 : X1, yAtMax = firstIsMin ? Y2 : Y1;
  for (int k = 0; k < 2; ++k) {
    if (ex[k] < xmin) {
      ex[k] = xmin;
      ey[k] = yAtMin;
    } else if (ex[k] > xmax) {
      ex[k] = xmax;
      ey[k] = yAtMax;
    }
    if (ex[k] * ex[k] + ey[k] * ey[k] <= 1.01 * r * r) return true;
  }
  return false;
}

SegmentJoint Algor::FindJoint(const MatchPiece& a, const MatchPiece& b, double r, double px, double py) const {
  const double t = m_jointTolerance;
  // Ends count as coinciding within m_jointTolerance on both axes.
  const bool p1p1 = std::fabs(a.x1 - b.x1) <= t && std::fabs(a.y1 - b.y1) <= t;
  const bool p1p2 = std::fabs(a.x1 - b.x2) < t && std::fabs(a.y1 - b.y2) <= t;
  const bool p2p1 = std::fabs(a.x2 - b.x1) <= t && std::fabs(a.y2 - b.y1) <= t;
  const bool p2p2 = std::fabs(a.x2 - b.x2) <= t && std::fabs(a.y2 - b.y2) <= t;

  // The joint is B's end named by the last coincidence that holds.
  bool atSecond = false;
  if (p1p1) atSecond = false;
  if (p1p2) atSecond = true;
  if (p2p1) atSecond = false;
  if (p2p2) atSecond = true;
  SegmentJoint j{false, atSecond ? b.x2 : b.x1, atSecond ? b.y2 : b.y1};
  if (!p1p1 && !p1p2 && !p2p1 && !p2p2) return j;
  // B must be enterable where it is joined.
  if (b.code == 1 && !p1p1 && !p2p1) return j;
  if (b.code == -1 && !p1p2 && !p2p2) return j;
  const double dx = j.x - px, dy = j.y - py;
  j.joined = dx * dx + dy * dy <= r * r;
  return j;
}

// Each term falls as 1/(1 + t*t). A d equal to s/w alone gives 1/2, a delta of m_pi/2 with k 1
// alone gives 1/2, and both together give 1/4.
double Algor::CandidateWeight(double d, double s, double delta, double w, double k) const {
  const double distanceTerm = w * d / s;
  const double angleTerm = k * delta / (m_pi / 2.0);
  return 1.0 / (1.0 + distanceTerm * distanceTerm) * (1.0 / (1.0 + angleTerm * angleTerm));
}
