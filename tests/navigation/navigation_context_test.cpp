// The navigation context on a small map with one-way streets: routes from the
// pending start and destination with their messages, placement of points on
// the road network, the saved view states, the map screens' tick and the zoom
// buttons at their limits.
#include "navigation/context/navigation_context.h"

#include <cstring>
#include <functional>
#include <tuple>

#include "foundation/app_services.h"
#include "navigation/gps_sensor.h"
#include "navigation/maneuver_list.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/ui/cursor.h"
#include "tests/navigation/engine_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/navigation/matching_support.h"

namespace quen::navtest {
namespace {

// One character is 100 m. bd is one-way towards d; de only from e to d.
constexpr const char* kDrawing =
    "a ------- b ------- c\n"
    "          .\n"
    "          .\n"
    "          d ------- e";

// Stands for the main window: counts the route lock.
class LockCounter : public AppServices {
 public:
  // Reports that a main window exists. The two error hooks discard their code, and the port data
  // hook takes no bytes, returning 0.
  bool HasMainWindow() override { return true; }
  void FireQuenEventsOnQuenloError(LONG) override {}
  void FireQuenEvents2OnQuenloError(LONG) override {}
  // entered counts every lock taken over a test. held is the depth still held, so each
  // LeaveRouteLock that balances an enter brings it back towards 0.
  void EnterRouteLock() override {
    ++entered;
    ++held;
  }
  void LeaveRouteLock() override { --held; }
  DWORD AppendComPortData(const BYTE*, DWORD) override { return 0; }
  int entered = 0;
  int held = 0;
};

// Each test starts from the drawing built as a graph with lines ab, bc, bd (one-way 1) and de
// (one-way -1). The context is initialised on it with no tracker, the shortest criterion and lock_
// as its main window.
class NavigationContextTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The message box tests compare captions and texts, so setup stops here if the sample messages
    // do not load.
    ASSERT_TRUE(LoadSampleMessages());
    Build(kDrawing, {{"ab"}, {"bc"}, {"bd", 1}, {"de", -1}}, 100);
    context_.Init(view_.get(), &map_, nullptr, &graph_, nullptr, kCriterionShortest);
    context_.m_pMainWnd = &lock_;
    // Clears the recorded boxes so that Boxes() holds only what this test shows.
    ui::ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    // The route array is released with std::free. free on a null pointer does nothing, so tests
    // that built no route tear down the same way.
    FreeManeuverList(&graph_, list_);
    std::free(context_.m_pRouteItems);
    EngineTest::TearDown();
  }
  // Degrees of a point `dx`, `dy` dots from a place.
  fixture::GeoPoint Near(char place, int dx, int dy) const {
    // Offsets are in dots, the units of Place and Dots. Near('a', 100, 10) is Place('a') moved by
    // (100, 10) dots and then turned into degrees.
    return Degrees(Place(place).x + dx, Place(place).y + dy);
  }
  // Passes false for the view flag; the test at 189 shows that true also recentres the view.
  void Locate(LocatedPoint& point, char place, int dx, int dy, bool keepSide = false) {
    const fixture::GeoPoint g = Near(place, dx, dy);
    context_.LocatePoint(point, g.longitude, g.latitude, false, keepSide);
  }
  // Returns caption and text pairs in the order they were shown, so a test can compare the whole
  // sequence with one equality.
  std::vector<std::pair<std::u16string, std::u16string>> Boxes() const {
    std::vector<std::pair<std::u16string, std::u16string>> boxes;
    for (const auto& b : ui::RecordedMessageBoxes()) boxes.emplace_back(b.caption, b.text);
    return boxes;
  }

  NavigationContext context_;
  LockCounter lock_;
  ManeuverList list_;
};

