// NavigationContext: the central navigation object. The main window embeds one
// for its whole life; every screen that shows a map or chooses a destination
// works on a copy, and the main window takes the copy back when the screen
// asked for a route.
//
// The context binds the engine objects a navigation operation needs, holds the
// current route (items, summary, start and destination) and the pending start
// and destination that a screen is editing, places positions on the road
// network, and keeps a stack of two saved map-view states so that a screen can
// change the view and give it back unchanged.
//
// Ownership: the context owns its two destination records only. The route's
// items belong to the main window's context; a copy shares the pointer, and a
// copy that calculates a route frees the shared array and holds the new one,
// which the main window then takes over by assignment. A copy that did not
// calculate must not free it. User-interface thread only.
#pragma once

#include <cstdint>

#include "foundation/destination_record.h"
#include "foundation/route_records.h"
#include "platform/base/types.h"

class CEKrAutoDriver;
class CEKrMap;
class CEKrMapView;
class CWnd;
class RoadGraph;
struct ManeuverList;

namespace quen {
class AppServices;
}

// One saved map-view state.
struct SavedView {
  int32_t x = 0;
  int32_t width = 0;
  int32_t y = 0;
  int32_t height = 0;
  int32_t arrowX = 0;
  int32_t arrowY = 0;
  int32_t carMode = 0;
  double rotation = 0.0;
};

// Looks, before the open map is read after a message from outside, whether
// its files still have the sizes they were mapped with. The main window that
// owns the map objects answers, once per message, and closes a damaged map.
class MapFilesWatch {
 public:
  // True when the map was closed as damaged (now or before).
  virtual bool MapFilesDamaged() = 0;

 protected:
  ~MapFilesWatch() = default;
};

class NavigationContext {
 public:
  NavigationContext();
  NavigationContext(const NavigationContext&) = default;
  NavigationContext& operator=(const NavigationContext&) = default;

  // Binds the engine objects (the tracker may be null); nothing changes when
  // the map view, the query map or the road graph is missing. The main window
  // calls it at start-up and after a map switch.
  void Init(CEKrMapView* mapView, CEKrMap* mapData, CEKrAutoDriver* autoDriver, RoadGraph* roadGraph,
            RouteItem* routeItems, int32_t routeType);

  // --- The map view (nothing without one) -------------------------------------------
  void SetMapViewport(int32_t x, int32_t y, int32_t width, int32_t height, int32_t carMode, double rotation);
  // Pushes the view's viewport, north-arrow centre, car mode and rotation; of
  // more than two saved states the oldest is dropped.
  void SaveViewState();
  // Pops the newest saved state back into the view; with nothing saved it does
  // nothing.
  void RestoreViewState();
  void ZoomIn(HWND window, const RECT& area);
  void ZoomOut(HWND window, const RECT& area);

  // --- Placement on the road network -------------------------------------------------
  // Places the position on the nearest road line. Its direction is the line's
  // permitted travel direction (1, -1, or 2 both ways), or with `keepSideCode`
  // the side of the line the position lies on. With `markView` the view is
  // centred on the position.
  void LocatePoint(LocatedPoint& point, double longitude, double latitude, bool markView, bool keepSideCode);
  // Places a point given by line, direction and percent. A line outside the
  // graph is replaced by the road nearest to the position (whose coordinates
  // become that road's point) unless a direction is required or relocation is
  // refused; with `requireDirection` a line that cannot be travelled in
  // `direction` leaves the point not found.
  void PlacePointOnLine(LocatedPoint& point, double& longitude, double& latitude, int32_t line, int32_t direction,
                        int32_t percent, bool markView, bool requireDirection, bool noRelocation);

  // --- Route and tick ------------------------------------------------------------------
  // Calculates the route from the pending start to the pending destination,
  // replacing the current one; `maneuvers` (the main window's list) is emptied
  // because the route it describes goes. Messages tell what went wrong.
  void CalculatePath(ManeuverList& maneuvers);
  // One tick of a map screen: a render pass, or while the view follows the
  // vehicle a tracking step that moves the pending start. True: repaint.
  bool OnMapTimer();
  // True when a file of the map view, the query map or the road graph was
  // written over in place since it was mapped: nothing may read them again.
  // A pair that the view and the query map share is looked at once.
  bool MapFilesResized() const;
  // Before a screen reads the map: asks the watch (once per message; the
  // window then closes a damaged map), or without one looks itself.
  bool MapFilesDamaged() const;

  // Frees the main window's manoeuvre list under its route lock; the route
  // items forget the pictures the list took over. The items stay.
  void EmptyManeuverList(ManeuverList& maneuvers);
  // The same, then the route items with their own pictures: no route is left.
  void FreeRouteItems(ManeuverList& maneuvers);
  // Frees the pictures the route items still hold; the items stay. No list
  // is touched, so no lock is taken.
  void FreeJunctionPictures();

  // --- Fields ----------------------------------------------------------------------------
  SavedView m_savedViews[2];  // 0 the older, 1 the newer
  int32_t m_savedViewCount;   // how many of them were saved (0 to 2); a restore keeps them
  uint8_t m_routeRequested;
  int32_t m_routeType;  // nonzero: shortest by length; 0: quickest by time
  CWnd* m_pOwnerWnd;    // owns the message boxes and the wait cursor
  // The main window's services, whose route lock guards its manoeuvre list;
  // null: no locking.
  quen::AppServices* m_pMainWnd;
  CEKrMapView* m_pMapView;
  CEKrMap* m_pMapData;
  CEKrAutoDriver* m_pAutoDriver;
  RoadGraph* m_pRoadGraph;
  MapFilesWatch* m_pFilesWatch;  // the owner of the map objects; null: none
  RouteItem* m_pRouteItems;  // destination first; null: no route
  RouteSummary m_routeSummary;
  LocatedPoint m_routeStart;
  DestinationRecord m_routeDestination;
  LocatedPoint m_pendingStart;
  DestinationRecord m_pendingDestination;

 private:
  void Warn(const WCHAR* text, const WCHAR* caption) const;
};

// The zoom buttons: twice or half the view's scale value. At a limit the
// interface text "IDS_COMMONMSG02" (out) or "IDS_COMMONMSG01" (in) flashes in
// `area` of the window, at most once in 400 ms.
void ZoomOutMap(CEKrMapView* mapView, HWND window, const RECT& area);
void ZoomInMap(CEKrMapView* mapView, HWND window, const RECT& area);
