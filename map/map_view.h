// CEKrMapView: the displayed map. A map object extended with an offscreen
// square canvas larger than the window, rendered in time-sliced passes (object,
// label and marked pass), with its scales, rotation, day and night colours,
// twenty highlighted MarkedCollections, labels placed without overlap, and the
// painting of the canvas with the north arrow, position symbol and scale bar.
//
// Screen transforms use integers: sine and cosine as multiples of 1/128 and
// power-of-two zoom levels applied by shifts. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/canvas.h"
#include "map/ekr_map.h"
#include "map/map_labels.h"
#include "map/marked_collections.h"
#include "map/road_block.h"
#include "map/symbol_bitmaps.h"
#include "map/view3d/ekr_3d_view.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/figure_dc.h"

// The north arrow painted over the map.
struct NorthArrow {
  NorthArrow();
  // Filled north half and outlined south half, turned by the view's rotation;
  // black on the day colours, light on the dark night map.
  void Draw(CDC* dc, int32_t cos128, int32_t sin128, bool night = false);

  POINT points[3];
  CPen pen;
  CBrush brush;
  CPen nightPen;
  CBrush nightBrush;
  int32_t length;
  int32_t halfWidth;
  int32_t centreX;
  int32_t centreY;
};

using PositionSymbol = quen::SymbolBitmap;

constexpr double kMapScaleConstant = 42.0;  // S / K metres per unit of the viewport
constexpr int32_t kMapTimeBudget = 400;     // milliseconds per render call
constexpr int32_t kMarkedCollectionCount = 20;
constexpr COLORREF kCanvasFill = 0xC00000;

namespace quen {

// The scale bar for a bar of `length` pixels at scale value `scale`: the length
// of one segment in pixels and its text ("%d m", "%d km", "%d y", "%d mi").
struct ScaleBarStep {
  int32_t segment = 2;
  CString text;
};
ScaleBarStep ComputeScaleBarStep(double scale, int32_t length, double k, bool miles);

}  // namespace quen

class CEKrMapView : public CEKrMap {
 public:
  CEKrMapView();
  ~CEKrMapView();

  // --- Life cycle ---------------------------------------------------------------
  // Opens a map into the view with a canvas of the given size (the main window
  // passes a square of 1.5 times the larger work-area side), and gives the 3-D
  // view its canvas for frames of width3D x height3D.
  bool LoadMap(const WCHAR* mapPath, const WCHAR* tabPath, CDC* dc, int canvasWidth, int canvasHeight, int width3D,
               int height3D);
  // Around a route search: lets the labels go and relieves the heap. The
  // canvas, the points buffer and the 3-D view's memory are kept for the reload
  // (no room needs to be made for the search here).
  void ReleaseMapBuffers();
  // Makes the buffers for `window` as new (a canvas of another size anew, the
  // kept one filled as a new one is) and owes the canvas up to four render
  // calls, made by the next render call or before the canvas is next shown;
  // false when the memory could not be had.
  bool ReloadMapBuffers(HWND window);
  // The canvas drawn anew whole (up to ten render calls until complete), owed
  // in the same way.
  void OweWholeRender();
  // Before the canvas is drawn over for something else (a map image): the map
  // drawn for the view is kept, so that giving the view back copies it back.
  void KeepRenderBase();
  // A canvas of width x height units of `dc` (none: pixels), at full device resolution.
  void ResizeMapCanvas(CDC* dc, int width, int height);
  void ResizeCanvasForWindow(HWND window, int width, int height);
  // The position symbols (pedestrian, two cars) and the scale-bar pens.
  void LoadViewResources();
  // The label font: "Tahoma", or the first installed font with a warning.
  void CheckMapFont(CDC* dc);

  // --- Scale --------------------------------------------------------------------
  // Clamps into the header's limits, snaps to a zoom power, stores and returns it.
  uint32_t SetScale(uint32_t value);
  // Index of the MapScale record that applies to m_scale.
  int32_t CurrentScaleNumber();
  // The scale at which both points fit into `pixels` (viewport units); `scale`
  // is set either way.
  bool FindScaleForPoints(double lon1, double lat1, double lon2, double lat2, int32_t pixels, uint32_t& scale);

  // --- Conversions ---------------------------------------------------------------
  bool DotToScreen(int32_t x, int32_t y, POINT& out);
  bool DegToScreen(double longitude, double latitude, POINT& out);
  // Longitude and latitude under a screen pixel of the viewport (edges included);
  // outside it, the canvas centre's position and false.
  bool ScreenToDeg(int32_t x, int32_t y, double& longitude, double& latitude);

