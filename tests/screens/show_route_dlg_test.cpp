// The route summary screen: the route's length and time summed from its lines,
// the travel time rounded to the minute, the map turned and fitted with the
// destination to the right of the start, the zoom that recentres, and the
// screen without a route.
#include "screens/route/show_route_dlg.h"

#include <cstdlib>
#include <cctype>
#include <string>

#include "screens/route/route_summary_texts.h"
#include "tests/screens/route_screen_support.h"

namespace quen::screens::test {
namespace {

using ShowRouteTest = RouteScreenTest;

// "HH:mm" of a 24-hour clock.
bool IsClockTime(const std::string& t) {
  // Comparing the hour and minute as two-character strings works because each is exactly two
  // digits wide: "23:59" passes, while "24:00" fails since "24" is not below "24".
  return t.size() == 5 && t[2] == ':' && std::isdigit(t[0]) && std::isdigit(t[1]) && std::isdigit(t[3]) &&
         std::isdigit(t[4]) && t.substr(0, 2) < "24" && t.substr(3, 2) < "60";
}

// Three lines of 100 m and 1.5 s each on a graph counting tenths.
TEST_F(ShowRouteTest, RouteLinesAreSummedWholeLessWhatLiesBehindTheStartAndBeyondTheDestination) {
  fixture::GraphDescription g;
  g.peakCount = 5;
  g.timesInTenths = true;
  // Each line is the 100 m and 15-tenths (1.5 s) line of the comment above; only its first two
  // fields change from line to line.
  for (int i = 0; i < 3; ++i) g.lines.push_back({i + 1, i + 2, 0, false, 100, 15});
  RoadGraph graph;
  ASSERT_TRUE(graph.LoadGraph(fixture::WriteGraphFile(g, {}, u"\\Tenths").c_str()));
  // Only the line and its direction matter to the sum; every other field of the item is zero or
  // null.
  auto item = [](int line, int direction) { return RouteItem{line, direction, 0, 0, 0.0f, nullptr}; };
  struct Case {
    const char* what;
    // Items run from the destination back to the start, so the last item is the start line and the
    // first is the destination line.
    std::vector<RouteItem> items;  // destination first
    int32_t startPercent, destinationPercent;
    double length, time;
  } cases[] = {
      {"one line along, from 80 to 30 percent", {item(0, 1)}, 80, 30, 50.0, 0.75},
      {"one line against, from 30 to 80 percent", {item(0, -1)}, 30, 80, 50.0, 0.75},
      // Line by line in whole units these would be 1 + 1 + 1.
      {"three whole lines", {item(2, 1), item(1, 1), item(0, 1)}, 100, 0, 300.0, 4.5},
      {"half of the start line, a quarter of the last", {item(2, -1), item(0, 1)}, 50, 25, 75.0, 1.125},
  };
  for (const Case& c : cases) {
    NavigationContext route;
    route.m_pRoadGraph = &graph;
    // The context takes a non-const pointer; the case's vector outlives this loop pass, so the
    // pointer stays valid for the sum.
    route.m_pRouteItems = const_cast<RouteItem*>(c.items.data());
    // The item count is taken from the case's own vector, so the sum reads exactly those items and
    // no more.
    route.m_routeSummary = RouteSummary{0, 0, static_cast<int32_t>(c.items.size()), c.startPercent,
                                        c.destinationPercent};
    const RouteTotals totals = SumRouteLines(route);
    EXPECT_DOUBLE_EQ(totals.length, c.length) << c.what;
    EXPECT_DOUBLE_EQ(totals.time, c.time) << c.what;
  }
  // Unloaded only after every case, since each context pointed into this graph.
  graph.UnloadGraph();
}

// While driving, the guidance's remaining length and time are shown; the time
// is rounded once, to the nearest minute.
TEST_F(ShowRouteTest, TheTravelTimeIsRoundedToTheNearestMinute) {
  // Seconds are rounded half up to the minute: 29 s shows 00m and 30 s shows 01m; 23 h 59 min 30 s
  // rounds to 24 h and so shows as 1d:00h:00m.
  MakeRoute('a', 'c');
  struct Case {
    double seconds;
    int32_t miles;
    double length;
    const char* lines;
  } cases[] = {
      {29, 0, 0.0, "Distance: 0.0 km\nTravel time: 00h:00m\n"},
      {30, 0, 0.0, "Distance: 0.0 km\nTravel time: 00h:01m\n"},
      {23 * 3600 + 59 * 60 + 29, 0, 12345.0, "Distance: 12.3 km\nTravel time: 23h:59m\n"},
      {23 * 3600 + 59 * 60 + 30, 0, 0.0, "Distance: 0.0 km\nTravel time: 1d:00h:00m\n"},
      {90, 1, 1609.0, "Distance: 1.0 mi\nTravel time: 00h:02m\n"},
      {125, 2, 1609.0, "Travel time: 00h:02m\n"},  // no distance in other units
  };
  for (const Case& c : cases) {
    // Distance units follow m_miles: 0 gives km and 1 gives miles (1609 m shows as 1.0 mi); with
    // 2, no distance line is written at all.
    view_->m_miles = c.miles;
    view_->m_carMode = 1;  // the screen's own viewport is browse mode: no opener gives the mode back here
    ShowRouteDlg screen;
    screen.m_pContext = &context_;
    screen.m_remainingLength = c.length;
    // The time is scaled by 6/10 before it is set (30 s is stored as 18), yet the expected lines
    // are in plain seconds.
    screen.m_remainingTime = c.seconds * 6.0 / 10.0;
    ScreenRunner::Run(screen, {[&] {
                        const std::string text = Utf8(screen.m_totalsText), lines = c.lines;
                        // Only the leading lines are compared; the arrival clock depends on the
                        // current time, so only its form is checked.
                        EXPECT_EQ(text.substr(0, lines.size()), lines) << c.seconds << " s";
                        EXPECT_EQ(text.substr(lines.size(), 9), "Arrival: ");
                        EXPECT_TRUE(IsClockTime(text.substr(lines.size() + 9))) << text;
                      }});
  }
}

TEST_F(ShowRouteTest, TheRouteRunsAcrossTheMapWithTheDestinationOnTheRight) {
  DestinationRecord destination;
  destination.City = u"SPRINGFIELD";
  destination.Zip = u"12345";
  MakeRoute('d', 'c', destination);
  view_->m_carMode = 0;
  view_->m_rotation = 45.0;
  ShowRouteDlg screen;
  screen.m_pContext = &context_;
  // Each lambda is one step, run in turn while the screen is open; the result says whether the
  // screen closed.
  const bool closed = ScreenRunner::Run(
      screen,
      {[&] {
         EXPECT_EQ(Utf8(screen.m_destinationText), "Destination:\nSPRINGFIELD, 12345");
         // About 300 m at town speeds, and no arrival outside car mode.
         const std::string totals = Utf8(screen.m_totalsText);
         // "Distance: 0." is 12 characters, so the tenths digit at index 12 is left unchecked and
         // the comparison goes on from index 13.
         EXPECT_EQ(totals.substr(0, 12), "Distance: 0.") << totals;
         EXPECT_EQ(totals.substr(13), " km\nTravel time: 00h:00m\n");
         // Rendered first, so that OnView projects through the turned and fitted view that the
         // screen has set.
         RenderWhole();
         const POINT start = OnView(screen.m_startPoint[0], screen.m_startPoint[1]);
         const POINT end = OnView(screen.m_destinationPoint[0], screen.m_destinationPoint[1]);
         // Within one pixel, so that rounding of the turned projection does not fail the check.
         EXPECT_NEAR(start.y, end.y, 1) << "across the screen";
         EXPECT_GT(end.x, start.x) << "the destination on the right";
         // The rotation is expected to be kept in [0, 360), whatever turn the fit needed from the
         // 45 degrees set above.
         EXPECT_GE(view_->m_rotation, 0.0);
         EXPECT_LT(view_->m_rotation, 360.0);
         for (const POINT& p : {start, end}) {
           EXPECT_GT(p.x, screen.m_mapViewport.left);
           EXPECT_LT(p.x, screen.m_mapViewport.right);
         }
         // The map, destination box and totals box stack with no gap between them down to the
         // client bottom.
         EXPECT_EQ(screen.m_mapViewport.bottom, screen.m_destinationBox.top);
         EXPECT_EQ(screen.m_destinationBox.bottom, screen.m_totalsBox.top);
         EXPECT_EQ(screen.m_totalsBox.bottom, screen.m_clientRect.bottom);
         // Painted synchronously, so that CountInk reads pixels that are actually drawn.
         screen.Invalidate(FALSE);
         screen.UpdateWindow();
         EXPECT_GT(CountInk(screen, kScreenTextYellow, screen.m_totalsBox), 20) << "the totals in yellow";
         EXPECT_GT(CountInk(screen, kScreenText, screen.m_destinationBox), 20) << "the destination in white";
         // The up key zooms in; the next step expects a scale below the fit and a centre on the
         // destination.
         quen::ui::PressKey(VK_UP);
       },
       [&] {
         EXPECT_LT(view_->m_scale, screen.m_fitScale);
         EXPECT_DOUBLE_EQ(view_->m_centreLon, screen.m_destinationPoint[0]) << "closer: the destination";
         // Zooming out again has to restore both the fit scale and the route's midpoint as the
         // centre.
         quen::ui::TapWindow(&screen.m_btnZoomOut);
       },
       [&] {
         EXPECT_EQ(view_->m_scale, screen.m_fitScale);
         EXPECT_DOUBLE_EQ(view_->m_centreLon, screen.m_midpoint[0]) << "the overview: the whole route";
         EXPECT_DOUBLE_EQ(view_->m_centreLat, screen.m_midpoint[1]);
         quen::ui::KeyUp(VK_RETURN);
       }});
  EXPECT_TRUE(closed);
}

// A route due east needs no turn: north stays up (0, not 360 degrees).
TEST_F(ShowRouteTest, ARouteDueEastKeepsNorthUp) {
  MakeRoute('a', 'c');
  view_->m_carMode = 0;
  view_->m_rotation = 45.0;
  ShowRouteDlg screen;
  screen.m_pContext = &context_;
  // The 45 degrees set beforehand must come back to exactly 0.
  ScreenRunner::Run(screen, {[&] { EXPECT_EQ(view_->m_rotation, 0.0); }});
}

TEST_F(ShowRouteTest, WithoutARouteOnlyHomeAndTheMessage) {
  ShowRouteDlg screen;
  screen.m_pContext = &context_;
  // Kept so that the step can show the up key leaves the scale untouched.
  const uint32_t scale = view_->m_scale;
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   EXPECT_EQ(screen.m_btnZoomIn.m_hWnd, nullptr);
                                                   // KillTimer reports false when no timer with that id
                                                   // was ever set.
                                                   EXPECT_FALSE(screen.KillTimer(kShowRouteTimer)) << "no timer";
                                                   quen::ui::PressKey(VK_UP);
                                                   screen.Invalidate(FALSE);
                                                   screen.UpdateWindow();
                                                   // Over 50 yellow pixels anywhere on the screen: the
                                                   // message that stands in place of the route.
                                                   EXPECT_GT(CountInk(screen, kScreenTextYellow, screen.m_clientRect), 50);
                                                   EXPECT_EQ(view_->m_scale, scale) << "nothing to zoom";
                                                   quen::ui::TapWindow(&screen.m_btnHome);
                                                 }});
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace quen::screens::test
