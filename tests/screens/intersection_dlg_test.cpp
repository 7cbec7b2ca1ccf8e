// The street intersection screen: every answer of the crossing search as the
// map step shows it (marker, whether the destination is placed, its Status,
// the fit of both streets, the wider pens), the same street twice, which
// answers NAVIGATE takes, and the chooser of a search centre.
#include "screens/address/intersection_dlg.h"

#include "foundation/std_messages.h"
#include "foundation/work_area.h"
#include "map/intersections.h"
#include "platform/ui/cursor.h"
#include "screens/book/info_text_dlg.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {
namespace {

// One city, SPRINGFIELD, 20 m a character, north up. MAIN STREET a-b; OAK
// AVENUE c-d crosses it; NEAR LANE e-f ends 20 m and CLOSE ROAD g-h 60 m
// short of it; LOOP i-j-k-l crosses it twice; FAR END m-n lies 140 m away;
// GHOST ROW has no links. TANNDORF has no streets. Names are in the map's
// order (sorted), as the lists' typed prefixes expect.
//
//            g      m--n
//            |
//            |
//        e   |
//        |   h
//    c   |      i l
//    |   f      | |
//  a-|----------|-|----b
//    |          | |
//    d          j-k
enum Street { kClose = 1, kFar, kGhost, kLoop, kMain, kNear, kOak };
// Each value but kNoRoad indexes the chain list passed to MapFromAscii below, in the same order:
// kRoadAB is "ab" and kRoadLoop is the four-point chain "ijkl". kNoRoad only marks a street that
// is given no link.
enum Road { kRoadAB, kRoadCD, kRoadEF, kRoadGH, kRoadLoop, kRoadMN, kNoRoad };

// Each letter in the drawing is a node, and each string in the chain list joins its letters, in
// order, into one road. The address description added afterwards is what gives the screen cities
// and streets to list; without it the map has roads but no index.
fixture::AsciiMap CrossingsMap() {
  fixture::AsciiMap m = fixture::MapFromAscii(
      "                     \n"
      "          g      m--n\n"
      "          |          \n"
      "          |          \n"
      "      e   |          \n"
      "      |   h          \n"
      "  c   |      i l     \n"
      "  |   f      | |     \n"
      "a-|----------|-|----b\n"
      "  |          | |     \n"
      "  d          j-k     \n",
      {{"ab"}, {"cd"}, {"ef"}, {"gh"}, {"ijkl"}, {"mn"}}, 20);
  // A reference, so every edit below lands in the map that is returned.
  fixture::AddressDescription& a = m.description.address;
  // The cities get ids in this order: SPRINGFIELD is 1 and TANNDORF is 2, as the city tests check
  // through m_cityId.
  a.cities = {{"SPRINGFIELD", std::nullopt}, {"TANNDORF", std::nullopt}};
  a.zips = {{"12345", std::nullopt}};
  // Every street below gets this same areas value. No street is given to TANNDORF, and the tests
  // rely on that when they expect its street button to be disabled.
  const fixture::StreetAreas springfield{1, 1, 1, 1};
  // Keep this array alphabetical. The Street enum numbers the names 1 to 7 in this order, and the
  // tests compare street ids with it (MAIN STREET is the fifth, so kMain is 5).
  const std::pair<const char*, Road> streets[] = {{"CLOSE ROAD", kRoadGH}, {"FAR END", kRoadMN},
                                                  {"GHOST ROW", kNoRoad},  {"LOOP", kRoadLoop},
                                                  {"MAIN STREET", kRoadAB}, {"NEAR LANE", kRoadEF},
                                                  {"OAK AVENUE", kRoadCD}};
  for (const auto& [name, road] : streets) {
    fixture::StreetDescription street;
    street.name = name;
    street.areas = springfield;
    // GHOST ROW is left without a link, so the crossing search has no geometry for it; that is the
    // case expected to answer kStreetsNoAnswer.
    if (road != kNoRoad) street.links = {fixture::StreetLinkOn(road)};
    a.streets.push_back(street);
  }
  return m;
}

class IntersectionTest : public ScreenTest {
 protected:
  // The base fixture builds its map from this override, so every test in this suite runs on the
  // crossings map.
  fixture::AsciiMap MapUnderTest() const override { return CrossingsMap(); }
  void SetUp() override {
    ScreenTest::SetUp();
    // Stops here if the base set-up already failed, before context_ is touched.
    ASSERT_FALSE(HasFailure());
    // Cleared so that a Status left by an earlier test cannot pass for one this screen wrote.
    // Cases that expect no Status compare against an empty string.
    context_.m_pendingDestination.Status = u"";
  }
  void TearDown() override {
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);  // the next suite starts without it
    ScreenTest::TearDown();
  }
  // Steps from the city list to the second street (typed into the search
  // edit), ready for a commit.
  std::vector<std::function<void()>> ChooseStreets(IntersectionDlg& screen, const std::u16string& second) {
    // The steps run later, one per turn of ScreenRunner::Run, so the caller must keep screen alive
    // for the whole run. The last step copies second, because the parameter is gone once
    // ChooseStreets has returned.
    return {[&] {
              // The panel is opened only when it is hidden, because the same steps run once for
              // each case and the panel may still be up from the case before.
              if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
              EXPECT_EQ(screen.m_cityId, 1) << "the first city is chosen";
              EXPECT_FALSE(screen.m_btnStreet2.m_bEnabled);
              ui::TapWindow(&screen.m_btnStreet1);
            },
            [&] {
              EXPECT_EQ(screen.m_step, 2);
              EXPECT_EQ(screen.m_street2Id, -1) << "no second street before STREET_2";
              // "ma" matches only MAIN STREET among the sorted names; the next step checks that it
              // became the first street.
              ui::TypeText(u"ma");
            },
            [&] {
              EXPECT_EQ(screen.m_street1Id, kMain);
              EXPECT_EQ(screen.AddressText(), u"MAIN STREET, SPRINGFIELD");
              ui::TapWindow(&screen.m_btnStreet2);
            },
            [&, second] {
              EXPECT_EQ(screen.m_step, 3);
              ui::TypeText(second);
            }};
  }
  // A tap whose refusal or message holds the screen a while: the hold is over
  // when this returns (the next step would otherwise run during it).
  static void TapAndHold(const CWnd* button) {
    ui::TapWindow(button);
    // Draining the queue here lets a refusal beep or message box finish inside this step.
    ui::PumpMessages();
  }
  const DestinationRecord& Pending() const { return context_.m_pendingDestination; }
};

