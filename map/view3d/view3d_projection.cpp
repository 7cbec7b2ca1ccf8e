// The 3-D view's integer projection: a piece on the ground turned by the
// heading, clipped to the near, side and far planes, widened into a band with
// pointed caps and carried to the screen; and the chains that join the pieces
// of one link into one polygon.
//
// Ground offsets are turned and clipped in 64 bits: a long piece of the map may
// reach far beyond the 1750 m around the camera.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/view3d/ekr_3d_view.h"

namespace {

// Relative coordinates beyond this are held at it; no map piece comes close.
constexpr int64_t kGroundLimit = int64_t{1} << 24;

int64_t HoldGround(int64_t v) { return std::clamp(v, -kGroundLimit, kGroundLimit); }

}  // namespace

namespace quen {

int32_t Relative(int32_t v, int32_t camera) {
  return static_cast<int32_t>(HoldGround(int64_t{v} - camera));
}

}  // namespace quen

using quen::Relative;

namespace {

// Moves (x, z) along the piece towards (ox, oz) to the depth `plane`.
void MoveToDepth(int64_t& x, int64_t& z, int64_t ox, int64_t oz, int64_t plane) {
  if (oz != z) x += (x - ox) * (z - plane) / (oz - z);
  z = plane;
}

// Moves (x, z), whose side value v is negative, along the piece to the
// crossing with its side plane; (ox, oz) has the side value ov >= 0.
void MoveToCrossing(int64_t& x, int64_t& z, int64_t ox, int64_t oz, int64_t v, int64_t ov) {
  z = (z * ov - oz * v) / (ov - v);
  x = (x * ov - ox * v) / (ov - v);
}

int32_t RoundFixed(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

LONG ToLong(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The unit vector of a direction in 256ths, from the ratio of its larger to
// its smaller component: (larger, smaller).
struct UnitStep {
  int32_t ratio, u, v;
};
constexpr UnitStep kUnitSteps[] = {
    {256, 181, 181}, {281, 185, 177}, {311, 194, 167}, {344, 202, 157},  {382, 209, 147},  {426, 216, 137},
    {478, 223, 126}, {540, 229, 115}, {617, 234, 104}, {714, 239, 92},   {843, 243, 80},   {1021, 247, 68},
    {1286, 250, 56}, {1725, 252, 44}, {2598, 254, 31},
};

// The band's offsets for direction (dx, dz) and half width w: M along x, L
// along z, each with the sign of its component. False for no direction.
bool BandOffsets(int64_t dx, int64_t dz, int32_t w, int64_t& L, int64_t& M) {
  const int64_t ax = std::llabs(dx), az = std::llabs(dz);
  const int64_t A = std::max(ax, az), B = std::min(ax, az);
  if (A == 0) return false;
  int32_t u = 256, v = 0;
  if (B > 0) {
    const int64_t r = A * 256 / B;
    u = 255;
    v = 19;
    for (const UnitStep& s : kUnitSteps) {
      if (r <= s.ratio) {
        u = s.u;
        v = s.v;
        break;
      }
    }
  }
  const int64_t cx = ax > az ? u : v, cz = ax > az ? v : u;
  M = ((dx < 0 ? -cx : cx) * w + 127) >> 8;
  L = ((dz < 0 ? -cz : cz) * w + 127) >> 8;
  return true;
}

}  // namespace

void CEKr3DView::SetupProjection(int32_t W, int32_t H) {
  const double f = W / 2.0;
  const int32_t h7 = H / 7;
  const int32_t gy = H - h7;
  const double p = m_pitch, D = m_distance, E = m_cameraHeight;
  const double cp = std::cos(p), sp = std::sin(p);
  m_centreX = W / 2;
  m_groundY = gy;
  const double k = gy * (D * sp + E * cp) * cp / D;
  const double nearDivisor = k + h7 * cp * sp;
  const double nearPlane = nearDivisor > 0 ? -h7 * E * cp * cp / nearDivisor : 0.0;
  m_cosH = RoundFixed(std::cos(m_heading));
  m_sinH = RoundFixed(std::sin(m_heading));
  m_cosP = RoundFixed(cp);
  m_sinP = RoundFixed(sp);
  m_kbase = static_cast<int32_t>(f * E * cp);
  m_kside = static_cast<int32_t>(sp * f + 0.5);
  m_kx = static_cast<int32_t>(k + 0.5);
  m_ky = static_cast<int32_t>(k / cp + 0.5);
  m_kz = static_cast<int32_t>(E * cp + 0.5);
  m_far = static_cast<int32_t>(D + 0.5);
  m_near = static_cast<int32_t>(nearPlane - 0.5);
  m_focal = std::max(1, static_cast<int32_t>(f + 0.5));
}

POINT CEKr3DView::ToScreen(int64_t x, int64_t z) const {
  // The near plane keeps O positive for the bands; a corner of a wide band
  // (the destination ring) may still reach behind it.
  int64_t O = m_kz + ((int64_t{m_sinP} * z) >> 12);
  if (O < 1) O = 1;
  const int64_t sx = m_centreX + (int64_t{m_centreX} * x * m_kx) / (O * m_focal);
  const int64_t sy = m_groundY - (int64_t{m_ky} * z) / O;
  return POINT{ToLong(sx), ToLong(sy)};
}

void CEKr3DView::Turn(int32_t a, int32_t b, int64_t& x, int64_t& z) const {
  const int64_t A = HoldGround(a), B = HoldGround(b);
  x = (B * m_sinH + A * m_cosH) >> 12;
  z = (B * m_cosH - A * m_sinH) >> 12;
}

int64_t CEKr3DView::SideValue(int64_t x, int64_t z, int sign) const { return m_kbase + z * m_kside + sign * x * m_kx; }

void CEKr3DView::ProjectSegment(int32_t a, int32_t b, int32_t c, int32_t e) {
  m_pChainStart = m_pBufferMiddle;
  m_pointCount = 0;
  m_chainBroken = 0;
  int64_t x1, z1, x2, z2;
  Turn(a, b, x1, z1);
  Turn(c, e, x2, z2);
  const int64_t nearZ = m_near, farZ = m_far;

  // Near and far depth.
  if ((z1 > farZ && z2 > farZ) || (z1 < nearZ && z2 < nearZ)) return;
  if (z1 < nearZ) MoveToDepth(x1, z1, x2, z2, nearZ);
  if (z2 < nearZ) {
    m_chainBroken = 1;
    MoveToDepth(x2, z2, x1, z1, nearZ);
  }

  // Left and right of the screen.
  const int64_t L1 = SideValue(x1, z1, 1), L2 = SideValue(x2, z2, 1), R1 = SideValue(x1, z1, -1),
                R2 = SideValue(x2, z2, -1);
  if ((L1 < 0 && L2 < 0) || (R1 < 0 && R2 < 0)) return;
  if (L1 < 0) MoveToCrossing(x1, z1, x2, z2, L1, L2);
  if (R1 < 0) MoveToCrossing(x1, z1, x2, z2, R1, R2);
  // An end beyond a side moves to where the piece leaves the screen, measured
  // from the (possibly moved) start.
  for (const auto& [end, sign] : {std::pair{L2, 1}, std::pair{R2, -1}}) {
    if (end >= 0) continue;
    m_chainBroken = 1;
    const int64_t start = SideValue(x1, z1, sign);
    if (start < 0) return;
    MoveToCrossing(x2, z2, x1, z1, end, start);
  }

  // Far plane.
  if (z1 > farZ && z2 != z1) MoveToDepth(x1, z1, x2, z2, farZ);
  if (z2 > farZ && z1 != z2) {
    m_chainBroken = 1;
    MoveToDepth(x2, z2, x1, z1, farZ);
  }

  int64_t L = 0, M = 0;
  if (!BandOffsets(x2 - x1, z2 - z1, m_bandHalfWidth, L, M)) return;
  m_lastOffX = static_cast<int32_t>(L);
  m_lastOffY = static_cast<int32_t>(M);
  POINT* p = m_pChainStart;
  p[0] = ToScreen(x1 + L, z1 - M);
  p[1] = ToScreen(x1 - M, z1 - L);
  p[2] = ToScreen(x1 - L, z1 + M);
  p[3] = ToScreen(x2 - L, z2 + M);
  p[4] = ToScreen(x2 + M, z2 + L);
  p[5] = ToScreen(x2 + L, z2 - M);
  m_pointCount = 6;
}

bool CEKr3DView::ExtendChain(int32_t a, int32_t b, int32_t c, int32_t e) {
  // One point goes before the chain, one more at its end.
  if (m_pointCount < 3 || m_pChainStart <= m_points || m_pChainStart + m_pointCount + 1 > m_points + kChainBufferPoints)
    return false;
  int64_t x1, z1, x2, z2;
  Turn(a, b, x1, z1);
  Turn(c, e, x2, z2);
  const int64_t nearZ = m_near, farZ = m_far;
  const int64_t L1 = SideValue(x1, z1, 1), R1 = SideValue(x1, z1, -1);
  if (L1 < 0 || R1 < 0 || z1 < nearZ) return false;

  int32_t broken = 0;
  if (z2 < nearZ) {
    broken = 1;
    MoveToDepth(x2, z2, x1, z1, nearZ);
  }
  if (const int64_t L2 = SideValue(x2, z2, 1); L2 < 0) {
    broken = 1;
    MoveToCrossing(x2, z2, x1, z1, L2, L1);
  }
  if (const int64_t R2 = SideValue(x2, z2, -1); R2 < 0) {
    broken = 1;
    MoveToCrossing(x2, z2, x1, z1, R2, R1);
  }
  if (z2 > farZ && z1 != z2) {
    broken = 1;
    MoveToDepth(x2, z2, x1, z1, farZ);
  }

  int64_t L = 0, M = 0;
  if (!BandOffsets(x2 - x1, z2 - z1, m_bandHalfWidth, L, M)) return false;
  m_chainBroken = broken;
  // The mitre of the joint between the previous band and this one.
  const int64_t w2 = int64_t{m_bandHalfWidth} * m_bandHalfWidth;
  int64_t N = w2 + int64_t{m_lastOffY} * M + int64_t{m_lastOffX} * L;
  if (N == 0) N = 1;
  const int64_t Ox = w2 * (m_lastOffX + L) / N, Oz = w2 * (m_lastOffY + M) / N;
  auto joint = [&](int64_t x, int64_t z) {
    int64_t O = m_kz + ((int64_t{m_sinP} * z) >> 12);
    const int64_t numerator = int64_t{m_centreX} * x * m_kx;
    const int64_t divisor = O * m_focal;
    POINT p;
    if (divisor == 0)
      p.x = numerator < 0 ? m_centreX + 1 : m_centreX - 1;
    else
      p.x = ToLong(m_centreX + numerator / divisor);
    if (O == 0) O = 1;
    p.y = ToLong(m_groundY - (int64_t{m_ky} * z) / O);
    return p;
  };
  --m_pChainStart;
  m_pChainStart[0] = joint(x1 + Ox, z1 - Oz);
  // The old end's left side, cap and right side give way to the joint's left
  // side and the new end: index count - 2 onwards in the shifted chain.
  POINT* end = m_pChainStart + 1 + m_pointCount - 3;
  end[0] = joint(x1 - Ox, z1 + Oz);
  end[1] = ToScreen(x2 - L, z2 + M);
  end[2] = ToScreen(x2 + M, z2 + L);
  end[3] = ToScreen(x2 + L, z2 - M);
  m_pointCount += 2;
  m_lastOffX = static_cast<int32_t>(L);
  m_lastOffY = static_cast<int32_t>(M);
  return true;
}

bool CEKr3DView::DrawChain(bool outline) {
  if (m_pointCount < 2 || !m_pCanvasDC) return false;
  if (outline) {
    m_pCanvasDC->Polyline(m_pChainStart, m_pointCount);
    const POINT closing[2] = {m_pChainStart[m_pointCount - 1], m_pChainStart[0]};
    m_pCanvasDC->Polyline(closing, 2);
  } else {
    m_pCanvasDC->Polygon(m_pChainStart, m_pointCount);
  }
  m_pointCount = 0;
  return true;
}

bool CEKr3DView::DrawChains(uint8_t pieceClass, bool outline) {
  bool drawn = false;
  if (!m_pSegments) return false;
  int32_t broken = 1;
  int32_t lastLink = -1;
  const RoadSegment* previous = nullptr;
  m_pointCount = 0;
  for (int32_t i = 0; i < m_segmentCount; ++i) {
    const RoadSegment& s = m_pSegments[i];
    if (s.roadClass != pieceClass) continue;
    const int32_t a = Relative(s.x1, m_camX), b = Relative(s.y1, m_camY), c = Relative(s.x2, m_camX),
                  e = Relative(s.y2, m_camY);
    // The next piece of the same link, starting where an uncut band ended,
    // joins the chain; anything else (or a chain grown to the buffer's ends)
    // draws the chain and starts a new one.
    const bool joined =
        s.link == lastLink && !broken && previous && s.x1 == previous->x2 && s.y1 == previous->y2;
    if (!joined || m_pointCount == 0 || !ExtendChain(a, b, c, e)) {
      drawn |= DrawChain(outline);
      ProjectSegment(a, b, c, e);
      lastLink = s.link;
    }
    broken = m_chainBroken;
    previous = &s;
  }
  drawn |= DrawChain(outline);
  return drawn;
}

bool CEKr3DView::DrawPolygonChains(uint8_t pieceClass) { return DrawChains(pieceClass, false); }

bool CEKr3DView::DrawOutlineChains(uint8_t pieceClass) { return DrawChains(pieceClass, true); }
