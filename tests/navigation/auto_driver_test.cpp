// The position tracker driven by GPS tracks with the real captures' noise,
// replayed from track files on a small map: the published position stays on
// the road, the route index advances item by item, the view follows heading up
// and zooms with the speed; a receiver without a fix changes nothing.
#include "navigation/tracking/auto_driver.h"

#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "navigation/algor.h"
#include "navigation/gps_sensor.h"
#include "tests/navigation/engine_fixture.h"
#include "tests/support/manual_clock.h"
#include "tests/navigation/matching_support.h"

namespace quen::navtest {
namespace {

using matchtest::Fix;
using matchtest::Waypoint;

// One character is 100 m. The route runs a -> b -> c -> d; e is a side road.
constexpr const char* kDrawing =
    "            d\n"
    "            .\n"
    "            .\n"
    "            .\n"
    "a --- b --- c\n"
    "      .\n"
    "      e";

double AngleFrom(double degrees, double target) {
  const double d = std::fmod(std::fabs(degrees - target), 360.0);
  return std::min(d, 360.0 - d);
}

class AutoDriverTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build(kDrawing, {{"ab"}, {"bc"}, {"cd"}, {"be"}}, 100);
    tracker_ = std::make_unique<CEKrAutoDriver>(view_.get(), &map_, &graph_);
    ASSERT_EQ(tracker_->m_notReady, 0);
  }
  void TearDown() override {
    tracker_.reset();
    std::free(items_);
    EngineTest::TearDown();
  }

  // Writes the fixes as a track file and replays it through the receiver.
  void Play(const std::vector<Fix>& fixes, int quality = -1, const std::string& name = "GPSr0001.DAT") {
    std::vector<fixture::TrackFix> records;
    for (const Fix& f : fixes) {
      const fixture::GeoPoint g = Degrees(f.x, f.y);
      records.push_back(TrackPoint(g.longitude, g.latitude, f.vx, f.vy, f.time, quality));
    }
    const std::u16string path = WriteTrack(name, records);
    GPSSensor& sensor = *tracker_->m_pGPSSensor;
    sensor.CloseTrack();
    ASSERT_TRUE(sensor.OpenTrackForPlayback(CString(path), u"track"));
  }

  // The route from a on ab to near d on cd, marked on the view as the main window does.
  void PlanRoute() {
    RouteSummary summary{};
    summary.startPercent = 95;
    summary.destinationPercent = 20;
    RouteSearchError code = 0;
    items_ = FindPath(graph_, {Line("ab"), 1, 95}, {Line("cd"), 1, 20}, summary, kCriterionShortest, &code,
                      view_.get(), &map_);
    ASSERT_NE(items_, nullptr) << code;
    itemCount_ = summary.count;
    view_->MarkRouteLinks(95, 20, summary, items_, view_->m_collections[0]);
    view_->m_collections[0].m_visible = 1;
  }

  struct Step {
    bool repaint;
    int32_t index;
    MatchedPosition matched;
    double centreLon, centreLat, rotation;
    uint32_t scale;
  };
  Step Track(bool skipRender = false) {
    Step s{};
    s.repaint = tracker_->UpdatePosition(skipRender, items_, itemCount_, -1, s.index, s.matched);
    s.centreLon = view_->m_centreLon;
    s.centreLat = view_->m_centreLat;
    s.rotation = view_->m_rotation;
    s.scale = view_->m_scale;
    return s;
  }

  std::unique_ptr<CEKrAutoDriver> tracker_;
  RouteItem* items_ = nullptr;
  int32_t itemCount_ = 0;
};

// Along the route, fast on ab and bc, slowing into the turn, slow up cd.
std::vector<Waypoint> RouteDrive() {
  return {{2030, 2200, 20}, {3100, 2200, 20}, {3170, 2200, 8}, {3192, 2208, 6}, {3200, 2230, 8}, {3200, 2570, 9}};
}