// Each case sets MAIN STREET as the first street, types a prefix that picks the second street,
// commits with SHOW, and then inspects the map step.
TEST_F(IntersectionTest, EachAnswerOfTheCrossingSearchOnTheMap) {
  struct Case {
    const char16_t* typed;
    Street second;
    int result;
    std::vector<std::u16string> markers;
    uint8_t found;
    const char16_t* status;  // null: none
    bool inexact;            // wide pens and the message that the crossing is not exact
    bool fitted;             // the map scaled to both streets
    const char16_t* street;  // the second street's name
  };
  // Worked cases: NEAR LANE ends 20 m short, so the answer is within 25 m and the point is placed
  // quietly. CLOSE ROAD ends 60 m short, so the answer is within 100 m: the point is placed, but
  // with a Status, wide pens and a beep. LOOP crosses twice, so two pins are shown and nothing is
  // placed.
  const Case cases[] = {
      {u"OAK", kOak, kStreetsCross, {u"CROSS"}, 1, nullptr, false, false, u"OAK AVENUE"},
      {u"NEAR", kNear, kStreetsWithin25m, {u"UNCROSS"}, 1, nullptr, false, false, u"NEAR LANE"},
      {u"CLOSE", kClose, kStreetsWithin100m, {u"UNCROSS"}, 1, u"IDS_STREETCRS_MSG4_2", true, false, u"CLOSE ROAD"},
      {u"LOOP", kLoop, kStreetsCrossTwice, {u"PIN", u"PIN"}, 0, u"IDS_STREETCRS_MSG4_3", true, true, u"LOOP"},
      {u"FAR", kFar, kStreetsApart, {u"PIN", u"PIN"}, 0, u"IDS_STREETCRS_MSG4_4", true, true, u"FAR END"},
      {u"GHOST", kGhost, kStreetsNoAnswer, {u"PIN"}, 0, u"IDS_STREETCRS_MSG4_5", true, true, u"GHOST ROW"},
  };
  for (const Case& c : cases) {
    // The typed prefixes are plain ASCII, so copying each char16_t into a char keeps the trace
    // readable.
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    IntersectionDlg screen;
    screen.m_pContext = &context_;
    // context_ is shared by every iteration, so the Status is cleared again before each case.
    context_.m_pendingDestination.Status = u"";
    uint32_t closest = 0;
    int beeps = 0;
    auto steps = ChooseStreets(screen, c.typed);
    steps.push_back([&] {
      EXPECT_EQ(screen.m_street2Id, c.second);
      // The value returned here is what the map step compares m_scale with. A different scale
      // afterwards means the map was refitted to both streets; cases that are not fitted must
      // leave it unchanged.
      closest = view_->SetScale(1);
      // This baseline makes the later check count only the beeps caused by SHOW; an inexact answer
      // must add exactly one.
      beeps = ui::MessageBeepCount();
      TapAndHold(&screen.m_btnShow);
    });
    steps.push_back([&] {
      EXPECT_EQ(screen.m_step, 4);
      EXPECT_FALSE(IsInputPanelVisible()) << "the map step hides the panel";
      EXPECT_EQ(screen.m_crossingResult, c.result);
      std::vector<std::u16string> keys;
      for (const IntersectionMarker& m : screen.MapMarkers()) keys.emplace_back(m.key);
      EXPECT_EQ(keys, c.markers);
      EXPECT_EQ(Pending().Location.found, c.found);
      EXPECT_EQ(Pending().Status, c.status ? CString(GetStdMsgParms(c.status)) : CString());
      EXPECT_EQ(Pending().Source, u"Street Intersection");
      EXPECT_EQ(Pending().City, u"SPRINGFIELD");
      EXPECT_EQ(Pending().Street, CString(c.street) + u" + MAIN STREET");
      EXPECT_EQ(view_->m_scale != closest, c.fitted);
      EXPECT_EQ(ui::MessageBeepCount() - beeps, c.inexact ? 1 : 0);
      // Exact answers draw collection 1 with pens 3 and 1 wide, inexact ones with 4 and 2. Its
      // inner pen stays 0x0000FF and collection 2's stays 0xFF0000, which in COLORREF byte order
      // are red and blue.
      const MarkedCollections& first = view_->m_collections[1];
      EXPECT_EQ(first.m_style.pens[0].lopnWidth.x, c.inexact ? 4 : 3);
      EXPECT_EQ(first.m_style.pens[1].lopnWidth.x, c.inexact ? 2 : 1);
      EXPECT_EQ(first.m_style.pens[1].lopnColor, 0x0000FFu);
      EXPECT_EQ(view_->m_collections[2].m_style.pens[1].lopnColor, 0xFF0000u);
      EXPECT_TRUE(first.m_visible);
    });
    ScreenRunner::Run(screen, steps);
    // These checks run after Run has returned, so they cover what the closing screen left in the
    // shared view.
    EXPECT_EQ(view_->m_collections[1].m_count, 0) << "the highlights leave with the screen";
    EXPECT_EQ(view_->m_collections[2].m_count, 0);
  }
}

