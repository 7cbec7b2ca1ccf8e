// The address search screens opened by the window's commands: each one driven
// by taps and typed letters from its opening to NAVIGATE, after which the
// window has a route to the address and the previous destinations hold it.
#include <cstdlib>

#include "app/window/command_ids.h"
#include "foundation/destination_lists.h"
#include "foundation/work_area.h"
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
    int count = 0;
    DestinationRecord** history = LoadPreviousHistory(count);
    DestinationRecord newest;
    if (history && count > 0 && history[0]) newest = *history[0];
    if (history) SavePreviousHistory(history, false);
    return newest;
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

}  // namespace
}  // namespace quen::windowtest
