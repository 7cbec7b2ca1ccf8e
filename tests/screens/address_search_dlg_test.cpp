// The address search screens on the test town: the first street chosen at
// opening, typed prefixes and SEARCH's filter, each screen's way to a
// destination with its record, the house numbers the user types, a street
// without links, an area without a position, the search-centre form, and maps
// that lack part of the address index.
#include "screens/address/address_screens.h"

#include "foundation/work_area.h"
#include "map/marked_collections.h"
#include "platform/ui/cursor.h"
#include "platform/ui/input_panel.h"
#include "screens/address/house_number.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {
namespace {

// The test town with its streets and cities in name order, as the map builder
// writes them (typed prefixes are looked up in that order), and a third city
// whose only street has no link, so that the map knows no position for it;
// BERGDORF has a point of its own.
enum Street { kB27 = 1, kElmRoad, kEuropastrasse, kMainStreet };
// Ids start at 1 in the order of a.cities below; a 0 in a street's areas means no city or zip on
// that side.
enum TownCity { kCityBergdorf = 1, kCityEmptyville, kCitySpringfield };

// TownMap's streets are reordered to match the Street enum's name order, and each street's areas
// are set as left city, right city, left zip and right zip.
fixture::AsciiMap SortedTown() {
  fixture::AsciiMap town = TownMap();
  fixture::AddressDescription& a = town.description.address;
  // Only BERGDORF gets a point, at place c; the other two cities have none of their own.
  a.cities = {{"BERGDORF", town.places.at('c')}, {"EMPTYVILLE", std::nullopt}, {"SPRINGFIELD", std::nullopt}};
  // The new order must match the Street enum, whose ids start at 1.
  std::vector<fixture::StreetDescription> streets = {a.streets[2], a.streets[1], a.streets[3], a.streets[0]};
  streets[0].areas = {kCityBergdorf, 0, 0, 0};
  // ELM ROAD has SPRINGFIELD on one side and BERGDORF on the other, both in zip 12345.
  streets[1].areas = {kCitySpringfield, kCityBergdorf, kZip12345, kZip12345};
  // EUROPASTRASSE lies only in EMPTYVILLE, with no zip.
  streets[2].areas = {kCityEmptyville, 0, 0, 0};
  // MAIN STREET has SPRINGFIELD on both sides, zip 12345 on the left and 12399 on the right, as
  // the house-number test expects.
  streets[3].areas = {kCitySpringfield, kCitySpringfield, kZip12345, kZip12399};
  a.streets = streets;
  // Link kElm is known under three street ids: ELM ROAD, B 27 and EUROPASTRASSE.
  a.alternativeNames = {{kElm, {kElmRoad, kB27, kEuropastrasse}}};
  return town;
}

class AddressSearchTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Every test starts on the sorted town.
    UseTown(SortedTown());
  }
  void TearDown() override {
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
    ScreenTest::TearDown();
  }
  // The map again from a changed town (cities at places, parts of the index left out).
  void UseTown(const fixture::AsciiMap& town) {
    // The view goes first, then the map and the graph; the changed town is then opened under its
    // own folder and centred between places a and b.
    view_.reset();
    map_.MapClose();
    graph_.UnloadGraph();
    OpenTown(town, u"\\Maps\\Town2");
    CentreOn(Place('a'), Place('b'));
  }
  // Typed into the search field, with the input panel up as the user would have it.
  static void Type(AddressSearchDlg& screen, const std::u16string& text) {
    if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
    screen.m_search.SetFocus();
    quen::ui::TypeText(text);
  }
  static void Tap(CStdButton& button) { quen::ui::TapWindow(&button); }
  static std::string Refusal(const AddressSearchDlg& screen) {
    // Null means nothing was refused and gives an empty string, which matches the accepted cases'
    // empty expectation.
    return screen.m_lastRefusal ? CString(screen.m_lastRefusal).ToUtf8() : "";
  }
  const DestinationRecord& Pending() const { return context_.m_pendingDestination; }
};

