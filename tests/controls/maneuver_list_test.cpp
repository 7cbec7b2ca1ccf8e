// The manoeuvre list control: rows read from the bottom, coloured by the
// driven entry, a selection that follows guidance unless the user just touched
// the list, its keys, taps and buttons, and the two points of a manoeuvre
// that SHOW and a double tap hand to the main window.
#include "controls/maneuver_list_wnd.h"

#include <cmath>
#include <vector>

#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "navigation/maneuver_list.h"
#include "navigation/maneuver_types.h"
#include "navigation/road_graph.h"
#include "tests/controls/controls_fixture.h"
#include "tools/fixture/ascii_map.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"

namespace quen::controls::test {
namespace {

constexpr UINT kNotify = 1226;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kCursorFill = 0x400000;
constexpr COLORREF kBackground = 0xC00000;

// A manoeuvre list made by hand: entry 0 the start, then turns, the last the destination.
struct HandList {
  explicit HandList(int n) : types(n, kManeuverTurnLeft), distances(n, 250), angles(n, 1.0f), names(n), pictures(n) {
    if (n > 0) {
      distances[0] = 4;  // the compass sector of departure
      types[n - 1] = kManeuverDestinationAhead;
    }
    list.count = n;
    list.types = types.data();
    list.distances = distances.data();
    list.angles = angles.data();
    list.names = names.data();
    list.pictures = pictures.data();
  }
  std::vector<int> types, distances;
  std::vector<float> angles;
  std::vector<CString> names;
  std::vector<JunctionPicture*> pictures;
  ManeuverList list;
};

class ManeuverListWndTest : public ControlsTest {
 protected:
  void Make(ManeuverList* maneuvers) {
    list.m_pNavContext = &context;
    list.m_pManeuverList = maneuvers;
    ASSERT_TRUE(list.Create(&owner, RECT{0, 0, 240, 320}, 400, kNotify));
    list.ShowWindow(SW_SHOW);
    list.SetFocus();
    Pump();
  }
  // The outline colour of visible row i (its pictogram box's left edge).
  COLORREF RowColour(int i) const { return quen::ui::WindowPixel(&list, 2, i * list.m_nRowHeight + list.m_nRowHeight / 2); }
  COLORREF RowFill(int i) const {
    return quen::ui::WindowPixel(&list, list.m_nListWidth - 4, i * list.m_nRowHeight + 3);
  }
  // A stylus tap on visible row i.
  void TapRow(int i) {
    quen::ui::Tap(POINT{120, 1 + i * list.m_nRowHeight + list.m_nRowHeight / 2});
    Pump();
  }

  NavigationContext context;
  CManeuverListWnd list;
};

TEST_F(ManeuverListWndTest, RowsReadFromTheBottomAndFollowTheDrivenEntry) {
  HandList twelve(12);
  Make(&twelve.list);
  ASSERT_EQ(list.m_nRows, 8);  // (318 - 20) / 34
  EXPECT_EQ(list.m_nCurrent, 11) << "the start, at the bottom";
  EXPECT_EQ(list.m_nTop, 4);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(RowColour(i), kYellow) << i;
  EXPECT_EQ(RowFill(7), kCursorFill);
  EXPECT_EQ(RowFill(6), kBackground);
  // Entry 5 is driven: its row white, the passed ones below green, the rest yellow.
  list.SetCurrentManeuver(5);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 6);
  EXPECT_EQ(list.m_nTop, 0);
  EXPECT_EQ(RowColour(6), kWhite);
  EXPECT_EQ(RowColour(7), kGreen);
  EXPECT_EQ(RowColour(5), kYellow);
  EXPECT_EQ(RowFill(6), kCursorFill);
  // A driven row beyond the first page ends in the last visible row.
  list.SetCurrentManeuver(2);
  EXPECT_EQ(list.m_nCurrent, 6) << "the driven entry only advances";
  list.SetCurrentManeuver(8);
  list.SetCurrentManeuver(1);
  EXPECT_EQ(list.m_nCurrent, 3);
  list.SetCurrentManeuver(40);
  EXPECT_EQ(list.m_nDrivenEntry, 11) << "clamped to the last entry";
  EXPECT_EQ(list.m_nCurrent, 0);
}

TEST_F(ManeuverListWndTest, TheUsersSelectionIsKeptForTwoSeconds) {
  HandList twelve(12);
  Make(&twelve.list);
  list.SetCurrentManeuver(3);
  ASSERT_EQ(list.m_nCurrent, 8);
  quen::ui::PressKey(VK_UP);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 7);
  list.SetCurrentManeuver(3);
  EXPECT_EQ(list.m_nCurrent, 7) << "touched less than 2 s ago";
  clock.Advance(1999);
  list.SetCurrentManeuver(3);
  EXPECT_EQ(list.m_nCurrent, 7);
  clock.Advance(1);
  list.SetCurrentManeuver(3);
  EXPECT_EQ(list.m_nCurrent, 8);
  quen::ui::PressKey(VK_UP);
  Pump();
  list.SetCurrentManeuver(4);
  EXPECT_EQ(list.m_nCurrent, 7) << "a new driven entry moves the selection at once";
}

