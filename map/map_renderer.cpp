// The time-sliced renderer of the map view: the change tests and the recompute,
// then the object pass, the label pass and the marked pass, each resumed by the
// next call where the time budget stopped it.
#include <algorithm>
#include <cmath>

#include "map/drawing_pages.h"
#include "map/key_range.h"
#include "map/map_messages.h"
#include "map/map_view.h"
#include "map/point_symbols.h"
#include "platform/sync/sync.h"

namespace {

// π / 180.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Fixed point with 1.0 as 128, rounded half away from zero. cos 60° = 0.5 gives 64, and -0.3 gives
// -38.4, then -38.9, then -38.
int32_t Round128(double v) {
  const double t = v * 128;
  return static_cast<int32_t>(t >= 0 ? t + 0.5 : t - 0.5);
}

// Saturates at 0xFFFF instead of wrapping.
uint16_t Saturate16(uint64_t v) { return static_cast<uint16_t>(std::min<uint64_t>(v, 0xFFFF)); }

// The 24-bit dot coordinate of a high word (units of 256 dots) and a low byte.
int64_t Dot24(uint16_t high, uint8_t low) { return static_cast<int64_t>(high) * 256 + low; }

// The unsigned subtraction stays correct across a GetTickCount wrap.
bool OverBudget(DWORD t0, int32_t budget) { return static_cast<int32_t>(GetTickCount() - t0) > budget; }

}  // namespace

// ---- Access to the scales block -------------------------------------------------

const ObjectStyle* CEKrMapView::ObjectStyleAt(uint32_t offset) const {
  // The offset comes from a layer and is not checked against the block here.
  return reinterpret_cast<const ObjectStyle*>(ScalesBlock() + offset);
}

const LabelStyle* CEKrMapView::LabelStyleAt(uint32_t offset) const {
  return reinterpret_cast<const LabelStyle*>(ScalesBlock() + offset);
}

const MapLayer* CEKrMapView::LayersOf(int32_t scaleIndex, uint32_t& count) const {
  count = 0;
  // A missing header or an out-of-range scale gives no layers and count 0, so the passes' loops do
  // not run.
  if (!m_pHeader || scaleIndex < 0 || static_cast<uint32_t>(scaleIndex) >= m_pHeader->scaleCount) return nullptr;
  const MapScale& s = m_pScales[scaleIndex];
  count = s.layerCount;
  return reinterpret_cast<const MapLayer*>(ScalesBlock() + s.layerListOffset);
}

// ---- A render call ----------------------------------------------------------------

bool CEKrMapView::PayOwedRender() {
  // The debt is taken and cleared before the calls, so the RenderMap calls below draw instead of
  // paying again. A whole debt allows up to 10 calls and stops once the render is complete. Any
  // other debt allows up to 4 and stops at the first call that draws nothing.
  const OwedRender owed = m_owedRender;
  m_owedRender = kOwedNothing;
  bool drawn = false;
  for (int i = 0; owed != kOwedNothing && i < (owed == kOwedWhole ? 10 : 4); ++i) {
    const bool drew = RenderMap();
    drawn = drawn || drew;
    if (owed == kOwedWhole ? RenderComplete() : !drew) break;
  }
  return drawn;
}

CEKrMapView::RenderInputs CEKrMapView::CurrentRenderInputs() const {
  // Every input that changes what the canvas shows. AtRest compares this with the set saved when
  // the last finished call drew nothing.
  return RenderInputs{m_centreLon,   m_centreLat,   m_rotation,   m_lastRotation,     m_scale,           m_lastScale,
                      m_scaleIndex,  m_layerCursor, m_labelCursor, m_scrollX,         m_scrollY,         m_centreDotX,
                      m_centreDotY,  m_halfWidth,   m_halfHeight, m_zoom,             m_sinCanvas,       m_cosCanvas,
                      m_pixelScale,  m_viewport.x,  m_viewport.y, m_viewport.width,   m_viewport.height, m_dayColours,
                      m_lastDayColours};
}

bool CEKrMapView::CollectionsSettled() const {
  for (int i = 0; i < m_collectionCount; ++i) {
    const MarkedCollections& c = m_collections[i];
    // A collection is unsettled if it changed, or if it is visible, non-empty and not yet drawn.
    if (c.m_changed || (!c.m_drawn && c.m_count != 0 && c.m_visible)) return false;
  }
  return true;
}

bool CEKrMapView::AtRest() const {
  // A view in the middle of a call, or with a render owed, is never at rest. An inactive or
  // unready view has nothing to draw, so it counts as at rest.
  if (m_renderState != 1 || m_owedRender != kOwedNothing) return false;
  if (!m_active || !Ready()) return true;
  return m_restKnown && !m_baseOwed && CollectionsSettled() && CurrentRenderInputs() == m_restInputs;
}

