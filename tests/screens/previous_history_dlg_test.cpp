// The previous destinations screen: the rows newest first, numbered, the
// entry taken by NAVIGATE moved to the front of the history (and nothing moved
// by HOME), and an empty history offering nothing to take.
#include "screens/route/previous_history_dlg.h"

#include <cstdlib>
#include <string>

#include "foundation/destination_lists.h"
#include "foundation/ini_settings.h"
#include "screens/book/address_book_dlg.h"
#include "tests/screens/route_screen_support.h"

namespace quen::screens::test {
namespace {

// Fixture on the town of ScreenTest whose helpers fill the previous history with known entries and
// read it back as a string of names.
class PreviousHistoryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Map"));  // the history's folder
  }
  // Entries "1" (newest) to "n" along MAIN STREET, each at its own place.
  void WriteHistory(int n) {
    // Emptied first, so each call yields exactly n entries even when an earlier case left the
    // history reordered.
    ASSERT_TRUE(PreviousHistory().Change([](DestinationList::Entries& history) { history.clear(); }));
    // Added from n down to 1: the entry added last is read first, so for n = 5 the file reads
    // "12345", as the test checks.
    for (int i = n; i >= 1; --i) {
      const DotPoint a = Place('a');
      // Each entry lies 20·i dots east of a; for i = 5 that is 100 dots, still short of b at 280
      // dots, so all lie on MAIN STREET at distinct places.
      const fixture::GeoPoint g = Degrees(DotPoint{a.x + 20 * i, a.y});
      DestinationRecord r;
      // A one-character name, u'0' + i, so i = 3 gives "3"; the helper thus suits n up to 9.
      r.Name = std::u16string(1, static_cast<char16_t>(u'0' + i));
      // Marked as found, with the point and its place on the line made equal and a position on
      // MAIN STREET's link, as a located destination carries.
      r.Location.found = 1;
      r.Location.longitude = r.Location.lineLongitude = g.longitude;
      r.Location.latitude = r.Location.lineLatitude = g.latitude;
      r.Location.position = LinePosition{Link(kMain), 2, 50};
      ASSERT_TRUE(AddToPreviousHistory(r));
    }
  }
  // The names in the file, newest first.
  static std::string History() {
    std::string names;
    // Names are joined in file order; five one-character names give five letters, and an empty
    // history gives an empty string.
    for (const DestinationList::Entry& entry : PreviousHistory().Read()) names += Utf8(entry->Name);
    return names;
  }
};

TEST_F(PreviousHistoryTest, TheEntryTakenMovesToTheFront) {
  struct Case {
    int row;  // NAVIGATE on this row (0 the first); -1 HOME
    const char* after;
  } cases[] = {{3, "42315"}, {0, "12345"}, {-1, "12345"}};
  for (const Case& c : cases) {
    // Rewritten for every case, since a NAVIGATE leaves the file reordered.
    WriteHistory(5);
    ASSERT_EQ(History(), "12345");
    PreviousHistoryDlg screen;
    screen.m_pContext = &context_;
    // One step checks the list, then ends the screen with HOME or NAVIGATE; closed is true only if
    // the screen closed itself rather than being closed by the runner.
    const bool closed = ScreenRunner::Run(screen, {[&] {
                                                     ASSERT_EQ(screen.m_list.m_nCount, 5);
                                                     EXPECT_TRUE(screen.m_list.m_bNumberColumn);
                                                     for (int i = 0; i < 5; ++i)
                                                       EXPECT_EQ(Utf8(screen.m_list.ItemText(i)), std::to_string(i + 1));
                                                     EXPECT_EQ(screen.m_selected, 0) << "the newest selected";
                                                     if (c.row < 0) {
                                                       quen::ui::TapWindow(&screen.m_btnHome);
                                                       return;
                                                     }
                                                     // The row is selected before NAVIGATE, which takes
                                                     // the selected entry.
                                                     screen.m_list.SelectIndex(c.row);
                                                     quen::ui::TapWindow(&screen.m_btnNavigate);
                                                   }});
    EXPECT_TRUE(closed);
    // NAVIGATE ends the screen with m_navigate 1, HOME with 0.
    EXPECT_EQ(screen.m_navigate, c.row >= 0 ? 1 : 0) << c.row;
    if (c.row >= 0) {
      // The taken entry's record lands in the context: row 3 gives u'1' + 3, the name "4", still
      // located.
      EXPECT_EQ(context_.m_pendingDestination.Name, std::u16string(1, static_cast<char16_t>(u'1' + c.row)));
      EXPECT_TRUE(context_.m_pendingDestination.Location.found);
    }
    EXPECT_EQ(History(), c.after) << c.row;
  }
}

TEST_F(PreviousHistoryTest, AnEmptyHistoryOffersNothingToTake) {
  PreviousHistoryDlg screen;
  screen.m_pContext = &context_;
  // The pending destination starts found at the map's centre, so its name staying empty below
  // shows that no button put an entry into it.
  const LocatedPoint centre = context_.m_pendingStart;  // the map's centre
  context_.m_pendingDestination.Location = centre;
  const CStdButton* buttons[] = {&screen.m_btnNavigate, &screen.m_btnShow, &screen.m_btnItem, &screen.m_btnToAddress};
  std::vector<std::function<void()>> steps;
  for (const CStdButton* button : buttons)
    steps.push_back([&screen, button] {
      EXPECT_TRUE(screen.ContinueModal());
      EXPECT_EQ(screen.m_mode, 1);
      EXPECT_EQ(screen.m_pChildScreen, nullptr);
      quen::ui::TapWindow(button);
    });
  // Checks what the last button's tap left behind.
  steps.push_back([&] {
    EXPECT_TRUE(screen.ContinueModal()) << "still open";
    EXPECT_EQ(screen.m_mode, 1) << "no map of nothing";
    EXPECT_EQ(screen.m_list.m_nCount, 0);
    EXPECT_EQ(screen.m_selected, -1);
  });
  // Run returns false because the runner closed the screen after the final step.
  EXPECT_FALSE(ScreenRunner::Run(screen, steps)) << "closed by the runner only";
  EXPECT_EQ(screen.m_navigate, 0);
  EXPECT_TRUE(context_.m_pendingDestination.Name.IsEmpty());
  EXPECT_TRUE(AddressBook().Read().empty()) << "nothing copied into the address book";
  EXPECT_EQ(History(), "");
}

}  // namespace
}  // namespace quen::screens::test
