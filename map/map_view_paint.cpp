// Painting the map view into a window: the canvas under the viewport, then the
// north arrow, the position symbol and the scale bar over it.
#include <algorithm>
#include <cstdio>

#include "map/map_view.h"
#include "map/symbol_bitmaps.h"

// Fills the half of the arrow from the base to the tip at points[1] with the chosen pen and brush,
// then swaps that point for the opposite tip and outlines the other half as an open polyline; the
// filled half has already drawn the shared base edge. With sin128 at 0 and cos128 positive, the
// tip lies straight above the centre, since screen y grows downward.
void NorthArrow::Draw(CDC* dc, int32_t cos128, int32_t sin128, bool night) {
  const int32_t L = length, W = halfWidth, x0 = centreX, y0 = centreY;
  // The two base corners sit on either side of the centre along (cos128, sin128), at right angles
  // to the tip's direction (sin128, -cos128).
  points[0] = POINT{x0 - ((cos128 * W) >> 8), y0 - ((sin128 * W) >> 8)};
  points[2] = POINT{x0 + ((cos128 * W) >> 8), y0 + ((sin128 * W) >> 8)};
  points[1] = POINT{x0 + ((sin128 * L) >> 8), y0 - ((cos128 * L) >> 8)};
  CPen* oldPen = dc->SelectObject(night ? &nightPen : &pen);
  CBrush* oldBrush = dc->SelectObject(night ? &nightBrush : &brush);
  dc->Polygon(points, 3);
  points[1] = POINT{x0 - ((sin128 * L) >> 8), y0 + ((cos128 * L) >> 8)};
  dc->Polyline(points, 3);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
}

void CEKrMapView::LoadViewResources() {
  static constexpr int kResources[3] = {231, 232, 233};
  // DrawPositionSymbol picks symbol 0 outside car mode, 1 in car mode with a car symbol and 2 in
  // car mode without one.
  for (int i = 0; i < 3; ++i) m_positionSymbols[i].Load(kResources[i]);
  static constexpr struct {
    int width;
    COLORREF color;
  } kPens[3] = {{4, 0x000080}, {4, 0xFFFFFF}, {1, 0xC0C080}};
  for (int i = 0; i < 3; ++i) {
    // CreatePen needs a CPen with no pen attached, so the old pen is dropped first and the method
    // can run again. Pens 0 and 1 alternate along the scale bar and pen 2 draws the label's frame.
    m_scalePens[i].DeleteObject();
    m_scalePens[i].CreatePen(PS_SOLID, kPens[i].width, kPens[i].color);
  }
}

void CEKrMapView::DrawViewCanvas(CDC* dc, int bottomOffset) {
  const auto& v = m_viewport;
  // The canvas's pixels one to one onto the device's: m_pixelScale of them to a unit.
  const int k = m_pixelScale, w = v.width - 5, h = v.height - bottomOffset;
  // The right 5 units and the bottom bottomOffset units are left out of the copy. With k at 2 and
  // a width of 240, 235 device units take 470 canvas pixels, starting from the scroll offsets.
  dc->StretchBlt(v.x, v.y, w, h, m_pCanvasDC, m_scrollX, m_scrollY, w * k, h * k, SRCCOPY);
  if (m_showNorthArrow) m_northArrow.Draw(dc, m_cos128, m_sin128, m_dayColours != 1);
}

void CEKrMapView::DrawView(CDC* dc, int bottomOffset, int carSymbol) {
  if (dc) PayOwedRender();  // the canvas is shown as it is owed
  // PayOwedRender runs even when nothing is drawn below. The view is painted only when it is
  // active, m_renderState is 1 and a canvas DC exists.
  if (!dc || !m_active || m_renderState != 1 || !m_pCanvasDC) return;
  DrawViewCanvas(dc, bottomOffset);
  // The canvas comes first, then the symbol at the viewport's centre (x 0 and width 240 give 120),
  // then the scale bar, so each later layer lies over the earlier ones.
  DrawPositionSymbol(dc, carSymbol, POINT{m_viewport.x + m_viewport.width / 2, m_viewport.y + m_viewport.height / 2});
  DrawScaleBar(dc, bottomOffset);
}