TEST_F(ManeuverListWndTest, KeysTapsAndTheScrollBarMoveTheSelection) {
  HandList twelve(12);
  Make(&twelve.list);
  for (int i = 0; i < 3; ++i) quen::ui::PressKey(VK_UP);
  Pump();
  EXPECT_EQ(list.m_nCurrent, 8);
  TapRow(2);
  EXPECT_EQ(list.m_nCurrent, list.m_nTop + 2);
  // The strip between the last whole row and the buttons takes the last row.
  quen::ui::Tap(POINT{120, 1 + list.m_nRows * list.m_nRowHeight + 2});
  Pump();
  EXPECT_EQ(list.m_nCursorRow, list.m_nRows - 1);
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), 0);
  EXPECT_EQ(list.m_nCurrent, 2);
  EXPECT_EQ(list.GetScrollPos(SB_VERT), 2);
  list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(list.m_nCurrent, 9);
  EXPECT_TRUE(owner.heard.empty()) << "moving the selection tells the main window nothing";
}

TEST_F(ManeuverListWndTest, AnEmptyListSaysSoAndIgnoresInput) {
  for (int count : {0, -1}) {
    SCOPED_TRACE(count);
    HandList empty(0);
    empty.list.count = count;
    CManeuverListWnd fresh;
    fresh.m_pNavContext = &context;
    fresh.m_pManeuverList = &empty.list;
    ASSERT_TRUE(fresh.Create(&owner, RECT{0, 0, 240, 320}, 400, kNotify));
    fresh.ShowWindow(SW_SHOW);
    fresh.SetFocus();
    Pump();
    EXPECT_FALSE(fresh.m_btnShow.IsWindowVisible());
    const RECT text = InkBox(fresh, kYellow);
    EXPECT_GE(text.top, 50);
    EXPECT_LT(text.top, text.bottom);
    quen::ui::PressKey(VK_DOWN);
    fresh.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    fresh.SetCurrentManeuver(0);
    Pump();
    EXPECT_EQ(fresh.m_nCurrent, -1);
    fresh.SendMessage(WM_COMMAND, kManeuverListShow, 0);
    EXPECT_TRUE(owner.heard.empty());
  }
}

TEST_F(ManeuverListWndTest, HomeHidesTheListAndTellsTheMainWindow) {
  HandList three(3);
  Make(&three.list);
  EXPECT_TRUE(list.m_btnShow.IsWindowVisible());
  quen::ui::TapWindow(&list.m_btnHome);
  Pump();
  EXPECT_FALSE(list.IsWindowVisible());
  ASSERT_EQ(owner.Count(kNotify), 1);
  EXPECT_EQ(owner.heard[0].wParam, 0u);
  EXPECT_EQ(owner.heard[0].lParam, 0);
  // Without a route on the map SHOW asks for nothing.
  list.ShowWindow(SW_SHOW);
  Pump();
  quen::ui::TapWindow(&list.m_btnShow);
  Pump();
  EXPECT_EQ(owner.Count(kNotify), 1);
}

// One character is 100 m: the route runs from near a east to b and turns
// right (south) to near d.
constexpr const char* kDrawing =
    "a ------- b ------- c\n"
    "          |\n"
    "          |\n"
    "          d";

