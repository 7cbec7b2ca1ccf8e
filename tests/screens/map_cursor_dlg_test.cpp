// The map cursor screen: panning by keys and buttons, turning with its wrap
// and across a relayout, placing the cursor with INFO and a tap (the road's
// address, all its names), a cursor off the road network, the search-centre
// form, NAVIGATE, and the host's description label.
#include "screens/map/map_cursor_dlg.h"

#include "platform/ui/cursor.h"
#include "screens/book/info_text_dlg.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {
namespace {

class MapCursorTest : public ScreenTest {
 protected:
  // The cursor starts where the opener located the map's centre.
  void StartAt(DotPoint from, DotPoint to) {
    CentreOn(from, to);
    context_.m_pendingDestination.Location.longitude = view_->m_centreLon;
    context_.m_pendingDestination.Location.latitude = view_->m_centreLat;
  }
  POINT OnScreen(double longitude, double latitude) {
    RenderWhole();
    POINT p{};
    view_->DegToScreen(longitude, latitude, p);
    return p;
  }
  const DestinationRecord& Cursor() const { return context_.m_pendingDestination; }
};

// Each case makes two steps: the first puts the centre back at the start and acts, the second
// checks afterwards which way the centre moved on each axis and that the cursor's longitude did
// not move.
TEST_F(MapCursorTest, ArrowKeysAndPanButtonsMoveTheMapNotTheCursor) {
  StartAt(Place('a'), Place('b'));
  MapCursorDlg screen;
  screen.m_pContext = &context_;
  // The start centre, which is both the reset point for each case and the reference for the sign
  // checks.
  const double lon = view_->m_centreLon, lat = view_->m_centreLat;
  struct Case {
    const char* what;
    std::function<void()> act;
    int east, north;  // sign of the centre's move
  };
  std::vector<Case> cases = {
      {"left key", [] { quen::ui::PressKey(VK_LEFT); }, -1, 0},
      {"up key", [] { quen::ui::PressKey(VK_UP); }, 0, 1},
      {"RIGHTDOWN", [&] { quen::ui::TapWindow(&screen.m_btnRightDown); }, 1, -1},
      {"LEFTTOP", [&] { quen::ui::TapWindow(&screen.m_btnLeftTop); }, -1, 1},
      {"DOWN", [&] { quen::ui::TapWindow(&screen.m_btnDown); }, 0, -1},
  };
  std::vector<std::function<void()>> steps;
  for (const Case& c : cases) {
    steps.push_back([&, c] {
      view_->m_centreLon = lon;
      view_->m_centreLat = lat;
      RenderWhole();
      c.act();
    });
    steps.push_back([&, c] {
      // The 1e-9 dead band counts rounding noise as no move: a change of 1e-12 degrees gives 0,
      // and 0.0005 gives 1.
      auto sign = [](double d) { return d > 1e-9 ? 1 : d < -1e-9 ? -1 : 0; };
      EXPECT_EQ(sign(view_->m_centreLon - lon), c.east) << c.what;
      EXPECT_EQ(sign(view_->m_centreLat - lat), c.north) << c.what;
      // The cursor stays at the start longitude for every case, so the keys and pan buttons move
      // only the view.
      EXPECT_EQ(Cursor().Location.longitude, lon) << c.what;
    });
  }
  // Five cases of two steps each give ten steps, run in order.
  ScreenRunner::Run(screen, steps);
}

TEST_F(MapCursorTest, TurningWrapsAtBothEndsAndSurvivesARelayout) {
  StartAt(Place('a'), Place('b'));
  // The first step expects 0, so the screen sets its own heading when it opens and does not take
  // the 45 degrees.
  view_->m_rotation = 45.0;  // the opener's heading is not the screen's
  MapCursorDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_EQ(view_->m_rotation, 0.0);
                               // Turns go in 30-degree steps, so counter-clockwise from 0 wraps
                               // below zero to 330.
                               quen::ui::TapWindow(&screen.m_btnCounterClock);
                             },
                             [&] {
                               EXPECT_EQ(view_->m_rotation, 330.0);
                               // Two clockwise turns from 330 go to 360, which wraps to 0, and
                               // then to 30.
                               quen::ui::TapWindow(&screen.m_btnClock);
                               quen::ui::TapWindow(&screen.m_btnClock);
                             },
                             [&] {
                               EXPECT_EQ(view_->m_rotation, 30.0) << "330 + 30 is 0, then 30";
                               // Sending WM_SIZE with the current client size forces a relayout
                               // without changing the size; the turn must survive it.
                               screen.SendMessage(WM_SIZE, 0, MAKELPARAM(screen.m_clientRect.right,
                                                                         screen.m_clientRect.bottom));
                             },
                             [&] { EXPECT_EQ(view_->m_rotation, 30.0) << "a relayout keeps the turn"; }});
}