// Recomputes when an input changed, then runs the object pass and the label pass within the time
// budget. Only when both finish does it draw the marked collections. The cursors carry unfinished
// work to the next call.
bool CEKrMapView::RenderMap() {
  if (m_renderState == 2) return true;  // entered again during a render call
  if (m_owedRender != kOwedNothing) return PayOwedRender();
  // Nothing left to draw: the map's files are not read.
  if (AtRest()) return false;
  // State 2 marks the call as running. m_restKnown is cleared so that a call stopped by the budget
  // is never taken for rest.
  m_renderState = 2;
  m_restKnown = false;
  // The canvas DC found once for the figures of this call, let go at its end.
  if (m_pCanvasDC) m_canvasFigures = quen::gdi::FigureDC(m_pCanvasDC->m_hDC);
  bool drawn = false;
  if (m_active && Ready()) {
    const int32_t scrollX = m_scrollX, scrollY = m_scrollY;
    bool recompute = m_rotation != m_lastRotation || m_scale != m_lastScale;
    // ScrollToCentre is only reached when rotation, scale, scale index and colours are unchanged.
    // If it returns false, the view is recomputed.
    if (!recompute) {
      const int32_t index = CurrentScaleNumber();
      recompute = index != m_scaleIndex || m_dayColours != m_lastDayColours || !ScrollToCentre();
    }
    // A collection already drawn on the canvas that has changed needs a clean canvas to be drawn
    // again.
    for (int i = 0; i < m_collectionCount && !recompute; ++i)
      recompute = m_collections[i].m_changed && m_collections[i].m_drawn;
    if (recompute) {
      RecomputeView();
      drawn = true;  // the canvas was cleared: it must be shown even without layers
    }
    const DWORD t0 = GetTickCount();
    bool passDrew = false;
    bool finished = false;
    // The label pass only runs once every layer's objects and anchors are done, because labels
    // need all anchors and draw on top.
    if (DrawObjectPass(t0, passDrew) && DrawLabelPass(t0, passDrew)) {
      finished = true;
      if (m_baseOwed) PassesDone();
      DrawMarkedCollections(passDrew);
      // A scroll during the call counts as a change to show, even when no pass drew.
      if (!passDrew && (m_scrollX != scrollX || m_scrollY != scrollY)) drawn = true;
    }
    if (passDrew) CanvasDrawn();
    drawn = drawn || passDrew;
    // The rest inputs are saved only after a finished call that drew nothing and owes no base.
    if (finished && !drawn && !m_baseOwed) {
      m_restInputs = CurrentRenderInputs();
      m_restKnown = true;
    }
  }
  // The canvas figure DC is released at the end of every call.
  m_canvasFigures = {};
  m_renderState = 1;
  return drawn;
}

void CEKrMapView::CanvasPolygon(const POINT* points, int32_t count) {
  HDC dc = m_pCanvasDC->m_hDC;
  // The figure DC is used only when it wraps this same HDC. Otherwise the GDI call goes to the
  // canvas directly.
  if (m_canvasFigures.Handle() == dc)
    m_canvasFigures.Polygon(points, count);
  else
    ::Polygon(dc, points, count);
}

void CEKrMapView::CanvasPolyline(const POINT* points, int32_t count) {
  HDC dc = m_pCanvasDC->m_hDC;
  if (m_canvasFigures.Handle() == dc)
    m_canvasFigures.Polyline(points, count);
  else
    ::Polyline(dc, points, count);
}

bool CEKrMapView::RenderComplete() const {
  uint32_t count = 0;
  LayersOf(m_scaleIndex, count);
  // Complete means back in the idle state with both cursors past the layer count of the current
  // scale.
  return m_renderState == 1 && m_layerCursor >= 0 && static_cast<uint32_t>(m_layerCursor) >= count &&
         m_labelCursor >= 0 && static_cast<uint32_t>(m_labelCursor) >= count;
}