  // --- Painting -------------------------------------------------------------------
  // One time-sliced render call into the canvas: true while something was drawn
  // (or only the scroll moved) and more may remain, false when nothing was left.
  // A call entered during another returns true at once.
  bool RenderMap();
  // Makes the render calls owed; true when one of them drew.
  bool PayOwedRender();
  // The next render call would draw nothing and read nothing of the map's
  // files: nothing is owed, no marked collection waits, and what the call
  // works from is as the last call left it that found nothing left to draw.
  bool AtRest() const;
  // Whether the canvas holds the whole map of the last render: every layer's
  // objects and labels drawn (a call may also stop on its time budget before
  // drawing anything, and then reports nothing drawn too).
  bool RenderComplete() const;
  // Paints the canvas under the viewport, the north arrow, the position symbol
  // (car symbol `carSymbol` nonzero: 232, else 233) and the scale bar.
  void DrawView(CDC* dc, int bottomOffset, int carSymbol);
  // The same for a picture of the map elsewhere: the position symbol where
  // (longitude, latitude) falls, left out when that is outside the viewport.
  void DrawViewWithSymbolAt(CDC* dc, int carSymbol, double longitude, double latitude);

  // --- Renderer (the passes and their helpers; public for the 3-D view and tests) ---
  // Moves the scroll offsets so that the centre shows in the viewport; false when
  // the canvas cannot show it (a recompute is needed).
  bool ScrollToCentre();
  void RecomputeView();
  // The passes: false when the pass stopped on the time budget.
  bool DrawObjectPass(DWORD t0, bool& drawn);
  bool DrawLabelPass(DWORD t0, bool& drawn);
  void DrawMarkedCollections(bool& drawn);
  // Right and up in canvas pixels of a dot offset from the canvas centre (64-bit).
  void Transform(int64_t dx, int64_t dy, int64_t& right, int64_t& up) const {
    right = dx * m_cosCanvas + dy * m_sinCanvas;
    up = dy * m_cosCanvas - dx * m_sinCanvas;
    if (m_zoom > 0) {
      right *= int64_t{1} << m_zoom;
      up *= int64_t{1} << m_zoom;
    } else {
      right >>= -m_zoom;
      up >>= -m_zoom;
    }
  }
  // The pen (and for fills and points the brush) of a style's sub-pass, selected
  // into the canvas; RestoreStyleTools puts the previous ones back.
  struct StyleTools {
    HPEN pen = nullptr;
    HGDIOBJ oldPen = nullptr;
    HBRUSH brush = nullptr;
    HGDIOBJ oldBrush = nullptr;
  };
  StyleTools SelectStyleTools(const ObjectStyle* style, int type, int subPass);
  void RestoreStyleTools(StyleTools& tools);
  // A size of the map's styles (pixels of a picture at one pixel a unit) in
  // canvas pixels, held to 32 bits.
  int32_t CanvasSize(int32_t size) const;
  // The clip square of a page (object type; b: margin unit in dots).
  void SetupPageClip(int type, int32_t b);
  // One point (dot offset from the canvas centre) through the clip square.
  void ClipPoint(int64_t x, int64_t y, int& region, POINT* out, int32_t& n) const;
  // A start point and its byte-pair deltas (each times `unit`), thinned, clipped
  // and drawn as a polygon or polyline with its label anchor.
  void DrawDeltaRun(int64_t x, int64_t y, const BYTE* deltaPairs, uint32_t deltas, int unit, bool fill,
                    uint32_t object);
  void DrawPageObjects(const ObjectStyle* style, const MapPage* page, int subPass, int type);
  void DrawPoints(const ObjectStyle* style, const MapPage* page, uint32_t first, uint32_t count);
  void DrawIcons(const ObjectStyle* style, const MapPage* page, uint32_t first, uint32_t count);
  void DrawLines(const ObjectStyle* style, const MapPage* page, uint32_t first, uint32_t count, int subPass);
  void DrawAreas(const ObjectStyle* style, const MapPage* page, uint32_t first, uint32_t count, int subPass);
  // Road pages: the whole page (coarse or fine), one block range per encoding,
  // one link of a collection, and the partial end link of a route.
  void DrawRoadPage(const MapPage* page);
  void DrawCoarseRoads(const MapPage* page);
  void DrawExplicitLinks(const quen::RoadBlockView& block, int32_t first, int32_t end);
  void DrawRelativeLinks(const quen::RoadBlockView& block, int32_t first, int32_t end, int64_t ox, int64_t oy);
  void DrawFixedLinks(const quen::RoadBlockView& block, int32_t first, int32_t end, int64_t ox, int64_t oy);
  void DrawTwoPointLinks(const quen::RoadBlockView& block, int32_t first, int32_t end, int64_t ox, int64_t oy);
  void DrawRouteLink(const MapPage* page, int32_t index);
  void DrawPartialLink(int collection, const MapPage* page, int32_t index, int32_t position);
  // The names of the current label page's anchors, placed on the occupancy grid.
  void DrawPageLabels(const MapPage* page, const LabelStyle* style);