TEST_F(MapCursorTest, InfoThenATapPlacesTheCursorOnTheRoadWithAllItsNames) {
  StartAt(Place('a'), Place('b'));
  // The point halfway between b and c, at b's height, where the tap later expects to find ELM
  // ROAD.
  const fixture::GeoPoint elm = Degrees(DotPoint{(Place('b').x + Place('c').x) / 2, Place('b').y});
  MapCursorDlg screen;
  screen.m_pContext = &context_;
  // The host's label is set before opening: the first step looks for its colour and the third
  // expects it gone after the tap.
  screen.m_labelShown = true;
  screen.m_labelText = u"FROM THE HOST";
  double firstLon = 0.0;
  ScreenRunner::Run(
      screen,
      {[&] {
         EXPECT_EQ(Cursor().Street.ToUtf8(), "MAIN STREET");
         EXPECT_EQ(Cursor().Source.ToUtf8(), "Map Cursor");
         EXPECT_TRUE(Cursor().Location.found);
         screen.Invalidate(FALSE);
         screen.UpdateWindow();
         // u is the flash strip's height. The sample lies u + 2 + u/2 above the client's bottom:
         // with u = 20 and a bottom of 320, y is 320 - 20 - 2 - 10 = 288.
         const int u = screen.m_flashStrip.bottom - screen.m_flashStrip.top;
         EXPECT_EQ(quen::ui::WindowPixel(&screen, 3, screen.m_clientRect.bottom - u - 2 - u / 2), 0xC0C040u)
             << "the host's description above the bottom row";
         view_->m_centreLon = elm.longitude;
         view_->m_centreLat = elm.latitude;
         quen::ui::TapWindow(&screen.m_btnInfo);
       },
       [&] {
         EXPECT_EQ(screen.m_btnInfo.m_nToggleState, 1);
         const POINT p = OnScreen(elm.longitude, elm.latitude);
         // With INFO on, a tap 2 pixels below the road's point should pull the cursor onto the
         // road.
         quen::ui::Tap(POINT{p.x, p.y + 2});
       },
       [&] {
         EXPECT_EQ(screen.m_btnInfo.m_nToggleState, 0);
         EXPECT_FALSE(screen.m_labelShown);
         EXPECT_EQ(Cursor().Street.ToUtf8(), "ELM ROAD also known as B 27 also known as EUROPASTRASSE");
         EXPECT_EQ(Cursor().Location.position.line, Link(kElm));
         EXPECT_NEAR(Cursor().Location.longitude, elm.longitude, 1e-3);
         firstLon = Cursor().Location.longitude;
         const POINT p = OnScreen(elm.longitude, elm.latitude);
         // The clock moves 1000 ms forward, so this tap is not paired with the last one; without
         // INFO it must leave the cursor where it is.
         clock.Advance(1000);
         quen::ui::Tap(POINT{p.x + 30, p.y});  // without INFO a single tap does nothing
       },
       [&] { EXPECT_EQ(Cursor().Location.longitude, firstLon); }});
}

TEST_F(MapCursorTest, OffTheRoadsItBeepsAndNavigateShowsTheReasonInstead) {
  // The test expects no road of the fixture near this centre, so opening finds none.
  view_->m_centreLon = context_.m_pendingDestination.Location.longitude = 7.5;
  view_->m_centreLat = context_.m_pendingDestination.Location.latitude = 43.65;
  // Beeps are counted from here; opening off the roads must add exactly one.
  const int beeps = quen::ui::MessageBeepCount();
  MapCursorDlg screen;
  screen.m_pContext = &context_;
  CString shown;
  const bool closed = ScreenRunner::Run(
      screen, {[&] {
                 EXPECT_FALSE(Cursor().Location.found);
                 EXPECT_EQ(Cursor().Status.ToUtf8(), "No road was found near the destination.");
                 EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1);
                 // NAVIGATE opens a modal info screen, so the next step is marked to run inside
                 // it, where it reads the text and closes it.
                 ScreenRunner::NextStepInside();
                 quen::ui::TapWindow(&screen.m_btnNavigate);
               },
               [&] {
                 auto* info = dynamic_cast<InfoTextDlg*>(screen.m_pChildScreen);
                 ASSERT_NE(info, nullptr);
                 shown = info->m_text;
                 quen::ui::TapWindow(&info->m_btnBack);
               },
               [&] { EXPECT_TRUE(screen.ContinueModal()) << "refused: the screen stays"; }});
  EXPECT_FALSE(closed);
  // rfind with a position of 0 is a starts-with check: the text must begin with a blank line pair
  // and then the reason.
  EXPECT_EQ(shown.ToUtf8().rfind("\r\n\r\nNo road was found near the destination.\r\n", 0), 0u);
  EXPECT_EQ(screen.m_navigate, 0);
}

TEST_F(MapCursorTest, NavigateOnTheRoadClosesWithTheCursorAsDestination) {
  StartAt(Place('a'), Place('b'));
  MapCursorDlg screen;
  screen.m_pContext = &context_;
  // One tap on NAVIGATE on the road closes the screen with m_navigate set to 1 and the cursor on
  // MAIN STREET's link.
  const bool closed = ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnNavigate); }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_navigate, 1);
  EXPECT_TRUE(Cursor().Location.found);
  EXPECT_EQ(Cursor().Location.position.line, Link(kMain));
}

// In the search-centre form, POI LIST keeps the flag at 1 and CANCEL clears it to 0; both close
// the screen and neither navigates.
TEST_F(MapCursorTest, AsSearchCentreItOffersPoiListAndCancel) {
  struct Case {
    bool accept;
    uint8_t flag;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    StartAt(Place('a'), Place('b'));
    MapCursorDlg screen;
    screen.m_pContext = &context_;
    screen.m_asSearchCentre = 1;
    const bool closed = ScreenRunner::Run(screen, {[&] {
                                                     // In this form NAVIGATE and HOME are hidden, TOADDR
                                                     // is disabled and POI LIST is shown.
                                                     EXPECT_FALSE(screen.m_btnNavigate.IsWindowVisible());
                                                     EXPECT_FALSE(screen.m_btnHome.IsWindowVisible());
                                                     EXPECT_FALSE(screen.m_btnToAddr.m_bEnabled);
                                                     EXPECT_TRUE(screen.m_btnPoiList.IsWindowVisible());
                                                     quen::ui::TapWindow(c.accept ? &screen.m_btnPoiList
                                                                                  : &screen.m_btnCancel);
                                                   }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(screen.m_asSearchCentre, c.flag);
    EXPECT_EQ(screen.m_navigate, 0);
  }
}

}  // namespace
}  // namespace quen::screens::test
