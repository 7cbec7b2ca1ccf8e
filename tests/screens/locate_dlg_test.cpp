// The locate screen and the address of a road link: house numbers interpolated
// at a point, the description's lines (all of them shown), and the screen
// opened on the small town at the map's centre, travelling against the link,
// off the map and in its arrival form.
#include "screens/map/locate_dlg.h"

#include "map/link_address.h"
#include "screens/map/locate_description.h"
#include "tests/screens/screen_test_support.h"
#include "tests/support/text_layout_check.h"

namespace quen::screens::test {
namespace {

// The fixture uses the base map of ScreenTest unchanged and adds readers for the panel text and
// the view's transform.
class LocateTest : public ScreenTest {
 protected:
  std::string PanelText(const LocateDlg& screen) {
    CString text;
    screen.m_panel.GetWindowText(text);
    return Utf8(text);
  }
  // Where the view draws a position now.
  POINT OnView(double longitude, double latitude) {
    // DegToScreen uses the view's current transform, so after the screen changes rotation or scale
    // the view must be rendered again before these points mean anything.
    POINT p{};
    view_->DegToScreen(longitude, latitude, p);
    return p;
  }
};

TEST_F(LocateTest, HouseNumbersAreInterpolatedAtThePointOfTheLink) {
  // Percent to the link's end: 100 is its first point. MAIN STREET rises from
  // its first point, ELM ROAD's left side falls.
  struct Case {
    Road road;
    int32_t side, percent;
    const char* house;
    const char* city;
    const char* zip;
  } cases[] = {
      {kMain, -1, 100, "2", "SPRINGFIELD", "12345"},  {kMain, -1, 50, "6", "SPRINGFIELD", "12345"},
      {kMain, -1, 0, "10", "SPRINGFIELD", "12345"},   {kMain, 1, 100, "1", "SPRINGFIELD", "12399"},
      {kMain, 1, 50, "5", "SPRINGFIELD", "12399"},    {kMain, 1, 0, "9", "SPRINGFIELD", "12399"},
      {kElm, -1, 100, "10", "SPRINGFIELD", "12345"},  {kElm, -1, 50, "6", "SPRINGFIELD", "12345"},
      {kElm, -1, 0, "2", "SPRINGFIELD", "12345"},     {kElm, 1, 50, "7", "BERGDORF", "12345"},
      {kMain, -1, 150, "2", "SPRINGFIELD", "12345"},  {kMain, -1, -20, "10", "SPRINGFIELD", "12345"},
  };
  // The outputs are declared once, outside the loop, so every call must overwrite all of them.
  // Worked example: MAIN STREET's left side runs from 2 to 10, so 100 % gives 2, 50 % gives 6 and
  // 0 % gives 10. Percents outside 0..100 (150 and -20) give the end numbers. Side -1 is the left
  // side (zip 12345) and side 1 the right (zip 12399).
  CString city, zip, street, street2, street3, house;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.road) + " side " + std::to_string(c.side) + " at " + std::to_string(c.percent));
    GetAddressForLink(&map_, Link(c.road), c.side, c.percent, city, zip, street, street2, street3, house);
    EXPECT_EQ(Utf8(house), c.house);
    EXPECT_EQ(Utf8(city), c.city);
    EXPECT_EQ(Utf8(zip), c.zip);
  }
  // Side 0 fills only the three street names; city and house stay empty.
  GetAddressForLink(&map_, Link(kElm), 0, 50, city, zip, street, street2, street3, house);
  EXPECT_EQ(Utf8(street) + "|" + Utf8(street2) + "|" + Utf8(street3), "ELM ROAD|B 27|EUROPASTRASSE");
  EXPECT_EQ(Utf8(city) + Utf8(house), "") << "no side: the names only";
  // No such link, no map: nothing, and nothing left from before.
  for (auto [map, link] : {std::pair<CEKrMap*, int32_t>{&map_, -1}, {&map_, static_cast<int32_t>(map_.m_linkCount) + 5}, {nullptr, 0}}) {
    GetAddressForLink(map, link, 1, 50, city, zip, street, street2, street3, house);
    EXPECT_EQ(Utf8(city) + Utf8(zip) + Utf8(street) + Utf8(house), "");
  }
}

