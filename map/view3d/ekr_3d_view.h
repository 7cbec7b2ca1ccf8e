// CEKr3DView: the roads around the map centre in perspective, as seen from
// behind and above the vehicle. Roads are filled bands of constant width on the
// ground plane, the route is drawn in its own colours with its two end pieces,
// a ring and a flag mark the destination, and the vehicle symbol sits at the
// camera's ground point.
//
// The view keeps a private array of road pieces within 1750 m of the centre and
// fetches it again only after the centre moved more than 250 units. Every frame
// re-projects the pieces with integer arithmetic: sines and cosines in 12-bit
// fixed point, one division per corner. Consecutive pieces of a link are joined
// into one polygon chain, so that a curved road is a single band.
//
// A member of the map view, which hands it its map, its canvas size and its
// memory management. User-interface thread only.
#pragma once

#include <cstdint>

#include "foundation/canvas.h"
#include "map/link_search.h"
#include "map/symbol_bitmaps.h"
#include "platform/base/cstring.h"
#include "platform/gdi/cdc.h"

class CEKrMapView;
struct RouteItem;
struct RouteSummary;

// Brushes and pens (solid, width 1) of non-road pieces, roads and the route.
struct RoadStyleSet {
  CBrush brushes[3];
  CPen pens[3];
  void Create(COLORREF other, COLORREF road, COLORREF route);
  void Delete();
};

// Class bytes of the pieces: what the map gave (0 other link pages, 2 roads)
// and what the view marks as route.
constexpr uint8_t kPieceOther = 0;
constexpr uint8_t kPieceRoad = 2;
constexpr uint8_t kPieceRoute = 255;

constexpr int32_t kSegmentCapacity3D = 40000;
constexpr int32_t kSegmentRadius3D = 1750;  // metres
constexpr int32_t kRequeryDistance3D = 250;  // units
constexpr int32_t kChainBufferPoints = 512;

namespace quen {
// A ground offset from the camera, held within the projection's range.
int32_t Relative(int32_t value, int32_t camera);
}  // namespace quen

class CEKr3DView {
 public:
  CEKr3DView();
  ~CEKr3DView();
  CEKr3DView(const CEKr3DView&) = delete;
  CEKr3DView& operator=(const CEKr3DView&) = delete;

  // The symbols, pens, brushes and the no-roads text (again when the
  // interface is reloaded).
  void LoadResources();
  // Called by the map view when it opens a map: the canvas and the segment array.
  void LoadMapView(CEKrMapView* mapView, CDC* dc, int width, int height);
  // A new canvas of (width + 12) x (height + 6); the route marks are rebuilt.
  void ResizeMapListCanvas(CDC* dc, int width, int height);
  void ResizeCanvasForWindow(HWND window, int width, int height);
  // Frees the canvas and the segment array (around a route search); the next
  // frame queries the pieces again.
  void ReleaseMapViewMemory();
  void RestoreMapViewMemory(HWND window);

  // Camera: the main window's arrow keys.
  void TurnViewRight();
  void TurnViewLeft();
  bool MoveCameraCloser();
  bool MoveCameraFarther();
  // The heading carried between the 2-D view state and the camera.
  void GetHeading(double& x, double& y, double& length, double& heading) const;
  void SetHeading(double x, double y, double length, double heading);

  // One frame into `dc` at (x, y) with the given size. The centre is the
  // camera position, (motionEast, motionNorth) the vehicle's motion (0, 0 in
  // manual mode). `items` may be null; `summary` gives their count and percents.
  void Draw(CDC* dc, int x, int y, int width, int height, bool day, int carMode, int carSymbol, double centreLongitude,
            double centreLatitude, double motionEast, double motionNorth, const RouteItem* items,
            const RouteSummary& summary, bool force);

  // --- Projection and chains (public for the tests) --------------------------------
  // Sets the projection constants for a canvas of W x H pixels.
  void SetupProjection(int32_t W, int32_t H);
  // Projects the piece (a, b) -> (c, e) (ground units relative to the camera)
  // as a band into a new chain at the middle of the point buffer.
  void ProjectSegment(int32_t a, int32_t b, int32_t c, int32_t e);
  // Adds the next piece of the same link to the current chain; false when it
  // cannot (the chain is then left as it is).
  bool ExtendChain(int32_t a, int32_t b, int32_t c, int32_t e);
  bool DrawPolygonChains(uint8_t pieceClass);
  bool DrawOutlineChains(uint8_t pieceClass);
  // Marks the route's pieces and its two end pieces.
  void MarkRoute(const RouteItem* items, const RouteSummary& summary);

  // --- Fields ------------------------------------------------------------------------
  CPen m_markerPen;
  CBrush m_markerBrush;
  quen::SymbolBitmap m_flagBitmap;
  CPen m_outlinePen;
  quen::SymbolBitmap m_manualSymbol;
  quen::SymbolBitmap m_carSymbol1;
  quen::SymbolBitmap m_carSymbol2;
  RoadStyleSet m_daySet;
  RoadStyleSet m_nightSet;
  CString m_noRoadsText;
  uint8_t m_busy;
  uint32_t m_turnTime;
  int32_t m_lastDrawX, m_lastDrawY;
  int32_t m_queryX, m_queryY;
  uint8_t m_lastDay;
  uint8_t m_reload;
  double m_distance;
  double m_heading;
  double m_pitch;
  double m_cameraHeight;
  double m_headX, m_headY, m_headLen;
  int32_t m_bandHalfWidth;
  int32_t m_camX, m_camY;
  int32_t m_groundY;
  int32_t m_cosH, m_sinH;
  int32_t m_cosP, m_sinP;
  int32_t m_far, m_near;
  int32_t m_focal;
  int32_t m_kx, m_ky, m_kz, m_kside, m_kbase, m_centreX;
  uint8_t m_endMarked;
  int32_t m_endPiece[4];  // point x, segment end x, point y, segment end y
  uint8_t m_goalMarked;
  int32_t m_goalPiece[4];
  int32_t m_lastOffX, m_lastOffY;
  POINT m_points[kChainBufferPoints];
  int32_t m_chainBroken;
  int32_t m_pointCount;
  POINT* m_pChainStart;
  POINT* m_pBufferMiddle;
  int32_t m_canvasWidth, m_canvasHeight;
  int32_t m_segmentCount;
  Canvas m_canvas;  // the 3-D canvas
  CDC* m_pCanvasDC;
  RoadSegment* m_pSegments;
  CEKrMapView* m_pMapView;

 private:
  // Ground units per map dot: the dot size when it differs from 1 by more than 0.1.
  double UnitsPerDot() const;
  void QuerySegments(double longitude, double latitude);
  bool DrawChains(uint8_t pieceClass, bool outline);
  bool DrawChain(bool outline);
  // A ground offset from the camera turned by the heading: x across, z in depth.
  void Turn(int32_t a, int32_t b, int64_t& x, int64_t& z) const;
  // Negative beyond the left (+1) or right (-1) edge of the screen.
  int64_t SideValue(int64_t x, int64_t z, int sign) const;
  // A projected point (ground units relative to the camera) on the canvas.
  POINT ToScreen(int64_t x, int64_t z) const;
  // The band of one piece of the given half width, drawn filled or outlined.
  bool DrawSingleBand(const int32_t (&piece)[4], bool outline);
  void DrawDestinationRing();
  void DrawDestinationFlag(CDC* dc, int x, int y);
  void DrawNoRoadsBox(int width, int height);
  void UpdateHeading(double motionEast, double motionNorth);
  void SetBandHalfWidthFromDistance();
  void ClearEndPieces();
};
