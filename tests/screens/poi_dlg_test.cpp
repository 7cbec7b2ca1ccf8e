// The points-of-interest screen and its centre panel: a category searched
// around the start point by distance, within each radius and over the whole
// file, a search that finds nothing, the same key searched once; the radius
// list in kilometres and miles and the list's distances in the same unit; the
// order toggled while a filter is on; the centre taken from the address book
// and from the map cursor, and a cursor given up; the map of icons with a
// double tap on one; and a map without a points-of-interest file.
#include "screens/poi/poi_dlg.h"

#include <functional>
#include <string>
#include <vector>

#include "foundation/destination_lists.h"
#include "foundation/work_area.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "screens/address/address_screens.h"
#include "screens/address/intersection_dlg.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "tests/screens/screen_test_support.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/poi_writer.h"

namespace quen::screens::test {
namespace {

using fixture::PoiCategory;
using fixture::PoiDescription;
using fixture::PoiPoint;

constexpr int kFar = 100000;  // dots (metres) east of a: beyond 80 km, within "any distance"

// Fixture adding a points-of-interest database, an answer for each message box by policy, and
// helpers that pick a tree item, read the list and press centre buttons.
class PoiScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Each message box is answered by AnswerByPolicy, so no box waits for a user during a step.
    quen::ui::SetMessageBoxPresenter([](const quen::ui::MessageBoxRecord& box) { return quen::ui::AnswerByPolicy(box); });
  }
  void TearDown() override {
    // The database is closed after every test; the screens only point at it.
    poi_.PoiClose();
    // The presenter is set back to empty so later tests do not keep this policy.
    quen::ui::SetMessageBoxPresenter({});
    // Filter and the typing test raise the input panel; it is lowered here so the next test starts
    // without it.
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
    ScreenTest::TearDown();
  }

