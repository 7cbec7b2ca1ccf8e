// The map view's life cycle, canvas, scales and conversions between screen
// pixels and positions.
#include "map/map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/error_report.h"
#include "foundation/fonts_list.h"
#include "foundation/heap.h"
#include "platform/gdi/surface.h"
#include "map/map_messages.h"

namespace {

constexpr int kMinZoomPower = -15;
constexpr int kMaxZoomPower = 14;

// The zoom power whose 2^i is nearest to q (the larger of two equally near).
int NearestZoomPower(double q) {
  // The search starts from power 0 with its distance from 1, then tries each power from -15 to 14;
  // `>=` lets a later, larger power take an equal distance. For example, q = 3 lies 1 from both 2
  // and 4, so power 2 wins.
  double best = std::fabs(q - 1.0);
  int power = 0;
  for (int i = kMinZoomPower; i <= kMaxZoomPower; ++i) {
    const double d = std::fabs(q - std::ldexp(1.0, i));
    if (best >= d) {
      power = i;
      best = d;
    }
  }
  return power;
}

uint32_t ToScale(double v) {
  // Zero, negative and NaN values give 0, and values at or above the 32-bit maximum saturate to
  // it, so the cast below never overflows.
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

LONG Clamp32(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

NorthArrow::NorthArrow()
    : points{},
      pen(PS_SOLID, 1, RGB(0, 0, 0)),
      brush(RGB(0, 0, 0)),
      nightPen(PS_SOLID, 1, RGB(240, 240, 240)),
      nightBrush(RGB(240, 240, 240)),
      length(36),
      halfWidth(8),
      centreX(20),
      centreY(20) {}

// The cosine of 128 and sine of 0 (in 1/128 units) are the unturned view, and 361.0 is no real
// rotation, so the first render always recomputes.
CEKrMapView::CEKrMapView()
    : m_active(0),
      m_showMessages(1),
      m_canvas{},
      m_pCanvasDC(nullptr),
      m_renderState(0),
      m_halfWidth(0),
      m_halfHeight(0),
      m_halfDiagonal(0),
      m_kFactor(kMapScaleConstant),
      m_lastRotation(361.0),
      m_lastScale(0),
      m_scaleIndex(0),
      m_lastDayColours(1),
      m_centreDotX(0),
      m_centreDotY(0),
      m_dotWindow{},
      m_coarseWindow{},
      m_blockWindow{},
      m_ringFlags{},
      m_thinning(1),
      m_zoom(0),
      m_sin128(0),
      m_cos128(128),
      m_sinCanvas(0),
      m_cosCanvas(128),
      m_clipHalf(0),
      m_clipHalfNeg(0),
      m_clipCorners{},
      m_scrollX(0),
      m_scrollY(0),
      m_layerCursor(0),
      m_labelCursor(0),
      m_pLabels(nullptr),
      m_collectLabels(0),
      m_labelFont{},
      m_scale(0),
      m_carMode(1),
      m_miles(0),
      m_viewport{0, 0, 0, 0},
      m_centreLon(0),
      m_centreLat(0),
      m_rotation(0),
      m_dayColours(1),
      m_timeBudget(kMapTimeBudget),
      m_showNorthArrow(1),
      m_collectionCount(kMarkedCollectionCount) {
  m_collections[0].m_fixedBuffer = 1;  // the route: refilled on every route change
}

CEKrMapView::~CEKrMapView() {
  // Labels and the kept base go first, then the canvas, and the map is closed last.
  DeleteLabels();
  DropRenderBase();
  ReleaseCanvas(&m_canvas);
  m_pCanvasDC = nullptr;
  MapClose();
}

void CEKrMapView::DeleteLabels() {
  delete m_pLabels;
  m_pLabels = nullptr;
  m_collectLabels = 0;
}

void CEKrMapView::NewLabels() {
  // The label grid is sized to the whole canvas (twice each half), so it is made again whenever
  // the canvas changes; with nothrow new it is null when memory runs out.
  DeleteLabels();
  m_pLabels =
      new (std::nothrow) CEKrMapLabels(static_cast<int32_t>(PageCount()), m_pPages, 2 * m_halfWidth, 2 * m_halfHeight);
}

bool CEKrMapView::LoadMap(const WCHAR* mapPath, const WCHAR* tabPath, CDC* dc, int canvasWidth, int canvasHeight,
                          int width3D, int height3D) {
  // Everything tied to the previous map (collections, labels, the kept base) goes before the open,
  // so nothing refers to the old files.
  for (int i = 0; i < m_collectionCount; ++i) m_collections[i].Clear();
  DeleteLabels();
  DropRenderBase();  // another map, or another font
  // A failed open is closed again and the view left inactive.
  if (!MapOpen(mapPath, tabPath, dc, 1, 1)) {
    MapClose();
    m_active = 0;
    return false;
  }
  m_view3D.LoadMapView(this, dc, width3D, height3D);
  ResizeMapCanvas(dc, canvasWidth, canvasHeight);
  m_kFactor = kMapScaleConstant;
  DWORD x = 0, y = 0;
  DegToDot(m_pHeader->centreLongitude, m_pHeader->centreLatitude, x, y);
  m_centreDotX = static_cast<int32_t>(x);
  m_centreDotY = static_cast<int32_t>(y);
  m_lastRotation = 361.0;
  m_rotation = 0;
  // The view starts at the value of the last MapScale record.
  m_scale = m_pScales[m_pHeader->scaleCount - 1].scaleValue;
  m_dayColours = 1;
  m_timeBudget = kMapTimeBudget;
  m_showNorthArrow = 1;
  m_carMode = 1;
  m_miles = 0;
  m_centreLon = m_pHeader->centreLongitude;
  m_centreLat = m_pHeader->centreLatitude;
  LoadViewResources();
  CheckMapFont(dc);
  m_active = 1;
  return true;
}

void CEKrMapView::ResizeMapCanvas(CDC* dc, int width, int height) {
  // The canvas is in device pixels: one unit of `dc` covers m_pixelScale of them, and without a DC
  // there is one.
  m_pixelScale = dc ? quen::gdi::DCScale(dc->GetSafeHdc()) : 1;
  auto pixels = [this](int units) {
    // Each side is multiplied out, capped at INT32_MAX and made even so that the halves are exact,
    // but never below 2. For example, 241 units at scale 2 give 482, and 1 unit at scale 1 gives
    // 0, raised to 2.
    return std::max(2, static_cast<int>(std::min<int64_t>(int64_t{units} * m_pixelScale, INT32_MAX)) & ~1);
  };
  const int w = pixels(width), h = pixels(height);
  // The kept base was drawn for the old canvas, so it is dropped before the canvas changes.
  DropRenderBase();
  if (!CreatePixelCanvas(&m_canvas, w, h, kCanvasFill)) {
    ReportApplicationError(kErrorNoFreeMemory, u"No free memory...", u"ResizeMapCanvas Error:", true);
  }
  m_pCanvasDC = m_canvas.pDC;
  if (m_pCanvasDC) {
    m_halfWidth = m_canvas.width >> 1;
    m_halfHeight = m_canvas.height >> 1;
  }
  // One pixel more than the half-diagonal: halves 120 and 160 give sqrt(14400 + 25600) = 200, so
  // 201.
  m_halfDiagonal = static_cast<int32_t>(std::sqrt(static_cast<double>(m_halfWidth) * m_halfWidth +
                                                  static_cast<double>(m_halfHeight) * m_halfHeight)) +
                   1;
  m_lastRotation = 361.0;
  m_rotation = 0;
  NewLabels();
}

void CEKrMapView::ResizeCanvasForWindow(HWND window, int width, int height) {
  WithWindowDC(window, [&](CDC* dc) { ResizeMapCanvas(dc, width, height); });
}

void CEKrMapView::ReleaseMapBuffers() {
  DeleteLabels();
  CompactHeapMemory();
}

bool CEKrMapView::ReloadMapBuffers(HWND window) {
  // The size comes from the halves, so the reload keeps the canvas size the view had.
  const int width = 2 * m_halfWidth, height = 2 * m_halfHeight;
  bool ok = true;
  KeepRenderBase();
  m_offBaseKnown = false;  // the canvas filled whole, or made anew
  // A canvas of the same size is reused: its clip is removed first so the fill covers all of it.
  if (m_canvas.pDC && m_canvas.width == width && m_canvas.height == height) {
    m_canvas.pDC->SelectClipRgn(nullptr);
    m_canvas.pDC->FillSolidRect(0, 0, width, height, kCanvasFill);
  } else {
    ok = CreatePixelCanvas(&m_canvas, width, height, kCanvasFill);
  }
  // The points buffer is allocated only when there is none; the flag records that the view owns
  // it.
  if (ok && !m_pPoints && m_pEntry && m_pEntry->pGlobals) {
    m_pPoints = static_cast<DotPoint*>(std::malloc(m_pEntry->pGlobals->pointsBufferSize));
    m_ownsPoints = m_pPoints ? 1 : 0;
    ok = m_pPoints != nullptr;
  }
  if (!ok) ReportApplicationError(kErrorNoFreeMemory, u"No free memory...", u"ReloadMapBuffers Error:", true);
  m_pCanvasDC = m_canvas.pDC;
  if (m_pCanvasDC) {
    m_halfWidth = m_canvas.width >> 1;
    m_halfHeight = m_canvas.height >> 1;
  }
  m_halfDiagonal = static_cast<int32_t>(std::sqrt(static_cast<double>(m_halfWidth) * m_halfWidth +
                                                  static_cast<double>(m_halfHeight) * m_halfHeight)) +
                   1;
  m_lastRotation = 361.0;
  NewLabels();
  m_view3D.RestoreMapViewMemory(window);
  // Drawn when it is next drawn on or shown: a route request replaces the
  // route right after, and the window's next render draws it all again.
  m_owedRender = kOwedReload;
  return ok;
}

void CEKrMapView::OweWholeRender() {
  m_lastRotation = 361.0;
  m_owedRender = kOwedWhole;
}

void CEKrMapView::CheckMapFont(CDC* dc) {
  HDC hdc = dc ? dc->m_hDC : nullptr;
  // Without a caller's DC the screen DC is borrowed for the lookup and released right after.
  HDC screen = hdc ? nullptr : GetDC(nullptr);
  BYTE trueType = 0;
  ReturnLogfont(hdc ? hdc : screen, u"Tahoma", &m_labelFont, &trueType);
  if (screen) ReleaseDC(nullptr, screen);
  // The warning shows only when messages are on, whatever font was returned instead.
  if (std::u16string(m_labelFont.lfFaceName) != u"Tahoma" && m_showMessages) {
    quen::MapMessage(u"Font Tahoma not found...", u"LoadMap Warning:");
  }
}

bool CEKrMapView::Ready() const {
  return m_isOpen && m_pHeader && m_pCanvasDC && m_pPoints && m_halfWidth > 0 && m_halfHeight > 0;
}

int32_t CEKrMapView::ScreenCapacity() const {
  // The capacity is held to the int32 range so that it fits the signed counts used for it.
  return static_cast<int32_t>(std::min<DWORD>(PointsCapacity(), 0x7FFFFFFF));
}

// ---- Scale ---------------------------------------------------------------------

uint32_t CEKrMapView::SetScale(uint32_t value) {
  if (!m_pHeader) return m_scale;
  // The upper bound is raised to at least minScale so that std::clamp's low bound never exceeds
  // its high one.
  const uint32_t v = std::clamp(value, m_pHeader->minScale, std::max(m_pHeader->minScale, m_pHeader->maxScale));
  const double dk = m_pHeader->dotSize * m_kFactor;
  const double q = dk / std::max<double>(v, 1.0);
  // The result is dk over the nearest power of two of dk/v. With dk 1000 and v 300, q is 3.33,
  // power 2 (4) is nearer than 2, and the stored scale is 250.
  m_scale = ToScale(dk / std::ldexp(1.0, NearestZoomPower(q)));
  return m_scale;
}

int32_t CEKrMapView::CurrentScaleNumber() {
  if (!m_pHeader || m_pHeader->scaleCount == 0) return 0;
  const int32_t n = static_cast<int32_t>(m_pHeader->scaleCount);
  // The remembered index is kept within the records before use.
  const int32_t c = std::clamp(m_scaleIndex, 0, n - 1);
  m_scaleIndex = c;
  const uint32_t S = m_scale;
  auto v = [this](int32_t i) { return m_pScales[i].scaleValue; };
  if (S < v(0)) return 0;
  if (S >= v(n - 1)) return n - 1;
  // The cached index is tried first; at c = n - 1 the first test already fails, since S < v(n-1)
  // here, so v(n) is never read.
  if (v(c) <= S && S < v(c + 1)) return c;
  // A binary search for the interval v(mid) <= S < v(mid+1) follows. It needs the scale values in
  // ascending order, and when they are not, it ends in the message below.
  int32_t lo = 0, hi = n - 2;
  while (lo <= hi) {
    const int32_t mid = (lo + hi) / 2;
    if (S < v(mid))
      hi = mid - 1;
    else if (S >= v(mid + 1))
      lo = mid + 1;
    else
      return mid;
  }
  if (m_showMessages) quen::MapMessage(u"Scales not ordered!", u"CurrentScaleNumber Error:", MB_OK | MB_ICONERROR);
  return 0;
}

bool CEKrMapView::FindScaleForPoints(double lon1, double lat1, double lon2, double lat2, int32_t pixels,
                                     uint32_t& scale) {
  // `scale` is set to the current scale first, so every false return leaves it unchanged.
  scale = m_scale;
  if (!m_isOpen || !m_pHeader) return false;
  DWORD x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  DegToDot(lon1, lat1, x1, y1);
  DegToDot(lon2, lat2, x2, y2);
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  double dist = std::sqrt(dx * dx + dy * dy);
  // `extent` is the pixel count converted into dots at the current scale, comparable to the dot
  // distance.
  const double extent = static_cast<double>(pixels) * m_scale / (m_pHeader->dotSize * m_kFactor);
  uint32_t out = m_scale;
  if (dist < 1.0 || extent < 1.0) return false;
  if (extent >= dist) {
    // The scale is halved while the points would span less than half the extent. For example, with
    // extent 1000 and distance 200, two halvings bring the distance to 800, and scale / 4 is
    // returned. It stops with false below minScale.
    while (extent > 2 * dist) {
      if (out / 2 < m_pHeader->minScale) return false;
      dist = 2 * dist;
      out = out / 2;
      scale = out;
    }
    return true;
  }
  // The scale is doubled until the points fit, with false beyond maxScale.
  while (extent < dist) {
    if (2.0 * out > m_pHeader->maxScale) return false;
    dist = dist / 2;
    out = 2 * out;
    scale = out;
  }
  return true;
}

// ---- Positions -----------------------------------------------------------------

bool CEKrMapView::ScrollToCentre() {
  // Half the viewport in canvas pixels.
  const int64_t hw = (int64_t{m_viewport.width} * m_pixelScale) >> 1;
  const int64_t hh = (int64_t{m_viewport.height} * m_pixelScale) >> 1;
  DWORD X = 0, Y = 0;
  if (m_isOpen) DegToDot(m_centreLon, m_centreLat, X, Y);
  // A scroll can hold the centre in view only while the canvas is at least as large as the
  // viewport.
  if (m_halfWidth >= hw && m_halfHeight >= hh) {
    int64_t l = 0, m = 0;
    Transform(static_cast<int64_t>(X) - m_centreDotX, static_cast<int64_t>(Y) - m_centreDotY, l, m);
    // False when the centre is too far from the canvas centre for the viewport to stay on the
    // canvas.
    if (std::llabs(l) > m_halfWidth - hw || std::llabs(m) > m_halfHeight - hh) return false;
    m_scrollX = static_cast<int32_t>(m_halfWidth + l - hw);
    // Screen y grows downward while `m` is up, hence the subtraction.
    m_scrollY = static_cast<int32_t>(m_halfHeight - hh - m);
    return true;
  }
  // With a smaller canvas there is no scroll, and true only when the centre is the canvas centre
  // itself.
  m_scrollX = m_scrollY = 0;
  return static_cast<int64_t>(X) == m_centreDotX && static_cast<int64_t>(Y) == m_centreDotY;
}

bool CEKrMapView::DotToScreen(int32_t x, int32_t y, POINT& out) {
  if (!m_active) return false;
  int64_t r = 0, u = 0;
  Transform(static_cast<int64_t>(x) - m_centreDotX, static_cast<int64_t>(y) - m_centreDotY, r, u);
  // Canvas pixels to viewport units.
  const int64_t k = m_pixelScale;
  // This division rounds toward negative infinity: k = 2 and v = -3 give -((1 + 3) / 2) = -2, that
  // is floor(-1.5).
  auto down = [k](int64_t v) { return v >= 0 ? v / k : -((k - 1 - v) / k); };
  out.x = Clamp32(down(r + m_halfWidth - m_scrollX) + m_viewport.x);
  out.y = Clamp32(down(m_halfHeight - u - m_scrollY) + m_viewport.y);
  return true;
}

bool CEKrMapView::DegToScreen(double longitude, double latitude, POINT& out) {
  if (!m_active) return false;
  DWORD x = 0, y = 0;
  DegToDot(longitude, latitude, x, y);
  return DotToScreen(static_cast<int32_t>(x), static_cast<int32_t>(y), out);
}

bool CEKrMapView::ScreenToDeg(int32_t x, int32_t y, double& longitude, double& latitude) {
  if (!m_active) return false;
  const auto& v = m_viewport;
  // Both edges of the viewport count as inside.
  if (x < v.x || x > v.x + v.width || y < v.y || y > v.y + v.height) {
    DotToDeg(m_centreDotX, m_centreDotY, longitude, latitude);
    return false;
  }
  // The canvas pixel under the unit (its first, as at one pixel a unit).
  const int64_t k = m_pixelScale;
  // `a` and `b` are canvas pixels right of and above the canvas centre, undoing the scroll and the
  // flip of y.
  const int64_t a = (static_cast<int64_t>(x) - v.x) * k + m_scrollX - m_halfWidth;
  const int64_t b = m_halfHeight - (static_cast<int64_t>(y) - v.y) * k - m_scrollY;
  // The transform turned back.
  const int64_t c = m_cosCanvas, s = m_sinCanvas;
  // This inverts Transform's rotation, whose inverse is its transpose over c² + s². The zoom shift
  // is undone as a factor of 2^-zoom, in doubles, so the bits the forward shift dropped are not
  // restored.
  const double norm = static_cast<double>(c) * c + static_cast<double>(s) * s;
  const double w = std::ldexp(1.0, -m_zoom) / norm;
  const double X = m_centreDotX + static_cast<double>(a * c - b * s) * w;
  const double Y = m_centreDotY + static_cast<double>(a * s + b * c) * w;
  return DotToDeg(X, Y, longitude, latitude);
}