TEST_F(IntersectionTest, TheSameStreetTwiceIsRefusedAndTheCrossingNamesBothStreets) {
  IntersectionDlg screen;
  screen.m_pContext = &context_;
  int beeps = 0;
  auto steps = ChooseStreets(screen, u"MAIN");
  steps.push_back([&] {
    // "MAIN" picks MAIN STREET a second time, which is the case this test is about.
    EXPECT_EQ(screen.m_street2Id, kMain);
    beeps = ui::MessageBeepCount();
    TapAndHold(&screen.m_btnShow);
  });
  steps.push_back([&] {
    // The refusal costs exactly one beep, keeps the screen at step 3, and writes nothing into the
    // pending destination or the highlight collections.
    EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
    EXPECT_EQ(screen.m_step, 3) << "not committed";
    EXPECT_TRUE(Pending().Source.IsEmpty());
    EXPECT_EQ(view_->m_collections[1].m_count, 0);
    // Four backspaces remove "MAIN" from the search edit; the first street stays chosen, so typing
    // "OAK" only replaces the second street.
    for (int i = 0; i < 4; ++i) ui::PressKey(VK_BACK);  // "MAIN" away
    ui::TypeText(u"OAK");
  });
  steps.push_back([&] {
    // The address line names the second street first, then the first street, then the city; the
    // committed Street field below keeps the same order.
    EXPECT_EQ(screen.AddressText(), u"OAK AVENUE + MAIN STREET, SPRINGFIELD");
    TapAndHold(&screen.m_btnShow);
  });
  steps.push_back([&] {
    EXPECT_EQ(screen.m_step, 4);
    EXPECT_EQ(Pending().Street, u"OAK AVENUE + MAIN STREET");
    EXPECT_GT(view_->m_collections[1].m_count, 0);
    EXPECT_GT(view_->m_collections[2].m_count, 0);
  });
  ScreenRunner::Run(screen, steps);
}