TEST_F(LocateTest, TheDescriptionNamesEachAreaOnceOrBothSides) {
  struct Case {
    const char* what;
    LinkAddressTexts texts;
    bool arrival;
    const char* text;
  } cases[] = {
      {"equal cities, different zips",
       {u"SPRINGFIELD", u"SPRINGFIELD", u"12345", u"12399", u"MAIN STREET", u"", u"", u"2", u"10", u"1", u"9"},
       false,
       "Left side: numbers 2 to 10\r\nRight side: numbers 1 to 9\r\nStreet MAIN STREET\r\nCity SPRINGFIELD\r\n"
       "Zip code on the left: 12345\r\nZip code on the right: 12399\r\n"},
      {"different cities, equal zips, three names, numbers on one side",
       {u"SPRINGFIELD", u"BERGDORF", u"12345", u"12345", u"ELM ROAD", u"B 27", u"EUROPASTRASSE", u"2", u"10"},
       false,
       "Left side: numbers 2 to 10\r\nStreet ELM ROAD also known as B 27 also known as EUROPASTRASSE\r\n"
       "City on the left: SPRINGFIELD\r\nCity on the right: BERGDORF\r\nZip code 12345\r\n"},
      {"only the right side's areas, no first name",
       {u"", u"BERGDORF", u"", u"12399", u"", u"B 27"},
       false,
       "Street B 27\r\nCity BERGDORF\r\nZip code 12399\r\n"},
      {"arrival: the numbers at the point",
       {u"", u"", u"", u"", u"", u"", u"", u"2", u"10", u"1", u"9", u"6", u"5"},
       true,
       "Left side: number 6\r\nRight side: number 5\r\n"},
      {"no address data", {}, false, ""},
  };
  // Worked case: equal cities are merged into one "City" line, while different zips each get their
  // own left and right line. The arrival form prints only the two house numbers at the point.
  for (const Case& c : cases) EXPECT_EQ(Utf8(ComposeLocateDescription(c.texts, c.arrival)), c.text) << c.what;

  // Against the link the sides trade places and each range runs back.
  LinkAddressTexts t = cases[0].texts;
  t.leftHouse = u"6";
  t.rightHouse = u"5";
  // Turning swaps the sides and reverses each range. Left 2-10 and right 1-9 become left 9-1 and
  // right 10-2; the zips 12345 and 12399 change places, and so do the houses 6 and 5.
  TurnLinkAddressTexts(t);
  EXPECT_EQ(Utf8(t.leftFrom + u"-" + t.leftTo + u" " + t.rightFrom + u"-" + t.rightTo), "9-1 10-2");
  EXPECT_EQ(Utf8(t.zip1 + u" " + t.zip2 + u" " + t.leftHouse + u" " + t.rightHouse), "12399 12345 5 6");

  // Positive values print E and N, negative ones W and S, each with five decimals. The zero case
  // prints W and S, so only values above zero count as east or north.
  EXPECT_EQ(Utf8(ComposePositionText(7.4, 43.75)), "Position\r\nLon. 7.40000 E, \r\nLat. 43.75000 N");
  EXPECT_EQ(Utf8(ComposePositionText(-3.5, -0.25)), "Position\r\nLon. 3.50000 W, \r\nLat. 0.25000 S");
  EXPECT_EQ(Utf8(ComposePositionText(0.0, 0.0)), "Position\r\nLon. 0.00000 W, \r\nLat. 0.00000 S");
}