void CEKrMapView::RecomputeView() {
  const MapHeader& h = *m_pHeader;
  // std::clamp passes NaN through, so NaN is replaced with 0 separately.
  const double rotation = std::clamp(m_rotation, 0.0, 360.0);
  m_rotation = m_lastRotation = std::isnan(m_rotation) ? 0.0 : rotation;
  // The upper bound is at least minScale, so a header whose max is below its min still gives a
  // valid range.
  const uint32_t S = std::clamp(m_scale, h.minScale, std::max(h.minScale, h.maxScale));
  m_scale = m_lastScale = S;
  m_scaleIndex = CurrentScaleNumber();
  m_lastDayColours = m_dayColours;
  const double c = std::cos(m_rotation * kDegreesToRadians), s = std::sin(m_rotation * kDegreesToRadians);

  // Zoom: the power of two nearest to D*K/S.
  const double dk = h.dotSize * m_kFactor;
  // The loop chooses the power of two nearest to q. Ties go to the larger power, because of `>=`.
  // For example, dk 1000 and S 300 give q 3.33: 2 is off by 1.33 and 4 by 0.67, so power 2, scale
  // 250 and m_zoom -5.
  const double q = dk / std::max<double>(S, 1.0);
  double best = std::fabs(q - 1.0);
  int power = 0;
  for (int i = -15; i <= 14; ++i) {
    const double d = std::fabs(q - std::ldexp(1.0, i));
    if (best >= d) {
      power = i;
      best = d;
    }
  }
  const double snapped = dk / std::ldexp(1.0, power);
  m_scale = m_lastScale = snapped >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(snapped);
  m_zoom = power - 7;
  // Rotation is kept in 1/128 units, and the canvas pair is also multiplied by the pixel scale.
  m_cos128 = Round128(c);
  m_sin128 = Round128(s);
  m_cosCanvas = m_cos128 * m_pixelScale;
  m_sinCanvas = m_sin128 * m_pixelScale;

  DWORD cx = 0, cy = 0;
  DegToDot(m_centreLon, m_centreLat, cx, cy);
  m_centreDotX = static_cast<int32_t>(cx);
  m_centreDotY = static_cast<int32_t>(cy);
  // A positive render radius limits drawing to that radius, but never beyond the half diagonal.
  const int32_t radius = m_renderRadius > 0 ? std::min(m_renderRadius, m_halfDiagonal) : m_halfDiagonal;
  // Canvas pixels to dots: m_pixelScale canvas pixels a unit of the scale.
  const double rd = radius * std::max<double>(m_scale, 1.0) / (dk * m_pixelScale);
  // The radius is converted from canvas pixels to dots, capped to 32 bits, plus one for the
  // truncated fraction.
  const uint64_t R = static_cast<uint64_t>(std::min(rd, 4294967295.0)) + 1;

  // The map window of the canvas, in dots, in units of 256 dots and in blocks.
  const uint64_t x0 = cx < R ? 0 : cx - R, x1 = std::min<uint64_t>(cx + R, m_extentX);
  const uint64_t y0 = cy < R ? 0 : cy - R, y1 = std::min<uint64_t>(cy + R, m_extentY);
  m_dotWindow[0] = static_cast<uint32_t>(x0);
  m_dotWindow[1] = static_cast<uint32_t>(x1);
  m_dotWindow[2] = static_cast<uint32_t>(y0);
  m_dotWindow[3] = static_cast<uint32_t>(y1);
  // These are in the same 256-dot units as the high words of the records, for the quick per-object
  // rejections.
  for (int i = 0; i < 4; ++i) m_coarseWindow[i] = Saturate16(m_dotWindow[i] >> 8);
  // Grid blocks are 8-bit: a window beyond block 255 holds no block at all, and
  // the bounds saturate instead of wrapping round to block 0.
  const uint32_t shift = BlockShift();
  const uint64_t bx0 = x0 >> shift, bx1 = x1 >> shift, by0 = y0 >> shift, by1 = y1 >> shift;
  m_blockWindowEmpty = bx0 > 255 || by0 > 255;
  m_blockWindow[0] = static_cast<uint8_t>(std::min<uint64_t>(bx0, 255));
  m_blockWindow[1] = static_cast<uint8_t>(std::min<uint64_t>(bx1, 255));
  m_blockWindow[2] = static_cast<uint8_t>(std::min<uint64_t>(by0, 255));
  m_blockWindow[3] = static_cast<uint8_t>(std::min<uint64_t>(by1, 255));
  // Each flag marks a side widened by one block: [0] low y, [1] high x, [2] high y, [3] low x. In
  // those outer blocks the area walk draws only the border objects.
  for (uint8_t& f : m_ringFlags) f = 0;
  if (m_blockWindow[2] > 0 && !m_blockWindowEmpty) m_blockWindow[2] -= 1, m_ringFlags[0] = 1;
  if (m_blockWindow[1] < 255 && m_blockWindow[1] < (m_extentX >> shift)) m_blockWindow[1] += 1, m_ringFlags[1] = 1;
  if (m_blockWindow[3] < 255 && m_blockWindow[3] < (m_extentY >> shift)) m_blockWindow[3] += 1, m_ringFlags[2] = 1;
  if (m_blockWindow[0] > 0 && !m_blockWindowEmpty) m_blockWindow[0] -= 1, m_ringFlags[3] = 1;

  // The cell window of the indexed point and line pages.
  const uint64_t cell = h.cellSize;
  if (cell == 0) {
    m_useCellIndex = 0;  // no cells: indexed pages are drawn whole
    for (uint16_t& w : m_cellWindow) w = 0;
  } else {
    // The cell index is used only while the window is under 32 cells across. For example, with
    // 1000-dot cells R must be below 32000. A wider window draws indexed line pages whole.
    m_useCellIndex = R < 32 * cell ? 1 : 0;
    // The same window is expressed in cells, each bound saturated to 16 bits.
    m_cellWindow[0] = Saturate16((cx < R ? 0 : cx - R) / cell);
    m_cellWindow[1] = Saturate16((cy < R ? 0 : cy - R) / cell);
    m_cellWindow[2] = Saturate16((cx + R) / cell);
    m_cellWindow[3] = Saturate16((cy + R) / cell);
  }

  ScrollToCentre();
  m_scaleBarCells = ScaleBarCells();
  // The canvas is about to be rebuilt, so every collection has to be drawn again.
  for (int i = 0; i < m_collectionCount; ++i) m_collections[i].m_drawn = 0;
  // When a saved base is restored, the canvas is not cleared and the cursors are left unchanged.
  if (RestoreRenderBase()) return;
  const MapScale& scale = m_pScales[m_scaleIndex];
  CanvasDrawn();
  m_pCanvasDC->FillSolidRect(0, 0, 2 * m_halfWidth, 2 * m_halfHeight,
                             m_dayColours == 1 ? scale.dayColor : scale.nightColor);
  m_labelCursor = 0;
  m_layerCursor = 0;
  if (m_pLabels) {
    // The grid is emptied before the scale bar's cells are reserved, so that reservation survives
    // the reset.
    m_pLabels->Reset();
    // No name goes where the scale bar's box will cover it.
    const RECT& bar = m_scaleBarCells;
    if (!IsRectEmpty(&bar)) m_pLabels->Reserve(m_pLabels->CellsOf(bar.left, bar.right, bar.top, bar.bottom));
  }
  m_canvasIsBase = false;
  // The message count at this point is kept alongside the base that is owed.
  m_baseOwed = DrawsWholeCanvas();
  m_baseMessages = quen::MapMessageCount();
}

// ---- The passes -------------------------------------------------------------------

