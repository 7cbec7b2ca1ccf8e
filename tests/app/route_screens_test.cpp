// The route screens opened by the window: the route summary with the
// guidance's remaining length and time, the manoeuvre map from the
// manoeuvre list's row, and a previous destination taken as the new route.
#include <string>

#include "app/window/command_ids.h"
#include "controls/maneuver_list_wnd.h"
#include "foundation/destination_lists.h"
#include "platform/ui/input.h"
#include "screens/route/maneuver_map_dlg.h"
#include "screens/route/previous_history_dlg.h"
#include "screens/route/show_route_dlg.h"
#include "tests/app/route_test_support.h"
#include "tests/app/screen_steps.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

class RouteScreensTest : public WindowTest {
 protected:
  void Command(UINT id) { Window().SendMessage(WM_COMMAND, id, 0); }
  fixture::GeoPoint At(char place) { return PlaceOf(device_, place); }
};

TEST_F(RouteScreensTest, TheSummaryGetsTheRemainingRouteWhileDrivingAndGivesTheViewBack) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, At('a'), At('d')));
  for (int32_t car : {1, 0}) {
    View().m_carMode = car;
    w.m_remainingLength = 1234.0;
    w.m_remainingTime = 600.0;
    const uint32_t scale = View().SetScale(100000);  // the widest: the route fits closer
    const double lon = View().m_centreLon, lat = View().m_centreLat;
    WhenScreenOpen inside(w, [&] {
      auto* screen = dynamic_cast<ShowRouteDlg*>(w.m_pOpenDialog);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(screen->m_remainingLength, car ? 1234.0 : -1.0);
      EXPECT_EQ(screen->m_remainingTime, car ? 600.0 : -1.0) << "a graph counting whole units";
      EXPECT_NE(View().m_scale, scale) << "fitted to the route";
      screen->SendMessage(WM_CLOSE);
    });
    Command(kCmdShowRoute);
    EXPECT_TRUE(inside.ran);
    EXPECT_EQ(View().m_scale, scale) << "the scale comes back";
    EXPECT_DOUBLE_EQ(View().m_centreLon, lon) << "back on the start it was opened at";
    EXPECT_DOUBLE_EQ(View().m_centreLat, lat);
  }
}

// Each row of the list, shown with SHOW, opens the map on that row's
// manoeuvre, with the row as the list draws it in the bottom band.
TEST_F(RouteScreensTest, TheManoeuvreMapShowsTheRowTheListSelected) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, At('a'), At('d')));
  View().m_carMode = 0;
  Command(kCmdManeuverList);
  CManeuverListWnd* list = w.m_pManeuverListCtrl;
  ASSERT_TRUE(list && list->IsWindowVisible());
  list->UpdateWindow();  // the painted list offers SHOW
  ASSERT_TRUE(list->m_btnShow.IsWindowVisible());
  ASSERT_GE(w.m_maneuverList.count, 2);
  const uint32_t scale = View().m_scale;
  double shown[2][2] = {};
  for (int row = 0; row < 2; ++row) {
    if (row == 1) {
      quen::ui::PressKey(VK_UP);  // the window hands it to the list
      quen::ui::PumpMessages();
    }
    WhenScreenOpen inside(w, [&] {
      auto* screen = dynamic_cast<ManeuverMapDlg*>(w.m_pOpenDialog);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(screen->m_idleClose, 0) << "browse mode";
      EXPECT_DOUBLE_EQ(screen->m_point[0], list->m_dPointALon);
      EXPECT_DOUBLE_EQ(screen->m_point[1], list->m_dPointALat);
      EXPECT_DOUBLE_EQ(View().m_centreLon, list->m_dPointALon);
      shown[row][0] = screen->m_point[0];
      shown[row][1] = screen->m_point[1];
      screen->Invalidate(FALSE);
      screen->UpdateWindow();
      const RECT& from = list->m_rcSelectedRow;
      const RECT& to = screen->m_rowPlace;
      CDC* rows = list->RenderRows();
      for (const POINT& d : {POINT{3, 3}, POINT{20, 15}, POINT{60, 10}, POINT{100, 20}})
        EXPECT_EQ(quen::ui::WindowPixel(screen, to.left + d.x, to.top + d.y), rows->GetPixel(from.left + d.x, from.top + d.y))
            << "row " << row << " at " << d.x << "," << d.y;
      screen->SendMessage(WM_CLOSE);
    });
    quen::ui::TapWindow(&list->m_btnShow);
    quen::ui::PumpMessages();
    EXPECT_TRUE(inside.ran) << "row " << row;
    EXPECT_EQ(w.m_pOpenDialog, nullptr);
    EXPECT_EQ(View().m_scale, scale);
  }
  EXPECT_FALSE(shown[0][0] == shown[1][0] && shown[0][1] == shown[1][1]) << "each row its own manoeuvre";
}

// NAVIGATE on the third of three previous destinations: the window routes to
// it, and the history holds it first, the former first in its place.
TEST_F(RouteScreensTest, APreviousDestinationBecomesTheRoute) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  for (char place : {'d', 'c', 'a'}) {
    DestinationRecord r;
    r.Name = std::u16string(1, static_cast<char16_t>(place));
    const fixture::GeoPoint g = At(place);
    w.m_navContext.LocatePoint(r.Location, g.longitude, g.latitude, false, false);
    ASSERT_TRUE(AddToPreviousHistory(r));
  }
  ASSERT_EQ(w.m_navContext.m_pRouteItems, nullptr);
  WhenScreenOpen inside(w, [&] {
    auto* screen = dynamic_cast<PreviousHistoryDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->m_list.m_nCount, 3);
    screen->m_list.SelectIndex(2);
    quen::ui::TapWindow(&screen->m_btnNavigate);
  });
  Command(kCmdPreviousHistory);
  EXPECT_TRUE(inside.ran);
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "a route to the chosen destination";
  EXPECT_EQ(w.m_navContext.m_routeDestination.Name, u"d");
  std::string names;
  for (const DestinationList::Entry& entry : PreviousHistory().Read()) names += entry->Name.ToUtf8();
  EXPECT_EQ(names, "dca");
}

}  // namespace
}  // namespace quen::windowtest