TEST_F(LocateTest, TheLinkAtTheCentreIsShownTurnedUpWithItsAddress) {
  LocateDlg screen;
  screen.m_pContext = &context_;
  // Kept so the test can check that the screen leaves the pending start's line as it found it.
  const LocatedPoint start = context_.m_pendingStart;
  const uint32_t scaleBefore = view_->m_scale;
  const bool closed = ScreenRunner::Run(
      screen, {[&] {
                 RenderWhole();  // the view's transform follows the new rotation and scale
                 EXPECT_EQ(screen.m_foundLink, Link(kMain));
                 EXPECT_EQ(PanelText(screen),
                           "Left side: numbers 2 to 10\r\nRight side: numbers 1 to 9\r\nStreet MAIN STREET\r\n"
                           "City SPRINGFIELD\r\nZip code on the left: 12345\r\nZip code on the right: 12399\r\n");
                 // The link runs west to east; turned, its last point is drawn straight above its first.
                 EXPECT_EQ(view_->m_rotation, 270.0);
                 const POINT first = OnView(screen.m_firstEnd[0], screen.m_firstEnd[1]);
                 const POINT second = OnView(screen.m_secondEnd[0], screen.m_secondEnd[1]);
                 // The link is turned to stand upright, so both ends share an x within one pixel.
                 // Screen y grows downward, which is why the last point being drawn above the
                 // first means a smaller y.
                 EXPECT_NEAR(first.x, second.x, 1);
                 EXPECT_LT(second.y, first.y);
                 // Both ends in the map, and closer than before.
                 EXPECT_LT(view_->m_scale, scaleBefore);
                 EXPECT_GT(first.y, screen.m_mapViewport.top);
                 EXPECT_LT(first.y, screen.m_mapViewport.bottom);
                 EXPECT_GT(second.y, screen.m_mapViewport.top);
                 // The found link is the single item placed in highlight collection 1 while the
                 // screen is open.
                 EXPECT_EQ(view_->m_collections[1].m_count, 1);
                 screen.Invalidate(FALSE);
                 screen.UpdateWindow();
                 // The link in red over its white outline; the panel in its own colours.
                 EXPECT_GT(CountInk(screen, 0x0000FF, screen.m_mapViewport), 50);
                 RECT panel;
                 screen.m_panel.GetClientRect(&panel);
                 // More than half of the panel's client pixels must show the text box fill.
                 EXPECT_GT(CountInk(screen.m_panel, kTextBoxFill, panel), panel.right * panel.bottom / 2);
                 // Six lines: the panel rises over the map to show them all.
                 EXPECT_FALSE(screen.m_panel.GetStyle() & WS_VSCROLL) << "every line shown";
                 EXPECT_EQ(quen::test::LineCutByPanel(screen.m_panel), "");
                 // The map viewport ends exactly where the panel begins, so the panel has grown
                 // upward over the map instead of scrolling.
                 EXPECT_EQ(screen.m_mapViewport.bottom, screen.m_panelRect.top);
                 quen::ui::TapWindow(&screen.m_btnHome);
               }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_navigate, 0);
  EXPECT_EQ(view_->m_collections[1].m_count, 0) << "the highlight goes with the screen";
  EXPECT_EQ(context_.m_pendingStart.position.line, start.position.line);
  // After the screen closes, the context's owner window points back at the fixture's owner.
  EXPECT_EQ(context_.m_pOwnerWnd, &owner);
}

TEST_F(LocateTest, TravellingAgainstTheLinkTurnsItsSidesRound) {
  struct Case {
    int32_t line;
    int32_t direction;
    const char* firstLines;
  } cases[] = {
      {Link(kMain), -1, "Left side: numbers 9 to 1\r\nRight side: numbers 10 to 2\r\n"},
      {Link(kMain), 1, "Left side: numbers 2 to 10\r\nRight side: numbers 1 to 9\r\n"},
      // The direction on another line says nothing about this one.
      {Link(kElm), -1, "Left side: numbers 2 to 10\r\nRight side: numbers 1 to 9\r\n"},
  };
  for (const Case& c : cases) {
    // The view is centred on MAIN STREET again for each case, because the screen of the case
    // before changed the rotation.
    CentreOn(Place('a'), Place('b'));
    LocateDlg screen;
    screen.m_pContext = &context_;
    screen.m_lineNumber = c.line;
    screen.m_lineDirection = c.direction;
    ScreenRunner::Run(screen, {[&] {
                        EXPECT_EQ(PanelText(screen).substr(0, std::string(c.firstLines).size()), c.firstLines)
                            << c.line << " " << c.direction;
                        // Only MAIN STREET travelled with a negative direction is turned: the left
                        // zip then reads 12399 and the rotation is 90 instead of 270.
                        const bool turned = c.line == Link(kMain) && c.direction < 0;
                        EXPECT_NE(PanelText(screen).find(turned ? "on the left: 12399" : "on the left: 12345"),
                                  std::string::npos);
                        EXPECT_EQ(view_->m_rotation, turned ? 90.0 : 270.0);
                      }});
  }
}

TEST_F(LocateTest, KeysZoomAndReleasingEnterCloses) {
  LocateDlg screen;
  screen.m_pContext = &context_;
  uint32_t scale = 0;
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   scale = view_->m_scale;
                                                   // Down zooms out and makes the scale larger; the two
                                                   // Up presses that follow must end below the starting
                                                   // scale.
                                                   quen::ui::PressKey(VK_DOWN);
                                                 },
                                                 [&] {
                                                   EXPECT_GT(view_->m_scale, scale);
                                                   quen::ui::PressKey(VK_UP);
                                                   quen::ui::PressKey(VK_UP);
                                                 },
                                                 [&] {
                                                   EXPECT_LT(view_->m_scale, scale);
                                                   // Pressing Enter must leave the screen open; only
                                                   // the release in the next step closes it.
                                                   quen::ui::KeyDown(VK_RETURN);
                                                 },
                                                 [&] {
                                                   EXPECT_TRUE(screen.ContinueModal()) << "pressing does nothing";
                                                   quen::ui::KeyUp(VK_RETURN);
                                                 }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_navigate, 0);
}