TEST_F(NavigationContextTest, CalculatesTheRouteFromThePendingStartAndDestination) {
  // The start lies 100 dots along ab from a and the destination 100 dots back from c on bc, so the
  // shortest route is ab followed by bc.
  Locate(context_.m_pendingStart, 'a', 100, 10);
  Locate(context_.m_pendingDestination.Location, 'c', -100, -10);
  ASSERT_TRUE(context_.m_pendingStart.found);
  context_.CalculatePath(list_);
  EXPECT_TRUE(Boxes().empty());
  ASSERT_NE(context_.m_pRouteItems, nullptr);
  const RouteSummary& s = context_.m_routeSummary;
  // Route items are stored destination first: item 0 is bc and item 1 is ab. Driving order is
  // therefore the reverse of the array.
  ASSERT_EQ(s.count, 2);
  EXPECT_EQ(context_.m_pRouteItems[0].line, Line("bc"));
  EXPECT_EQ(context_.m_pRouteItems[1].line, Line("ab"));
  EXPECT_EQ(context_.m_routeRequested, 1);
  // The route start takes the direction of the first driven item (index 1), and the destination
  // takes that of the last (index 0).
  EXPECT_EQ(context_.m_routeStart.position.direction, context_.m_pRouteItems[1].direction);
  EXPECT_EQ(context_.m_routeDestination.Location.position.direction, context_.m_pRouteItems[0].direction);
  EXPECT_EQ(s.startPercent, context_.m_routeStart.position.percent);
  EXPECT_EQ(s.destinationPercent, context_.m_routeDestination.Location.position.percent);
  // Collection 0 of the view carries the route: it is shown and holds both items.
  const MarkedCollections& route = view_->m_collections[0];
  EXPECT_EQ(route.m_visible, 1);
  EXPECT_EQ(route.m_count, 2);
  // After the calculation the 3D view has been asked to reload, and no wait cursor is left
  // showing.
  EXPECT_EQ(view_->m_view3D.m_reload, 1);
  EXPECT_NE(view_->m_pCanvasDC, nullptr);  // the buffers are back
  EXPECT_FALSE(ui::IsWaitCursorShown());

  // The main window lists the route; a new calculation empties that list
  // under the route lock and replaces the route.
  BuildManeuverList(graph_, list_, context_.m_pRouteItems, s, view_.get(), &map_);
  // The list must be non-empty here so that the -1 below shows that the second calculation emptied
  // it.
  ASSERT_GT(list_.count, 0);
  Locate(context_.m_pendingDestination.Location, 'b', 300, 0);
  context_.CalculatePath(list_);
  // Over the whole test the lock was taken twice, and held back at 0 shows that every enter had
  // its leave.
  EXPECT_EQ(list_.count, -1);
  EXPECT_EQ(lock_.entered, 2);
  EXPECT_EQ(lock_.held, 0);
  ASSERT_NE(context_.m_pRouteItems, nullptr);
  EXPECT_EQ(context_.m_routeSummary.count, 2);
}

