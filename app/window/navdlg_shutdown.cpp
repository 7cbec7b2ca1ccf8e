// Closing and shutdown: WM_CLOSE with its exit codes (the window is never
// destroyed by its own interface), the saving of the modes, and DestroyWindow
// in its order.
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "foundation/error_report.h"
#include "foundation/fonts_list.h"
#include "foundation/interface/interface_data.h"
#include "foundation/ini_settings.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "map/poi/ekr_poi.h"
#include "navigation/road_graph.h"
#include "navigation/sound_queue.h"

namespace {

// Flag bit of CreateQuenloWindow: a normal close hides the window.
constexpr int kFlagHideOnClose = 2;

template <typename T>
void DeleteAndForget(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace

void NavDlg::OnCloseWindow() {
  if (m_pOpenDialog && ::IsWindow(m_pOpenDialog->GetSafeHwnd())) m_pOpenDialog->SendMessage(WM_CLOSE);
  if (m_exitCode == 0) m_exitCode = kExitNormal;
  if (m_exitCode == kExitNormal) {
    if (!m_pComObject) return;
    if (m_createFlags & kFlagHideOnClose) ShowWindow(SW_HIDE);
    m_pComObject->FireOnCloseMainQuenloWindow();
    return;
  }
  // A map closed as damaged leaves nothing to show or do: the window goes out
  // of sight until the host destroys it.
  if (m_exitCode == kExitMapDamaged) {
    ShowWindow(SW_HIDE);
    HideInputPanel();
  }
  // 52 and 60 become OnQuenloError -11 and -10.
  ReportApplicationError(m_exitCode, u"", u"", false);
}

void NavDlg::SaveModes() {
  quen::SettingsChangeGroup modes;
  if (m_pMapView && m_pMapData && m_pRoadGraph && m_pAutoDriver) {
    IniSettings::SetQuickestShortest(m_navContext.m_routeType);
    IniSettings::SetAutoZoom(m_pAutoDriver->m_autoZoom);
    IniSettings::SetHeadingUpNorth(m_pAutoDriver->m_headingUp);
    IniSettings::SetCarManual(m_pMapView->m_carMode);
    IniSettings::SetKilometersMiles(m_pMapView->m_miles);
    IniSettings::SetDayNight(m_pMapView->m_dayColours);
    IniSettings::SetLastMapCenter(m_pMapView->m_centreLon, m_pMapView->m_centreLat);
    IniSettings::SetMapScale(static_cast<int32_t>(m_pMapView->m_scale));
  }
  // Another map was chosen: it opens at its own default centre.
  if (!m_chosenMapName.IsEmpty()) IniSettings::SetLastMapCenter(360.0, 360.0);
  IniSettings::FlushIni();
}

BOOL NavDlg::DestroyWindow() {
  ShutDown();
  return CDialog::DestroyWindow();
}

void NavDlg::ShutDown() {
  // A close never waits for an answer: what it cannot do goes to standard
  // error, and to the host once the window is gone.
  quen::ReportsWhileClosing closing;
  m_recordedMainWindow = false;
  WatchMapFiles(false);
  const bool started = !m_firstPaintPending;
  m_firstPaintPending = 1;
  m_initFailed = 1;
  if (::IsWindow(m_hWnd)) KillTimer(kNavigationTimer);
  if (m_pComObject) m_pComObject->AttachPortDataWindow(nullptr);
  if (!started) return;  // nothing was loaded: nothing to save or free

  HideInputPanel();  // the screens' keyboard goes with the window
  // A process refused the settings file (another holds it) runs on defaults
  // that are not the device's: it writes none of them over the device's.
  if (IniSettings::HoldsSettingsFile()) SaveModes();
  RestoreExternalPowerTimeout();
  RequestWorkAreaRefresh();
  FreeLogfontList();
  FreeInterfaceData();
  StopSoundThread();

  DeleteButtons();
  DeleteAndForget(m_pPlayBitmap);
  DeleteAndForget(m_pRecordBitmap);
  ReleaseCanvases();
  if (m_pWindowDC) {
    if (::IsWindow(m_hWnd)) ReleaseDC(m_pWindowDC);
    m_pWindowDC = nullptr;
  }

  if (m_navContext.m_pRouteItems && m_pRoadGraph) m_navContext.EmptyManeuverList(m_maneuverList);
  SaveLastPathForMap();  // still sees the route items
  m_savedRoutePath.Empty();
  m_navContext.FreeRouteItems(m_maneuverList);
  DeleteManeuverListControl();

  DeleteEngineObjects();
  m_memDC.DeleteDC();
  m_closingErrors = closing.EventValues();
}

void NavDlg::DeleteEngineObjects() {
  DeleteAndForget(m_pAutoDriver);  // stops the GPS reader and closes the port
  MapObjects objects = TakeMapObjects();
  DeleteMapObjects(objects);
  // The context pointed at them.
  m_navContext.m_pMapView = nullptr;
  m_navContext.m_pMapData = nullptr;
  m_navContext.m_pAutoDriver = nullptr;
  m_navContext.m_pRoadGraph = nullptr;
}

void NavDlg::DeleteMapObjects(MapObjects& objects) {
  DeleteAndForget(objects.view);
  if (objects.data) objects.data->MapClose();
  DeleteAndForget(objects.data);
  DeleteAndForget(objects.graph);
  if (objects.poi) {
    objects.poi->FreeResults();
    objects.poi->PoiClose();
  }
  DeleteAndForget(objects.poi);
}

void NavDlg::ReleaseCanvases() {
  for (Canvas** canvas : {&m_pPanelCanvas, &m_pMapCanvas}) {
    ReleaseCanvas(*canvas);
    DeleteAndForget(*canvas);
  }
}