TEST_F(AutoDriverTest, FollowsTheRouteOnTheRoadHeadingUpWithAutomaticZoom) {
  PlanRoute();
  ASSERT_EQ(itemCount_, 3);  // cd, bc, ab: destination first
  tracker_->m_autoZoom = 1;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    tracker_->ChangeMap(view_.get(), &map_, &graph_);  // a fresh matcher and heading
    const std::vector<Fix> fixes = matchtest::MakeTrack(RouteDrive(), matchtest::Noise{}, seed);
    Play(fixes);
    std::vector<int32_t> indexes;
    for (size_t k = 0; k < fixes.size(); ++k) {
      const Step s = Track();
      const Fix& f = fixes[k];
      if (k < 3) continue;  // acquisition
      ASSERT_GE(s.matched.line, 0) << "fix " << k;
      // The published position is the matched point on the road, near the vehicle.
      const DotPoint centre = Dots(s.centreLon, s.centreLat);
      EXPECT_LT(matchtest::DistanceToRoads(centre.x, centre.y, Polylines()), 1.5) << "fix " << k;
      EXPECT_LT(std::hypot(centre.x - f.trueX, centre.y - f.trueY), 30.0) << "fix " << k;
      if (indexes.empty() || indexes.back() != s.index) indexes.push_back(s.index);
      // Heading up: east points up on the fast legs, north on the last one.
      if (f.trueY == 2200 && f.trueX > 2400 && f.trueX < 3050) {
        EXPECT_LT(AngleFrom(s.rotation, 270.0), 8.0) << "fix " << k;
        EXPECT_EQ(s.scale, kAutoZoomMiddle) << "fix " << k;  // 20 m/s
      }
      if (f.trueY > 2480) {
        EXPECT_LT(AngleFrom(s.rotation, 0.0), 8.0) << "fix " << k;
        EXPECT_EQ(s.scale, kAutoZoomNear) << "fix " << k;  // 9 m/s
      }
    }
    EXPECT_EQ(indexes, (std::vector<int32_t>{2, 1, 0}));
  }
}

TEST_F(AutoDriverTest, WithoutAFixThePositionStaysWhereItWas) {
  const std::vector<Fix> fixes = matchtest::MakeTrack({{2030, 2200, 14}, {2500, 2200, 14}}, matchtest::Noise{}, 5);
  Play(fixes);
  Step s{};
  for (size_t k = 0; k < fixes.size(); ++k) s = Track(true);
  ASSERT_GE(s.matched.line, 0);

  // The receiver reports fixes without quality: nothing moves.
  Play(matchtest::MakeTrack({{2600, 2300, 14}, {2900, 2300, 14}}, matchtest::Noise{}, 6), 0);
  for (int k = 0; k < 5; ++k) {
    double fixLon = 0, fixLat = 0;
    Step t{};
    t.repaint = tracker_->UpdatePosition(true, nullptr, 0, -1, t.index, t.matched, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &fixLon, &fixLat);
    EXPECT_TRUE(t.repaint);
    EXPECT_EQ(t.matched.line, -1);
    EXPECT_EQ(view_->m_centreLon, s.centreLon);
    EXPECT_EQ(view_->m_centreLat, s.centreLat);
    EXPECT_EQ(view_->m_rotation, s.rotation);
    EXPECT_GT(Dots(fixLon, fixLat).y, 2250);  // the raw fix is handed out
  }

  // A damaged track file: numbers that are no numbers count as no fix.
  std::vector<Fix> damaged(3, Fix{NAN, INFINITY, NAN, 14, 200000.0f, 0, 0});
  Play(damaged);
  for (int k = 0; k < 3; ++k) {
    double fixLon = 0, fixLat = 0;
    int32_t index = 0;
    MatchedPosition m;
    tracker_->UpdatePosition(true, nullptr, 0, -1, index, m, nullptr, nullptr, nullptr, nullptr, nullptr, &fixLon,
                             &fixLat);
    EXPECT_EQ(view_->m_centreLon, s.centreLon);
    EXPECT_EQ(fixLon, s.centreLon);
    EXPECT_TRUE(std::isfinite(view_->m_rotation));
  }

  // No receiver at all (the port closed, no playback): the view centre is the fix.
  tracker_->m_pGPSSensor->CloseTrack();
  double fixLon = 0, fixLat = 0;
  int32_t index = 0;
  MatchedPosition m;
  tracker_->UpdatePosition(true, nullptr, 0, -1, index, m, nullptr, nullptr, nullptr, nullptr, nullptr, &fixLon,
                           &fixLat);
  EXPECT_EQ(fixLon, s.centreLon);
  EXPECT_EQ(fixLat, s.centreLat);
  EXPECT_EQ(index, -1);
}

TEST_F(AutoDriverTest, AMapScreenGetsThePositionWhileTheViewStays) {
  const std::vector<Fix> fixes = matchtest::MakeTrack({{2030, 2200, 14}, {2500, 2200, 14}}, matchtest::Noise{}, 7);
  Play(fixes);
  const double lon0 = view_->m_centreLon, lat0 = view_->m_centreLat;
  double lon = 0, lat = 0, speed = -1, east = -1, north = -1;
  int32_t index = 0;
  MatchedPosition m;
  for (size_t k = 0; k < fixes.size(); ++k)
    tracker_->UpdatePosition(true, nullptr, 0, -1, index, m, &lon, &lat, &speed, &east, &north);
  EXPECT_EQ(view_->m_centreLon, lon0);
  EXPECT_EQ(view_->m_centreLat, lat0);
  EXPECT_EQ(m.line, Line("ab"));
  const DotPoint p = Dots(lon, lat);
  EXPECT_EQ(p.y, 2200);
  EXPECT_NEAR(p.x, fixes.back().trueX, 30.0);
  EXPECT_NEAR(speed, 14.0, 1.5);
  EXPECT_NEAR(east, 14.0, 1.5);
}