// Each case starts from a good start and destination and breaks one thing. requested stays 0 when
// the start or destination is missing, and becomes 1 when a search ran and failed.
TEST_F(NavigationContextTest, WhatStopsACalculationIsShown) {
  struct Case {
    const char* what;
    std::function<void(NavigationContext&)> prepare;
    std::u16string caption, text;
    uint8_t requested;
  };
  const std::vector<Case> cases = {
      {"no start",
       [](NavigationContext& c) { c.m_pendingStart.found = 0; },
       u"Quenlo Navigator",
       u"Your start position is not on the road network.",
       0},
      {"no destination",
       [](NavigationContext& c) {
         c.m_pendingDestination.Location.found = 0;
         c.m_pendingDestination.Status = u"Street not found";
       },
       u"Quenlo Navigator",
       u"Street not found",
       0},
      {"a destination that no way reaches",
       [this](NavigationContext& c) { Locate(c.m_pendingDestination.Location, 'e', -300, 5); },
       u"Warning:",
       u"Path not found: IMPOSSIBLE TO BUILD WAY",
       1},
      {"a start without a travel direction",
       [](NavigationContext& c) { c.m_pendingStart.position.direction = 0; },
       u"Warning:",
       u"Path not found: INCORRECT BEGINNING LINE DIRECTION",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Working on a copy leaves the fixture's context untouched between cases. The copy still draws
    // on view_, which is why view_'s route collection is checked.
    NavigationContext copy = context_;
    Locate(copy.m_pendingStart, 'a', 100, 10);
    Locate(copy.m_pendingDestination.Location, 'c', -100, -10);
    c.prepare(copy);
    // Clears after the two Locate calls so that only the calculation's message is recorded.
    ui::ClearRecordedMessageBoxes();
    copy.CalculatePath(list_);
    // Exactly one box is expected, with the case's caption and text.
    EXPECT_EQ(Boxes(), (std::vector<std::pair<std::u16string, std::u16string>>{{c.caption, c.text}}));
    EXPECT_EQ(copy.m_routeRequested, c.requested);
    EXPECT_EQ(copy.m_pRouteItems, nullptr);
    EXPECT_EQ(view_->m_collections[0].m_count, 0);
  }
}

TEST_F(NavigationContextTest, PointsBesideOneWayStreetsTakeTheirTravelDirection) {
  struct Case {
    const char* road;
    char place;
    int dx, dy;
    int direction;
  };
  // Direction 2 is a two-way line (ab). Points on either side of bd take its one allowed direction
  // 1, and a point by de takes -1.
  for (const Case& c : {Case{"ab", 'a', 300, 15, 2}, Case{"bd", 'd', 15, 150, 1}, Case{"bd", 'd', -15, 150, 1},
                        Case{"de", 'e', -300, -15, -1}}) {
    LocatedPoint p;
    Locate(p, c.place, c.dx, c.dy);
    ASSERT_TRUE(p.found) << c.road;
    EXPECT_EQ(p.position.line, Line(c.road));
    EXPECT_EQ(p.position.direction, c.direction) << c.road;
    const DotPoint onLine = Dots(p.lineLongitude, p.lineLatitude);
    // For points 15 dots beside the vertical bd, the projection keeps the place's x. Otherwise it
    // keeps x + dx: for Case{"ab", 'a', 300, 15}, the x is Place('a').x + 300, within 1 dot.
    EXPECT_NEAR(onLine.x, Place(c.place).x + (c.dx == 15 || c.dx == -15 ? 0 : c.dx), 1);
  }
  // With the side kept: east of bd, which runs south, is its left.
  LocatedPoint p;
  // With keepSide the side of the point, not the one-way sense, picks the direction, so the two
  // points that gave 1 above now differ.
  Locate(p, 'd', 15, 150, true);
  EXPECT_EQ(p.position.direction, -1);
  Locate(p, 'd', -15, 150, true);
  EXPECT_EQ(p.position.direction, 1);
  // Marking the view centres it on the position.
  const fixture::GeoPoint g = Near('b', 20, 20);
  // The view centre becomes the given coordinates g exactly, not the point projected onto the
  // road.
  context_.LocatePoint(p, g.longitude, g.latitude, true, false);
  EXPECT_EQ(view_->m_centreLon, g.longitude);
  EXPECT_EQ(view_->m_centreLat, g.latitude);
}

TEST_F(NavigationContextTest, PlacingAPointOnALine) {
  struct Case {
    const char* what;
    int32_t line;  // -2: the road bd
    int32_t direction;
    bool requireDirection, noRelocation;
    bool found;
    int32_t expectedDirection;
  };
  const int32_t bd = Line("bd");
  for (const Case& c : {Case{"a one-way line as it is", bd, 0, false, false, true, 1},
                        Case{"the direction it allows", bd, 1, true, false, true, 1},
                        Case{"against it", bd, -1, true, false, false, 0},
                        Case{"either way on a two-way line", Line("ab"), -1, true, false, true, -1},
                        Case{"a line outside the graph is not relocated when refused", 99, 0, false, true, false, 0},
                        Case{"nor when a direction is required", 99, 1, true, false, false, 0}}) {
    LocatedPoint p;
    const fixture::GeoPoint g = Near('d', 20, 100);
    double lon = g.longitude, lat = g.latitude;
    // The arguments after the line are direction, percent 40, the flag that the final check sets
    // to true, requireDirection and noRelocation.
    context_.PlacePointOnLine(p, lon, lat, c.line, c.direction, 40, false, c.requireDirection, c.noRelocation);
    EXPECT_EQ(p.found, c.found ? 1 : 0) << c.what;
    // A refused point has nothing else to check.
    if (!c.found) continue;
    EXPECT_EQ(p.position.line, c.line) << c.what;
    EXPECT_EQ(p.position.direction, c.expectedDirection) << c.what;
    EXPECT_EQ(p.position.percent, 40) << c.what;
    // A line inside the graph keeps the caller's coordinates untouched.
    EXPECT_EQ(lon, g.longitude) << c.what;  // kept as given
  }
  // A line outside the graph: the point goes onto the nearest road, and the
  // caller's position becomes the point on that road.
  LocatedPoint p;
  const fixture::GeoPoint g = Near('d', 20, 100);
  double lon = g.longitude, lat = g.latitude;
  context_.PlacePointOnLine(p, lon, lat, 99, 0, 40, true, false, false);
  ASSERT_TRUE(p.found);
  EXPECT_EQ(p.position.line, bd);
  EXPECT_EQ(p.position.direction, 1);
  EXPECT_EQ(Dots(lon, lat).x, Place('d').x);
  EXPECT_EQ(p.lineLongitude, lon);
  EXPECT_EQ(view_->m_centreLon, lon);
}

TEST_F(NavigationContextTest, SavedViewStatesComeBackExactlyAndNeverBeyondTwo) {
  // Captures the viewport, north arrow centre, car mode and rotation as one tuple, so whole states
  // can be compared.
  auto state = [&] {
    const CEKrMapView& v = *view_;
    return std::tuple(v.m_viewport.x, v.m_viewport.y, v.m_viewport.width, v.m_viewport.height, v.m_northArrow.centreX,
                      v.m_northArrow.centreY, v.m_carMode, v.m_rotation);
  };
  context_.SetMapViewport(0, 0, 240, 280, 1, 12.5);
  EXPECT_EQ(view_->m_northArrow.centreX, 19);  // x + 36 / 2 + 1
  const auto first = state();
  context_.SaveViewState();
  context_.SetMapViewport(10, 20, 100, 120, 0, 90.0);
  const auto second = state();
  context_.SaveViewState();
  context_.SetMapViewport(5, 6, 7, 8, 1, 270.25);
  const auto third = state();
  // The stack keeps two entries: after three saves it holds the second and the third.
  context_.SaveViewState();  // the first is dropped
  context_.SetMapViewport(1, 1, 1, 1, 0, 1.0);

  // Each restore takes the newest entry until one is left. The last entry is restored but kept, so
  // restoring again gives it once more.
  context_.RestoreViewState();
  EXPECT_EQ(state(), third);
  context_.RestoreViewState();
  EXPECT_EQ(state(), second);
  context_.SetMapViewport(9, 9, 9, 9, 0, 9.0);
  context_.RestoreViewState();  // the older state again
  EXPECT_EQ(state(), second);

  // Two saves, three restores: the second, the first, the first.
  {
    // Has only the view pointer set and no Init. It saves and restores the shared view_ that
    // context_ changes.
    NavigationContext fresh;
    fresh.m_pMapView = view_.get();
    context_.SetMapViewport(9, 9, 9, 9, 0, 9.0);
    // With an empty stack, restoring leaves the viewport as it was.
    fresh.RestoreViewState();  // nothing saved yet: nothing changes
    EXPECT_EQ(view_->m_viewport.x, 9);
    context_.SetMapViewport(0, 0, 240, 280, 1, 12.5);
    fresh.SaveViewState();
    context_.SetMapViewport(10, 20, 100, 120, 0, 90.0);
    fresh.SaveViewState();
    context_.SetMapViewport(1, 1, 1, 1, 0, 1.0);
    // Saves of first then second give restores of second, first, first, because the bottom entry
    // is never popped.
    for (const auto& expected : {second, first, first}) {
      fresh.RestoreViewState();
      EXPECT_EQ(state(), expected);
    }
  }

  // A copy carries its own stack.
  context_.SetMapViewport(0, 0, 240, 280, 1, 12.5);
  context_.SaveViewState();
  // The copy takes context_'s stack, whose top is now the state equal to first. Restoring through
  // the copy sets it back on the shared view.
  NavigationContext copy = context_;
  context_.SetMapViewport(3, 3, 3, 3, 0, 3.0);
  copy.RestoreViewState();
  EXPECT_EQ(state(), first);
}

TEST_F(NavigationContextTest, TheTickMovesThePendingStartWithTheVehicle) {
  // Without a tracker, or in manual mode, the tick renders.
  context_.SetMapViewport(0, 0, 200, 200, 0, 0);
  context_.SaveViewState();
  view_->SetScale(168);  // 4 m a pixel: the drive stays in view
  EXPECT_TRUE(context_.OnMapTimer());
  for (int k = 0; k < 100 && context_.OnMapTimer(); ++k) {
  }
  EXPECT_FALSE(context_.OnMapTimer());

  // Re-initialises with an auto driver as the tracker, and car mode 1 in the viewport below.
  CEKrAutoDriver tracker(view_.get(), &map_, &graph_);
  context_.Init(view_.get(), &map_, &tracker, &graph_, nullptr, kCriterionShortest);
  context_.SetMapViewport(0, 0, 200, 200, 1, 0);
  context_.SaveViewState();
  // The view centre is set 200 dots from a and is checked unchanged after the drive.
  const auto centre = Degrees(Place('a').x + 200, Place('a').y);
  view_->m_centreLon = centre.longitude;
  view_->m_centreLat = centre.latitude;
  // Puts the pending start at a first, so its later place on the road shows that the ticks moved
  // it.
  Locate(context_.m_pendingStart, 'a', 0, 0);
  // The vehicle drives east along ab.
  const auto fixes = matchtest::MakeTrack({{2100, 2300, 12}, {2400, 2300, 12}}, matchtest::Noise{}, 3);
  std::vector<fixture::TrackFix> records;
  for (const auto& f : fixes) {
    const auto g = Degrees(f.x, f.y);
    records.push_back(TrackPoint(g.longitude, g.latitude, f.vx, f.vy, f.time));
  }
  // Writes the fixes to track.dat and plays them back through the tracker's sensor, one fix per
  // tick.
  ASSERT_TRUE(tracker.m_pGPSSensor->OpenTrackForPlayback(CString(WriteTrack("track.dat", records)), u"track"));
  for (size_t k = 0; k < fixes.size(); ++k) EXPECT_TRUE(context_.OnMapTimer()) << k;
  // The view stays; the pending start is the vehicle on ab, heading east.
  EXPECT_EQ(view_->m_centreLon, centre.longitude);
  ASSERT_TRUE(context_.m_pendingStart.found);
  EXPECT_EQ(context_.m_pendingStart.position.line, Line("ab"));
  EXPECT_EQ(context_.m_pendingStart.position.direction, 1);
  // Within 30 dots of the true x of the last fix.
  EXPECT_NEAR(Dots(context_.m_pendingStart.longitude, context_.m_pendingStart.latitude).x, fixes.back().trueX, 30);
}

TEST_F(NavigationContextTest, ZoomLimitsFlashTheirMessageOnceIn400Milliseconds) {
  // The limit message is paced by this clock, which only moves when the test adds to now.
  test::ManualClock clock;
  const RECT area{10, 10, 200, 40};
  const int beeps = ui::MessageBeepCount();
  view_->SetScale(100);
  const uint32_t scale = view_->m_scale;
  // Away from the limits, zooming out doubles the scale and zooming in halves it back, with no
  // beep.
  context_.ZoomOut(nullptr, area);
  EXPECT_EQ(view_->m_scale, scale * 2);
  context_.ZoomIn(nullptr, area);
  EXPECT_EQ(view_->m_scale, scale);
  EXPECT_EQ(ui::MessageBeepCount(), beeps);

  // The scale is read back because SetScale keeps it within what the map allows.
  view_->SetScale(UINT32_MAX);  // the widest the map allows
  const uint32_t widest = view_->m_scale;
  context_.ZoomOut(nullptr, area);
  EXPECT_EQ(view_->m_scale, widest);
  EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
  // Zooming out again at the limit leaves the scale and beeps only once, until 400 ms have passed
  // on the clock.
  context_.ZoomOut(nullptr, area);  // right after the message: quiet
  EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
  clock.now += 400;
  context_.ZoomOut(nullptr, area);
  EXPECT_EQ(ui::MessageBeepCount(), beeps + 2);

  view_->SetScale(0);  // the closest
  // The clock has not moved since the last beep, yet zooming in at the closest scale still beeps:
  // each limit is paced on its own.
  context_.ZoomIn(nullptr, area);  // its own message, whatever zooming out did
  EXPECT_EQ(ui::MessageBeepCount(), beeps + 3);
}

}  // namespace
}  // namespace quen::navtest
