// The zoom buttons of every map display: the scale value doubled or halved,
// and a short message when the map's limit is reached.
#include <algorithm>

#include "foundation/drawing_helpers.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"

namespace {

constexpr DWORD kFlashGap = 400;  // ms between two limit messages
constexpr DWORD kFlashTime = 1500;
constexpr COLORREF kFlashFill = 0x80FF80;
constexpr COLORREF kFlashText = 0x0000FF;

// When a zoom direction last showed its message.
struct FlashGate {
  bool flashed = false;
  DWORD tick = 0;
};

void ZoomTo(CEKrMapView* view, uint32_t value, HWND window, const RECT& area, const WCHAR* key, FlashGate& gate) {
  if (!view) return;
  const uint32_t before = view->m_scale;
  if (view->SetScale(value) != before) return;
  if (gate.flashed && GetTickCount() - gate.tick < kFlashGap) return;
  FlashMessage(window, area, GetStdMsgParms(key), true, true, kFlashFill, kFlashText, kFlashTime, true);
  // Counted from the end of the message, so that a second press during it stays quiet.
  gate.flashed = true;
  gate.tick = GetTickCount();
}

}  // namespace

void ZoomOutMap(CEKrMapView* mapView, HWND window, const RECT& area) {
  static FlashGate gate;
  // Doubling saturates: the largest value is the map's limit, not a wrap to a small one.
  const uint32_t scale = mapView ? mapView->m_scale : 0;
  ZoomTo(mapView, scale > UINT32_MAX / 2 ? UINT32_MAX : scale * 2, window, area, u"IDS_COMMONMSG02", gate);
}

void ZoomInMap(CEKrMapView* mapView, HWND window, const RECT& area) {
  static FlashGate gate;
  ZoomTo(mapView, mapView ? mapView->m_scale >> 1 : 0, window, area, u"IDS_COMMONMSG01", gate);
}