  // dx moves the point east in dots and leaves y alone: At(Place('a'), "ALPHA FUEL", 10) lies 10
  // dots east of a.
  PoiPoint At(DotPoint p, std::string name, int dx = 0) {
    PoiPoint point;
    point.at = DotPoint{p.x + dx, p.y};
    point.names = {std::move(name)};
    return point;
  }
  // Fuel along the town and one far away; food with two kinds; a category
  // with nothing near the town.
  PoiDescription Town() {
    PoiDescription d;
    // Category names are keyed by code: 1 Fuel, 2 Food, 3 Remote. Only Fuel has an icon, the 16 x
    // 16 magenta one the map test counts.
    d.codes.names[1] = {{"ENG", "Fuel"}};
    d.codes.names[2] = {{"ENG", "Food"}};
    d.codes.names[3] = {{"ENG", "Remote"}};
    d.codes.icons[1] = fixture::PoiIcon{16, 16, RGB(255, 0, 255)};
    // Food's two kinds, keyed by subFood; the pizza and sushi categories both use code 2 and
    // differ only in this key.
    d.subFoods.names[1] = {{"ENG", "Pizza"}};
    d.subFoods.names[2] = {{"ENG", "Sushi"}};
    PoiCategory fuel;
    fuel.code = 1;
    // The points are written out of distance order, so the list's order comes from the screen's
    // sort and not from the file.
    fuel.points = {At(Place('c'), "CHARLIE FUEL"), At(Place('a'), "ALPHA FUEL", 10), At(Place('b'), "BRAVO FUEL"),
                   At(Place('a'), "FAR FUEL", kFar)};
    PoiCategory pizza;
    pizza.code = 2;
    pizza.subFood = 1;
    pizza.points = {At(Place('b'), "PIZZA NAPOLI")};
    // Sushi starts as a copy of pizza, keeping code 2, and then gets its own kind and point.
    PoiCategory sushi = pizza;
    sushi.subFood = 2;
    sushi.points = {At(Place('c'), "SUSHI BAR")};
    PoiCategory remote;
    remote.code = 3;
    remote.points = {At(Place('a'), "LIGHTHOUSE", kFar)};
    d.categories = {fuel, pizza, sushi, remote};
    return d;
  }
  void Load(const PoiDescription& d) {
    // The file is written among the fixture's files under \Maps\Town; loading it must succeed or
    // the test stops.
    const std::u16string path = fixture::WritePoiFile(d, written_.files, u"\\Maps\\Town");
    ASSERT_TRUE(poi_.LoadPoi(path.c_str(), nullptr, nullptr));
  }
  void Open(PoiDlg& screen) {
    screen.m_pContext = &context_;
    // The screen only holds a pointer to poi_, which outlives it and is closed in TearDown.
    screen.m_pPoiDatabase = &poi_;
  }
  // Selects the tree item of a category, or of a kind below it.
  static void Choose(PoiDlg& screen, const char16_t* name, const char16_t* kind = nullptr) {
    // The walk starts at m_categories.nextSibling. A kind that is not found leaves the category's
    // own item selected, and a category that is not found records a failure and selects nothing.
    for (PoiTreeNode* top = screen.m_categories.nextSibling; top; top = top->nextSibling) {
      if (top->name != name) continue;
      HTREEITEM item = top->item;
      for (PoiTreeNode* sub = top->firstChild; kind && sub; sub = sub->nextSibling)
        if (sub->name == kind) item = sub->item;
      screen.m_tree.SelectItem(item);
      return;
    }
    ADD_FAILURE() << "no category " << CString(name).ToUtf8();
  }
  static std::vector<std::string> Rows(const PoiDlg& screen) {
    std::vector<std::string> rows;
    // Rows are read through ItemText for indices 0 to m_nCount - 1, so they follow the list's
    // current order and filter.
    for (int32_t i = 0; i < screen.m_list.m_nCount; ++i) rows.push_back(screen.m_list.ItemText(i).ToUtf8());
    return rows;
  }
  static std::string Distance(const PoiDlg& screen, int index) {
    // m_pValues holds the result for each row; DistanceText formats that result's distance from
    // the centre.
    return screen.m_list.DistanceText(screen.m_list.m_pValues[index]).ToUtf8();
  }
  static void Tap(const CWnd& window) { quen::ui::TapWindow(&window); }
  // A centre button's command, at once: the chooser it asks for opens as soon
  // as the loop takes the panel's notification.
  static void Press(PoiCenterPanel& panel, int32_t centreMode) {
    // Centre modes start at 1, so mode 1 sends kCmdCurrentLocation and each later mode the next
    // command id. SendMessage returns only after the panel has handled the command.
    panel.SendMessage(WM_COMMAND, kCmdCurrentLocation + centreMode - 1, 0);
  }
  // A chooser's command at once, so that it has closed before the next step.
  static void Accept(ScreenFrame& chooser, UINT command) { chooser.SendMessage(WM_COMMAND, command, 0); }
  // Typed into the search field with the input panel up, then SEARCH.
  static void Filter(PoiDlg& screen, const std::u16string& text) {
    // The input panel is raised only if it is down; the text then goes to the focused search field
    // before SEARCH.
    if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
    screen.m_search.SetFocus();
    quen::ui::TypeText(text);
    Tap(screen.m_btnSearch);
  }

  CEKrPoi poi_;
};

