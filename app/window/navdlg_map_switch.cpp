// Map switching: the SWITCH_MAP command through the choose-map screen, the
// API's switch by name, the choose-map screen after a failed start-up, and
// the reload of every map object.
//
// A reload keeps the old map's objects until the new map has opened: a map
// that does not open leaves the window, the tracker and the context on the
// old map, whose folder goes back into the settings, with the route it had.
#include <algorithm>
#include <vector>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "app/window/saved_route.h"
#include "app/window/screen_run.h"
#include "foundation/drawing_helpers.h"
#include "foundation/folder_search.h"
#include "foundation/interface/interface_fonts.h"
#include "map/map_messages.h"
#include "map/map_view.h"
#include "map/poi/ekr_poi.h"
#include "navigation/road_graph.h"
#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "screens/maps/choose_map_dlg.h"

namespace {

constexpr DWORD kReloadNoticeHold = 4000;
constexpr COLORREF kReloadNoticeColour = 0xc00000;
constexpr COLORREF kReloadNoticeText = 0xffffff;

// Whether a map folder's query map and road graph open, tried without messages.
bool MapFolderOpens(const CString& folder) {
  const CString mapPath = folder + u"\\WCE_A.MAP", tabPath = folder + u"\\WCE_A.TAB";
  const CString graphPath = folder + u"\\WCE_A.DAT";
  if (!PathExists(mapPath) || !PathExists(tabPath) || !PathExists(graphPath)) return false;
  quen::QuietMapMessages quiet;
  CEKrMap map;
  const bool opened = map.OpenForQuery(mapPath, tabPath);
  map.MapClose();
  RoadGraph graph;
  return opened && graph.LoadGraph(graphPath);
}

// The first installed map but the current one, in the list's order, that opens.
CString FirstOtherMapThatOpens() {
  std::vector<CString> names, titles;
  int count = 0;
  IniSettings::GetInstalledMaps(names, titles, count, kMaxListedMaps);
  for (int i = 1; i < count; ++i) {
    const CString folder = IniSettings::GetMapFolder(names[i]);
    if (!folder.IsEmpty() && MapFolderOpens(folder)) return names[i];
  }
  return CString();
}

}  // namespace

void NavDlg::OpenChooseMapScreen() {
  SaveLastPathForMap();
  // The screen offers every map but the current one for deletion: the
  // current one must be the map this window has open.
  KeepOpenMapCurrent();
  CString previous = m_openMapName;
  if (previous.IsEmpty()) IniSettings::GetCurrentMapName(previous);
  auto* screen = new ChooseMapDlg(this);
  screen->m_openMapName = m_openMapName;
  screen->RunModal(m_pOpenDialog);
  const bool chosen = screen->m_result != 0;
  const CString name = screen->m_chosenName;
  delete screen;
  if (!chosen) {
    KeepOpenMapCurrent();
    return;
  }

  KillTimer(kNavigationTimer);
  SavedRoute kept;
  const bool routeKept = RouteAsSaved(kept);
  ClearRouteForMapSwitch();
  m_chosenMapName = name;
  if (ReloadMap()) {
    m_chosenMapName.Empty();
    SetTimer(kNavigationTimer, m_timerPeriod);
    UpdateWindow();
    CString current;
    IniSettings::GetCurrentMapName(current);
    if (m_pComObject) {
      BSTR event = SysAllocString(current);
      m_pComObject->FireOnSwapMap(event);
      SysFreeString(event);
    }
    return;
  }
  m_chosenMapName.Empty();
  if (m_pWindowDC) {
    RECT box = m_clientRect;
    DrawTextBox(u"There were errors in new map data! We are returning to previous map...", &box,
                DT_CENTER | DT_WORDBREAK, m_pWindowDC, false, kReloadNoticeColour, kReloadNoticeText,
                kReloadNoticeColour, kApplicationFontKind);
  }
  Sleep(kReloadNoticeHold);
  ReturnToPreviousMap(previous, routeKept ? &kept : nullptr);
}