bool CEKrMapView::DrawObjectPass(DWORD t0, bool& drawn) {
  // Layers are drawn in list order. The cursor moves past a layer before it is drawn, so a layer
  // is never drawn twice across calls. The budget is checked before each layer.
  uint32_t count = 0;
  const MapLayer* layers = LayersOf(m_scaleIndex, count);
  while (m_layerCursor >= 0 && static_cast<uint32_t>(m_layerCursor) < count) {
    if (OverBudget(t0, m_timeBudget)) return false;
    const MapLayer& layer = layers[m_layerCursor++];
    if (!layer.drawObjects) continue;
    drawn = true;
    // An unknown code gives page 0 after FindPageIndex's message.
    const MapPage* page = &m_pPages[FindPageIndex(layer.pageCode)];
    // Only what the open checked is drawn: a drawing page of another type has
    // records nobody looked at.
    if (page->flags == 0 && !quen::IsDrawnObjectType(page->objectType)) continue;
    // Anchors are collected only when the layer wants labels, the page allows them and the label
    // store accepts this page as current.
    m_collectLabels = layer.drawLabels && page->labelGate && m_pLabels && m_pLabels->SetCurrentPage(layer.pageCode);
    const ObjectStyle* style = ObjectStyleAt(m_dayColours == 1 ? layer.dayObjectStyle : layer.nightObjectStyle);
    // A road page is drawn as roads whatever its object type says: its object
    // data holds road blocks, not point records.
    if (page->flags != 0 || page->objectType != kObjectPoints || style->shape != 0) {
      // Each of the three sub-passes uses the style's pen of that index. A flag in the style skips
      // it.
      for (int j = 0; j < 3; ++j) {
        if (!style->subPass[j]) continue;
        StyleTools tools = SelectStyleTools(style, page->objectType, j);
        if (page->flags != 0)
          DrawRoadPage(page);
        else
          DrawPageObjects(style, page, j, page->objectType);
        m_collectLabels = 0;  // one anchor per object: the first sub-pass records them
        RestoreStyleTools(tools);
      }
    } else {
      // A point page whose style has no shape is drawn once as icons. Type 0 selects icons in
      // DrawPageObjects.
      DrawPageObjects(style, page, 0, 0);  // the style's icons
    }
    m_collectLabels = 0;
  }
  return true;
}

bool CEKrMapView::DrawLabelPass(DWORD t0, bool& drawn) {
  uint32_t count = 0;
  const MapLayer* layers = LayersOf(m_scaleIndex, count);
  while (m_labelCursor >= 0 && static_cast<uint32_t>(m_labelCursor) < count) {
    if (OverBudget(t0, m_timeBudget)) return false;
    // Labels go from the last layer to the first, so a later layer's names reserve their cells
    // first. For example, with 5 layers, cursor 0 reads layer 4.
    const MapLayer& layer = layers[count - 1 - m_labelCursor];
    m_labelCursor += 1;
    if (!layer.drawObjects || !layer.drawLabels) continue;
    drawn = true;
    const MapPage* page = &m_pPages[FindPageIndex(layer.pageCode)];
    // SetCurrentPage points the read cursor at this page's recorded anchors.
    if (m_pLabels && m_pLabels->SetCurrentPage(layer.pageCode))
      DrawPageLabels(page, LabelStyleAt(m_dayColours == 1 ? layer.dayLabelStyle : layer.nightLabelStyle));
  }
  return true;
}

void CEKrMapView::DrawMarkedCollections(bool& drawn) {
  m_collectLabels = 0;
  const MapPage* pagesEnd = m_pPages + PageCount();
  for (int c = 0; c < m_collectionCount; ++c) {
    MarkedCollections& mc = m_collections[c];
    // Change flags are cleared for every collection on each finished call. A drawn collection
    // stays drawn until the next recompute.
    mc.m_changed = 0;
    if (mc.m_drawn || mc.m_count == 0 || !mc.m_visible) continue;
    // When a base is wanted, it is kept before the first collection is drawn. Otherwise the canvas
    // no longer counts as a bare base.
    if (m_baseWanted)
      KeepRenderBase();
    else
      m_canvasIsBase = false;
    mc.m_drawn = 1;
    drawn = true;
    // Sub-passes form the outer loop, so all of a collection's sub-pass 0 (fills) are drawn before
    // any later outline pass.
    for (int l = 0; l < 3; ++l) {
      const ObjectStyle style = mc.m_style;
      for (int32_t k = 0; k < mc.m_count; ++k) {
        const MapPage* page = mc.m_pEntryPages[k];
        const int32_t index = mc.m_pIndexes[k];
        // Only objects of this map: a collection may outlive the map it was filled from.
        if (!page || page < m_pPages || page >= pagesEnd || index < 0 ||
            static_cast<uint32_t>(index) >= page->objectCount)
          continue;
        // Icons need no pen sub-passes, so they are drawn once, during sub-pass 0.
        if (page->flags == 0 && page->objectType == kObjectPoints && style.shape == 0) {
          if (l == 0) DrawIcons(&style, page, static_cast<uint32_t>(index), 1);
          continue;
        }
        if (!style.subPass[l]) continue;
        StyleTools tools = SelectStyleTools(&style, page->objectType, l);
        if (page->flags != 0) {
          // Only the first and last links of a partial-link collection are drawn partly.
          if (mc.m_partialLink && (k == 0 || k == mc.m_count - 1))
            DrawPartialLink(c, page, index, k);
          else
            DrawRouteLink(page, index);
        } else if (page->objectType == kObjectPoints) {
          DrawPoints(&style, page, static_cast<uint32_t>(index), 1);
        } else if (page->objectType == kObjectLines || page->objectType == kObjectClosedLines) {
          DrawLines(&style, page, static_cast<uint32_t>(index), 1, l);
        } else if (page->objectType == kObjectAreaOutlines || page->objectType == kObjectAreas) {
          DrawAreas(&style, page, static_cast<uint32_t>(index), 1, l);
        }
        RestoreStyleTools(tools);
      }
    }
  }
}