TEST_F(PoiScreenTest, ACategoryIsSearchedAroundTheStartWithinTheRadius) {
  Load(Town());
  CentreOn(Place('a'), Place('a'));
  PoiDlg screen;
  Open(screen);
  // The result array's address: an unchanged pointer later shows that the search did not run
  // again.
  int32_t* firstArray = nullptr;
  int beeps = 0;
  ScreenRunner::Run(
      screen,
      {[&] {
         // The screen opens in tree mode with NAVIGATE disabled, as nothing is selected yet.
         EXPECT_EQ(screen.m_mode, PoiDlg::kTreeMode);
         EXPECT_TRUE(screen.m_tree.IsWindowVisible());
         EXPECT_FALSE(screen.m_btnNavigate.m_bEnabled);
         Choose(screen, u"Fuel");
         Tap(screen.m_btnPoiList);
       },
       [&] {
         EXPECT_EQ(screen.m_mode, PoiDlg::kListMode);
         // Sorted by distance from a: ALPHA is 10 dots away, and FAR FUEL at 100 km lies outside
         // the default 80 km.
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ALPHA FUEL", "BRAVO FUEL", "CHARLIE FUEL"}))
             << "by distance from a, the far one beyond the first 80 km";
         // Toggle state 1 is the distance order; the filter test shows 0 for name order.
         EXPECT_EQ(screen.m_btnSort.m_nToggleState, 1);
         // ALPHA FUEL, 10 m from a, shows as "<1 km".
         EXPECT_EQ(Distance(screen, 0), "<1 km");
         EXPECT_TRUE(screen.m_btnNavigate.m_bEnabled);
         firstArray = screen.m_list.m_pValues;
         // BRAVO is selected and POITYPE goes back to the tree, which clears the selection to -1.
         screen.m_list.SelectIndex(1);
         Tap(screen.m_btnPoiType);
       },
       [&] {
         EXPECT_EQ(screen.m_selection, -1);
         Tap(screen.m_btnPoiList);
       },
       [&] {
         // The same category and radius reuse the earlier array, and the list brings back BRAVO as
         // both the current row and the selection.
         EXPECT_EQ(screen.m_list.m_pValues, firstArray) << "the same key is not searched again";
         EXPECT_EQ(screen.m_list.ItemText(screen.m_list.m_nCurrent).ToUtf8(), "BRAVO FUEL");
         EXPECT_EQ(screen.m_selection, screen.m_list.m_pValues[1]);
         Tap(screen.m_btnSettings);
       },
       [&] {
         EXPECT_EQ(screen.m_mode, PoiDlg::kPanelMode);
         // Index 2 is the default, 80 km in the radius texts of the next test.
         EXPECT_EQ(screen.m_panel.m_radiusList.GetCurSel(), 2);
         screen.m_panel.m_radiusList.SetCurSel(0);  // any distance: the whole file
         Tap(screen.m_btnPoiList);
       },
       [&] {
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ALPHA FUEL", "BRAVO FUEL", "CHARLIE FUEL", "FAR FUEL"}));
         // FAR FUEL, 100 km away, shows only "100": from 100 on the unit is dropped.
         EXPECT_EQ(Distance(screen, 3), "100") << "no unit from 100 on";
         Tap(screen.m_btnSettings);
       },
       [&] {
         screen.m_panel.m_radiusList.SetCurSel(6);  // 5 km
         Choose(screen, u"Food", u"Pizza");
         Tap(screen.m_btnPoiList);
       },
       [&] {
         // Only the pizza kind is searched, so SUSHI BAR at c is left out.
         EXPECT_EQ(Rows(screen), std::vector<std::string>{"PIZZA NAPOLI"}) << "one kind of food";
         Tap(screen.m_btnSettings);
       },
       [&] {
         Choose(screen, u"Remote");
         // Remote's only point is 100 km away, beyond the 5 km radius kept from before.
         beeps = quen::ui::MessageBeepCount();
         Tap(screen.m_btnPoiList);
       },
       [&] {
         // An empty search beeps once and stays on the panel with no selection.
         EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1) << "nothing within 5 km is told";
         EXPECT_EQ(screen.m_mode, PoiDlg::kPanelMode);
         EXPECT_EQ(screen.m_selection, -1);
       }});
  // After Run returns, the screen is gone, and so are the database's results: the count is 0 and
  // the pointer null.
  EXPECT_EQ(poi_.m_resultCount, 0) << "the database's results go with the screen";
  EXPECT_EQ(poi_.m_pResults, nullptr);
}

