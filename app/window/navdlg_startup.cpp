// The first paint: the whole start-up in its order, stepping the progress
// window, and the failed start-up's way out with its exit code.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "app/window/startup_progress.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "foundation/window_hooks.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "navigation/gps_sensor.h"
#include "platform/ui/window_dc.h"

void NavDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_firstPaintPending) {
    m_firstPaintPending = 0;
    Initialize();
    GetClientRectAndWorkArea(&m_clientRect, m_hWnd);
    if (m_initFailed) RunFailedStartup();
    m_startupDone = 1;
    // The first frame shows the map, drawn as the first tick would draw it,
    // rather than the empty canvas until that tick.
    if (!m_initFailed && m_pMapView && !m_view3D) m_pMapView->RenderMap();
  }
  if (m_initFailed || !m_startupDone || !m_pMapView) return;
  // A screen running over the window has the map view (its viewport and
  // centre): the window, hidden under it, is drawn again once the view is back.
  if (m_pOpenDialog) return;
  if (m_pMapView->m_carMode == 1) {
    DrawGpsStatus(&dc);
    DrawStatusLine(&dc);
    if (m_panelShown) DrawManeuverPanel(&dc);
  }
  DrawMap(&dc, false);
  DrawBarBackground(&dc);
}

int NavDlg::Initialize() {
  m_initFailed = 1;
  // An interface that did not load leaves no texts, skins or fonts to run
  // with: a failed start-up, already reported by the load.
  if (!LoadAllInterfaceResources(m_hWnd)) return 1;
  int first = 0, second = 0, third = 0;
  GetDisplayParms(first, second, third);
  OnDisplayParmsHook(first, second, third);
  SetWindowText(GetStdMsgParms(u"IDS_APPLICATIONNAME"));
  DisableExternalPowerTimeout();
  HideInputPanel();
  GetClientRectAndWorkArea(&m_clientRect, m_hWnd);

  StartupProgress progress(this);
  progress.Step(0);
  progress.Step(10);

  m_pWindowDC = GetDC();
  m_memDC.CreateCompatibleDC(m_pWindowDC);
  CDC* mapDC = GetDC();  // for the map loading only

  m_pPlayBitmap = new CBitmap;
  LoadStdBitmap(*m_pPlayBitmap, m_playBitmapExtra[0], m_playBitmapExtra[1], u"PLAY");
  m_pRecordBitmap = new CBitmap;
  LoadStdBitmap(*m_pRecordBitmap, m_recordBitmapExtra[0], m_recordBitmapExtra[1], u"RECORD");

  LayoutStatusRow();
  m_panStep = std::min(m_clientRect.right >> 2, m_clientRect.bottom >> 2) + 1;
  m_viewExtraHeight = 0;

  const bool opened = OpenMapObjects(mapDC, [&](int percent) { progress.Step(percent); });
  ReleaseDC(mapDC);
  if (!opened) return 1;

  m_pAutoDriver = new CEKrAutoDriver(m_pMapView, m_pMapData, m_pRoadGraph);
  if (GPSSensor* receiver = Receiver()) receiver->m_pListener = m_pComObject;
  m_pAutoDriver->m_autoZoom = IniSettings::GetAutoZoom() ? 1 : 0;
  m_pAutoDriver->m_headingUp = IniSettings::GetHeadingUpNorth() ? 1 : 0;
  m_navContext.m_pMainWnd = m_pComObject;
  m_navContext.m_pOwnerWnd = this;
  m_navContext.m_pFilesWatch = this;
  m_navContext.Init(m_pMapView, m_pMapData, m_pAutoDriver, m_pRoadGraph, nullptr, IniSettings::GetQuickestShortest());
  progress.Step(50);

  CreateBarButtons();
  progress.Step(60);
  CreateMenuButtons();
  progress.Step(70);
  HideMenu();
  LayoutBarButtons();
  // The menu pages show the map's abilities from the start (no POI file: the
  // POI button greyed), not only after the first MENU.
  UpdateMenuButtons();
  progress.Step(80);

  LayoutManeuverPanel();
  m_pPanelCanvas = new Canvas{};
  CreateWindowCanvas(m_pPanelCanvas, m_hWnd, RectWidth(m_panelRect), RectHeight(m_panelRect), kBarFill);
  progress.Step(90);

  CreateManeuverListControl();

  IniSettings::GetWavFolder(m_wavFolder);
  m_statusText = GetStdMsgParms(u"IDS_NAVDLG_MSG3");
  progress.Step(100);

  m_speed = m_eastVelocity = m_northVelocity = 0.0;
  progress.Close();

  RestoreLastPathForMap();
  ResetManeuverListSelection();
  LayoutMapArea();
  UpdateWindow();
  SetTimer(kNavigationTimer, m_timerPeriod);

  m_initFailed = 0;
  return 0;
}

void NavDlg::RunFailedStartup() {
  CString chosen;
  if (OfferOtherMap(chosen)) {
    m_chosenMapName = chosen;
    m_exitCode = kExitOtherMap;
  } else {
    m_exitCode = kExitStartupFailed;
  }
  PostMessage(WM_CLOSE);
}

void NavDlg::TellNobodyCanChoose(const CString& current, const CString& chosen) {
  std::string why;
  if (!IniSettings::HoldsSettingsFile()) {
    why = "the settings file cannot be opened (error 36: another process on this device may hold it), so no map "
          "is named";
  } else if (current.IsEmpty()) {
    why = "the settings name no map";
  } else {
    why = "the map \"" + current.ToUtf8() + "\" did not open";
  }
  if (chosen.IsEmpty()) {
    std::fprintf(stderr,
                 "CreateQuenloWindow: the start-up failed (%d): %s; nobody can choose a map on the offscreen "
                 "display\n",
                 static_cast<int>(kQuenWindowNotStarted), why.c_str());
    return;
  }
  std::fprintf(stderr,
               "CreateQuenloWindow: the start-up failed (%d): %s; nobody can choose a map on the offscreen display, "
               "so the first other map that opens, \"%s\", is the current map now: destroy the window and create "
               "it again to open it\n",
               static_cast<int>(kQuenOtherMapChosen), why.c_str(), chosen.ToUtf8().c_str());
}