// Leading spaces are skipped, one sign is taken, and reading stops at the first non-digit. No
// digits give 0. Values beyond 32 bits clamp to INT32_MAX or INT32_MIN instead of wrapping:
// 4294967297 is 2^32 + 1, which would wrap to 1.
TEST(HouseNumberTest, ReadsLeadingDigitsWithinThirtyTwoBits) {
  struct Case {
    const char16_t* text;
    int32_t number;
  } cases[] = {{u"", 0},           {u"abc", 0},          {u"12A", 12},
               {u"  42 ", 42},     {u"-5", -5},          {u"+7", 7},
               {u"4294967297", 2147483647}, {u"99999999999999999999", 2147483647},
               {u"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(ParseHouseNumber(c.text), c.number) << CString(c.text).ToUtf8();
}

TEST_F(AddressSearchTest, OpeningChoosesTheFirstStreetAndTypingJumpsByPrefix) {
  StreetCityDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_EQ(screen.m_streetId, kB27) << "the first name of the list";
                               EXPECT_EQ(screen.AddressText().ToUtf8(), "B 27");
                               EXPECT_TRUE(screen.m_btnArea.m_bEnabled) << "B 27 lies in BERGDORF";
                               for (CStdButton* b : {&screen.m_btnShow, &screen.m_btnItem, &screen.m_btnMapCursor,
                                                     &screen.m_btnToAddr, &screen.m_btnNavigate, &screen.m_btnHouse})
                                 EXPECT_FALSE(b->m_bEnabled) << "no city chosen yet";
                               EXPECT_TRUE(screen.m_btnStreet.m_bFocusFrame);
                               // Matching ignores case: a lower-case ma jumps to MAIN STREET.
                               Type(screen, u"ma");
                             },
                             [&] {
                               EXPECT_EQ(screen.m_streetId, kMainStreet);
                               EXPECT_EQ(screen.AddressText().ToUtf8(), "MAIN STREET");
                             }});
}

TEST_F(AddressSearchTest, SearchFiltersTheListAndTheStepButtonRemovesTheFilter) {
  StreetCityDlg screen;
  screen.m_pContext = &context_;
  // All four streets of SortedTown.
  const int all = 4;
  ScreenRunner::Run(screen, {[&] {
                               Type(screen, u"XYZ");  // no name begins so
                             },
                             [&] {
                               // A prefix that matches nothing leaves the choice on B 27.
                               EXPECT_EQ(screen.m_streetId, kB27);
                               Tap(screen.m_btnSearch);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_streetList.m_nCount, all) << "nothing matched: all shown";
                               EXPECT_FALSE(screen.m_btnSearch.m_bFocusFrame);
                               EXPECT_EQ(screen.m_streetId, kB27) << "the choice stays";
                               Type(screen, u"ROAD");
                               // ROAD sits inside ELM ROAD, not at its start, so SEARCH filters by
                               // what a name contains, while typing jumps only by prefix.
                               Tap(screen.m_btnSearch);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_streetList.m_nCount, 1);
                               EXPECT_EQ(screen.m_streetId, kElmRoad);
                               // The focus frame on SEARCH shows that a filter is on; with nothing
                               // matched it stayed off.
                               EXPECT_TRUE(screen.m_btnSearch.m_bFocusFrame);
                               // The step button STREET drops the filter.
                               Tap(screen.m_btnStreet);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_streetList.m_nCount, all);
                               EXPECT_EQ(screen.m_streetId, kElmRoad) << "kept when the filter goes";
                               EXPECT_FALSE(screen.m_btnSearch.m_bFocusFrame);
                             }});
}