TEST_F(PoiScreenTest, RadiiAndDistancesInKilometresAndMiles) {
  // A yard is 0.9144 m, so a mile is 1609.344 m and 100 mi is 160934.4 m.
  constexpr double kMile = 1760 * 0.9144;
  struct Case {
    bool miles;
    std::vector<std::string> texts;
    std::vector<double> metres;
    const char* far;  // the list's distance of a point 15287 m away
  } cases[] = {
      {false,
       {"Any distance", "160 km", "80 km", "40 km", "20 km", "10 km", "5 km"},
       {0, 160000, 80000, 40000, 20000, 10000, 5000},
       "15 km"},
      {true,
       {"Any distance", "100 mi", "50 mi", "25 mi", "12 mi", "6 mi", "3 mi"},
       {0, 100 * kMile, 50 * kMile, 25 * kMile, 12 * kMile, 6 * kMile, 3 * kMile},
       "9 mi"},  // 9.4989 mi; with 1.609 km a mile it would round to 10
  };
  PoiDescription d = Town();
  // MILESTONE lies 15287 m east of a: 15.287 km shows as "15 km", and 15287 / 1609.344 = 9.4989 mi
  // shows as "9 mi".
  d.categories[0].points.push_back(At(Place('a'), "MILESTONE", 15287));
  Load(d);
  CentreOn(Place('a'), Place('a'));
  for (const Case& c : cases) {
    // The view's unit flag decides the unit of both the radius list and the list's distances.
    view_->m_miles = c.miles ? 1 : 0;
    PoiDlg screen;
    Open(screen);
    ScreenRunner::Run(screen, {[&] {
                                 CComboBox& radii = screen.m_panel.m_radiusList;
                                 // Seven radii with the default at index 2. Each one's
                                 // GetRadiusDots must match its metres within one dot; "Any
                                 // distance" gives 0.
                                 ASSERT_EQ(radii.GetCount(), 7);
                                 EXPECT_EQ(radii.GetCurSel(), 2);
                                 for (int i = 0; i < 7; ++i) {
                                   CString text;
                                   radii.GetLBText(i, text);
                                   EXPECT_EQ(text.ToUtf8(), c.texts[i]);
                                   radii.SetCurSel(i);
                                   EXPECT_NEAR(screen.m_panel.GetRadiusDots(), c.metres[i], 1.0) << c.texts[i];
                                 }
                                 // Any distance keeps both MILESTONE and FAR FUEL, so five rows;
                                 // MILESTONE is fourth, after the three in town.
                                 radii.SetCurSel(0);
                                 Choose(screen, u"Fuel");
                                 Tap(screen.m_btnPoiList);
                               },
                               [&] {
                                 ASSERT_EQ(screen.m_list.m_nCount, 5);
                                 EXPECT_EQ(screen.m_list.ItemText(3).ToUtf8(), "MILESTONE");
                                 EXPECT_EQ(Distance(screen, 3), c.far);
                               }});
  }
}

TEST_F(PoiScreenTest, ChoosersTheMapCannotServeAreDisabled) {
  Load(Town());
  struct Case {
    bool zips, cities;
  } cases[] = {{true, true}, {false, true}, {true, false}};
  // The real counts are kept, zeroed for each case, and put back after the loop.
  const DWORD zipCount = map_.m_zipCount, cityCount = map_.m_cityCount;
  for (const Case& c : cases) {
    map_.m_zipCount = c.zips ? zipCount : 0;
    map_.m_cityCount = c.cities ? cityCount : 0;
    PoiDlg screen;
    Open(screen);
    ScreenRunner::Run(screen, {[&] {
                                 // m_buttons is indexed by mode - 1. Both zip modes follow the zip
                                 // count, and the city, street-city and intersection modes follow
                                 // the city count. Current location and the address book stay
                                 // enabled, and current location is marked first.
                                 CStdButton* b = screen.m_panel.m_buttons;
                                 EXPECT_EQ(b[kCentreZipStreet - 1].m_bEnabled, c.zips);
                                 EXPECT_EQ(b[kCentreStreetZip - 1].m_bEnabled, c.zips);
                                 for (int mode : {kCentreCityStreet, kCentreStreetCity, kCentreIntersection})
                                   EXPECT_EQ(b[mode - 1].m_bEnabled, c.cities);
                                 EXPECT_TRUE(b[kCentreCurrentLocation - 1].m_bEnabled);
                                 EXPECT_TRUE(b[kCentreAddressBook - 1].m_bEnabled);
                                 EXPECT_TRUE(b[kCentreCurrentLocation - 1].m_bFocusFrame) << "marked at first";
                               }});
  }
  map_.m_zipCount = zipCount;
  map_.m_cityCount = cityCount;
}

