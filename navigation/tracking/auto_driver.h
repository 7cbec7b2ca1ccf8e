// CEKrAutoDriver: the position tracker. On every navigation tick it polls the
// GPS receiver, fetches the road pieces around the vehicle from the query map,
// lets the matcher place the vehicle on a road and publishes the result: the
// matched line and travel sense, the index of the route item the vehicle is on
// and, for the main window, the map view's centre, its heading-up rotation and
// the automatic zoom.
//
// The tracker owns the receiver and the matcher; the map view, the query map
// and the road graph belong to the main window. User-interface thread only.
#pragma once

#include <cstdint>
#include <limits>

#include "navigation/gps_fix_record.h"
#include "navigation/matched_position.h"

class Algor;
class CEKrMap;
class CEKrMapView;
class GPSSensor;
class RoadGraph;
struct RoadSegment;
struct RouteItem;

// Smoothed motion and heading. Angles in radians counter-clockwise from north,
// in [0, 2pi); velocities in metres per second.
struct HeadingState {
  // Tick of the last manual turn of the view (the main window's left and right
  // keys); 0 = none. Automatic heading updates pause for 4000 ms after it.
  uint32_t freezeTick = 0;
  double eastVelocity = 0.0;
  double northVelocity = 0.0;
  double speed = 0.0;
  double computedHeading = 0.0;  // from the smoothed velocity
  double shownHeading = 0.0;     // what the map shows: follows with a dead band

  // Carry the heading between this state and the 3-D camera when the view
  // switches between 2-D and 3-D. The heading is wrapped once into range.
  void Set(double east, double north, double speed, double heading);
  void Get(double& east, double& north, double& speed, double& heading) const;
  // The main window's manual turns of the heading-up view by 10 degrees: the
  // automatic heading waits and the velocity follows. The new angle.
  double TurnViewLeft();
  double TurnViewRight();
};

// Scale values of the automatic zoom (CEKrMapView::SetScale snaps them).
constexpr uint32_t kAutoZoomNear = 84;
constexpr uint32_t kAutoZoomMiddle = 168;
constexpr uint32_t kAutoZoomFar = 336;

// Smooths the velocity (above 6 m/s; it decays below), turns the shown heading
// when the computed one leaves a dead band of 0.13 rad, and picks the scale
// value for the smoothed speed. `degrees` gets the shown heading in degrees.
void UpdateHeadingAndZoom(HeadingState& state, double eastVelocity, double northVelocity, double& degrees,
                          uint32_t& scale);

class CEKrAutoDriver {
 public:
  // Shows a message box ("CEKrAutoDriver:") and stays not ready when an object
  // is missing or memory runs out; otherwise starts the receiver's reader.
  CEKrAutoDriver(CEKrMapView* mapView, CEKrMap* mapData, RoadGraph* roadGraph);
  ~CEKrAutoDriver();
  CEKrAutoDriver(const CEKrAutoDriver&) = delete;
  CEKrAutoDriver& operator=(const CEKrAutoDriver&) = delete;

  // After a map switch: closes a track file, makes a fresh matcher, forgets the
  // heading and starts at the new map's default centre. When the objects are
  // missing or memory runs out, tracking stays off until a switch succeeds.
  void ChangeMap(CEKrMapView* mapView, CEKrMap* mapData, RoadGraph* roadGraph);

  // One tracking step; true when the map must be repainted.
  //  - `items`/`itemCount`: the current route (destination first), or null/0;
  //    `routeItemIndex` gets the index of the item the vehicle is on, or -1,
  //    looked up from `routeProgress` (see FindRouteItem).
  //  - The main window passes no vehicle position pointers: the view then
  //    follows the vehicle (centre, heading-up rotation, automatic zoom). The
  //    map screens pass them and the view stays where it is.
  //  - `speed`, `east`, `north` are optional as a group; `fixLongitude` and
  //    `fixLatitude` likewise.
  // `skipRender` leaves the 2-D map undrawn (the main window's 3-D mode).
  bool UpdatePosition(bool skipRender, const RouteItem* items, int32_t itemCount, int32_t routeProgress,
                      int32_t& routeItemIndex, MatchedPosition& matched, double* vehicleLongitude = nullptr, double* vehicleLatitude = nullptr,
                      double* speed = nullptr, double* east = nullptr, double* north = nullptr,
                      double* fixLongitude = nullptr, double* fixLatitude = nullptr);

  // Writes the permitted travel direction of each piece's line into its class
  // byte: 1 along, 255 (-1) against, 2 both ways. Returns the count.
  int32_t SetRoadDirections(RoadSegment* pieces, int32_t count);

  // The route item (of the first ones, as many as the route highlight holds)
  // whose line and direction are the matched ones; -1 when none. A route may
  // take a line twice (a loop round the block back to a destination on the
  // start line), so the lookup starts at `progress`, the item the vehicle was
  // last found on, and goes on toward the destination (a vehicle that skipped
  // ahead), then back behind it; a progress outside the route (-1: not yet
  // found on it) starts at the route's start.
  int32_t FindRouteItem(const RouteItem* items, int32_t itemCount, int32_t progress) const;

  // --- Fields -------------------------------------------------------------------
  uint8_t m_notReady;
  CEKrMapView* m_pMapView;
  double m_west, m_south, m_east, m_north;
  double m_degPerDot;
  double m_cosRefLat;
  double m_longitude, m_latitude;  // the published vehicle position
  CEKrMap* m_pMapData;
  RoadGraph* m_pRoadGraph;
  GPSFixRecord m_fix;
  MatchedPosition m_matched;
  Algor* m_pAlgor;
  uint8_t m_autoZoom;   // set by the main window from the settings
  uint8_t m_headingUp;  // likewise
  HeadingState m_heading;
  GPSSensor* m_pGPSSensor;
  // The time of the last usable fix read (ms, GPSTimeToMilliseconds); NaN
  // when the last step read none.
  double m_fixMilliseconds = std::numeric_limits<double>::quiet_NaN();

 private:
  // A matcher with its road-piece buffer and an empty history, or null.
  Algor* MakeMatcher();
  // Extent, projection values and the default centre of the map view's map.
  void ReadMapLimits();
  bool RenderView(bool skipRender);
};
