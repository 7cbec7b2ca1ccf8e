// The engine objects of the current map folder, opened in the start-up's order:
// the query map, the road graph, the displayed map, the points of interest,
// then the view's settings. A map switch opens a new map the same way.
#include <algorithm>

#include "app/window/navdlg.h"
#include "foundation/folder_search.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "map/poi/ekr_poi.h"
#include "navigation/road_graph.h"

namespace {

void LoadSideFiles(CEKrMap& map) {
  CString path;
  if (IniSettings::FindPntFile(path)) map.LoadPntFile(path);
  if (IniSettings::FindCutFile(path)) map.LoadCutFile(path);
}

}  // namespace

bool NavDlg::OpenMapObjects(CDC* dc, const std::function<void(int)>& progress) {
  auto step = [&](int percent) {
    if (progress) progress(percent);
  };
  CString mapPath, tabPath, graphPath;
  IniSettings::GetMapFilePath(mapPath);
  IniSettings::GetTabFilePath(tabPath);
  IniSettings::GetGraphFilePath(graphPath);
  if (!PathExists(mapPath) || !PathExists(tabPath) || !PathExists(graphPath)) return false;

  m_pMapData = new CEKrMap;
  if (!m_pMapData->OpenForQuery(mapPath, tabPath)) return false;
  LoadSideFiles(*m_pMapData);
  step(20);

  m_pRoadGraph = new RoadGraph;
  if (!m_pRoadGraph->LoadGraph(graphPath)) return false;
  step(30);

  // A square canvas of 1.5 times the larger work-area side, so that a turned
  // view still has map under every corner; the 3-D view draws frames of up to
  // the work area.
  const int width = GetWorkAreaWidth(), height = GetWorkAreaHeight();
  const int side = 3 * std::max(width, height) / 2;
  m_pMapView = new CEKrMapView;
  if (!m_pMapView->LoadMap(mapPath, tabPath, dc, side, side, width, height)) return false;
  LoadSideFiles(*m_pMapView);
  m_pRoadGraph->m_mapFlag = m_pMapView->m_pHeader->mapFlags == 0 ? 1 : 0;

  m_pPoiDatabase = OpenPoiDatabase(dc);  // null without a points-of-interest file
  step(40);

  CEKrMapView& view = *m_pMapView;
  view.m_rotation = 0.0;
  view.SetScale(static_cast<uint32_t>(IniSettings::GetMapScale()));
  view.m_carMode = IniSettings::GetCarManual();
  view.m_miles = IniSettings::GetKilometersMiles();
  view.m_dayColours = IniSettings::GetDayNight() ? 1 : 0;
  double longitude = 0.0, latitude = 0.0;
  IniSettings::GetLastMapCenter(longitude, latitude);
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0, degPerDot = 0.0, cosRefLat = 0.0, centreLon = 0.0,
         centreLat = 0.0;
  m_pMapData->GetMapLimits(west, south, east, north, degPerDot, cosRefLat, centreLon, centreLat);
  if (longitude < west || longitude > east || latitude < south || latitude > north) {
    longitude = centreLon;
    latitude = centreLat;
  }
  view.m_centreLon = longitude;
  view.m_centreLat = latitude;
  IniSettings::GetCurrentMapName(m_openMapName);
  return true;
}

