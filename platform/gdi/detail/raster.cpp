#include "platform/gdi/detail/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quen::gdi::detail {

namespace {

using i128 = __int128;

// Floor and ceiling of a / b for b > 0, in 64 bits when both fit (the usual
// case: a 128-bit division is a slow library call).
i128 FloorDiv(i128 a, i128 b) {
  if (a == static_cast<int64_t>(a) && b == static_cast<int64_t>(b)) {
    const int64_t x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
    const int64_t q = x / y;
    return (x % y != 0) && (x < 0) ? q - 1 : q;
  }
  i128 q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}
i128 CeilDiv(i128 a, i128 b) {
  if (a == static_cast<int64_t>(a) && b == static_cast<int64_t>(b)) {
    const int64_t x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
    const int64_t q = x / y;
    return (x % y != 0) && (x > 0) ? q + 1 : q;
  }
  i128 q = a / b;
  if ((a % b != 0) && (a > 0)) ++q;
  return q;
}

// std::ceil without the library call: exact for every double, the sign of a
// zero aside (callers turn the result into an int).
inline double Ceil(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;  // 2^52: whole already, or NaN
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t < v ? t + 1.0 : t;
}

// First and one-past-last pixel whose centre lies in [a, b), clamped to [lo, hi).
// Without branches on the values (they are as good as random, and a mispredicted
// ceiling was a tenth of the drawing time): the bounds are clamped to
// [lo - 1, hi + 1] first, where ceiling and clamping commute and the integer
// conversion is exact.
inline __attribute__((always_inline)) bool PixelRange(double a, double b, int lo, int hi, int* first, int* last) {
  double fa = a - 0.5, fb = b - 0.5;
  if (fa != fa || fb != fb) return false;  // NaN
  const double dlo = static_cast<double>(lo) - 1.0, dhi = static_cast<double>(hi) + 1.0;
  fa = std::min(std::max(fa, dlo), dhi);
  fb = std::min(std::max(fb, dlo), dhi);
  int64_t f = static_cast<int64_t>(fa), l = static_cast<int64_t>(fb);
  f += static_cast<double>(f) < fa;
  l += static_cast<double>(l) < fb;
  f = std::max<int64_t>(f, lo);
  l = std::min<int64_t>(l, hi);
  if (f >= l) return false;
  *first = static_cast<int>(f);
  *last = static_cast<int>(l);
  return true;
}

// Rows whose centre lies in [a, b), clamped to the clip rows.
inline __attribute__((always_inline)) bool RowRange(double a, double b, const RECT& clip, int* first, int* last) {
  return PixelRange(a, b, clip.top, clip.bottom, first, last);
}

// Whether every pixel range within [minX, maxX] misses the clip's columns (a
// pixel's worth of margin for the rounding of crossings computed in between).
inline bool OutsideColumns(double minX, double maxX, const RECT& clip) {
  return maxX < clip.left - 1.0 || minX > clip.right + 1.0;
}

struct Edge {
  double yTop, yBot, xTop, slope;
  int dir;
};

struct Piece {
  int y, first, last;
};

// The routines' working vectors, kept from call to call, one set per thread.
struct Scratch {
  std::vector<Edge> edges;
  std::vector<Edge> active;
  std::vector<std::pair<double, int>> xs;
  std::vector<PointD> pts;
  std::vector<Piece> rows;      // one interval per row of a wide polyline
  std::vector<Piece> overflow;  // pieces apart from their row's interval
  FigureVectors figures;  // the callers'
};

// A thread's set is reached through a plain pointer of the initial-exec model:
// no lookup call from this shared library, and no guard of a constructed
// thread-local object (whose lookup cost as much as a short line). The owner,
// made on a thread's first use, frees the set when the thread ends.
thread_local Scratch* t_scratch __attribute__((tls_model("initial-exec"))) = nullptr;

struct ScratchOwner {
  Scratch scratch;
  ScratchOwner() { t_scratch = &scratch; }
  ~ScratchOwner() { t_scratch = nullptr; }
};

Scratch& ThreadScratch() {
  if (__builtin_expect(t_scratch != nullptr, 1)) return *t_scratch;
  static thread_local ScratchOwner owner;
  return owner.scratch;
}

}  // namespace