// Street MAIN STREET (SPRINGFIELD; left 2..10 even in 12345, right 1..9 in
// 12399): the number typed in the house step against the refusal or the house,
// taken by NAVIGATE, by Enter in the field, or by Enter on the screen when the
// input panel (and with it the field, emptied by the layout) is down.
TEST_F(AddressSearchTest, HouseNumbersAreRefusedOrChosen) {
  // 7 is odd and on the right, in 12399; 8 is even and on the left, in 12345. Trailing letters and
  // leading spaces are dropped, so 7A and " 8" are taken. 12A, 150, -5 and the clamped 4294967297
  // fall outside 1..10. Empty text, 0 and text without digits get the other refusal.
  struct Case {
    const char16_t* typed;
    const char* refusal;  // empty: accepted
    const char* house;
    const char* zip;
  } cases[] = {
      {u"", "IDS_COMMONMSG21", "", ""},
      {u"0", "IDS_COMMONMSG21", "", ""},
      {u"abc", "IDS_COMMONMSG21", "", ""},
      {u"\u00c0", "IDS_COMMONMSG21", "", ""},
      {u"150", "IDS_COMMONMSG08", "", ""},
      {u"-5", "IDS_COMMONMSG08", "", ""},
      {u"4294967297", "IDS_COMMONMSG08", "", ""},  // not house 1
      {u"12A", "IDS_COMMONMSG08", "", ""},
      {u"7A", "", "7", "12399"},
      {u" 8", "", "8", "12345"},
  };
  enum Way { kNavigate, kEnterInField, kEnterOnScreen };
  for (const Case& c : cases) {
    for (Way way : {kNavigate, kEnterInField, kEnterOnScreen}) {
      SCOPED_TRACE(CString(c.typed).ToUtf8() + " way " + std::to_string(way));
      // The pending destination is placed at the map centre again before each run, so an earlier
      // accepted run cannot leave its record behind.
      context_.LocatePoint(context_.m_pendingDestination.Location, view_->m_centreLon, view_->m_centreLat, false, false);
      StreetCityDlg screen;
      screen.m_pContext = &context_;
      // Beeps counted before the run: a refusal must add at least one.
      const int beeps = quen::ui::MessageBeepCount();
      const bool closed = ScreenRunner::Run(screen, {[&] { Type(screen, u"MAIN"); },
                                                     [&] { Tap(screen.m_btnArea); },
                                                     [&] {
                                                       // Step 2 is the area list, and MAIN STREET's area,
                                                       // SPRINGFIELD, is chosen.
                                                       EXPECT_EQ(screen.m_step, 2);
                                                       EXPECT_EQ(screen.m_cityId, kCitySpringfield);
                                                       Tap(screen.m_btnHouse);
                                                     },
                                                     [&] {
                                                       EXPECT_EQ(screen.m_step, 3);
                                                       // The range spans both sides: right 1..9 and left
                                                       // 2..10.
                                                       EXPECT_EQ(screen.m_houseFrom, 1);
                                                       EXPECT_EQ(screen.m_houseTo, 10);
                                                       // The empty case types nothing.
                                                       if (*c.typed) Type(screen, c.typed);
                                                       if (way == kEnterOnScreen) ShowInputPanel(false, screen.m_hWnd);
                                                     },
                                                     [&] {
                                                       if (way == kNavigate) {
                                                         Tap(screen.m_btnNavigate);
                                                       } else {
                                                         EXPECT_EQ(CWnd::GetFocus() == &screen.m_search, way == kEnterInField);
                                                         quen::ui::PressKey(VK_RETURN);
                                                       }
                                                     }});
      // With the panel down the field has been emptied, so whatever was typed, the refusal is the
      // empty-entry one.
      const char* refusal = way == kEnterOnScreen ? "IDS_COMMONMSG21" : c.refusal;
      EXPECT_EQ(Refusal(screen), refusal);
      // An accepted number closes the screen with m_navigate 1; a refused one keeps it open with
      // 0.
      EXPECT_EQ(closed, *refusal == 0);
      EXPECT_EQ(screen.m_navigate, *refusal == 0 ? 1 : 0);
      if (*refusal) {
        EXPECT_GT(quen::ui::MessageBeepCount(), beeps) << "refused without a word";
        continue;
      }
      EXPECT_EQ(Pending().Source.ToUtf8(), "Street->City...");
      EXPECT_EQ(Pending().Street.ToUtf8(), "MAIN STREET");
      EXPECT_EQ(Pending().City.ToUtf8(), "SPRINGFIELD");
      EXPECT_EQ(Pending().House.ToUtf8(), c.house);
      EXPECT_EQ(Pending().Zip.ToUtf8(), c.zip);
      EXPECT_EQ(Pending().Location.found, 1);
      // The point lies on MAIN STREET's link.
      EXPECT_EQ(Pending().Location.position.line, Link(kMain));
    }
  }
}