// ---- Styles and clipping ------------------------------------------------------------

CEKrMapView::StyleTools CEKrMapView::SelectStyleTools(const ObjectStyle* style, int type, int subPass) {
  // A brush is selected for points and for the fill sub-pass of closed lines and areas. A style
  // with a bitmap gets a pattern brush keyed by its offset in the scales block, and otherwise a
  // solid brush. The pen is the sub-pass pen. Solid or wide pens are widened by the pixel scale,
  // so width 3 at scale 2 gives 6, and width 0 gives 2.
  StyleTools t;
  HDC dc = m_pCanvasDC->m_hDC;
  if (((type == kObjectClosedLines || type == kObjectAreas) && subPass == 0) || type == kObjectPoints) {
    const BYTE* at = reinterpret_cast<const BYTE*>(style);
    if (style->hasBitmap != 0 && MapHolds(at, sizeof(ObjectStyle))) {
      CBrush pattern;
      MakePatternBrush(static_cast<int32_t>(at - ScalesBlock()), &pattern, m_pCanvasDC, m_pixelScale);
      t.brush = static_cast<HBRUSH>(pattern.Detach());
    }
    if (!t.brush) t.brush = ::CreateSolidBrush(style->brushColor);  // also where no pattern could be made
    t.oldBrush = ::SelectObject(dc, t.brush);
  }
  const MapLogPen& p = style->pens[subPass];
  LOGPEN pen{p.lopnStyle, p.lopnWidth, p.lopnColor};
  // A dashed pen keeps its one pixel: wider pens draw solid.
  const bool dashed = p.lopnStyle != PS_SOLID && p.lopnStyle != PS_NULL && p.lopnWidth.x <= 1;
  if (m_pixelScale > 1 && !dashed) pen.lopnWidth.x = CanvasSize(std::max<LONG>(p.lopnWidth.x, 1));
  t.pen = ::CreatePenIndirect(&pen);
  t.oldPen = ::SelectObject(dc, t.pen);
  return t;
}

// The old objects go back before the new ones are deleted, because GDI objects must not be
// selected when deleted. Clearing t makes a second call do nothing.
void CEKrMapView::RestoreStyleTools(StyleTools& t) {
  HDC dc = m_pCanvasDC->m_hDC;
  if (t.oldPen) ::SelectObject(dc, t.oldPen);
  if (t.oldBrush) ::SelectObject(dc, t.oldBrush);
  if (t.pen) ::DeleteObject(t.pen);
  if (t.brush) ::DeleteObject(t.brush);
  t = StyleTools{};
}

int32_t CEKrMapView::CanvasSize(int32_t size) const {
  // The product is formed in 64 bits and clamped to the int32 range.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{size} * m_pixelScale, INT32_MIN, INT32_MAX));
}

void CEKrMapView::SetupPageClip(int type, int32_t b) {
  m_thinning = 1;
  // Below zoom -12, lines and areas keep only every n-th point. At zoom -13 that is 1 for areas
  // and 3 for lines, and at -14 it is 2 and 6.
  if (m_zoom < -12) {
    if (type == kObjectAreaOutlines || type == kObjectAreas) m_thinning = 1 << (-13 - m_zoom);
    if (type == kObjectLines || type == kObjectClosedLines) m_thinning = 3 << (-13 - m_zoom);
  }
  // The half diagonal in dots, plus a margin of 128 × b × thinning dots. b is 1 for lines and 4
  // for areas.
  const double h = m_halfDiagonal * std::ldexp(1.0, -m_zoom - 7) / m_pixelScale + 128.0 * b * m_thinning;
  m_clipHalf = static_cast<int32_t>(std::min(h, 1e9));
  m_clipHalfNeg = -m_clipHalf;
  const int64_t c = m_clipHalf;
  const int64_t corners[4][2] = {{-c, c}, {c, c}, {c, -c}, {-c, -c}};
  // The four corners of the clip square, rotated to the canvas and pushed out by 1.42 about the
  // half diagonal, stand for points that are off-screen.
  for (int i = 0; i < 4; ++i) {
    int64_t right = 0, up = 0;
    Transform(corners[i][0], corners[i][1], right, up);
    m_clipCorners[i].x = static_cast<LONG>(static_cast<int64_t>(1.42 * static_cast<double>(right)) + m_halfDiagonal);
    m_clipCorners[i].y = static_cast<LONG>(m_halfDiagonal - static_cast<int64_t>(1.42 * static_cast<double>(up)));
  }
}

void CEKrMapView::ClipPoint(int64_t x, int64_t y, int& region, POINT* out, int32_t& n) const {
  const int64_t h = m_clipHalf;
  // A point inside the square is transformed to canvas pixels and starts a new inside run (region
  // 0).
  if (x >= -h && x <= h && y >= -h && y <= h) {
    int64_t right = 0, up = 0;
    Transform(x, y, right, up);
    out[n++] = POINT{static_cast<LONG>(m_halfWidth + right), static_cast<LONG>(m_halfHeight - up)};
    region = 0;
    return;
  }
  // An outside point is sorted into one of four side regions.
  int r;
  if (x > h)
    r = y < -h ? 4 : 3;
  else if (x < -h)
    r = y > h ? 2 : 1;
  else
    r = y > h ? 2 : 4;
  // Only the region's corner is emitted, and only when the region changes, so a long run outside
  // collapses to a few corners and fills still close correctly.
  if (r != region) {
    out[n++] = m_clipCorners[r - 1];
    region = r;
  }
}

// ---- Index walks ----------------------------------------------------------------------