FigureVectors& ThreadFigureVectors() { return ThreadScratch().figures; }

int64_t RasterLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT& clip, PixelSink& sink) {
  const int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int64_t ady = y1 > y0 ? y1 - y0 : y0 - y1;
  const int sx = x1 >= x0 ? 1 : -1;
  const int sy = y1 >= y0 ? 1 : -1;
  const bool xMajor = adx >= ady;
  const int64_t n = xMajor ? adx : ady;
  if (n == 0 || clip.right <= clip.left || clip.bottom <= clip.top) return n;
  // Its pixels lie within the box of its ends.
  if ((x0 < clip.left && x1 < clip.left) || (x0 >= clip.right && x1 >= clip.right) ||
      (y0 < clip.top && y1 < clip.top) || (y0 >= clip.bottom && y1 >= clip.bottom)) {
    return n;
  }

  // Major axis m (one step per pixel), minor axis k (offset rounded from the slope).
  const int64_t m0 = xMajor ? x0 : y0, k0 = xMajor ? y0 : x0;
  const int sm = xMajor ? sx : sy, sk = xMajor ? sy : sx;
  const int64_t am = n, ak = xMajor ? ady : adx;
  const int64_t mLo = xMajor ? clip.left : clip.top, mHi = (xMajor ? clip.right : clip.bottom) - 1;
  const int64_t kLo = xMajor ? clip.top : clip.left, kHi = (xMajor ? clip.bottom : clip.right) - 1;

  const int64_t twoAm = 2 * am, twoAk = 2 * ak;
  int64_t first, lastStep, off, rem;
  if (x0 >= clip.left && x0 < clip.right && x1 >= clip.left && x1 < clip.right && y0 >= clip.top &&
      y0 < clip.bottom && y1 >= clip.top && y1 < clip.bottom) {
    // Both ends inside the clip, and so every pixel between them: no bounds to find.
    first = 0;
    lastStep = n - 1;
    off = 0;
    rem = am - 1;
  } else {
    // Steps i whose major coordinate lies inside the clip.
    i128 iMin = 0, iMax = n - 1;
    if (sm > 0) {
      iMin = std::max<i128>(iMin, static_cast<i128>(mLo) - m0);
      iMax = std::min<i128>(iMax, static_cast<i128>(mHi) - m0);
    } else {
      iMin = std::max<i128>(iMin, static_cast<i128>(m0) - mHi);
      iMax = std::min<i128>(iMax, static_cast<i128>(m0) - mLo);
    }
    // Minor offset off(i) = floor((2·i·ak + am - 1) / (2·am)) must keep k inside.
    i128 offLo, offHi;
    if (sk > 0) {
      offLo = static_cast<i128>(kLo) - k0;
      offHi = static_cast<i128>(kHi) - k0;
    } else {
      offLo = static_cast<i128>(k0) - kHi;
      offHi = static_cast<i128>(k0) - kLo;
    }
    if (offHi < 0) return n;
    if (ak == 0) {
      if (offLo > 0) return n;
    } else {
      if (offLo > 0) iMin = std::max<i128>(iMin, CeilDiv(2 * static_cast<i128>(am) * offLo - am + 1, 2 * static_cast<i128>(ak)));
      iMax = std::min<i128>(iMax, FloorDiv(2 * static_cast<i128>(am) * (offHi + 1) - am, 2 * static_cast<i128>(ak)));
    }
    if (iMin > iMax) return n;

    // Both bounds now lie in [0, n).
    first = static_cast<int64_t>(iMin);
    lastStep = static_cast<int64_t>(iMax);
    const i128 num = 2 * static_cast<i128>(first) * ak + am - 1;
    if (num == static_cast<int64_t>(num)) {
      off = static_cast<int64_t>(num) / twoAm;
      rem = static_cast<int64_t>(num) % twoAm;
    } else {
      off = static_cast<int64_t>(num / twoAm);
      rem = static_cast<int64_t>(num % twoAm);
    }
  }
  if (xMajor) {
    // Pixels that share a row go out as one run.
    for (int64_t i = first; i <= lastStep;) {
      const int64_t start = i;
      const int64_t kk = k0 + sk * off;
      while (i <= lastStep) {
        rem += twoAk;
        ++i;
        if (rem >= twoAm) {
          rem -= twoAm;
          ++off;
          break;
        }
      }
      sink.Run(static_cast<int>(m0 + sm * start), sm, i - start, static_cast<int>(kk), start);
    }
    return n;
  }
  for (int64_t i = first; i <= lastStep; ++i) {
    sink.Pixel(static_cast<int>(k0 + sk * off), static_cast<int>(m0 + sm * i), i);
    rem += twoAk;
    if (rem >= twoAm) {
      rem -= twoAm;
      ++off;
    }
  }
  return n;
}

