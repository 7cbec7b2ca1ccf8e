// The API layer's map image: the main window's map view is borrowed, pointed at
// the requested centre, size and scale, drawn into a 16-bit 5-6-5 bitmap, and
// given back as it was; the bitmap becomes 24-bit RGB and is encoded as BMP,
// JPEG or PNG in memory.
#include <cmath>
#include <cstdint>

#include "app/api/quen_api.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"

namespace {

// Render calls allowed for the image, and for the view given back.
constexpr int kRenderCalls = 10;
// A rotation the view never has: its next render call draws the canvas anew.
constexpr double kForceRecompute = 361.0;

// Renders until the whole map is drawn; false when the calls ran out first, so
// that a half-drawn map is never given as an image.
bool RenderWhole(CEKrMapView& view) {
  for (int i = 0; i < kRenderCalls; ++i) {
    view.RenderMap();
    if (view.RenderComplete()) return true;
  }
  return false;
}

// What the image changes of the view, put back afterwards.
struct ViewState {
  uint32_t scale;
  double longitude, latitude;
  decltype(CEKrMapView::m_viewport) viewport;
  int32_t pixelScale;
  double rotation;

  explicit ViewState(const CEKrMapView& view)
      : scale(view.m_scale),
        longitude(view.m_centreLon),
        latitude(view.m_centreLat),
        viewport(view.m_viewport),
        pixelScale(view.m_pixelScale),
        rotation(view.m_rotation) {}

  void Restore(CEKrMapView& view) const {
    // The canvas held only the image's part of the map: drawn anew whole.
    view.m_renderRadius = 0;
    view.m_lastRotation = kForceRecompute;
    if (view.m_pCanvasDC) view.m_pCanvasDC->SelectClipRgn(nullptr);
    view.m_viewport = viewport;
    view.m_pixelScale = pixelScale;
    view.m_rotation = rotation;
    view.SetScale(scale);
    view.m_centreLon = longitude;
    view.m_centreLat = latitude;
    // Drawn whole by the window's next render call, or before the canvas is
    // next shown; another image drawn first makes that drawing needless.
    view.OweWholeRender();
  }
};

// The map view's scale value for a host's scale (metres per pixel), kept
// within what the value can hold; the view then snaps it to a scale it has.
uint32_t ScaleValueOf(double scale) {
  const double value = kMapScaleConstant * scale;
  return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// Copies the view (its viewport at the bitmap's top left) with its symbols
// into the bitmap, the position symbol where the window shows it (the centre
// the view had before); false when no device context could be had.
bool DrawViewInto(CEKrMapView& view, HBITMAP bitmap, double symbolLon, double symbolLat) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (!memory) return false;
  HGDIOBJ old = SelectObject(memory, bitmap);
  CDC dc;
  dc.Attach(memory);
  view.DrawViewWithSymbolAt(&dc, 1, symbolLon, symbolLat);
  dc.Detach();
  SelectObject(memory, old);
  DeleteDC(memory);
  return true;
}

// The map around the centre at the scale (in: asked, out: used), drawn into a
// new bitmap, the view given back. Null with `error` set when no image was made.
HBITMAP RenderMapImage(CEKrMapView& view, double longitude, double latitude, LONG width, LONG height, double& scale,
                       double& mapCos, LONG& error) {
  error = kQuenFailed;
  // NaN is no positive scale either.
  if (!(scale > 0.0)) {
    error = kQuenBadScale;
    return nullptr;
  }
  double west = 0, south = 0, east = 0, north = 0, degPerDot = 0, centreLon = 0, centreLat = 0;
  view.GetMapLimits(west, south, east, north, degPerDot, mapCos, centreLon, centreLat);
  // Only centres strictly inside the map are served (NaN is not).
  if (!(longitude > west && longitude < east && latitude > south && latitude < north)) {
    error = kQuenOutsideMap;
    return nullptr;
  }
  // The image is cut from the view's canvas: a size the canvas cannot hold
  // (or none at all) would be copied from beyond it.
  if (width <= 0 || height <= 0 || !view.m_canvas.pDC || width > view.m_canvas.width ||
      height > view.m_canvas.height) {
    return nullptr;
  }

  const ViewState saved(view);
  view.SetScale(ScaleValueOf(scale));
  scale = view.m_scale / kMapScaleConstant;
  // The image's pixels are the canvas's, whatever the screen's scale.
  view.m_viewport = {0, 0, width, height};
  view.m_pixelScale = 1;
  view.m_rotation = 0.0;
  view.m_centreLon = longitude;
  view.m_centreLat = latitude;
  // Only what the image shows is drawn: the canvas around its centre out to
  // the image's half-diagonal, a fraction of the window's square canvas, and
  // the drawing clipped to the part the image copies (the canvas is drawn
  // anew centred on the image's centre).
  view.m_renderRadius = static_cast<int32_t>(std::hypot(width / 2.0, height / 2.0)) + 2;
  view.m_lastRotation = kForceRecompute;
  const int x = view.m_halfWidth - width / 2, y = view.m_halfHeight - height / 2;
  view.m_pCanvasDC->IntersectClipRect(x, y, x + width, y + height);
  HBITMAP bitmap = nullptr;
  if (RenderWhole(view)) bitmap = CreateTopDownRgb565Dib(width, height, nullptr);
  if (bitmap && !DrawViewInto(view, bitmap, saved.longitude, saved.latitude)) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  saved.Restore(view);
  if (bitmap) error = kQuenDone;
  return bitmap;
}

// The bitmap's 5-6-5 pixels as 24-bit RGB; false when the image cannot be made.
bool ConvertMapImage(HBITMAP bitmap, quen::imaging::Image& image) {
  DIBSECTION section{};
  if (GetObject(bitmap, sizeof section, &section) < static_cast<int>(sizeof section) || !section.dsBm.bmBits)
    return false;
  const BITMAP& b = section.dsBm;
  // Rows are padded to 4 bytes: the conversion steps by the padded row. The
  // rows run from the top, as the conversion can read them, unturned.
  const size_t stride = static_cast<size_t>(b.bmWidthBytes);
  return image.Create(b.bmWidth, b.bmHeight) &&
         image.ImportMasked(b.bmBits, stride, stride * static_cast<size_t>(b.bmHeight), 16, kRgb565RedMask,
                            kRgb565GreenMask, kRgb565BlueMask, false);
}

}  // namespace

void QuenApi::GetMapImage(double longitude, double latitude, LONG width, LONG height, double& scale, LONG imageType,
                          ApiMapImage& image, LONG& errorCode) {
  image = ApiMapImage{};
  if (!CheckStartedWindow(errorCode)) return;
  HBITMAP bitmap = RenderMapImage(*m_pMainWnd->m_pMapView, longitude, latitude, width, height, scale, image.MapCos,
                                  errorCode);
  if (!bitmap) return;
  quen::imaging::Image rgb;
  const bool converted = ConvertMapImage(bitmap, rgb);
  DeleteObject(bitmap);
  // The type is judged after the drawing, as the view has been drawn and given back.
  if (imageType != IMAGE_BMP && imageType != IMAGE_JPEG && imageType != IMAGE_PNG) {
    errorCode = kQuenBadImageType;
    return;
  }
  errorCode = kQuenFailed;
  if (!converted || !quen::imaging::Encode(rgb, static_cast<quen::imaging::ImageFormat>(imageType), &image.Image)) {
    image.Image.clear();
    return;
  }
  errorCode = kQuenDone;
}