// Each screen from its first choice to NAVIGATE: the record and the point.
TEST_F(AddressSearchTest, EachScreenNavigatesToTheChosenStreet) {
  struct Case {
    std::function<AddressSearchDlg*()> make;
    const char16_t* typed;  // the first list's choice
    int32_t second;         // the second list's
    const char *source, *city, *zip;
  } cases[] = {
      {[] { return new StreetCityDlg; }, u"ELM", kCityBergdorf, "Street->City...", "BERGDORF", ""},
      {[] { return new StreetZipDlg; }, u"ELM", kZip12345, "Street->Zip code...", "", "12345"},
      {[] { return new CityStreetDlg; }, u"BERG", kElmRoad, "City->Street...", "BERGDORF", ""},
      {[] { return new ZipStreetDlg; }, u"12345", kElmRoad, "Zip code->Street...", "", "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // The screen built by make is owned here for the run.
    std::unique_ptr<AddressSearchDlg> screen(c.make());
    screen->m_pContext = &context_;
    const bool closed = ScreenRunner::Run(*screen, {[&] { Type(*screen, c.typed); },
                                                    [&] {
                                                      // The second list: ELM ROAD's first area, or the area's first street.
                                                      if (screen->Kind().areaFirst) {
                                                        Tap(screen->m_btnStreet);
                                                      } else {
                                                        Tap(screen->m_btnArea);
                                                      }
                                                    },
                                                    [&] {
                                                      EXPECT_EQ(screen->m_step, 2);
                                                      (screen->Kind().areaFirst ? screen->m_streetList : screen->m_areaList)
                                                          .SelectValue(c.second);
                                                      Tap(screen->m_btnNavigate);
                                                    }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(screen->m_navigate, 1);
    EXPECT_EQ(Pending().Source.ToUtf8(), c.source);
    EXPECT_EQ(Pending().Street.ToUtf8(), "ELM ROAD");
    EXPECT_EQ(Pending().City.ToUtf8(), c.city);
    EXPECT_EQ(Pending().Zip.ToUtf8(), c.zip);
    EXPECT_TRUE(Pending().House.IsEmpty());
    EXPECT_EQ(Pending().Location.position.line, Link(kElm)) << "half along the street's link";
    EXPECT_EQ(view_->m_collections[1].m_count, 0) << "the highlight leaves with the screen";
  }
}

// B 27 is a second name of ELM ROAD's link and has no link of its own: its
// city can be chosen, but the street has no point to go to.
TEST_F(AddressSearchTest, AStreetWithoutLinksIsNotTakenForTheOldPoint) {
  StreetCityDlg screen;
  screen.m_pContext = &context_;
  context_.m_pendingDestination.Location.found = 1;  // the map's centre, as the opener placed it
  // Opening picks B 27, the first street, and AREA takes its only city, BERGDORF.
  ScreenRunner::Run(screen, {[&] { Tap(screen.m_btnArea); },
                             [&] {
                               EXPECT_EQ(screen.m_cityId, kCityBergdorf);
                               EXPECT_TRUE(screen.m_btnNavigate.m_bEnabled);
                               Tap(screen.m_btnNavigate);
                             },
                             [&] { EXPECT_EQ(Refusal(screen), "IDS_STREETCITY_MSG2"); }});
  EXPECT_EQ(screen.m_navigate, 0);
  // The refusal leaves no street in the pending destination.
  EXPECT_TRUE(Pending().Street.IsEmpty());
}

TEST_F(AddressSearchTest, CommitsWithoutTheirChoiceAreRefused) {
  StreetZipDlg streetZip;
  streetZip.m_pContext = &context_;
  ScreenRunner::Run(streetZip, {[&] {
                                  EXPECT_EQ(streetZip.m_streetId, kB27);
                                  EXPECT_FALSE(streetZip.m_btnArea.m_bEnabled) << "B 27 has no zip";
                                  // Sent as WM_COMMAND, the command reaches its handler although
                                  // the button is disabled, so the handler must refuse on its own.
                                  streetZip.SendMessage(WM_COMMAND, kCmdZipCode, 0);
                                },
                                [&] {
                                  EXPECT_EQ(Refusal(streetZip), "IDS_STREETZIP_MSG2");
                                  // After the refusal the screen stays in step 1.
                                  EXPECT_EQ(streetZip.m_step, 1);
                                  streetZip.SendMessage(WM_COMMAND, kCmdShow, 0);
                                },
                                [&] {
                                  EXPECT_EQ(Refusal(streetZip), "IDS_STREETZIP_MSG7");
                                  EXPECT_EQ(streetZip.m_step, 1);
                                }});
  // EMPTYVILLE's one street has no link: the map knows no position for it.
  CityStreetDlg cityStreet;
  cityStreet.m_pContext = &context_;
  ScreenRunner::Run(cityStreet, {[&] {
                                   // EMPTYVILLE is selected by value, and its buttons are enabled
                                   // as for any city; the missing position shows only when a
                                   // command commits.
                                   cityStreet.m_areaList.SelectValue(kCityEmptyville);
                                   for (CStdButton* b : {&cityStreet.m_btnShow, &cityStreet.m_btnNavigate,
                                                         &cityStreet.m_btnItem, &cityStreet.m_btnMapCursor})
                                     EXPECT_TRUE(b->m_bEnabled);
                                   EXPECT_FALSE(cityStreet.m_btnHouse.m_bEnabled) << "no street yet";
                                   Tap(cityStreet.m_btnNavigate);
                                 },
                                 [&] {
                                   EXPECT_EQ(Refusal(cityStreet), "IDS_STREETCITY_MSG2");
                                   // HOUSE commits the area first and stops with the same refusal
                                   // before any house step opens.
                                   cityStreet.SendMessage(WM_COMMAND, kCmdHouse, 0);
                                 },
                                 [&] {
                                   EXPECT_EQ(Refusal(cityStreet), "IDS_STREETCITY_MSG2") << "HOUSE commits first";
                                   EXPECT_EQ(cityStreet.m_step, 1);
                                 }});
  EXPECT_EQ(cityStreet.m_navigate, 0);
}

TEST_F(AddressSearchTest, TheFirstCityIsADestinationRightAfterOpening) {
  CityStreetDlg screen;
  screen.m_pContext = &context_;
  // Nothing is typed: opening has already chosen BERGDORF, the first city, which has a point of
  // its own.
  EXPECT_TRUE(ScreenRunner::Run(screen, {[&] { Tap(screen.m_btnNavigate); }}));
  EXPECT_EQ(screen.m_navigate, 1);
  EXPECT_EQ(Pending().Source.ToUtf8(), "City->Street...");
  EXPECT_EQ(Pending().City.ToUtf8(), "BERGDORF");
  EXPECT_TRUE(Pending().Street.IsEmpty());
  EXPECT_EQ(Pending().Location.found, 1);
}

// A touch-only user: the city and the street typed by taps on the input
// panel's keys, the step changed by a tap on the screen's own button.
TEST_F(AddressSearchTest, AStreetIsFoundByTapsOnTheInputPanel) {
  // Types by tapping panel keys. When the character has no key on the current page, the Page key
  // is tapped once, and the key must then be there.
  auto tapKeys = [](const std::u16string& text) {
    for (char16_t c : text) {
      quen::ui::InputPanelWnd* panel = quen::ui::GetInputPanelWindow();
      ASSERT_NE(panel, nullptr);
      if (!panel->KeyFor(c)) {
        quen::ui::Tap(panel->ScreenPoint(*panel->KeyOf(quen::ui::PanelKeyKind::Page)));
        // The pump after each tap lets the page change and the typed character take effect before
        // the next lookup.
        quen::ui::PumpMessages();
      }
      const quen::ui::PanelKey* key = panel->KeyFor(c);
      ASSERT_NE(key, nullptr);
      quen::ui::Tap(panel->ScreenPoint(*key));
      quen::ui::PumpMessages();
    }
  };
  CityStreetDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_TRUE(IsInputPanelVisible()) << "the list step comes with the panel";
                               // Letters are tapped in lower case; spr reaches SPRINGFIELD as a
                               // prefix.
                               tapKeys(u"spr");
                             },
                             [&] {
                               EXPECT_EQ(screen.m_cityId, kCitySpringfield);
                               Tap(screen.m_btnStreet);
                             },
                             [&] {
                               ASSERT_EQ(screen.m_step, 2);
                               // The space must also be on a panel page.
                               tapKeys(u"main s");
                             },
                             [&] {
                               EXPECT_EQ(screen.m_streetId, kMainStreet);
                               EXPECT_EQ(screen.AddressText().ToUtf8(), "MAIN STREET, SPRINGFIELD");
                             }});
}