void RasterPolygon(const std::vector<PointD>& points, const std::vector<size_t>& ends, bool winding,
                   const RECT& clip, SpanSink& sink) {
  Scratch& scratch = ThreadScratch();
  std::vector<Edge>& edges = scratch.edges;
  edges.clear();
  double minY = std::numeric_limits<double>::infinity(), maxY = -minY, minX = minY, maxX = maxY;
  size_t start = 0;
  for (size_t end : ends) {
    const size_t count = end - start;
    for (size_t j = 0; j < count && count >= 2; ++j) {
      const PointD& p = points[start + j];
      const PointD& q = points[start + (j + 1) % count];
      if (p.y == q.y) continue;
      Edge e;
      if (p.y < q.y) {
        e = Edge{p.y, q.y, p.x, (q.x - p.x) / (q.y - p.y), 1};
      } else {
        e = Edge{q.y, p.y, q.x, (p.x - q.x) / (p.y - q.y), -1};
      }
      minY = std::min(minY, e.yTop);
      maxY = std::max(maxY, e.yBot);
      minX = std::min(minX, std::min(p.x, q.x));
      maxX = std::max(maxX, std::max(p.x, q.x));
      edges.push_back(e);
    }
    start = end;
  }
  int rowFirst, rowLast;
  if (edges.empty() || !RowRange(minY, maxY, clip, &rowFirst, &rowLast)) return;
  if (OutsideColumns(minX, maxX, clip)) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

  // The edges crossing the current row, and their crossings in x order (kept
  // sorted as they come: a stable insertion, as a row has few of them).
  std::vector<Edge>& active = scratch.active;
  std::vector<std::pair<double, int>>& xs = scratch.xs;
  active.clear();
  xs.resize(edges.size());
  size_t next = 0;
  for (int y = rowFirst; y < rowLast; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].yTop <= yc) active.push_back(edges[next++]);
    size_t keep = 0, count = 0;
    for (const Edge& e : active) {
      if (e.yBot <= yc) continue;
      active[keep++] = e;
      const double x = e.xTop + (yc - e.yTop) * e.slope;
      size_t j = count++;
      for (; j > 0 && x < xs[j - 1].first; --j) xs[j] = xs[j - 1];
      xs[j] = {x, e.dir};
    }
    active.resize(keep);
    if (count < 2) continue;
    int first, last;
    if (!winding) {
      for (size_t i = 0; i + 1 < count; i += 2) {
        if (PixelRange(xs[i].first, xs[i + 1].first, clip.left, clip.right, &first, &last)) {
          sink.Span(y, first, last);
        }
      }
    } else {
      int w = 0;
      double spanStart = 0;
      for (size_t i = 0; i < count; ++i) {
        const auto& [x, dir] = xs[i];
        const int before = w;
        w += dir;
        if (before == 0 && w != 0) spanStart = x;
        if (before != 0 && w == 0 && PixelRange(spanStart, x, clip.left, clip.right, &first, &last)) {
          sink.Span(y, first, last);
        }
      }
    }
  }
}