TEST_F(PoiScreenTest, TheOrderToggledWhileAFilterIsOnKeepsTheFilter) {
  PoiDescription d = Town();
  // Three names contain BRAVO; CHARLIE, 20 dots from c, is the one the filter drops.
  d.categories[0].points = {At(Place('c'), "ZED BRAVO"), At(Place('a'), "ALPHA BRAVO"), At(Place('b'), "BRAVO MID"),
                            At(Place('c'), "CHARLIE", 20)};
  Load(d);
  CentreOn(Place('c'), Place('c'));
  PoiDlg screen;
  Open(screen);
  ScreenRunner::Run(
      screen,
      {[&] {
         Choose(screen, u"Fuel");
         Tap(screen.m_btnPoiList);
       },
       [&] { Filter(screen, u"BRAVO"); },
       [&] {
         EXPECT_TRUE(screen.m_list.m_bFiltered);
         EXPECT_TRUE(screen.m_btnSearch.m_bFocusFrame) << "SEARCH marked while the filter is on";
         // Sorted by distance from c: ZED BRAVO at c, BRAVO MID at b, ALPHA BRAVO at a.
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ZED BRAVO", "BRAVO MID", "ALPHA BRAVO"}));
         screen.m_list.SelectIndex(1);  // BRAVO MID
         Tap(screen.m_btnSort);
       },
       [&] {
         // Name order with the filter still on keeps BRAVO MID current and turns the letter jump
         // on.
         EXPECT_EQ(screen.m_btnSort.m_nToggleState, 0);
         EXPECT_TRUE(screen.m_list.m_bFiltered);
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ALPHA BRAVO", "BRAVO MID", "ZED BRAVO"}));
         EXPECT_EQ(screen.m_list.ItemText(screen.m_list.m_nCurrent).ToUtf8(), "BRAVO MID");
         EXPECT_TRUE(screen.m_list.m_bLetterJump);
         Tap(screen.m_btnSort);
       },
       [&] {
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ZED BRAVO", "BRAVO MID", "ALPHA BRAVO"}));
         Tap(screen.m_btnPoiList);  // in list mode: the filter goes, the selection stays
       },
       [&] {
         EXPECT_FALSE(screen.m_list.m_bFiltered);
         // With the filter gone, CHARLIE, 20 dots from c, comes second in the distance order.
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"ZED BRAVO", "CHARLIE", "BRAVO MID", "ALPHA BRAVO"}));
         EXPECT_EQ(screen.m_list.ItemText(screen.m_list.m_nCurrent).ToUtf8(), "BRAVO MID");
       }});
}

TEST_F(PoiScreenTest, TypingMovesToTheFirstNameAndAChosenRowEmptiesTheField) {
  Load(Town());
  CentreOn(Place('c'), Place('c'));
  PoiDlg screen;
  Open(screen);
  ScreenRunner::Run(screen, {[&] {
                               Choose(screen, u"Fuel");
                               Tap(screen.m_btnPoiList);
                             },
                             [&] { Tap(screen.m_btnSort); },  // by name
                             [&] {
                               ShowInputPanel(true, screen.m_hWnd);
                               screen.m_search.SetFocus();
                               // "BR" makes BRAVO FUEL current and stays in the field; choosing
                               // row 0 then empties the field and sets the selection.
                               quen::ui::TypeText(u"BR");
                             },
                             [&] {
                               EXPECT_EQ(screen.m_list.ItemText(screen.m_list.m_nCurrent).ToUtf8(), "BRAVO FUEL");
                               EXPECT_EQ(screen.m_search.GetWindowTextLength(), 2) << "the typed text stays";
                               screen.m_list.SelectIndex(0);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_search.GetWindowTextLength(), 0);
                               EXPECT_EQ(screen.m_selection, screen.m_list.m_pValues[0]);
                             }});
}