void CEKrMapView::DrawPageObjects(const ObjectStyle* style, const MapPage* page, int subPass, int type) {
  // Walks a page's index to find the objects near the window and passes them in ranges to the
  // drawers. Pages without an index, or outside the cell mode, are drawn whole.
  const uint32_t count = page->objectCount;
  if (count == 0) return;
  const BYTE* pages = PagesBlock();
  const BYTE* index = pages + page->indexOffset;
  // Limits an inclusive range to the page's objects. For example, with 100 objects, 90..120 gives
  // n 10, and a first at or past 100 gives nothing.
  auto clampRange = [count](uint32_t first, uint32_t last, uint32_t& n) {
    if (first >= count || last < first) return false;
    n = std::min(last, count - 1) - first + 1;
    return true;
  };
  const bool cells = m_pHeader->cellSize != 0;
  // Records of a cell index in the cell window, in the order of the walk over
  // cells x, then y: found by search at each change of x instead of per cell.
  auto walkCells = [&](size_t recordSize, auto&& visit) {
    const uint32_t records = quen::LoadU32(index);
    const BYTE* base = index + 4;
    auto key = [&](uint32_t i) {
      return std::pair<uint16_t, uint16_t>{quen::LoadU16(base + recordSize * i),
                                           quen::LoadU16(base + recordSize * i + 2)};
    };
    auto lowerBound = [&](uint32_t from, uint32_t cx, uint32_t cy) {
      uint32_t lo = from, hi = records;
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const auto k = key(mid);
        if (k.first < cx || (k.first == cx && k.second < cy))
          lo = mid + 1;
        else
          hi = mid;
      }
      return lo;
    };
    const uint32_t x0 = m_cellWindow[0], y0 = m_cellWindow[1], x1 = m_cellWindow[2], y1 = m_cellWindow[3];
    uint32_t i = lowerBound(0, x0, y0);
    while (i < records) {
      const auto k = key(i);
      if (k.first > x1) break;
      // Below the window in this column, the walk jumps to (x, y0).
      if (k.second < y0) {
        i = lowerBound(i, k.first, y0);
      } else if (k.second > y1) {
        // Above the window, the walk jumps to the next column's y0. For example, with y window
        // 5..8, record (3, 9) jumps to (4, 5).
        i = lowerBound(i, k.first + 1u, y0);
      } else {
        visit(base + recordSize * i);
        ++i;
      }
    }
  };

  if (type == 0 || type == kObjectPoints) {
    auto draw = [&](uint32_t first, uint32_t n) {
      if (type == 0)
        DrawIcons(style, page, first, n);
      else
        DrawPoints(style, page, first, n);
    };
    if (page->hasIndex && cells) {
      walkCells(sizeof(PointCellRecord), [&](const BYTE* rec) {
        PointCellRecord r;
        std::memcpy(&r, rec, sizeof r);
        uint32_t n = 0;
        // The first and last object numbers are each split into a high and a low part.
        const uint32_t first = static_cast<uint32_t>(r.firstHigh) << 16 | r.firstLow;
        if (clampRange(first, static_cast<uint32_t>(r.lastHigh) << 16 | r.lastLow, n)) draw(first, n);
      });
    } else {
      draw(0, count);
    }
  } else if (type == kObjectLines || type == kObjectClosedLines) {
    // Line pages use the cell index only while the window is narrow enough (m_useCellIndex).
    if (m_useCellIndex && page->hasIndex && cells) {
      walkCells(sizeof(LineCellRecord), [&](const BYTE* rec) {
        LineCellRecord r;
        std::memcpy(&r, rec, sizeof r);
        const BYTE* ranges = index + r.rangeListOffset;
        for (uint32_t k = 0; k < r.rangeCount; ++k) {
          ObjectRange range;
          std::memcpy(&range, ranges + sizeof(ObjectRange) * k, sizeof range);
          uint32_t n = 0;
          const uint32_t first = quen::RangeFirst(range);
          if (clampRange(first, quen::RangeLast(range), n)) DrawLines(style, page, first, n, subPass);
        }
      });
    } else {
      DrawLines(style, page, 0, count, subPass);
    }
  } else if (type == kObjectAreaOutlines || type == kObjectAreas) {
    if (!page->hasIndex) {
      DrawAreas(style, page, 0, count, subPass);
      return;
    }
    AreaIndexHead head;
    std::memcpy(&head, index, sizeof head);
    // The leading unindexed objects are drawn whatever the window.
    if (head.unindexedCount > 0) DrawAreas(style, page, 0, std::min(head.unindexedCount, count), subPass);
    if (m_blockWindowEmpty) return;
    const BYTE* rows = index + head.rowTableOffset;
    const auto* columns = reinterpret_cast<const AreaColumn*>(index + head.columnTableOffset);
    const uint8_t bx0 = m_blockWindow[0], bx1 = m_blockWindow[1], by0 = m_blockWindow[2], by1 = m_blockWindow[3];
    int32_t r0 = 0, r1 = -1;
    // Only rows whose block y falls in the block window are walked.
    if (!FindRowRange(rows, 0, head.rowCount - 1, by0, by1, r0, r1)) return;
    for (int32_t r = r0; r <= r1; ++r) {
      RoadRowEntry row, next;
      std::memcpy(&row, rows + 4 * r, 4);
      // The next row's first entry marks where this row's columns end, so the row table has an
      // entry after the last row.
      std::memcpy(&next, rows + 4 * (r + 1), 4);
      int32_t c0 = 0, c1 = -1;
      if (!FindAreaColumnRange(columns, static_cast<int32_t>(quen::RowFirstEntry(row)),
                               static_cast<int32_t>(quen::RowFirstEntry(next)) - 1, bx0, bx1, c0, c1))
        continue;
      for (int32_t c = c0; c <= c1; ++c) {
        AreaColumn col, after;
        std::memcpy(&col, columns + c, sizeof col);
        // The next column's first object ends this column's objects.
        std::memcpy(&after, columns + c + 1, sizeof after);
        const int32_t first = quen::ColumnFirstObject(col);
        int32_t end = quen::ColumnFirstObject(after);
        // A column on a widened side of the window: only its border objects.
        const bool border = (row.row == by1 && m_ringFlags[2]) || (col.blockX == bx0 && m_ringFlags[3]) ||
                            (row.row == by0 && m_ringFlags[0]) || (col.blockX == bx1 && m_ringFlags[1]);
        // In a widened outer block only the column's first borderCount objects are drawn.
        if (border) end = std::min(end, first + col.borderCount);
        uint32_t n = 0;
        if (first >= 0 && end > first && clampRange(static_cast<uint32_t>(first), static_cast<uint32_t>(end - 1), n))
          DrawAreas(style, page, static_cast<uint32_t>(first), n, subPass);
      }
    }
  }
}

