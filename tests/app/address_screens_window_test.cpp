// The address search screens opened by the window's commands: each one driven
// by taps and typed letters from its opening to NAVIGATE, after which the
// window has a route to the address and the previous destinations hold it.
#include <cstdlib>

#include "app/window/command_ids.h"
#include "foundation/destination_lists.h"
#include "foundation/work_area.h"
#include "navigation/maneuver_types.h"
#include "platform/ui/messagebox.h"
#include "tests/app/address_screen_steps.h"
#include "tests/app/address_town_support.h"

namespace quen::windowtest {
namespace {

class AddressScreensWindowTest : public AddressTownTest {
 protected:
  void SetUp() override {
    AddressTownTest::SetUp();
    quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDOK; });
  }
  void TearDown() override {
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
    quen::ui::SetMessageBoxPolicy({});
    AddressTownTest::TearDown();
  }
  static void Type(AddressSearchDlg& screen, const std::u16string& text) { AddressScreenSteps::Type(screen, text); }
  static void Tap(CStdButton& button) { AddressScreenSteps::Tap(button); }
  // The newest previous destination, emptied when there is none.
  static DestinationRecord NewestHistory() {
    const DestinationList::Entries history = PreviousHistory().Read();
    return history.empty() ? DestinationRecord() : *history[0];
  }
};

// The names are typed and SEARCH keeps the lists to the names that hold them.
TEST_F(AddressScreensWindowTest, EachScreenLeadsToARouteAndIntoThePreviousDestinations) {
  struct Case {
    UINT command;
    const char16_t* first;   // typed for the first list
    const char16_t* second;  // typed for the second list, or null: its first item
    const char16_t* house;   // null: no house number
    const char *source, *street, *city, *zip, *houseText;
  } cases[] = {
      {kCmdStreetCity, u"MAIN", nullptr, u"21", "Street->City...", "MAIN STREET", "SPRINGFIELD", "12345", "21"},
      {kCmdStreetZipCode, u"ELM", nullptr, u"3", "Street->Zip code...", "ELM ROAD", "BERGDORF", "80331", "3"},
      {kCmdCityStreet, u"SPRING", u"OAK", nullptr, "City->Street...", "OAK AVENUE", "SPRINGFIELD", "", ""},
      {kCmdZipCodeStreet, u"80331", u"ELM", u"9", "Zip code->Street...", "ELM ROAD", "BERGDORF", "80331", "9"},
  };
  NavDlg& w = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    w.ClearRoute();
    auto typeAndSearch = [](AddressSearchDlg& s, const char16_t* text) {
      if (!text) return;
      Type(s, text);
      Tap(s.m_btnSearch);
    };
    AddressScreenSteps steps(w, {[&](AddressSearchDlg& s) { typeAndSearch(s, c.first); },
                                 [&](AddressSearchDlg& s) { Tap(s.Kind().areaFirst ? s.m_btnStreet : s.m_btnArea); },
                                 [&](AddressSearchDlg& s) {
                                   EXPECT_EQ(s.m_step, 2);
                                   typeAndSearch(s, c.second);
                                 },
                                 [&](AddressSearchDlg& s) { Tap(c.house ? s.m_btnHouse : s.m_btnNavigate); },
                                 [&](AddressSearchDlg& s) {
                                   ASSERT_TRUE(c.house) << "still open after NAVIGATE";
                                   EXPECT_EQ(s.m_step, 3);
                                   Type(s, c.house);
                                 },
                                 [&](AddressSearchDlg& s) { Tap(s.m_btnNavigate); }});
    w.SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(steps.done, c.house ? 6u : 4u) << "closed by NAVIGATE";
    EXPECT_EQ(w.m_pOpenDialog, nullptr);
    ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "a route to the address";
    EXPECT_EQ(w.m_navContext.m_routeDestination.Street.ToUtf8(), c.street);
    const DestinationRecord newest = NewestHistory();
    EXPECT_EQ(newest.Source.ToUtf8(), c.source);
    EXPECT_EQ(newest.Street.ToUtf8(), c.street);
    EXPECT_EQ(newest.City.ToUtf8(), c.city);
    EXPECT_EQ(newest.Zip.ToUtf8(), c.zip);
    EXPECT_EQ(newest.House.ToUtf8(), c.houseText);
  }
}

// A house on the road the map's centre is on: the route is that road alone,
// and its list shows it, start and destination, also when the destination is
// where the route starts (NAVIGATE again, with the map centred on the house).
TEST_F(AddressScreensWindowTest, AHouseOnTheRoadOfTheStartIsARouteWithItsList) {
  NavDlg& w = Window();
  const fixture::GeoPoint start = At('a', 40.0);  // on MAIN STREET a-b, before house 10
  View().m_centreLon = start.longitude;
  View().m_centreLat = start.latitude;
  for (const char* run : {"from the road", "from the house itself"}) {
    SCOPED_TRACE(run);
    AddressScreenSteps steps(w, {[&](AddressSearchDlg& s) { Type(s, u"MAIN"); },
                                 [&](AddressSearchDlg& s) { Tap(s.m_btnArea); },
                                 [&](AddressSearchDlg& s) { Tap(s.m_btnHouse); },
                                 [&](AddressSearchDlg& s) { Type(s, u"10"); },
                                 [&](AddressSearchDlg& s) { Tap(s.m_btnNavigate); }});
    w.SendMessage(WM_COMMAND, kCmdStreetCity, 0);
    EXPECT_EQ(steps.done, 5u);
    ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr);
    EXPECT_EQ(w.m_navContext.m_routeSummary.count, 1) << "MAIN STREET a-b alone";
    EXPECT_EQ(w.m_navContext.m_routeDestination.House.ToUtf8(), "10");
    ASSERT_EQ(w.m_maneuverList.count, 2) << "no list: \"No route has been calculated yet\"";
    EXPECT_EQ(w.m_maneuverList.types[1] & kManeuverTypeMask, kManeuverDestinationAhead);
    EXPECT_EQ(w.m_maneuverList.names[0].ToUtf8(), "MAIN STREET");
    View().m_centreLon = w.m_navContext.m_routeDestination.Location.longitude;
    View().m_centreLat = w.m_navContext.m_routeDestination.Location.latitude;
  }
  EXPECT_EQ(w.m_maneuverList.distances[1], 0) << "the destination is where the route starts";
}

}  // namespace
}  // namespace quen::windowtest