TEST_F(PoiScreenTest, TheCentreComesFromTheAddressBookOrTheMapCursor) {
  Load(Town());
  CentreOn(Place('a'), Place('a'));
  // The book's only entry lies at c.
  DestinationRecord entry;
  entry.Name = u"AT C";
  const fixture::GeoPoint c = Degrees(Place('c'));
  entry.Location.longitude = entry.Location.lineLongitude = c.longitude;
  entry.Location.latitude = entry.Location.lineLatitude = c.latitude;
  std::vector<uint8_t> bytes;
  // The entry is written in its file form as ADDRESS.DAT in the default install folder, so the
  // book opens with this one entry.
  entry.AppendFileForm(bytes, true);
  ASSERT_TRUE(fixture::WriteDeviceFile(std::u16string(fixture::kDefaultInstallFolder) + u"\\ADDRESS.DAT",
                                       std::string(bytes.begin(), bytes.end())));
  const fixture::GeoPoint b = Degrees(Place('b'));
  PoiDlg screen;
  Open(screen);
  ScreenRunner::Run(
      screen,
      {[&] {
         Choose(screen, u"Fuel");
         Tap(screen.m_btnSettings);
       },
       [&] {
         // The button opens a modal chooser, so the next step is marked to run inside it.
         ScreenRunner::NextStepInside();
         Press(screen.m_panel, kCentreAddressBook);
       },
       [&] {
         auto* book = dynamic_cast<AddressBookDlg*>(screen.m_pChildScreen);
         ASSERT_NE(book, nullptr);
         EXPECT_EQ(book->m_list.m_nCount, 1);
         EXPECT_EQ(book->m_asSearchCentre, 1);
         EXPECT_TRUE(book->m_btnPoiList.IsWindowVisible());
         // POI LIST in the book takes the entry as the centre and closes the book.
         Accept(*book, kCmdPoiList);
       },
       [] {},  // the book closes
       [&] {
         EXPECT_EQ(screen.m_pChildScreen, nullptr) << "the chooser is gone";
         EXPECT_EQ(screen.m_panel.m_savedCentreMode, kCentreAddressBook);
         EXPECT_TRUE(screen.m_panel.m_buttons[kCentreAddressBook - 1].m_bFocusFrame);
         EXPECT_EQ(screen.m_mode, PoiDlg::kListMode) << "the search ran at once";
         // The search runs around c at once: CHARLIE first and ALPHA, the farthest, last.
         EXPECT_EQ(Rows(screen), (std::vector<std::string>{"CHARLIE FUEL", "BRAVO FUEL", "ALPHA FUEL"}));
         Tap(screen.m_btnSettings);
       },
       [&] {
         ScreenRunner::NextStepInside();
         Press(screen.m_panel, kCentreCurrentLocation);
       },
       [&] {
         auto* cursor = dynamic_cast<MapCursorDlg*>(screen.m_pChildScreen);
         ASSERT_NE(cursor, nullptr);
         // Cancelling the cursor gives it up: the mark goes back to the saved address-book mode,
         // and the panel stays with no search.
         Accept(*cursor, kCmdCancel);
       },
       [] {},  // the cursor closes
       [&] {
         EXPECT_EQ(screen.m_panel.m_centreMode, kCentreAddressBook) << "the mark goes back";
         EXPECT_TRUE(screen.m_panel.m_buttons[kCentreAddressBook - 1].m_bFocusFrame);
         EXPECT_FALSE(screen.m_panel.m_buttons[kCentreCurrentLocation - 1].m_bFocusFrame);
         EXPECT_EQ(screen.m_mode, PoiDlg::kPanelMode);
         ScreenRunner::NextStepInside();
         Press(screen.m_panel, kCentreCurrentLocation);
       },
       [&] {
         auto* cursor = dynamic_cast<MapCursorDlg*>(screen.m_pChildScreen);
         ASSERT_NE(cursor, nullptr);
         // The cursor is put at b before POI LIST, so the new search is centred there and BRAVO
         // comes first.
         cursor->LocateCursor(b.longitude, b.latitude);
         Accept(*cursor, kCmdPoiList);
       },
       [] {},
       [&] {
         EXPECT_EQ(screen.m_panel.m_savedCentreMode, kCentreCurrentLocation);
         ASSERT_EQ(screen.m_list.m_nCount, 3);
         EXPECT_EQ(screen.m_list.ItemText(0).ToUtf8(), "BRAVO FUEL") << "around the cursor at b";
       }});
  // None of these choices navigates.
  EXPECT_EQ(screen.m_navigate, 0);
}

// Each address screen opens as a chooser of the centre; given up, the mark
// goes back and the panel stays.
TEST_F(PoiScreenTest, EachAddressScreenIsOfferedAsAChooserOfTheCentre) {
  Load(Town());
  struct Case {
    int32_t mode;
    std::function<uint8_t*(CDialog*)> chooserFlag;  // null when the child is another screen
  } cases[] = {
      {kCentreCityStreet, [](CDialog* d) { auto* s = dynamic_cast<CityStreetDlg*>(d); return s ? &s->m_asSearchCentre : nullptr; }},
      {kCentreZipStreet, [](CDialog* d) { auto* s = dynamic_cast<ZipStreetDlg*>(d); return s ? &s->m_asSearchCentre : nullptr; }},
      {kCentreStreetCity, [](CDialog* d) { auto* s = dynamic_cast<StreetCityDlg*>(d); return s ? &s->m_asSearchCentre : nullptr; }},
      {kCentreStreetZip, [](CDialog* d) { auto* s = dynamic_cast<StreetZipDlg*>(d); return s ? &s->m_asSearchCentre : nullptr; }},
      {kCentreIntersection, [](CDialog* d) { auto* s = dynamic_cast<IntersectionDlg*>(d); return s ? &s->m_asSearchCentre : nullptr; }},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with the mode under test.
    SCOPED_TRACE(c.mode);
    PoiDlg screen;
    Open(screen);
    ScreenRunner::Run(screen, {[&] {
                                 Choose(screen, u"Fuel");
                                 Tap(screen.m_btnSettings);
                               },
                               [&] {
                                 ScreenRunner::NextStepInside();
                                 Press(screen.m_panel, c.mode);
                               },
                               [&] {
                                 // The lambda returns null if the child is not that mode's screen;
                                 // the ASSERT then ends only this step.
                                 uint8_t* flag = c.chooserFlag(screen.m_pChildScreen);
                                 ASSERT_NE(flag, nullptr) << "the mode's own screen";
                                 EXPECT_EQ(*flag, 1);
                                 // Every chooser is a ScreenFrame, so the same cancel command
                                 // closes each one.
                                 Accept(*static_cast<ScreenFrame*>(screen.m_pChildScreen), kCmdCancel);
                               },
                               [] {},  // the chooser closes
                               [&] {
                                 EXPECT_EQ(screen.m_pChildScreen, nullptr);
                                 // Nothing was accepted before, so the mark goes back to current
                                 // location, the first one.
                                 EXPECT_EQ(screen.m_panel.m_centreMode, kCentreCurrentLocation) << "the mark goes back";
                                 EXPECT_EQ(screen.m_mode, PoiDlg::kPanelMode);
                               }});
  }
}