TEST_F(AutoDriverTest, AVehicleOutsideTheMapKeepsTheCentreAndTurnsNorthUp) {
  view_->m_rotation = 45;
  const double lon0 = view_->m_centreLon;
  // Fixes west of the map's extent.
  Play({Fix{-500, 2200, 14, 0, 100000.0f, -500, 2200}});
  const Step s = Track(true);
  EXPECT_TRUE(s.repaint);
  EXPECT_EQ(s.rotation, 0.0);
  EXPECT_EQ(s.centreLon, lon0);
}

TEST_F(AutoDriverTest, AReferenceLatitudeNearThePoleGivesFinitePositions) {
  // The cosine of 89.99999 degrees is about 1.7e-7: a map a few dots wide.
  tracker_.reset();  // one receiver at a time
  Build(kDrawing, {{"ab"}, {"bc"}}, 100, u"\\Maps\\Polar", 89.99999);
  CEKrAutoDriver tracker(view_.get(), &map_, &graph_);
  ASSERT_EQ(tracker.m_notReady, 0);
  EXPECT_GT(tracker.m_cosRefLat, 0.0);
  const std::vector<Fix> fixes = matchtest::MakeTrack({{2030, 2200, 14}, {2300, 2200, 14}}, matchtest::Noise{}, 9);
  std::vector<fixture::TrackFix> records;
  for (const Fix& f : fixes)
    records.push_back(
        TrackPoint(view_->m_pHeader->centreLongitude, view_->m_pHeader->centreLatitude, f.vx, f.vy, f.time));
  ASSERT_TRUE(tracker.m_pGPSSensor->OpenTrackForPlayback(CString(WriteTrack("polar.dat", records)), u"track"));
  for (size_t k = 0; k < fixes.size(); ++k) {
    int32_t index = 0;
    MatchedPosition m;
    tracker.UpdatePosition(false, nullptr, 0, -1, index, m);
    EXPECT_TRUE(std::isfinite(view_->m_centreLon) && std::isfinite(view_->m_centreLat)) << k;
    EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.y)) << k;
  }
}

TEST_F(AutoDriverTest, RoadDirectionsComeFromTheGraph) {
  tracker_.reset();  // one receiver at a time
  Build(kDrawing, {{"ab", 1}, {"bc", -1}, {"cd"}}, 100, u"\\Maps\\OneWay");
  CEKrAutoDriver tracker(view_.get(), &map_, &graph_);
  RoadSegment pieces[4] = {};
  pieces[0].link = Line("ab");
  pieces[1].link = Line("bc");
  pieces[2].link = Line("cd");
  pieces[3].link = 99;  // not in the graph
  EXPECT_EQ(tracker.SetRoadDirections(pieces, 4), 4);
  EXPECT_EQ(pieces[0].roadClass, 1);
  EXPECT_EQ(pieces[1].roadClass, 255);
  EXPECT_EQ(pieces[2].roadClass, 2);
  EXPECT_EQ(pieces[3].roadClass, 2);
}

TEST_F(AutoDriverTest, RouteItemLookupStaysInsideTheRoute) {
  PlanRoute();
  tracker_->m_matched.line = Line("ab");
  tracker_->m_matched.direction = 1;
  EXPECT_EQ(tracker_->FindRouteItem(items_, itemCount_, -1), 2);
  // A highlight that holds more objects than the route has items: the lookup
  // reads the route's items only (the sanitizer sees a read past them).
  RouteItem* one = static_cast<RouteItem*>(std::malloc(sizeof(RouteItem)));
  *one = items_[0];
  EXPECT_EQ(tracker_->FindRouteItem(one, 1, -1), -1);
  tracker_->m_matched.line = items_[0].line;
  tracker_->m_matched.direction = items_[0].direction;
  EXPECT_EQ(tracker_->FindRouteItem(one, 1, -1), 0);
  std::free(one);
  tracker_->m_matched.line = Line("be");  // not on the route
  EXPECT_EQ(tracker_->FindRouteItem(items_, itemCount_, -1), -1);
  view_->m_collections[0].Clear();
  tracker_->m_matched.line = Line("ab");
  EXPECT_EQ(tracker_->FindRouteItem(items_, itemCount_, -1), -1);  // no highlight
}