  // --- Members ------------------------------------------------------------------
  uint8_t m_active;
  uint8_t m_showMessages;
  Canvas m_canvas;
  CDC* m_pCanvasDC;
  quen::gdi::FigureDC m_canvasFigures;  // the canvas DC while a render call runs
  uint32_t m_renderState;  // 0 never rendered, 1 idle, 2 running
  int32_t m_halfWidth;
  int32_t m_halfHeight;
  int32_t m_halfDiagonal;
  double m_kFactor;
  // Pixels around the centre that a recompute covers when above 0 (a picture
  // of an unturned viewport needs no more than its half-diagonal); 0: the
  // canvas's half-diagonal. The canvas beyond it is left unpainted.
  int32_t m_renderRadius = 0;
  // Render calls the canvas is owed (ReloadMapBuffers, OweWholeRender): none,
  // up to four while they draw, or up to ten until the map is whole.
  enum OwedRender : uint8_t { kOwedNothing, kOwedReload, kOwedWhole };
  OwedRender m_owedRender = kOwedNothing;
  double m_lastRotation;  // 361.0 forces the next recompute
  uint32_t m_lastScale;
  int32_t m_scaleIndex;
  uint8_t m_lastDayColours;
  int32_t m_centreDotX;
  int32_t m_centreDotY;
  uint32_t m_dotWindow[4];     // x min, x max, y min, y max
  uint16_t m_coarseWindow[4];  // the same in units of 256 dots
  uint8_t m_blockWindow[4];    // the same in road blocks, widened by one where possible
  uint8_t m_ringFlags[4];      // widened: bottom, right, top, left
  int32_t m_thinning;
  int32_t m_zoom;  // zoom power - 7
  int32_t m_sin128;
  int32_t m_cos128;
  // The same times m_pixelScale: the transform's terms, into canvas pixels.
  int32_t m_sinCanvas;
  int32_t m_cosCanvas;
  int32_t m_clipHalf;
  int32_t m_clipHalfNeg;
  POINT m_clipCorners[4];
  int32_t m_scrollX;
  int32_t m_scrollY;
  int32_t m_layerCursor;
  int32_t m_labelCursor;
  CEKrMapLabels* m_pLabels;
  uint8_t m_collectLabels;
  PositionSymbol m_positionSymbols[3];
  LOGFONTW m_labelFont;
  uint32_t m_scale;
  int32_t m_carMode;
  int32_t m_miles;
  struct {
    int32_t x, y, width, height;
  } m_viewport;
  // Canvas pixels for each unit of the viewport: the device pixels per
  // logical unit of the window the canvas was made for (2 on a 480 x 640
  // screen, where the map is drawn at full resolution), 1 for a picture drawn
  // into a bitmap of its own. The scale value stays metres per unit (the map
  // shows the ground of a 240 x 320 screen), and what the map draws (pens,
  // symbols, icons, fill patterns, labels) is this many times its size.
  int32_t m_pixelScale = 1;
  double m_centreLon;
  double m_centreLat;
  double m_rotation;
  uint8_t m_dayColours;
  int32_t m_timeBudget;
  uint8_t m_showNorthArrow;
  NorthArrow m_northArrow;
  CPen m_scalePens[3];
  MarkedCollections m_collections[kMarkedCollectionCount];
  int32_t m_collectionCount;
  CEKr3DView m_view3D;