void CEKrMapView::DrawViewWithSymbolAt(CDC* dc, int carSymbol, double longitude, double latitude) {
  if (dc) PayOwedRender();
  if (!dc || !m_active || m_renderState != 1 || !m_pCanvasDC) return;
  DrawViewCanvas(dc, 0);
  POINT at{};
  const auto& v = m_viewport;
  // The symbol is drawn only when the position converts to screen and falls inside the viewport,
  // with the right and bottom edges excluded; the canvas and scale bar are drawn either way.
  if (DegToScreen(longitude, latitude, at) && at.x >= v.x && at.x < v.x + v.width && at.y >= v.y &&
      at.y < v.y + v.height) {
    DrawPositionSymbol(dc, carSymbol, at);
  }
  DrawScaleBar(dc, 0);
}

void CEKrMapView::DrawPositionSymbol(CDC* dc, int carSymbol, POINT at) {
  const PositionSymbol& s = m_positionSymbols[m_carMode == 1 ? (carSymbol ? 1 : 2) : 0];
  s.DrawTransparent(dc, at.x - s.halfWidth, at.y - s.halfHeight);
}

namespace quen {

// Picks a round step for a bar `length` units long. In metres, e is what the full length covers,
// and g steps down the ladder 2p, p, p/2, 0.4p, 0.2p, where p is e's power of ten. A length of 200
// over 1234 m gives p 1000, g 200, a segment of 200*200/1234 = 32 and the text "200 m". Yards use
// 0.6p in place of p/2.
ScaleBarStep ComputeScaleBarStep(double scale, int32_t length, double k, bool miles) {
  // Gives the largest power of ten not above e when e is 1 or more: 1234 gives 1000, and 0 to 9
  // give 1.
  auto powerOfTen = [](int64_t e) {
    int64_t p = 1;
    for (int64_t f = e / 10; f != 0; f /= 10) p *= 10;
    return p;
  };
  // Steps under 3 units become 2 and huge ones are capped, so DrawScaleBar's loop always climbs by
  // at least 2.
  auto segment = [](double s) { return s < 3 ? 2 : static_cast<int32_t>(std::min(s, 1e9)); };
  ScaleBarStep out;
  const double L = length;
  if (!miles) {
    const auto e = static_cast<int64_t>(scale * L / k);
    const int64_t p = powerOfTen(e);
    const int64_t g = e >= 6 * p      ? 2 * p
                      : 3 * p < e     ? p
                      : 2 * p < e     ? 5 * p / 10
                      : 3 * p < 2 * e ? 4 * p / 10
                                      : 2 * p / 10;
    out.segment = e == 0 ? 2 : segment(static_cast<double>(static_cast<int64_t>(L * g / e)));
    out.text =
        g > 999 ? FormatString(u"%d km", static_cast<int>(g / 1000)) : FormatString(u"%d m", static_cast<int>(g));
    return out;
  }
  const auto f = static_cast<int64_t>(scale * L / (k * 0.9144));
  const int64_t p = powerOfTen(f);
  const int64_t h = f >= 6 * p      ? 2 * p
                    : 3 * p < f     ? p
                    : 2 * p < f     ? 6 * p / 10
                    : 3 * p < 2 * f ? 4 * p / 10
                                    : 2 * p / 10;
  // Steps of 1760 yards or more are shown in miles as h/2000, which spans 0.88h yards. For
  // example, f of 15000 gives p 10000, h 2000, "1 mi" and a segment of 0.88*200*2000/15000 = 23.
  if (h > 1759) {
    out.segment = f == 0 ? 2 : segment(static_cast<double>(static_cast<int64_t>(0.88 * L * h / f)));
    out.text = FormatString(u"%d mi", static_cast<int>(h / 2000));
  } else {
    out.segment = f == 0 ? 2 : segment(static_cast<double>(static_cast<int64_t>(L * h / f)));
    out.text = FormatString(u"%d y", static_cast<int>(h));
  }
  return out;
}

}  // namespace quen