// A route that takes a line twice (round the block back to a destination on
// the start line): the item is looked up from the car's progress on, then
// behind it.
TEST_F(AutoDriverTest, RouteItemLookupStartsAtTheProgress) {
  const int ab = Line("ab"), bc = Line("bc"), cd = Line("cd");
  RouteItem* loop = static_cast<RouteItem*>(std::calloc(4, sizeof(RouteItem)));
  loop[0] = {ab, 1, 0, 0, 0.0f, nullptr};  // the destination
  loop[1] = {cd, -1, 0, 0, 0.0f, nullptr};
  loop[2] = {bc, -1, 0, 0, 0.0f, nullptr};
  loop[3] = {ab, 1, 0, 0, 0.0f, nullptr};  // the start
  RouteSummary summary{0, 0, 4, 20, 80};
  view_->MarkRouteLinks(20, 80, summary, loop, view_->m_collections[0]);
  view_->m_collections[0].m_visible = 1;
  ASSERT_EQ(view_->m_collections[0].m_count, 4);
  const struct {
    int line, direction, progress, expected;
    const char* what;
  } cases[] = {
      {ab, 1, -1, 3, "not yet on the route: on its start"},
      {ab, 1, 3, 3, "still on the start line"},
      {ab, 1, 2, 0, "round the block: on the destination line"},
      {ab, 1, 99, 3, "a progress past the route counts as its start"},
      {cd, -1, 3, 1, "skipped ahead"},
      {bc, -1, 1, 2, "back behind the progress"},
      {ab, -1, 2, -1, "the line the other way round"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tracker_->m_matched.line = c.line;
    tracker_->m_matched.direction = c.direction;
    EXPECT_EQ(tracker_->FindRouteItem(loop, 4, c.progress), c.expected);
  }
  std::free(loop);
}

// The time of each usable fix is published for the window's count of the
// metres driven; a step that reads no usable fix publishes none.
TEST_F(AutoDriverTest, PublishesTheTimeOfEachUsableFix) {
  auto fix = [](double x, float time) { return Fix{x, 2200, 10.0, 0, time, x, 2200}; };
  const std::vector<Fix> fixes{fix(2030, 100000.0f), fix(2040, 101000.0f), fix(2050, 106000.0f)};
  Play(fixes);
  std::vector<double> times;
  for (size_t k = 0; k < fixes.size(); ++k) {
    Track(true);
    times.push_back(tracker_->m_fixMilliseconds);
  }
  ASSERT_EQ(times.size(), 3u);
  EXPECT_DOUBLE_EQ(times[1] - times[0], 1000.0);
  EXPECT_DOUBLE_EQ(times[2] - times[1], 5000.0);
  Play(fixes, 0, "GPSr0002.DAT");
  Track(true);
  EXPECT_TRUE(std::isnan(tracker_->m_fixMilliseconds)) << "a fix without quality";
}

TEST_F(AutoDriverTest, MapSwitchStartsAgainAtTheNewDefaultCentre) {
  const std::vector<Fix> fixes = matchtest::MakeTrack({{2030, 2200, 14}, {2500, 2200, 14}}, matchtest::Noise{}, 8);
  Play(fixes);
  for (size_t k = 0; k < fixes.size(); ++k) Track(true);
  ASSERT_GT(tracker_->m_pAlgor->m_historyCount, 0);
  const MatchedPosition before = tracker_->m_matched;
  tracker_->ChangeMap(view_.get(), &map_, &graph_);
  EXPECT_EQ(tracker_->m_notReady, 0);
  EXPECT_EQ(tracker_->m_pAlgor->m_historyCount, 0);
  EXPECT_EQ(tracker_->m_pGPSSensor->m_trackMode, 0);  // the playback is closed
  EXPECT_EQ(tracker_->m_heading.speed, 0.0);
  EXPECT_EQ(tracker_->m_longitude, view_->m_pHeader->centreLongitude);
  EXPECT_EQ(tracker_->m_matched.x, before.x);  // left as it was

  // Without the objects tracking stays off until a switch succeeds.
  tracker_->ChangeMap(nullptr, &map_, &graph_);
  EXPECT_EQ(tracker_->m_notReady, 1);
  int32_t index = 0;
  MatchedPosition m;
  EXPECT_FALSE(tracker_->UpdatePosition(true, nullptr, 0, -1, index, m));
  tracker_->ChangeMap(view_.get(), &map_, &graph_);
  EXPECT_EQ(tracker_->m_notReady, 0);
}

TEST_F(AutoDriverTest, MissingObjectsLeaveTheTrackerOff) {
  ui::ClearRecordedMessageBoxes();
  CEKrAutoDriver tracker(view_.get(), nullptr, &graph_);
  const auto boxes = ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"No Map/Query/Graph...");
  EXPECT_EQ(boxes[0].caption, u"CEKrAutoDriver:");
  EXPECT_EQ(tracker.m_pGPSSensor, nullptr);
  int32_t index = 0;
  MatchedPosition m;
  EXPECT_FALSE(tracker.UpdatePosition(false, nullptr, 0, -1, index, m));
  tracker.ChangeMap(view_.get(), &map_, &graph_);
  EXPECT_EQ(tracker.m_notReady, 1);  // for good
  EXPECT_EQ(tracker.m_pMapData, &map_) << "no pointer to the map that was switched away from";
}