TEST_F(PoiScreenTest, TheMapShowsTheResultsAndADoubleTapTakesOne) {
  Load(Town());
  // Centring from a to c keeps all three town points on the view.
  CentreOn(Place('a'), Place('c'));
  PoiDlg screen;
  Open(screen);
  POINT charlie{};
  ScreenRunner::Run(
      screen,
      {[&] {
         Choose(screen, u"Fuel");
         Tap(screen.m_btnPoiList);
       },
       [&] {
         screen.m_list.SelectIndex(0);
         Tap(screen.m_btnShow);
       },
       [&] {
         EXPECT_EQ(screen.m_mode, PoiDlg::kMapMode);
         EXPECT_TRUE(screen.m_btnZoomIn.IsWindowVisible());
         EXPECT_FALSE(screen.m_btnSort.m_bEnabled);
         RenderWhole();
         screen.InvalidateRect(nullptr, FALSE);
         screen.UpdateWindow();
         EXPECT_EQ(screen.m_iconCount, 3) << "the three in town, each once";
         const int32_t wanted = screen.m_list.m_pValues[2];  // CHARLIE FUEL
         // CHARLIE FUEL's result id is the one at list index 2 in distance order from a; its
         // icon's position is the tap target.
         for (int32_t k = 0; k < screen.m_iconCount; ++k)
           if (screen.m_icons[k].result == wanted) charlie = POINT{screen.m_icons[k].x, screen.m_icons[k].y};
         // Magenta is Fuel's icon colour from Town().
         EXPECT_GT(CountInk(screen, RGB(255, 0, 255), screen.m_clientRect), 0) << "the category's icon";
         POINT at = charlie;
         screen.ClientToScreen(&at);
         quen::ui::Tap(at);
       },
       [&] {
         // A second tap at the same point 100 ms later makes a double tap, which takes CHARLIE
         // FUEL as the pending destination.
         clock.Advance(100);
         POINT at = charlie;
         screen.ClientToScreen(&at);
         quen::ui::Tap(at);
       },
       [&] {
         EXPECT_EQ(screen.m_pContext->m_pendingDestination.Name.ToUtf8(), "CHARLIE FUEL");
         EXPECT_EQ(screen.m_pContext->m_pendingDestination.Source.ToUtf8(), "Poi...");
         EXPECT_TRUE(screen.m_pContext->m_pendingDestination.Location.found);
         // With a destination taken, NAVIGATE closes the screen with m_navigate set to 1.
         Tap(screen.m_btnNavigate);
       }});
  EXPECT_EQ(screen.m_navigate, 1);
}

