// Timer 670: the navigation tick.
#include "app/window/navdlg.h"
#include "map/map_view.h"

void NavDlg::OnTimer(UINT_PTR id) {
  if (id != kNavigationTimer || m_initFailed || !m_pMapView) return;
  // Browse mode only continues the time-sliced drawing of the map. The car
  // mode's tick (tracking step, guidance, prompts, leaving the route and
  // arriving) comes with the guidance; until then the map draws on as here.
  if (m_pMapView->RenderMap()) DrawMap(m_pWindowDC, false);
}