// The automatic zoom's bands with their hysteresis, for a state moving east at
// a steady speed (the fix at the same velocity), and the decay below 6 m/s.
TEST(HeadingAndZoomTest, ZoomFollowsTheSmoothedSpeed) {
  struct Case {
    const char* what;
    double stateEast, fixEast;
    uint32_t scale, expectedScale;
    double expectedStateEast;
  };
  const Case cases[] = {
      {"standing", 0, 0, 200, 84, 0},
      {"exactly 6 m/s neither smooths nor decays", 6.0, 0, 200, 84, 6.0},
      {"decays below 6 m/s", 14.0, 0, 200, 84, 14.0 / 1.2},
      {"13.5 keeps 84", 13.5, 13.5, 84, 84, 13.5},
      {"13.5 keeps about 168", 13.5, 13.5, 167, 167, 13.5},
      {"13.5 from 200", 13.5, 13.5, 200, 168, 13.5},
      {"12 from 200", 12, 12, 200, 84, 12},
      {"20", 20, 20, 84, 168, 20},
      {"25 from 100", 25, 25, 100, 168, 25},
      {"27 from 100", 27, 27, 100, 336, 27},
      {"27 keeps about 336", 27, 27, 335, 335, 27},
      {"30", 30, 30, 84, 336, 30},
  };
  for (const Case& c : cases) {
    HeadingState state;
    state.eastVelocity = state.speed = c.stateEast;
    uint32_t scale = c.scale;
    double degrees = 0;
    UpdateHeadingAndZoom(state, c.fixEast, 0, degrees, scale);
    EXPECT_EQ(scale, c.expectedScale) << c.what;
    EXPECT_NEAR(state.eastVelocity, c.expectedStateEast, 1e-9) << c.what;
  }
}

TEST(HeadingAndZoomTest, HeadingTurnsOutsideTheDeadBandUnlessFrozen) {
  test::ManualClock clock;
  // Close to a full turn the dead band still holds: 0.05 against 6.25.
  HeadingState state;
  state.computedHeading = 0.05;
  state.shownHeading = 6.25;
  uint32_t scale = 84;
  double degrees = 0;
  UpdateHeadingAndZoom(state, 0, 0, degrees, scale);
  EXPECT_EQ(state.shownHeading, 6.25);
  // Eastward travel turns the map to 270 degrees.
  state = HeadingState();
  UpdateHeadingAndZoom(state, 10, 0, degrees, scale);
  EXPECT_NEAR(degrees, 270.0, 1e-9);
  // A manual turn holds the heading for 4 s, however the vehicle turns.
  state.freezeTick = clock.now;
  clock.now += 4000;
  for (int k = 0; k < 10; ++k) UpdateHeadingAndZoom(state, 0, 10, degrees, scale);
  EXPECT_NEAR(degrees, 270.0, 1e-9);
  clock.now += 1;
  UpdateHeadingAndZoom(state, 0, 10, degrees, scale);
  EXPECT_EQ(state.freezeTick, 0u);
  EXPECT_LT(AngleFrom(degrees, 0.0), 20.0);  // nearly north by now
}

TEST(HeadingStateTest, SetAndGetWrapTheHeadingOnce) {
  HeadingState s;
  s.Set(1, 2, 3, -0.5);
  EXPECT_NEAR(s.shownHeading, 2 * M_PI - 0.5, 1e-12);
  EXPECT_EQ(s.computedHeading, s.shownHeading);
  double e, n, v, h;
  s.shownHeading = 7.0;
  s.Get(e, n, v, h);
  EXPECT_NEAR(h, 7.0 - 2 * M_PI, 1e-12);
  EXPECT_EQ(s.shownHeading, 7.0);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v, 3);
}

}  // namespace
}  // namespace quen::navtest