int NavDlg::SwitchToMap(const WCHAR* name) {
  if (m_initFailed) return 1;
  KeepOpenMapCurrent();
  std::vector<CString> names, titles;
  int count = 0;
  IniSettings::GetInstalledMaps(names, titles, count, kMaxListedMaps);
  if (count == 0) return 1;
  const CString given(name ? name : u"");
  const CString previous = names[0];
  // The folder is stored as it is spelt on the storage, whatever the caller's letter case.
  CString wanted;
  for (int i = 0; i < count && wanted.IsEmpty(); ++i)
    if (names[i].CompareNoCase(given) == 0) wanted = names[i];
  if (wanted.IsEmpty()) return 2;
  if (wanted.CompareNoCase(previous) == 0) return 0;

  // Nothing may point at the map objects while they are replaced.
  CloseOpenScreensNow();
  HideMenu();
  ReleaseMenuButton();
  KillTimer(kNavigationTimer);
  SaveLastPathForMap();
  SavedRoute kept;
  const bool routeKept = RouteAsSaved(kept);
  ClearRouteForMapSwitch();
  if (IniSettings::SetCurrentMapName(wanted) && ReloadMap()) {
    SetTimer(kNavigationTimer, m_timerPeriod);
    UpdateWindow();
    return 0;
  }
  ReturnToPreviousMap(previous, routeKept ? &kept : nullptr);
  return 3;
}

void NavDlg::CloseOpenScreensNow() {
  std::vector<CDialog*> roots;
  if (m_pOpenDialog && ::IsWindow(m_pOpenDialog->GetSafeHwnd())) {
    m_pOpenDialog->SendMessage(WM_CLOSE);
    roots.push_back(m_pOpenDialog);
  }
  // The screens an API call closed for the open one still wait for their
  // close, on copies of the old map: they go too, and their copies are dropped.
  for (ScreenRun* run = m_pScreenRun; run; run = run->outer) {
    run->closedByHost = true;
    if (run->screen) roots.push_back(run->screen);
  }
  // A modal run ends only after this call returns, and a screen's clean-up
  // may still use the map it shows: the screens go now, innermost first,
  // while the old map still exists.
  std::vector<CDialog*> screens;
  for (CDialog* root : roots) {
    const std::vector<CDialog*> chain = ScreenChain(root);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      if (std::find(screens.begin(), screens.end(), *it) == screens.end()) screens.push_back(*it);
  }
  for (CDialog* screen : screens)
    if (screen->m_hWnd) screen->DestroyWindow();
}

void NavDlg::ReturnToPreviousMap(const CString& name, const SavedRoute* kept) {
  IniSettings::SetCurrentMapName(name);
  // The route the window had, not the file's: a save that failed left an older one there.
  if (kept) InstallSavedRoute(*kept);
  LayoutMapArea();
  m_initFailed = 0;
  SetTimer(kNavigationTimer, m_timerPeriod);
  InvalidateRect(nullptr, TRUE);
  UpdateWindow();
}

void NavDlg::KeepOpenMapCurrent() {
  if (m_openMapName.IsEmpty()) return;
  CString current;
  IniSettings::GetCurrentMapName(current);
  if (current != m_openMapName) IniSettings::SetCurrentMapName(m_openMapName);
}

void NavDlg::ClearRouteForMapSwitch() {
  HideManeuverList();
  ClearRoute();
  HideInputPanel();
  LayoutMapArea();
  if (m_pWindowDC) {
    DrawMap(m_pWindowDC, false);
    DrawBarBackground(m_pWindowDC);
  }
  if (m_manualZoomTick) {
    m_manualZoomTick = 0;
    if (m_pAutoDriver) m_pAutoDriver->m_autoZoom = 1;
  }
}