// The screen is laid out for the input panel from its first paint: the
// timer's ticks move nothing, and a tap on HOME made at once closes it.
TEST_F(AddressSearchTest, HomeRightAfterOpeningIsNotLost) {
  CityStreetDlg screen;
  screen.m_pContext = &context_;
  RECT first{}, later{};
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   screen.m_btnHome.GetWindowRect(&first);
                                                   // Three ticks of the screen's own timer are sent
                                                   // directly, without moving any clock.
                                                   for (int tick = 0; tick < 3; ++tick)
                                                     screen.SendMessage(WM_TIMER, screen.Kind().timerId, 0);
                                                   screen.m_btnHome.GetWindowRect(&later);
                                                   // The tap aims at HOME's first centre, so it hits
                                                   // HOME only if nothing moved.
                                                   quen::ui::Tap(POINT{(first.left + first.right) / 2,
                                                                       (first.top + first.bottom) / 2});
                                                 }});
  EXPECT_TRUE(EqualRect(&first, &later)) << "HOME did not move";
  EXPECT_TRUE(closed) << "the tap on HOME closed the screen";
  EXPECT_EQ(screen.m_navigate, 0);
}

TEST_F(AddressSearchTest, AsSearchCentreChooserItOffersPoiListAndCancel) {
  struct Case {
    std::function<AddressSearchDlg*()> make;
    bool accept;
  } cases[] = {{[] { return new StreetCityDlg; }, true},
               {[] { return new ZipStreetDlg; }, true},
               {[] { return new CityStreetDlg; }, false}};
  for (const Case& c : cases) {
    std::unique_ptr<AddressSearchDlg> screen(c.make());
    SCOPED_TRACE(CString(screen->Kind().source).ToUtf8());
    context_.m_pendingDestination = DestinationRecord();
    screen->m_pContext = &context_;
    screen->m_asSearchCentre = 1;
    const bool areaFirst = screen->Kind().areaFirst;
    ScreenRunner::Run(*screen, {[&] {
                                  EXPECT_FALSE(screen->m_btnNavigate.IsWindowVisible());
                                  EXPECT_FALSE(screen->m_btnHome.IsWindowVisible());
                                  EXPECT_TRUE(screen->m_btnPoiList.IsWindowVisible());
                                  EXPECT_TRUE(screen->m_btnCancel.IsWindowVisible());
                                  EXPECT_FALSE(screen->m_btnToAddr.m_bEnabled);
                                  // Street-first screens need MAIN typed before the area step;
                                  // area-first ones take their first area and pick MAIN STREET
                                  // from the street list.
                                  if (!areaFirst) Type(*screen, u"MAIN");
                                },
                                [&] { Tap(areaFirst ? screen->m_btnStreet : screen->m_btnArea); },
                                [&] {
                                  EXPECT_EQ(screen->m_step, 2);
                                  if (areaFirst) screen->m_streetList.SelectValue(kMainStreet);
                                  EXPECT_EQ(screen->m_btnToAddr.m_bEnabled, !areaFirst)
                                      << "street-first screens enable it with the area";
                                  Tap(c.accept ? screen->m_btnPoiList : screen->m_btnCancel);
                                }});
    // Accepting keeps m_asSearchCentre at 1 and fills the record with MAIN STREET and its point;
    // CANCEL sets the flag to 0 and leaves the cleared record.
    EXPECT_EQ(screen->m_asSearchCentre, c.accept ? 1 : 0);
    EXPECT_EQ(screen->m_navigate, 0);
    EXPECT_EQ(Pending().Location.found, c.accept ? 1 : 0) << "the centre is the street's point";
    EXPECT_EQ(Pending().Street.ToUtf8(), c.accept ? "MAIN STREET" : "");
  }
}