TEST_F(IntersectionTest, TypingJumpsSearchNarrowsAndTheStepsButtonWidensAgain) {
  IntersectionDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
                             },
                             [&] { ui::TypeText(u"tan"); },
                             [&] {
                               // "tan" makes the city list jump to TANNDORF, the city with id 2.
                               EXPECT_EQ(screen.m_cityId, 2);
                               EXPECT_FALSE(screen.m_btnStreet1.m_bEnabled) << "TANNDORF has no streets";
                               EXPECT_EQ(screen.AddressText(), u"TANNDORF");
                               // Three backspaces remove "tan". "RING" occurs inside "SPRINGFIELD"
                               // but not inside "TANNDORF", so SEARCH narrows the list to one
                               // city.
                               ui::TypeText(u"\b\b\bRING");
                               ui::TapWindow(&screen.m_btnSearch);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_cityList.m_nCount, 1) << "only SPRINGFIELD holds RING";
                               EXPECT_EQ(screen.m_cityId, 1);
                               EXPECT_TRUE(screen.m_btnSearch.m_bFocusFrame);
                               EXPECT_TRUE(screen.m_btnStreet1.m_bEnabled);
                               // CITY brings back the full list of two cities and moves the focus
                               // frame from SEARCH to CITY, while the chosen city stays as it was.
                               ui::TapWindow(&screen.m_btnCity);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_cityList.m_nCount, 2);
                               EXPECT_EQ(screen.m_cityId, 1) << "the chosen city stays";
                               EXPECT_FALSE(screen.m_btnSearch.m_bFocusFrame);
                               EXPECT_TRUE(screen.m_btnCity.m_bFocusFrame);
                             }});
}

TEST_F(IntersectionTest, NavigateTakesWhatTheMapShowsAsFound) {
  struct Case {
    const char16_t* typed;
    bool navigates;
  } cases[] = {{u"CLOSE", true}, {u"FAR", false}};
  for (const Case& c : cases) {
    IntersectionDlg screen;
    screen.m_pContext = &context_;
    bool detailsShown = false;
    auto steps = ChooseStreets(screen, c.typed);
    steps.push_back([&] { TapAndHold(&screen.m_btnShow); });
    steps.push_back([&] {
      // This is called before the tap, so that the step pushed below, which reads and closes the
      // child screen, gets its turn while that child is still up.
      if (!c.navigates) ScreenRunner::NextStepInside();
      ui::TapWindow(&screen.m_btnNavigate);
    });
    if (!c.navigates) {
      steps.push_back([&] {
        auto* info = dynamic_cast<InfoTextDlg*>(screen.m_pChildScreen);
        ASSERT_NE(info, nullptr);
        detailsShown = info->m_text.Find(GetStdMsgParms(u"IDS_STREETCRS_MSG4_4")) >= 0;
        // Closing the child leaves this screen open, so Run reports that it did not close, which
        // is what the case expects.
        info->SendMessage(WM_CLOSE);
      });
    }
    const bool closed = ScreenRunner::Run(screen, steps);
    EXPECT_EQ(closed, c.navigates);
    EXPECT_EQ(screen.m_navigate, c.navigates ? 1 : 0);
    EXPECT_EQ(screen.m_chosenLocation.found, c.navigates ? 1 : 0);
    EXPECT_EQ(detailsShown, !c.navigates) << "the details tell why";
  }
}