class ManeuverListRouteTest : public ManeuverListWndTest {
 protected:
  void SetUp() override {
    ManeuverListWndTest::SetUp();
    ascii = fixture::MapFromAscii(kDrawing, {{"ab"}, {"bc"}, {"bd"}}, 100);
    written = fixture::WriteMapFiles(ascii.description, u"\\Maps\\E");
    ASSERT_TRUE(map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str()));
    const std::u16string graphPath =
        fixture::WriteGraphFile(fixture::GraphFromMap(ascii.description, written.files), {}, u"\\Maps\\E");
    ASSERT_TRUE(graph.LoadGraph(graphPath.c_str()));
    ASSERT_TRUE(view.LoadMap(written.mapPath.c_str(), written.tabPath.c_str(), nullptr, 200, 200, 120, 160));
    view.m_viewport = {0, 0, 200, 200};
    context.Init(&view, &map, nullptr, &graph, nullptr, 0);
    Locate(context.m_pendingStart, 'a', 200, 0);
    Locate(context.m_pendingDestination.Location, 'd', 0, 100);
    context.CalculatePath(maneuvers);
    ASSERT_NE(context.m_pRouteItems, nullptr);
    BuildManeuverList(graph, maneuvers, context.m_pRouteItems, context.m_routeSummary, &view, &map);
    ASSERT_EQ(maneuvers.count, 3);
    Make(&maneuvers);
  }
  void TearDown() override {
    FreeManeuverList(&graph, maneuvers);
    std::free(context.m_pRouteItems);
    ManeuverListWndTest::TearDown();
  }
  fixture::GeoPoint Near(char place, int dx, int dy) const {
    const DotPoint p = ascii.places.at(place);
    return fixture::DotsToDegrees(ascii.description, p.x + dx, p.y + dy);
  }
  void Locate(LocatedPoint& point, char place, int dx, int dy) {
    const fixture::GeoPoint g = Near(place, dx, dy);
    context.LocatePoint(point, g.longitude, g.latitude, false, false);
  }
  // The points handed over, in metres east and north of a place.
  std::pair<double, double> Metres(double longitude, double latitude, char place) const {
    const fixture::GeoPoint origin = Near(place, 0, 0);
    const double north = (latitude - origin.latitude) * 111320.0;
    const double east = (longitude - origin.longitude) * 111320.0 * std::cos(origin.latitude * M_PI / 180.0);
    return {east, north};
  }
  int Shown() const { return static_cast<int>(std::count_if(owner.heard.begin(), owner.heard.end(), [](const auto& h) {
    return h.message == kNotify && h.wParam == 1 && h.lParam == 1;
  })); }

  fixture::AsciiMap ascii;
  fixture::WrittenMap written;
  CEKrMap map;
  RoadGraph graph;
  CEKrMapView view;
  ManeuverList maneuvers;
};

TEST_F(ManeuverListRouteTest, ShowHandsTheStartAndThePointJustBeforeIt) {
  // The second point lies 1 percent of the line before the first, so that the
  // way from it to the first is the direction of travel; at the line's first
  // point it is mirrored through it.
  for (int start : {200, 0}) {
    SCOPED_TRACE(start);
    Locate(context.m_pendingStart, 'a', start, 0);
    context.CalculatePath(maneuvers);
    BuildManeuverList(graph, maneuvers, context.m_pRouteItems, context.m_routeSummary, &view, &map);
    list.ResetSelection(true);
    EXPECT_EQ(list.m_nCurrent, 2) << "the start";
    owner.heard.clear();
    quen::ui::TapWindow(&list.m_btnShow);
    Pump();
    ASSERT_EQ(Shown(), 1);
    const auto [ax, ay] = Metres(list.m_dPointALon, list.m_dPointALat, 'a');
    const auto [bx, by] = Metres(list.m_dPointBLon, list.m_dPointBLat, 'a');
    EXPECT_NEAR(ax, start, 15);
    EXPECT_NEAR(ay, 0, 5);
    EXPECT_NEAR(ax - bx, 10, 5);  // 1 percent of the 1 km line, towards a
    EXPECT_NEAR(by, 0, 5);
    EXPECT_EQ(list.m_rcSelectedRow.top, 2 * list.m_nRowHeight);
    EXPECT_EQ(list.m_rcPictogram.right, list.m_nIconSize + 1);
  }
}

TEST_F(ManeuverListRouteTest, ADoubleTapShowsTheTurnFromItsApproach) {
  const struct {
    DWORD after;
    int shown;
  } taps[] = {{1000, 0}, {40, 0}, {100, 1}, {300, 1}, {299, 2}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.after);
    clock.Advance(t.after);
    TapRow(1);  // the turn at b
    EXPECT_EQ(Shown(), t.shown);
  }
  const auto [ax, ay] = Metres(list.m_dPointALon, list.m_dPointALat, 'b');
  const auto [bx, by] = Metres(list.m_dPointBLon, list.m_dPointBLat, 'b');
  EXPECT_NEAR(ax, 0, 5) << "the junction";
  EXPECT_NEAR(ay, 0, 5);
  EXPECT_LT(bx, -5) << "on the approach from a";
  EXPECT_NEAR(by, 0, 5);
}

}  // namespace
}  // namespace quen::controls::test