quen::ScaleBarStep CEKrMapView::ScaleBarText(CDC* dc, int a, RECT& r) const {
  const auto& v = m_viewport;
  // In the viewport's units, of which the scale value gives the metres.
  quen::ScaleBarStep step = quen::ComputeScaleBarStep(m_scale, v.height - a, m_kFactor, m_miles != 0);
  // The stock font, whatever the DC holds: the label pass measures it ahead.
  CGdiObject* old = dc->SelectStockObject(SYSTEM_FONT);
  // DT_CALCRECT only measures, starting from an empty rectangle. The label is then set 4 units in
  // from the viewport's right edge, with its bottom where the bar starts, `a` units above the
  // viewport's bottom.
  r = RECT{0, 0, 0, 0};
  dc->DrawText(step.text.GetString(), -1, &r, DT_CALCRECT | DT_CENTER);
  if (old) dc->SelectObject(old);
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  r.right = v.x + v.width - 4;
  r.left = r.right - w;
  r.bottom = v.y + v.height - a;
  r.top = r.bottom - h;
  return step;
}

RECT CEKrMapView::ScaleBarCells() const {
  const auto& v = m_viewport;
  // Uses the offset that DrawScaleBar last stored and measures the label on the canvas DC. The
  // result is empty without a canvas or when that offset no longer fits the viewport.
  if (!m_pCanvasDC || v.height < m_scaleBarOffset) return RECT{0, 0, 0, 0};
  RECT r{};
  ScaleBarText(m_pCanvasDC, m_scaleBarOffset, r);
  // Its frame runs a unit left of and above the text; a unit is m_pixelScale
  // canvas pixels, and the canvas shows from the scroll offsets on.
  const int32_t k = m_pixelScale;
  return RECT{(r.left - 1 - v.x) * k + m_scrollX, (r.top - 1 - v.y) * k + m_scrollY, (r.right - v.x) * k + m_scrollX,
              (r.bottom - v.y) * k + m_scrollY};
}

void CEKrMapView::DrawScaleBar(CDC* dc, int a) {
  const auto& v = m_viewport;
  if (v.height < a) return;
  m_scaleBarOffset = a;
  RECT r{};
  const quen::ScaleBarStep step = ScaleBarText(dc, a, r);
  const int32_t s = step.segment;
  CGdiObject* oldFont = dc->SelectStockObject(SYSTEM_FONT);
  const COLORREF oldBk = dc->SetBkColor(0xFF80FF);
  dc->DrawText(step.text.GetString(), -1, &r, DT_CENTER);
  dc->SetBkColor(oldBk);
  if (oldFont) dc->SelectObject(oldFont);

  const int x = v.x + v.width - 2;
  CPen* oldPen = dc->SelectObject(&m_scalePens[0]);
  // The bar is one column 2 units inside the viewport's right edge, drawn upward in segments of s
  // that alternate between pens 0 and 1, with the last one cut at the viewport's top. With y
  // running from 100 to 0 and s at 32, the segments are 100-68, 68-36, 36-4 and 4-0.
  for (int64_t k = 0, y = v.y + v.height - a;; ++k) {
    dc->SelectObject(&m_scalePens[k % 2]);
    dc->MoveTo(x, static_cast<int>(y));
    dc->LineTo(x, static_cast<int>(std::max<int64_t>(v.y, y - s)));
    y -= s;
    if (y < v.y) break;
  }
  // The frame runs up the label's left side, along its top, then up the column just left of its
  // right edge to the viewport's top.
  dc->SelectObject(&m_scalePens[2]);
  const POINT frame[] = {
      {r.left - 1, r.bottom - 1}, {r.left - 1, r.top - 1}, {r.right - 1, r.top - 1}, {r.right - 1, v.y}};
  dc->Polyline(frame, 4);
  dc->SelectObject(oldPen);
}