// A search centre chooser's house step: Enter in the field is POI_LIST, the
// button in NAVIGATE's place.
TEST_F(AddressSearchTest, EnterInTheChoosersHouseFieldAcceptsTheCentre) {
  StreetCityDlg screen;
  screen.m_pContext = &context_;
  screen.m_asSearchCentre = 1;
  const bool closed = ScreenRunner::Run(screen, {[&] { Type(screen, u"MAIN"); },
                                                 [&] { Tap(screen.m_btnArea); },
                                                 [&] { Tap(screen.m_btnHouse); },
                                                 [&] { Type(screen, u"7"); },
                                                 [&] { quen::ui::PressKey(VK_RETURN); }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_asSearchCentre, 1);
  EXPECT_EQ(screen.m_navigate, 0);
  // House 7 stays in the record of the accepted centre.
  EXPECT_EQ(Pending().House.ToUtf8(), "7");
}

// MAIN STREET in SPRINGFIELD, then the screen that each command opens on the
// same context copy: ITEM the details, MAPCUR (in the map step, with the
// street's marker) the map cursor, TOADDR the address book with the new entry.
TEST_F(AddressSearchTest, ItemMapCursorAndToAddrOpenTheirScreensOnTheChosenStreet) {
  // Boxes answer through the policy for this test only; the presenter is cleared at its end.
  quen::ui::SetMessageBoxPresenter([](const quen::ui::MessageBoxRecord& box) { return quen::ui::AnswerByPolicy(box); });
  struct Case {
    bool mapStep;
    // A pointer to a member, so the same loop taps a different button on each run.
    CStdButton AddressSearchDlg::*button;
    std::function<void(ScreenFrame*)> inside;
    bool closes;  // the address screen closes after its child
  } cases[] = {
      {false, &AddressSearchDlg::m_btnItem,
       [](ScreenFrame* child) {
         auto* info = dynamic_cast<InfoTextDlg*>(child);
         ASSERT_NE(info, nullptr);
         EXPECT_EQ(info->m_caption.ToUtf8(), "Destination");
         EXPECT_EQ(info->m_pRecord->Street.ToUtf8(), "MAIN STREET");
         quen::ui::TapWindow(&info->m_btnBack);
       },
       false},
      {true, &AddressSearchDlg::m_btnMapCursor,
       [](ScreenFrame* child) {
         auto* cursor = dynamic_cast<MapCursorDlg*>(child);
         ASSERT_NE(cursor, nullptr);
         EXPECT_NE(cursor->m_firstIcon.bitmap, nullptr) << "the street's marker";
         quen::ui::TapWindow(&cursor->m_btnNavigate);
       },
       true},
      {false, &AddressSearchDlg::m_btnToAddr,
       [](ScreenFrame* child) {
         auto* book = dynamic_cast<AddressBookDlg*>(child);
         ASSERT_NE(book, nullptr);
         EXPECT_EQ(book->m_selectedText.ToUtf8(), "MAIN STREET, SPRINGFIELD") << "the new entry";
         quen::ui::TapWindow(&book->m_btnHome);
       },
       true},
  };
  for (const Case& c : cases) {
    StreetCityDlg screen;
    screen.m_pContext = &context_;
    const bool closed = ScreenRunner::Run(screen, {[&] { Type(screen, u"MAIN"); },
                                                   [&] { Tap(screen.m_btnArea); },
                                                   [&] {
                                                     // Only the MAPCUR case moves to the map step, with
                                                     // SHOW.
                                                     if (c.mapStep) Tap(screen.m_btnShow);
                                                   },
                                                   [&] {
                                                     // The next step runs while the child screen is open,
                                                     // with m_pChildScreen set.
                                                     ScreenRunner::NextStepInside();
                                                     Tap(screen.*c.button);
                                                   },
                                                   [&] { c.inside(screen.m_pChildScreen); }});
    EXPECT_EQ(closed, c.closes);
    // Only NAVIGATE on the map cursor sets m_navigate on the address screen.
    EXPECT_EQ(screen.m_navigate, c.button == &AddressSearchDlg::m_btnMapCursor ? 1 : 0);
  }
  quen::ui::SetMessageBoxPresenter({});
}

TEST_F(AddressSearchTest, ShowHidesThePanelAndMarksTheStreetAndTheListComesBack) {
  StreetCityDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] { Type(screen, u"MAIN"); },
                             [&] { Tap(screen.m_btnArea); },
                             [&] { Tap(screen.m_btnShow); },
                             [&] {
                               // Step 4 is the map step.
                               EXPECT_EQ(screen.m_step, 4);
                               EXPECT_FALSE(IsInputPanelVisible());
                               EXPECT_TRUE(screen.m_btnZoomIn.IsWindowVisible());
                               EXPECT_FALSE(screen.m_areaList.IsWindowVisible());
                               EXPECT_GT(view_->m_collections[1].m_count, 0) << "the street is highlighted";
                               EXPECT_EQ(screen.AddressText().ToUtf8(), "MAIN STREET, SPRINGFIELD");
                               // The screen is painted now, so WindowPixel reads the white address
                               // box.
                               screen.UpdateWindow();
                               const RECT box = screen.m_textRect;
                               EXPECT_EQ(quen::ui::WindowPixel(&screen, box.left + 1, (box.top + box.bottom) / 2), 0xFFFFFFu)
                                   << "the address box";
                               // STREET returns to step 1 with the street kept, the city cleared
                               // to -1, and the panel shown again.
                               Tap(screen.m_btnStreet);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_step, 1);
                               EXPECT_TRUE(IsInputPanelVisible()) << "as it was in the list step";
                               EXPECT_EQ(screen.m_streetId, kMainStreet);
                               EXPECT_EQ(screen.m_cityId, -1);
                             }});
}

