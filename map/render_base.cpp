// The map view's base picture: the canvas as the object and label passes drew
// it for a view, kept so that a recompute for the same view (the route or a
// highlight replaced, the canvas lent to a map image and given back) copies it
// back and draws only the marked collections over it, instead of drawing the
// whole map again. The passes depend on nothing but the view, the map and the
// labels' grid, which starts empty at every recompute, so the copy is the same
// picture pixel for pixel. The copy is taken only when something is about to
// be drawn over the passes' picture, and under the marked collections only
// once the view was asked to keep it: a process that never changes its route
// or lends its canvas never makes it.
#include "map/map_messages.h"
#include "map/map_view.h"
#include "platform/gdi/surface.h"

CEKrMapView::BaseView CEKrMapView::CurrentBaseView() const {
  return BaseView{m_rotation,           m_scale,
                  m_scaleIndex,         m_zoom,
                  m_dayColours,         m_centreDotX,
                  m_centreDotY,         m_halfWidth,
                  m_halfHeight,         m_halfDiagonal,
                  m_scaleBarCells.left, m_scaleBarCells.top,
                  m_scaleBarCells.right, m_scaleBarCells.bottom};
}

bool CEKrMapView::DrawsWholeCanvas() const {
  if (m_renderRadius > 0 || !m_pCanvasDC || !m_canvas.pBitmap) return false;
  RECT box{};
  return m_pCanvasDC->GetClipBox(&box) == SIMPLEREGION && box.left <= 0 && box.top <= 0 &&
         box.right >= m_canvas.width && box.bottom >= m_canvas.height;
}

bool CEKrMapView::RestoreRenderBase() {
  m_baseOwed = false;
  m_canvasIsBase = false;
  // A labels grid the passes could not use would draw the map without some names.
  if (!m_baseValid || !m_pLabels || m_pLabels->m_failed || !DrawsWholeCanvas() ||
      !(m_baseView == CurrentBaseView()) || m_base.width != m_canvas.width || m_base.height != m_canvas.height)
    return false;
  RECT part{0, 0, m_canvas.width, m_canvas.height};
  if (m_offBaseKnown) IntersectRect(&part, &part, &m_offBase);
  if (!IsRectEmpty(&part) && !m_pCanvasDC->BitBlt(part.left, part.top, part.right - part.left,
                                                   part.bottom - part.top, m_base.pDC, part.left, part.top, SRCCOPY)) {
    m_offBaseKnown = false;
    return false;
  }
  m_offBaseKnown = true;
  m_offBase = RECT{};
  uint32_t count = 0;
  LayersOf(m_scaleIndex, count);
  m_layerCursor = static_cast<int32_t>(count);
  m_labelCursor = static_cast<int32_t>(count);
  return true;
}

void CEKrMapView::PassesDone() {
  m_baseOwed = false;
  m_canvasIsBase = m_pLabels && !m_pLabels->m_failed && !m_pLabels->m_dropped &&
                   quen::MapMessageCount() == m_baseMessages && DrawsWholeCanvas();
  if (m_canvasIsBase) m_canvasView = CurrentBaseView();
}

void CEKrMapView::KeepRenderBase() {
  m_baseWanted = true;
  if (!m_canvasIsBase) return;
  m_canvasIsBase = false;
  m_baseValid = false;
  if (!DrawsWholeCanvas()) return;
  if (!m_base.pDC || m_base.width != m_canvas.width || m_base.height != m_canvas.height) {
    // Made as the canvas is (a pixel a unit), but quietly: without room for it
    // the map is drawn anew.
    DropRenderBase();
    auto* dc = new CDC;
    auto* bitmap = new CBitmap;
    HBITMAP made = nullptr;
    if (!dc->CreateCompatibleDC(nullptr) ||
        !(made = quen::gdi::CreateScaledBitmap(m_canvas.width, m_canvas.height, 1)) || !bitmap->Attach(made)) {
      if (made && !bitmap->GetSafeHandle()) DeleteObject(made);
      delete dc;
      delete bitmap;
      return;
    }
    m_base.pDC = dc;
    m_base.pBitmap = bitmap;
    m_base.pOldBitmap = dc->SelectObject(bitmap);
    m_base.width = m_canvas.width;
    m_base.height = m_canvas.height;
  }
  if (!m_base.pDC->BitBlt(0, 0, m_canvas.width, m_canvas.height, m_pCanvasDC, 0, 0, SRCCOPY)) return;
  m_baseView = m_canvasView;
  m_baseValid = true;
  m_offBaseKnown = true;
  m_offBase = RECT{};
}

void CEKrMapView::DropRenderBase() {
  ReleaseCanvas(&m_base);
  m_base = Canvas{};
  m_baseValid = false;
  m_baseOwed = false;
  m_canvasIsBase = false;
  m_offBaseKnown = false;
}

void CEKrMapView::CanvasDrawn() {
  if (!m_offBaseKnown) return;
  RECT box{};
  if (!m_pCanvasDC || m_pCanvasDC->GetClipBox(&box) == ERROR) {
    m_offBaseKnown = false;
    return;
  }
  UnionRect(&m_offBase, &m_offBase, &box);
}