// ---- Points, lines, areas --------------------------------------------------------------

void CEKrMapView::AddLabelAnchor(int64_t x, int64_t y, uint32_t object) {
  if (!m_collectLabels || !m_pLabels) return;
  // Anchors are kept inside the label grid's pixel size, which also keeps them in the 16-bit
  // anchor fields.
  if (x < 0 || y < 0 || x > m_pLabels->m_width || y > m_pLabels->m_height) return;
  m_pLabels->AddAnchor(static_cast<int32_t>(x), static_cast<int32_t>(y), object);
}

void CEKrMapView::RecordMiddleAnchor(const POINT* pts, int32_t n, uint32_t object) {
  if (!m_collectLabels || n < 1) return;
  // An odd count uses the middle point, and an even count averages the two middle points. n 5
  // gives point 2; n 4 gives points 1 and 2.
  const int32_t i1 = n % 2 ? n / 2 : (n - 1) / 2;
  const int32_t i2 = n % 2 ? n / 2 : i1 + 1;
  const int64_t sx = static_cast<int64_t>(pts[i1].x) + pts[i2].x, sy = static_cast<int64_t>(pts[i1].y) + pts[i2].y;
  if (sx < 0 || sy < 0) return;
  AddLabelAnchor(sx >> 1, sy >> 1, object);
}

void CEKrMapView::DrawPoints(const ObjectStyle* style, const MapPage* page, uint32_t first, uint32_t count) {
  const auto* points = reinterpret_cast<const PointRecord*>(PagesBlock() + page->objectDataOffset);
  const PointSymbolDrawer draw = GetPointSymbolDrawer(style->shape);
  const int32_t a = CanvasSize(style->sizeA), b = CanvasSize(style->sizeB), c = CanvasSize(style->sizeC);
  for (uint32_t i = first; i < first + count; ++i) {
    PointRecord p;
    std::memcpy(&p, points + i, sizeof p);
    // A cheap test on the 256-dot high words comes before the exact transform.
    if (p.xHigh < m_coarseWindow[0] || p.xHigh > m_coarseWindow[1] || p.yHigh < m_coarseWindow[2] ||
        p.yHigh > m_coarseWindow[3])
      continue;
    int64_t right = 0, up = 0;
    Transform(Dot24(p.xHigh, p.xLow) - m_centreDotX, Dot24(p.yHigh, p.yLow) - m_centreDotY, right, up);
    const int64_t x = m_halfWidth + right, y = m_halfHeight - up;
    // Symbols are drawn only where their point lies on the canvas, edges included.
    if (x < 0 || x > 2 * m_halfWidth || y < 0 || y > 2 * m_halfHeight) continue;
    draw(a, b, c, static_cast<int32_t>(x), static_cast<int32_t>(y), m_pCanvasDC);
    // The anchor records the object's number in the page, which the label pass uses to find its
    // name.
    AddLabelAnchor(x, y, i);
  }
}

void CEKrMapView::DrawIcons(const ObjectStyle* style, const MapPage* page, uint32_t first, uint32_t count) {
  const BYTE* at = reinterpret_cast<const BYTE*>(style);
  // Only a style of the scales block has a bitmap (its key is the style's offset).
  const bool icon = style->hasBitmap != 0 && MapHolds(at, sizeof(ObjectStyle));
  // The key is the style's offset in the scales block, under which the bitmap was built.
  const auto key = static_cast<int32_t>(at - ScalesBlock());
  const auto* points = reinterpret_cast<const PointRecord*>(PagesBlock() + page->objectDataOffset);
  for (uint32_t i = first; i < first + count; ++i) {
    PointRecord p;
    std::memcpy(&p, points + i, sizeof p);
    if (p.xHigh < m_coarseWindow[0] || p.xHigh > m_coarseWindow[1] || p.yHigh < m_coarseWindow[2] ||
        p.yHigh > m_coarseWindow[3])
      continue;
    int64_t right = 0, up = 0;
    Transform(Dot24(p.xHigh, p.xLow) - m_centreDotX, Dot24(p.yHigh, p.yLow) - m_centreDotY, right, up);
    const int64_t x = m_halfWidth + right, y = m_halfHeight - up;
    if (x < 0 || x > 2 * m_halfWidth || y < 0 || y > 2 * m_halfHeight) continue;
    if (icon) DrawMapIcon(key, m_pCanvasDC, static_cast<int32_t>(x), static_cast<int32_t>(y), m_pixelScale);
    AddLabelAnchor(x, y, i);
  }
}