int NavDlg::ReloadMap() {
  CWaitCursor wait;
  m_initFailed = 1;
  SaveModes();
  m_timerPeriod = kNavigationTimerPeriod;
  m_onRoad = 0;
  m_roadName.Empty();

  MapObjects old = TakeMapObjects();
  if (!OpenMapObjects(m_pWindowDC, {})) {
    MapObjects failed = TakeMapObjects();
    DeleteMapObjects(failed);
    PutMapObjects(old);
    m_initFailed = 0;
    return 0;
  }
  if (m_pAutoDriver) {
    m_pAutoDriver->ChangeMap(m_pMapView, m_pMapData, m_pRoadGraph);
    m_pAutoDriver->m_autoZoom = IniSettings::GetAutoZoom() ? 1 : 0;
    m_pAutoDriver->m_headingUp = IniSettings::GetHeadingUpNorth() ? 1 : 0;
  }
  m_navContext.Init(m_pMapView, m_pMapData, m_pAutoDriver, m_pRoadGraph, nullptr,
                    IniSettings::GetQuickestShortest());
  DeleteMapObjects(old);

  m_recalculating = m_offRouteTiming = 0;
  m_lastOnRouteTick = m_offRouteCount = 0;
  if (m_view3D) {
    m_view3D = 0;
    SetToggleButton(0);
    LayoutStatusRow();
  }
  m_overSpeedCount = 0;
  m_overSpeedLine = -1;

  RestoreLastPathForMap();
  ShowBarButtons(SW_SHOW);
  UpdateMenuButtons();
  ResetManeuverListSelection();
  LayoutMapArea();
  for (int pass = 0; pass < 4 && m_pMapView->RenderMap(); ++pass) {
  }
  UpdateWindow();
  m_initFailed = 0;
  InvalidateRect(nullptr, TRUE);
  return 1;
}

NavDlg::MapObjects NavDlg::TakeMapObjects() {
  MapObjects taken{m_pMapView, m_pMapData, m_pRoadGraph, m_pPoiDatabase};
  m_pMapView = nullptr;
  m_pMapData = nullptr;
  m_pRoadGraph = nullptr;
  m_pPoiDatabase = nullptr;
  return taken;
}

void NavDlg::PutMapObjects(const MapObjects& objects) {
  m_pMapView = objects.view;
  m_pMapData = objects.data;
  m_pRoadGraph = objects.graph;
  m_pPoiDatabase = objects.poi;
}

bool NavDlg::CanOfferOtherMap() const {
  // The screen needs the interface (the start-up had its window DC only once
  // the interface loaded), and a choice needs another installed map.
  if (!m_pWindowDC) return false;
  std::vector<CString> names, titles;
  int count = 0;
  IniSettings::GetInstalledMaps(names, titles, count, 2);
  return count >= 2;
}

bool NavDlg::OfferOtherMap(CString& chosenName) {
  if (!CanOfferOtherMap()) return false;
  // Where nobody can answer the screen (the offscreen display that no test or
  // host drives) it would wait for ever: the start-up fails instead. On the
  // first-run map the screen needs nobody: it picks a map itself.
  CString current;
  IniSettings::GetCurrentMapName(current);
  if (current != kFirstRunMapName && !quen::ui::DisplayHasUser()) {
    // As the screen chooses for the first-run map: the next start-up opens
    // the map made current here.
    const CString other = IniSettings::HoldsSettingsFile() ? FirstOtherMapThatOpens() : CString();
    if (!other.IsEmpty() && IniSettings::SetCurrentMapName(other)) chosenName = other;
    TellNobodyCanChoose(current, chosenName);
    return !chosenName.IsEmpty();
  }
  // The open screen like any other: the host's ReturnToMainQuenloWindow
  // closes it, and the start-up then ends as without a choice.
  auto* screen = new ChooseMapDlg(nullptr);
  screen->m_noticeShown = 0;
  screen->RunModal(m_pOpenDialog);
  const bool chosen = screen->m_result != 0;
  chosenName = screen->m_chosenName;
  delete screen;
  return chosen;
}