TEST_F(PoiScreenTest, CommandsOnTheSelectionNeedOneAndTellItsDetailsOrStoreIt) {
  Load(Town());
  CentreOn(Place('a'), Place('a'));
  PoiDlg screen;
  Open(screen);
  CString details;
  int beeps = 0;
  ScreenRunner::Run(
      screen,
      {[&] {
         Choose(screen, u"Fuel");
         Tap(screen.m_btnPoiList);
       },
       [&] {
         Tap(screen.m_btnPoiType);  // forgets the selection
       },
       [&] {
         beeps = quen::ui::MessageBeepCount();
         // The command is sent straight to the screen; with no selection it must beep once and not
         // navigate.
         screen.SendMessage(WM_COMMAND, kCmdNavigate, 0);
       },
       [&] {
         EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1) << "no selection: refused";
         EXPECT_EQ(screen.m_navigate, 0);
         Tap(screen.m_btnPoiList);  // the list again, BRAVO FUEL second
       },
       [&] {
         screen.m_list.SelectIndex(1);
         // ITEM opens a modal info screen, so the next step runs inside it to read the details.
         ScreenRunner::NextStepInside();
         Tap(screen.m_btnItem);
       },
       [&] {
         auto* info = dynamic_cast<InfoTextDlg*>(screen.m_pChildScreen);
         ASSERT_NE(info, nullptr);
         details = info->m_text;
         Tap(info->m_btnBack);
       },
       [&] {
         // Showing the details also made BRAVO FUEL the pending destination.
         EXPECT_EQ(screen.m_pContext->m_pendingDestination.Name.ToUtf8(), "BRAVO FUEL");
         ScreenRunner::NextStepInside();
         // TOADDR stores the selection and opens the book with it selected; HOME then closes
         // everything.
         Tap(screen.m_btnToAddr);
       },
       [&] {
         auto* book = dynamic_cast<AddressBookDlg*>(screen.m_pChildScreen);
         ASSERT_NE(book, nullptr);
         EXPECT_EQ(book->m_selectedText.ToUtf8(), "BRAVO FUEL") << "the new entry";
         Tap(book->m_btnHome);
       }});
  // The details must start with the header, a blank line and the name.
  EXPECT_EQ(details.ToUtf8().rfind("Point of interest\r\n\r\nName:\r\nBRAVO FUEL", 0), 0u) << details.ToUtf8();
  EXPECT_EQ(screen.m_navigate, 0);
}

// A book that cannot be written is told, and its screen does not open.
TEST_F(PoiScreenTest, ABookWriteThatFailsIsToldAndTheScreenStays) {
  Load(Town());
  CentreOn(Place('a'), Place('a'));
  // A folder where the book's file belongs: it cannot be written.
  ASSERT_TRUE(fixture::MakeDeviceFolder(std::u16string(fixture::kDefaultInstallFolder) + u"\\ADDRESS.DAT"));
  PoiDlg screen;
  Open(screen);
  // The record is cleared so that only boxes from this screen are counted; exactly one is
  // expected.
  quen::ui::ClearRecordedMessageBoxes();
  ScreenRunner::Run(screen, {[&] {
                               Choose(screen, u"Fuel");
                               Tap(screen.m_btnPoiList);
                             },
                             [&] {
                               screen.m_list.SelectIndex(1);
                               Tap(screen.m_btnToAddr);
                             },
                             [&] {
                               // After a failed write no book opens and the screen stays modal.
                               EXPECT_EQ(screen.m_pChildScreen, nullptr) << "no book";
                               EXPECT_TRUE(screen.ContinueModal());
                             }});
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The address book could not be saved; the file keeps its earlier entries.");
}

TEST_F(PoiScreenTest, AMapWithoutPointsOfInterestShowsItsMessageAndHome) {
  CEKrPoi unopened;
  // A null database and one never loaded must behave alike.
  for (CEKrPoi* database : {static_cast<CEKrPoi*>(nullptr), &unopened}) {
    PoiDlg screen;
    screen.m_pContext = &context_;
    screen.m_pPoiDatabase = database;
    const bool closed = ScreenRunner::Run(screen, {[&] {
                                                     // No POI LIST button is created and no timer runs;
                                                     // the message is drawn in yellow, and HOME closes
                                                     // the screen without navigating.
                                                     EXPECT_EQ(screen.m_btnPoiList.m_hWnd, nullptr);
                                                     EXPECT_FALSE(screen.KillTimer(kPoiTimer)) << "no timer";
                                                     screen.UpdateWindow();
                                                     EXPECT_GT(CountInk(screen, RGB(255, 255, 0), screen.m_clientRect),
                                                               20)
                                                         << "the message in yellow";
                                                     Tap(screen.m_btnHome);
                                                   }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(screen.m_navigate, 0);
  }
}

}  // namespace
}  // namespace quen::screens::test