 private:
  friend class MapPageDrawer;
  void DeleteLabels();
  void NewLabels();
  void DrawScaleBar(CDC* dc, int bottomOffset);
  // The scale bar's step, and where its text stands (viewport units): measured
  // in the stock font, its right edge 4 units in from the viewport's, its
  // bottom `bottomOffset` above the viewport's.
  quen::ScaleBarStep ScaleBarText(CDC* dc, int bottomOffset, RECT& text) const;
  // Where the scale bar's box (its text and frame) will stand on the canvas at
  // this scroll, in canvas pixels: the label pass keeps names off it. Empty
  // without a canvas.
  RECT ScaleBarCells() const;
  void DrawPositionSymbol(CDC* dc, int carSymbol, POINT at);
  void DrawViewCanvas(CDC* dc, int bottomOffset);
  bool Ready() const;  // open, with canvas and points buffer
  POINT* ScreenPoints() { return reinterpret_cast<POINT*>(m_pPoints); }
  int32_t ScreenCapacity() const;
  // A figure on the canvas, through the canvas DC held for the render call.
  void CanvasPolygon(const POINT* points, int32_t count);
  void CanvasPolyline(const POINT* points, int32_t count);
  // Fine links: one polyline of points transformed directly (no clip square).
  void BeginPath();
  void AddPathPoint(int64_t dotX, int64_t dotY);
  void EndPath(uint32_t anchorObject);
  void AddLabelAnchor(int64_t sx, int64_t sy, uint32_t object);
  void RecordMiddleAnchor(const POINT* pts, int32_t n, uint32_t object);
  void DrawLinkRange(const quen::RoadBlockView& block, int32_t first, int32_t end, int64_t ox, int64_t oy);
  void DrawOneLink(const quen::RoadBlockView& block, int32_t a, int64_t ox, int64_t oy);
  const ObjectStyle* ObjectStyleAt(uint32_t offset) const;
  const LabelStyle* LabelStyleAt(uint32_t offset) const;
  const MapLayer* LayersOf(int32_t scaleIndex, uint32_t& count) const;

  // The base picture: the canvas as the object and label passes left it, before
  // the marked collections, with the view it was drawn for (render_base.cpp).
  // A recompute for the same view (a route or a highlight changed, the canvas
  // lent to a map image) copies it back instead of drawing the map again.
  struct BaseView {
    double rotation;
    uint32_t scale;
    int32_t scaleIndex;
    int32_t zoom;
    uint8_t dayColours;
    int32_t centreDotX;
    int32_t centreDotY;
    int32_t halfWidth;
    int32_t halfHeight;
    int32_t halfDiagonal;
    int32_t scaleBarLeft, scaleBarTop, scaleBarRight, scaleBarBottom;  // kept free of names
    bool operator==(const BaseView&) const = default;
  };
  BaseView CurrentBaseView() const;
  // The canvas is drawn whole for the window (no image's radius, no clip).
  bool DrawsWholeCanvas() const;
  // After a recompute's settings: the base copied back with the passes marked
  // done; false when there is none for this view.
  bool RestoreRenderBase();
  // When the passes of a recompute are done: the canvas is the base, when
  // nothing was left out of it and no message was shown while it was drawn.
  void PassesDone();
  void DropRenderBase();
  // Something was drawn on the canvas within its DC's clip: the part of the
  // canvas that may differ from the base grows by the clip's box.
  void CanvasDrawn();
  Canvas m_base{};
  BaseView m_baseView{};
  bool m_baseValid = false;
  bool m_baseOwed = false;        // a recompute's passes are running for the window
  unsigned m_baseMessages = 0;    // map messages shown when they began
  bool m_canvasIsBase = false;    // nothing drawn over the passes' picture yet
  bool m_baseWanted = false;      // KeepRenderBase was called: keep it under the collections too
  BaseView m_canvasView{};        // the view of that picture
  // While m_offBaseKnown, the canvas is the base outside m_offBase: copying the
  // base back then copies that part only (a map image draws over a part of
  // the canvas; the window's next render gives that part back).
  bool m_offBaseKnown = false;
  RECT m_offBase{};
  // The bottom offset the scale bar was last drawn with, and the canvas
  // rectangle the label pass of the last recompute kept free for its box.
  int m_scaleBarOffset = 0;
  RECT m_scaleBarCells{};

  // What a render call works from besides the map's files: a call with the
  // same as one that found nothing to draw finds nothing either.
  struct RenderInputs {
    double centreLon, centreLat, rotation, lastRotation;
    uint32_t scale, lastScale;
    int32_t scaleIndex, layerCursor, labelCursor, scrollX, scrollY;
    int32_t centreDotX, centreDotY, halfWidth, halfHeight, zoom, sinCanvas, cosCanvas, pixelScale;
    int32_t viewportX, viewportY, viewportWidth, viewportHeight;
    uint8_t dayColours, lastDayColours;
    bool operator==(const RenderInputs&) const = default;
  };
  RenderInputs CurrentRenderInputs() const;
  // No marked collection to draw or to recompute for.
  bool CollectionsSettled() const;
  RenderInputs m_restInputs{};
  bool m_restKnown = false;  // m_restInputs are those of a call that found nothing to draw

  // The block window lies beyond grid block 255 (a map larger than its grid).
  bool m_blockWindowEmpty = false;
  // The path of the fine link being drawn: screen points while they fit 32 bits,
  // else every point in 64 bits, clipped before drawing.
  int32_t m_pathCount = 0;
  bool m_pathFar = false;
  std::vector<int64_t> m_farPath;
  int32_t m_pathCapacity = 0;
};