void CEKrMapView::DrawLines(const ObjectStyle* /*style*/, const MapPage* page, uint32_t first, uint32_t count,
                            int subPass) {
  // Line pages get a clip margin of factor 1, the unit of their deltas.
  SetupPageClip(page->objectType, 1);
  const BYTE* pages = PagesBlock();
  const BYTE* data = pages + page->objectDataOffset;
  const auto* records = reinterpret_cast<const LineRecord*>(pages + page->recordsOffset);
  const bool fill = page->objectType == kObjectClosedLines && subPass == 0;
  const int32_t capacity = ScreenCapacity();
  for (uint32_t i = first; i < first + count; ++i) {
    LineRecord r;
    std::memcpy(&r, records + i, sizeof r);
    if (r.xMax < m_coarseWindow[0] || r.xMin > m_coarseWindow[1] || r.yMax < m_coarseWindow[2] ||
        r.yMin > m_coarseWindow[3])
      continue;
    const BYTE* at = data + (static_cast<uint32_t>(r.geometryHigh) << 16 | r.geometryLow);
    uint32_t parts = r.partCount;
    // A record part count of 0 means the long form, whose first part header gives the count.
    const bool longForm = parts == 0;
    // The loop always reads at least one part header.
    for (uint32_t k = 0; k == 0 || k < parts; ++k) {
      uint32_t deltas = 0;
      int64_t x = 0, y = 0;
      if (longForm) {
        LinePartLong hd;
        std::memcpy(&hd, at, sizeof hd);
        if (k == 0) parts = hd.partCount;
        deltas = static_cast<uint32_t>(hd.deltaCountHigh) << 16 | hd.deltaCountLow;
        x = Dot24(hd.xHigh, hd.xLow), y = Dot24(hd.yHigh, hd.yLow);
        at += sizeof hd;
      } else {
        LinePartShort hd;
        std::memcpy(&hd, at, sizeof hd);
        deltas = hd.deltaCount;
        x = Dot24(hd.xHigh, hd.xLow), y = Dot24(hd.yHigh, hd.yLow);
        at += sizeof hd;
      }
      const BYTE* d = at;
      at += 2 * static_cast<size_t>(deltas);
      // A long-form object of zero parts stops after its header.
      if (longForm && parts == 0) break;
      if (static_cast<int64_t>(deltas) + 1 > capacity) continue;  // longer than the map says objects are
      // Coordinates are passed relative to the view centre.
      DrawDeltaRun(x - m_centreDotX, y - m_centreDotY, d, deltas, 1, fill, i);
    }
  }
}

void CEKrMapView::DrawAreas(const ObjectStyle* /*style*/, const MapPage* page, uint32_t first, uint32_t count,
                            int subPass) {
  // Area deltas are in units of 4 dots, so the clip margin uses 4 too.
  SetupPageClip(page->objectType, 4);
  const BYTE* pages = PagesBlock();
  const BYTE* data = pages + page->objectDataOffset;
  const auto* records = reinterpret_cast<const AreaRecord*>(pages + page->recordsOffset);
  const bool fill = page->objectType == kObjectAreas && subPass == 0;
  const int32_t capacity = ScreenCapacity();
  for (uint32_t i = first; i < first + count; ++i) {
    AreaRecord r, next;
    std::memcpy(&r, records + i, sizeof r);
    // The next record's geometry offset ends this one, so the table has a record after the last
    // object.
    std::memcpy(&next, records + i + 1, sizeof next);
    if (r.xMax < m_coarseWindow[0] || r.xMin > m_coarseWindow[1] || r.yMax < m_coarseWindow[2] ||
        r.yMin > m_coarseWindow[3])
      continue;
    const uint32_t from = quen::AreaGeometry(r), to = quen::AreaGeometry(next);
    // Each delta is 2 bytes. For example, offsets 100 to 140 give 20 deltas.
    const uint32_t deltas = to > from ? (to - from) / 2 : 0;
    if (static_cast<int64_t>(deltas) + 1 > capacity) continue;
    DrawDeltaRun(Dot24(r.xHigh, r.xLow) - m_centreDotX, Dot24(r.yHigh, r.yLow) - m_centreDotY, data + from, deltas,
                 4, fill, i);
  }
}

// Adds each signed byte pair, times `unit`, to the running position. With thinning it clips only
// every thin-th point plus the last one. For example, thin 3 over 7 deltas keeps q = 3, 6 and 7.
void CEKrMapView::DrawDeltaRun(int64_t x, int64_t y, const BYTE* deltaPairs, uint32_t deltas, int unit, bool fill,
                               uint32_t object) {
  POINT* out = ScreenPoints();
  const int64_t thin = m_thinning;
  int32_t n = 0;
  int region = 0;
  ClipPoint(x, y, region, out, n);
  for (uint32_t q = 1; q <= deltas; ++q) {
    x += unit * static_cast<int8_t>(deltaPairs[2 * q - 2]);
    y += unit * static_cast<int8_t>(deltaPairs[2 * q - 1]);
    // (no division per point at the usual thinning of 1)
    if (thin == 1 || q % thin == 0 || (q == deltas && deltas % thin != 0)) ClipPoint(x, y, region, out, n);
  }
  // Fewer than two clipped points make no figure.
  if (n < 2) return;
  if (fill)
    CanvasPolygon(out, n);
  else
    CanvasPolyline(out, n);
  // The label anchor is taken from the middle of the clipped canvas points, not of the object's
  // full geometry.
  RecordMiddleAnchor(out, n, object);
}