TEST_F(IntersectionTest, AsChooserOfASearchCentreItEndsWithPoiListOrCancel) {
  for (const bool take : {true, false}) {
    IntersectionDlg screen;
    screen.m_pContext = &context_;
    // As the chooser of a search centre, the screen swaps NAVIGATE and HOME for POI list and
    // Cancel; the first step checks exactly that.
    screen.m_asSearchCentre = 1;
    auto steps = ChooseStreets(screen, u"OAK");
    // Inserted at the front, so the button checks run before the street steps touch anything.
    steps.insert(steps.begin(), [&] {
      EXPECT_FALSE(screen.m_btnNavigate.IsWindowVisible());
      EXPECT_FALSE(screen.m_btnHome.IsWindowVisible());
      EXPECT_TRUE(screen.m_btnPoiList.IsWindowVisible());
      EXPECT_TRUE(screen.m_btnCancel.IsWindowVisible());
      EXPECT_FALSE(screen.m_btnToAddr.m_bEnabled);
    });
    steps.push_back([&] { ui::TapWindow(take ? &screen.m_btnPoiList : &screen.m_btnCancel); });
    EXPECT_TRUE(ScreenRunner::Run(screen, steps));
    // Cancel clears m_asSearchCentre and leaves the location not found. Neither button counts as
    // navigating.
    EXPECT_EQ(screen.m_asSearchCentre, take ? 1 : 0);
    EXPECT_EQ(screen.m_navigate, 0);
    EXPECT_EQ(screen.m_chosenLocation.found, take ? 1 : 0);
    if (take) {
      // OAK AVENUE is the vertical c-d and MAIN STREET the horizontal a-b, so their crossing takes
      // its x from c and its y from a.
      const fixture::GeoPoint crossing = Degrees(DotPoint{Place('c').x, Place('a').y});
      EXPECT_NEAR(screen.m_chosenLocation.longitude, crossing.longitude, 1e-5);
      EXPECT_NEAR(screen.m_chosenLocation.latitude, crossing.latitude, 1e-5);
    }
  }
}

// A map without an address index: HOME and the message, nothing else.
class IntersectionWithoutIndexTest : public ScreenTest {
 protected:
  // One road and no address description, so the map has no index for the screen to search.
  fixture::AsciiMap MapUnderTest() const override { return fixture::MapFromAscii("a---b\n", {{"ab"}}, 20); }
};

TEST_F(IntersectionWithoutIndexTest, OnlyHomeAndTheMessage) {
  IntersectionDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_FALSE(screen.HasAddressIndex());
                               EXPECT_TRUE(screen.m_btnHome.IsWindowVisible());
                               EXPECT_EQ(screen.m_btnShow.m_hWnd, nullptr);
                               EXPECT_EQ(screen.m_cityList.m_hWnd, nullptr);
                               // KillTimer returns false when no timer with this id is set; it
                               // would also stop such a timer if one were running.
                               EXPECT_FALSE(screen.KillTimer(kIntersectionTimer)) << "no timer";
                               screen.UpdateWindow();
                               // More than 1000 pixels of this fill in the top 240 by 100 area
                               // count as the message box being drawn.
                               EXPECT_GT(CountInk(screen, 0xE3D3C9, RECT{0, 0, 240, 100}), 1000) << "the message box";
                               ui::TapWindow(&screen.m_btnHome);
                             }});
  EXPECT_EQ(screen.m_navigate, 0);
}

}  // namespace
}  // namespace quen::screens::test