void RasterWidePolyline(const std::vector<PointD>& input, double r, const RECT& clip, SpanSink& sink) {
  if (input.empty() || r <= 0) return;
  Scratch& scratch = ThreadScratch();
  std::vector<PointD>& pts = scratch.pts;
  pts.clear();
  double minY = std::numeric_limits<double>::infinity(), maxY = -minY, minX = minY, maxX = maxY;
  for (const PointD& p : input) {
    PointD c{p.x + 0.5, p.y + 0.5};
    if (pts.empty() || pts.back().x != c.x || pts.back().y != c.y) {
      pts.push_back(c);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
    }
  }
  if (pts.size() < 2) return;  // a path of one point draws nothing
  int rowsFirst, rowsLast;
  if (!RowRange(minY - r, maxY + r, clip, &rowsFirst, &rowsLast)) return;
  if (OutsideColumns(minX - r, maxX + r, clip)) return;

  // Each row keeps one interval; a piece that neither overlaps nor touches it
  // waits in `overflow` (a road that turns back on itself) for the final merge.
  std::vector<Piece>& rows = scratch.rows;
  std::vector<Piece>& overflow = scratch.overflow;
  rows.assign(static_cast<size_t>(rowsLast - rowsFirst), Piece{0, 0, 0});
  overflow.clear();
  auto addRow = [&](int y, double xa, double xb) {
    int first, last;
    if (!PixelRange(xa, xb, clip.left, clip.right, &first, &last)) return;
    Piece& row = rows[static_cast<size_t>(y - rowsFirst)];
    if (row.first == row.last) {
      row = Piece{y, first, last};
    } else if (first <= row.last && row.first <= last) {
      row.first = std::min(row.first, first);
      row.last = std::max(row.last, last);
    } else {
      overflow.push_back(Piece{y, first, last});
    }
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The row's extent of the disc round an end, by selection rather than by
  // branches on the row (which are as good as random): outside the disc the
  // extent is empty. Within it r² - dy² is not negative, so the square root is
  // the one a branch would take, and a NaN is ignored by min and max alike.
  auto disc = [&](const PointD& c, double yc, double* xa, double* xb) {
    const double dy = yc - c.y;
    const bool in = !(std::fabs(dy) > r);
    const double h = std::sqrt(in ? r * r - dy * dy : 0.0);
    *xa = std::min(*xa, in ? c.x - h : kInf);
    *xb = std::max(*xb, in ? c.x + h : -kInf);
  };

  for (size_t s = 0; s + 1 < pts.size(); ++s) {
    const PointD a = pts[s], b = pts[s + 1];
    int rowFirst, rowLast;
    if (!RowRange(std::min(a.y, b.y) - r, std::max(a.y, b.y) + r, clip, &rowFirst, &rowLast)) continue;
    if (OutsideColumns(std::min(a.x, b.x) - r, std::max(a.x, b.x) + r, clip)) continue;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double nx = -dy / len * r, ny = dx / len * r;
    const PointD quad[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    double slope[4];
    bool flat = false;
    for (int e = 0; e < 4; ++e) {
      const PointD& p = quad[e];
      const PointD& q = quad[(e + 1) & 3];
      flat = flat || p.y == q.y;
      slope[e] = p.y == q.y ? 0.0 : (q.x - p.x) / (q.y - p.y);
    }
    for (int y = rowFirst; y < rowLast; ++y) {
      const double yc = y + 0.5;
      double xa = kInf, xb = -kInf;
      disc(a, yc, &xa, &xb);
      disc(b, yc, &xa, &xb);
      if (!flat) {
        // An edge crosses the row where its ends do not both lie on one side.
        for (int e = 0; e < 4; ++e) {
          const PointD& p = quad[e];
          const PointD& q = quad[(e + 1) & 3];
          const bool crosses = !((yc - p.y) * (yc - q.y) > 0);
          const double x = p.x + (yc - p.y) * slope[e];
          xa = std::min(xa, crosses ? x : kInf);
          xb = std::max(xb, crosses ? x : -kInf);
        }
      } else {
        for (int e = 0; e < 4; ++e) {
          const PointD& p = quad[e];
          const PointD& q = quad[(e + 1) & 3];
          if ((yc - p.y) * (yc - q.y) > 0) continue;
          if (p.y == q.y) {
            xa = std::min({xa, p.x, q.x});
            xb = std::max({xb, p.x, q.x});
          } else {
            const double x = p.x + (yc - p.y) * slope[e];
            xa = std::min(xa, x);
            xb = std::max(xb, x);
          }
        }
      }
      if (xa < xb) addRow(y, xa, xb);
    }
  }

  // Rows from top to bottom, each row's intervals merged from left to right.
  if (overflow.empty()) {
    for (const Piece& row : rows) {
      if (row.first != row.last) sink.Span(row.y, row.first, row.last);
    }
    return;
  }
  for (const Piece& row : rows) {
    if (row.first != row.last) overflow.push_back(row);
  }
  std::sort(overflow.begin(), overflow.end(),
            [](const Piece& a, const Piece& b) { return a.y != b.y ? a.y < b.y : a.first < b.first; });
  Piece cur = overflow.front();
  for (size_t i = 1; i < overflow.size(); ++i) {
    const Piece& p = overflow[i];
    if (p.y == cur.y && p.first <= cur.last) {
      cur.last = std::max(cur.last, p.last);
    } else {
      sink.Span(cur.y, cur.first, cur.last);
      cur = p;
    }
  }
  sink.Span(cur.y, cur.first, cur.last);
}

RoundedBox::RoundedBox(double left, double top, double right, double bottom, double rx, double ry)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {
  m_rx = std::clamp(rx, 0.0, std::max(0.0, (right - left) / 2));
  m_ry = std::clamp(ry, 0.0, std::max(0.0, (bottom - top) / 2));
  if (m_rx == 0 || m_ry == 0) m_rx = m_ry = 0;
}

bool RoundedBox::Row(int64_t y, int64_t* first, int64_t* last) const {
  const double yc = static_cast<double>(y) + 0.5;
  if (Empty() || yc < m_top || yc >= m_bottom) return false;
  double inset = 0;
  if (m_ry > 0) {
    double dy = 0;
    if (yc < m_top + m_ry) {
      dy = m_top + m_ry - yc;
    } else if (yc > m_bottom - m_ry) {
      dy = yc - (m_bottom - m_ry);
    }
    if (dy >= m_ry) return false;
    const double t = dy / m_ry;
    inset = m_rx - m_rx * std::sqrt(1 - t * t);
  }
  const double f = Ceil(m_left + inset - 0.5);
  const double l = Ceil(m_right - inset - 0.5);
  if (!(f < l)) return false;
  *first = static_cast<int64_t>(f);
  *last = static_cast<int64_t>(l);
  return true;
}

void RasterRing(const RowShape& outer, const RowShape* inner, int64_t top, int64_t bottom, const RECT& clip,
                SpanSink& sink) {
  const int64_t y0 = std::max<int64_t>(top, clip.top);
  const int64_t y1 = std::min<int64_t>(bottom, clip.bottom);
  auto emit = [&](int64_t y, int64_t a, int64_t b) {
    a = std::max<int64_t>(a, clip.left);
    b = std::min<int64_t>(b, clip.right);
    if (a < b) sink.Span(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
  };
  for (int64_t y = y0; y < y1; ++y) {
    int64_t a, b;
    if (!outer.Row(y, &a, &b)) continue;
    int64_t c, d;
    if (inner && inner->Row(y, &c, &d) && c < d) {
      emit(y, a, std::min(c, b));
      emit(y, std::max(d, a), b);
    } else {
      emit(y, a, b);
    }
  }
}

}  // namespace quen::gdi::detail