TEST_F(LocateTest, OffTheMapThePositionIsDescribed) {
  // The centre is set off the map and the rotation to 10, so the test can check that the screen
  // changes neither when it finds no link.
  view_->m_centreLon = 7.5;
  view_->m_centreLat = 43.65;
  const double rotation = view_->m_rotation = 10.0;
  LocateDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                      EXPECT_EQ(screen.m_foundLink, -1);
                      EXPECT_EQ(PanelText(screen), "Position\r\nLon. 7.50000 E, \r\nLat. 43.65000 N");
                      EXPECT_EQ(view_->m_collections[1].m_count, 0);
                      EXPECT_EQ(view_->m_rotation, rotation);
                      EXPECT_EQ(view_->m_centreLon, 7.5);
                    }});
}

TEST_F(LocateTest, ALinkWithoutAddressDataDescribesItsMiddle) {
  CentreOn(Place('b'), Place('d'), 3, 0);
  LocateDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                      EXPECT_EQ(screen.m_foundLink, Link(kSide));
                      // Centred on the middle of the link, and described there.
                      const fixture::GeoPoint middle = Degrees(DotPoint{Place('b').x, (Place('b').y + Place('d').y) / 2});
                      // The view is moved to the middle of the b-d link within 1e-6 degrees, and
                      // the panel describes that new centre as a position.
                      EXPECT_NEAR(view_->m_centreLon, middle.longitude, 1e-6);
                      EXPECT_NEAR(view_->m_centreLat, middle.latitude, 1e-6);
                      EXPECT_EQ(PanelText(screen), Utf8(ComposePositionText(view_->m_centreLon, view_->m_centreLat)));
                      EXPECT_EQ(view_->m_collections[1].m_count, 1);
                    }});
}

TEST_F(LocateTest, OnArrivalTheReachedPointIsShownWithItsHouseNumbers) {
  // The arrival point lies halfway along ELM ROAD between b and c, at b's height.
  const fixture::GeoPoint reached = Degrees(DotPoint{(Place('b').x + Place('c').x) / 2, Place('b').y});
  CentreOn(Place('b'), Place('c'));
  LocateDlg screen;
  screen.m_pContext = &context_;
  screen.m_lineNumber = Link(kElm);
  screen.m_lineDirection = 1;
  // Arrival form: only roads are looked at, the screen closes when idle, and the panel shows the
  // house numbers at m_arrivalPoint.
  screen.m_roadsOnly = 1;
  screen.m_idleClose = 1;
  screen.m_arrival = 1;
  screen.m_arrivalPoint[0] = reached.longitude;
  screen.m_arrivalPoint[1] = reached.latitude;
  const bool closed = ScreenRunner::Run(
      screen, {[&] {
                 EXPECT_EQ(PanelText(screen),
                           "Left side: number 6\r\nRight side: number 7\r\n"
                           "Street ELM ROAD also known as B 27 also known as EUROPASTRASSE\r\n"
                           "City on the left: SPRINGFIELD\r\nCity on the right: BERGDORF\r\nZip code 12345\r\n");
                 // The view is centred exactly on the arrival point, not on the middle of the
                 // link.
                 EXPECT_EQ(view_->m_centreLon, reached.longitude);
                 EXPECT_EQ(view_->m_centreLat, reached.latitude);
                 // The zoom buttons are hidden in this form, and the map starts below a caption
                 // box drawn in the text box fill.
                 EXPECT_FALSE(screen.m_btnZoomIn.IsWindowVisible());
                 EXPECT_FALSE(screen.m_btnZoomOut.IsWindowVisible());
                 EXPECT_GT(screen.m_captionBox.bottom, screen.m_clientRect.top);
                 EXPECT_EQ(screen.m_mapViewport.top, screen.m_captionBox.bottom);
                 EXPECT_EQ(quen::ui::WindowPixel(&screen, 3, screen.m_captionBox.bottom - 3), kTextBoxFill);
                 EXPECT_EQ(view_->m_collections[1].m_count, 0) << "no highlight in this form";
               },
               [&] { clock.Advance(9000); },
               [&] {
                 // At 9 s without input the screen is still open; the next 1.5 s takes it past ten
                 // seconds.
                 EXPECT_TRUE(screen.ContinueModal());
                 clock.Advance(1500);  // ten seconds without input in car mode
               }});
  EXPECT_TRUE(closed);
  // Closing on idle does not count as navigating.
  EXPECT_EQ(screen.m_navigate, 0);
}

}  // namespace
}  // namespace quen::screens::test