// A map without cities: the city screens show HOME and their message only,
// the zip screens work.
TEST_F(AddressSearchTest, AMapWithoutCitiesShowsOnlyHomeInTheCityScreens) {
  fixture::AsciiMap town = TownMap();
  // Clearing both sides' cities keeps the zips, so only the zip screens still have an index.
  for (auto& street : town.description.address.streets) street.areas.leftCity = street.areas.rightCity = 0;
  town.description.address.cities.clear();
  UseTown(town);
  struct Case {
    std::function<AddressSearchDlg*()> make;
    bool index;
  } cases[] = {{[] { return new StreetCityDlg; }, false},
               {[] { return new CityStreetDlg; }, false},
               {[] { return new StreetZipDlg; }, true}};
  for (const Case& c : cases) {
    std::unique_ptr<AddressSearchDlg> screen(c.make());
    SCOPED_TRACE(CString(screen->Kind().source).ToUtf8());
    screen->m_pContext = &context_;
    ScreenRunner::Run(*screen, {[&] {
                                  EXPECT_EQ(screen->HasAddressIndex(), c.index);
                                  EXPECT_TRUE(screen->m_btnHome.IsWindowVisible());
                                  // Without an index the step button and the street list are never
                                  // created, so their handles stay null.
                                  EXPECT_EQ(screen->m_btnStreet.m_hWnd != nullptr, c.index);
                                  EXPECT_EQ(screen->m_streetList.m_hWnd != nullptr, c.index);
                                  screen->UpdateWindow();
                                  // The message box's colour at 5, 5 appears only when there is no
                                  // index.
                                  EXPECT_EQ(quen::ui::WindowPixel(screen.get(), 5, 5) == 0xE3D3C9u, !c.index)
                                      << "the message's box";
                                  // After a key press, HOME must close the screen with nothing
                                  // navigated.
                                  quen::ui::PressKey(VK_LEFT);
                                  Tap(screen->m_btnHome);
                                }});
    EXPECT_EQ(screen->m_navigate, 0);
  }
}

}  // namespace
}  // namespace quen::screens::test
