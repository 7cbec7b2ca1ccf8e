// The address book screen and its entry editor: the rows' texts and their
// fallbacks, file and name order, typed numbers and prefixes, NAVIGATE and the
// file order it leaves (also in a full book), DELETE answered yes and no,
// EDIT with SAVE, the search-centre form, an empty book, a delete that cannot
// be written, an entry added while the screen is open, and TOADDR of the map
// cursor opening the book on the new entry.
#include "screens/book/address_book_dlg.h"

#include <cstdlib>

#include "foundation/destination_lists.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "screens/book/address_entry_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "tests/screens/screen_test_support.h"
#include "tests/support/user_steps.h"
#include "foundation/work_area.h"
#include "tools/fixture/installation.h"

namespace quen::screens::test {
namespace {

// The book file's path in the fixture installation; WriteBook writes it, and the failed-write test
// compares its bytes before and after.
const std::u16string kBookFile = std::u16string(fixture::kDefaultInstallFolder) + u"\\ADDRESS.DAT";

class AddressBookTest : public ScreenTest {
 protected:
  // Boxes answer at once, without a loop of their own that would run the next
  // step inside them; the user answers the questions Yes, unless a test says otherwise.
  void SetUp() override {
    ScreenTest::SetUp();
    quen::ui::SetMessageBoxPresenter([](const quen::ui::MessageBoxRecord& box) { return quen::ui::AnswerByPolicy(box); });
    // AnswerYes confirms every delete question; tests that want No set their own policy.
    quen::ui::SetMessageBoxPolicy(quen::test::AnswerYes);
  }
  void TearDown() override {
    // Presenter and policy are cleared so that one test's answers cannot leak into the next, and
    // the input panel that Type may have raised is hidden.
    quen::ui::SetMessageBoxPresenter({});
    quen::ui::SetMessageBoxPolicy({});
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
    ScreenTest::TearDown();
  }
  // Typed into the search field, raised with the input panel as the user would.
  static void Type(AddressBookDlg& screen, const std::u16string& text) {
    // The panel is raised only when it is down, so a second Type leaves it as it is.
    if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
    screen.m_search.SetFocus();
    quen::ui::TypeText(text);
  }
  // An entry on the road network at `dots`.
  DestinationRecord Entry(const char16_t* name, DotPoint dots) {
    // The dot is turned into degrees, which serve both as the point and as the road line's point.
    const fixture::GeoPoint g = Degrees(dots);
    DestinationRecord r;
    r.Name = name;
    r.Source = u"Test";
    // found = 1 and a position 2, 50 on link kMain make the entry count as located on the road,
    // unlike an entry whose location is left unset.
    r.Location.found = 1;
    r.Location.longitude = r.Location.lineLongitude = g.longitude;
    r.Location.latitude = r.Location.lineLatitude = g.latitude;
    r.Location.position = LinePosition{Link(kMain), 2, 50};
    return r;
  }
  void WriteBook(const std::vector<DestinationRecord>& entries) {
    std::vector<uint8_t> bytes;
    // Records are appended in vector order, so the last element becomes the file's newest entry
    // and the highest row number.
    for (const DestinationRecord& r : entries) r.AppendFileForm(bytes, true);
    ASSERT_TRUE(fixture::WriteDeviceFile(kBookFile, std::string(bytes.begin(), bytes.end())));
  }
  // Five entries A..E along MAIN STREET.
  void WriteFive() {
    std::vector<DestinationRecord> entries;
    const char16_t* names[] = {u"ALPHA", u"BRAVO", u"CHARLIE", u"DELTA", u"ECHO"};
    // Entries sit 40 dots apart east of place a on one row: ALPHA at +40 through ECHO at +200.
    for (int i = 0; i < 5; ++i) entries.push_back(Entry(names[i], DotPoint{Place('a').x + 40 + 40 * i, Place('a').y}));
    WriteBook(entries);
  }
  static std::string Row(const AddressBookDlg& screen, int index) { return screen.m_list.ItemText(index).ToUtf8(); }
  static std::string Selected(const AddressBookDlg& screen) { return screen.m_selectedText.ToUtf8(); }
};

TEST_F(AddressBookTest, RowsFallBackFromNameToAddressToCoordinates) {
  // One record serves every case; each field AddressBookEntryText reads is overwritten each time,
  // so nothing carries over.
  DestinationRecord r;
  struct Case {
    const char16_t *name, *house, *street, *city, *zip;
    double longitude, latitude;
    const char* text;
  } cases[] = {
      {u"HOME", u"7", u"ELM ROAD", u"", u"", 1, 1, "HOME"},
      {u"", u"7", u"ELM ROAD", u"", u"12345", 1, 1, "7, ELM ROAD, 12345"},
      {u"", u"", u"", u"BERGDORF", u"", 1, 1, "BERGDORF"},
      {u"", u"", u"", u"", u"", -3.5, 40.25, "Position: 3.5000 W, 40.2500 N"},
      {u"", u"", u"", u"", u"", 0.0, 0.0, "Position: 0.0000 W, 0.0000 S"},
      {u"", u"", u"", u"", u"", 7.25, -0.5, "Position: 7.2500 E, 0.5000 S"},
  };
  // A name wins. Otherwise house, street, city and zip are joined with empty parts left out. With
  // no text at all, the position is shown to 4 decimals, with E or W from the longitude's sign and
  // N or S from the latitude's. Zero counts as W and S, as the 0.0 case shows.
  for (const Case& c : cases) {
    r.Name = c.name;
    r.House = c.house;
    r.Street = c.street;
    r.City = c.city;
    r.Zip = c.zip;
    r.Location.longitude = c.longitude;
    r.Location.latitude = c.latitude;
    EXPECT_EQ(AddressBookEntryText(r).ToUtf8(), c.text);
  }
}

TEST_F(AddressBookTest, FileOrderIsNumberedAndATypedNumberSelectsTheRowShown) {
  WriteFive();
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  // Each lambda is one step that runs in turn while the screen is open.
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_TRUE(screen.m_list.m_bNumberColumn);
                               EXPECT_EQ(Selected(screen), "ECHO") << "the newest entry";
                               EXPECT_EQ(screen.m_btnSort.m_nToggleState, 0);
                               quen::ui::TapWindow(&screen.m_btnDelete);  // the newest, ECHO
                             },
                             [&] {
                               // The fixture's policy answered Yes, so ECHO is gone and four rows
                               // remain.
                               EXPECT_EQ(screen.m_list.m_nCount, 4);
                               screen.m_list.SelectIndex(1);  // BRAVO
                               quen::ui::TapWindow(&screen.m_btnDelete);
                             },
                             [&] {
                               // Rows now: 1 ALPHA, 2 CHARLIE, 3 DELTA (slots 0, 2, 3).
                               Type(screen, u"3");
                             },
                             [&] {
                               EXPECT_EQ(Selected(screen), "DELTA");
                               // There is no row 9, so typing it must leave the selection where it
                               // is.
                               Type(screen, u"9");
                             },
                             [&] { EXPECT_EQ(Selected(screen), "DELTA") << "no such row: unchanged"; }});
  // Each delete is written at once, so both removals are already in the file when the screen
  // closes.
  EXPECT_EQ(AddressBookNames(), (std::vector<std::string>{"ALPHA", "CHARLIE", "DELTA"})) << "deletions saved";
}

// The screen shows the book's one copy: an entry added meanwhile (a host's
// call) is there at once, and the entry selected stays selected.
TEST_F(AddressBookTest, AnEntryAddedWhileItIsOpenIsShown) {
  WriteFive();
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               // BRAVO is selected before the add, to check that the selection
                               // survives the new entry.
                               screen.m_list.SelectIndex(1);
                               // The entry is added from outside the screen while it is open; as
                               // the newest it becomes row index 5.
                               ASSERT_TRUE(AddToAddressBook(Entry(u"FOXTROT", Place('b'))));
                             },
                             [&] {
                               EXPECT_EQ(screen.m_list.m_nCount, 6);
                               EXPECT_EQ(Row(screen, 5), "FOXTROT");
                               EXPECT_EQ(Selected(screen), "BRAVO");
                               // HOME closes the screen, and the file then holds FOXTROT after the
                               // first five.
                               quen::ui::TapWindow(&screen.m_btnHome);
                             }});
  EXPECT_EQ(AddressBookNames(), (std::vector<std::string>{"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT"}));
}

TEST_F(AddressBookTest, NameOrderSortsAndJumpsByPrefix) {
  WriteBook({Entry(u"ZULU", Place('b')), Entry(u"MIKE", Place('b')), Entry(u"ALPHA", Place('b'))});
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  // The screen opens in name order, where the number column is absent.
  screen.m_sortByName = 1;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_FALSE(screen.m_list.m_bNumberColumn);
                               EXPECT_EQ(screen.m_btnSort.m_nToggleState, 1);
                               // The rows are sorted although the file holds ZULU, MIKE, ALPHA,
                               // and the first row is selected.
                               EXPECT_EQ(Row(screen, 0) + Row(screen, 1) + Row(screen, 2), "ALPHAMIKEZULU");
                               EXPECT_EQ(Selected(screen), "ALPHA");
                               // In name order typed letters jump by prefix; they are not a row
                               // number.
                               Type(screen, u"MI");
                             },
                             [&] {
                               EXPECT_EQ(Selected(screen), "MIKE");
                               // The sort button returns to file order. Numbers come back and ZULU
                               // is first again, while the selection follows MIKE rather than its
                               // row index.
                               quen::ui::TapWindow(&screen.m_btnSort);
                             },
                             [&] {
                               EXPECT_TRUE(screen.m_list.m_bNumberColumn);
                               EXPECT_EQ(Row(screen, 0), "ZULU");
                               EXPECT_EQ(Selected(screen), "MIKE") << "the selection stays";
                             }});
  EXPECT_EQ(AddressBookNames(), (std::vector<std::string>{"ZULU", "MIKE", "ALPHA"})) << "sorting leaves the file order";
}

TEST_F(AddressBookTest, NavigateTakesTheEntryAndMakesItTheNewest) {
  WriteFive();
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   screen.m_list.SelectIndex(1);
                                                   // NAVIGATE closes the screen with m_navigate set and
                                                   // the entry copied into the context's pending
                                                   // destination.
                                                   quen::ui::TapWindow(&screen.m_btnNavigate);
                                                 }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_navigate, 1);
  EXPECT_EQ(context_.m_pendingDestination.Name.ToUtf8(), "BRAVO");
  EXPECT_TRUE(context_.m_pendingDestination.Location.found);
  // The taken entry moves to the end of the file and becomes the newest; the others keep their
  // order.
  EXPECT_EQ(AddressBookNames(), (std::vector<std::string>{"ALPHA", "CHARLIE", "DELTA", "ECHO", "BRAVO"}));
}

TEST_F(AddressBookTest, InAFullBookTheTakenEntryTradesPlacesWithTheNewest) {
  std::vector<DestinationRecord> entries;
  // Every slot is filled, so the newest entry, E4095, is the last of kAddressBookSlots.
  for (int i = 0; i < kAddressBookSlots; ++i)
    entries.push_back(Entry(FormatString(u"E%04d", i).GetString(), Place('b')));
  WriteBook(entries);
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                      EXPECT_EQ(screen.m_list.m_nCount, kAddressBookSlots);
                      EXPECT_EQ(Selected(screen), "E4095");
                      // Row 2 in file order is E0001.
                      Type(screen, u"2");
                    },
                    [&] {
                      EXPECT_EQ(Selected(screen), "E0001");
                      quen::ui::TapWindow(&screen.m_btnNavigate);
                    }});
  const std::vector<std::string> names = AddressBookNames();
  ASSERT_EQ(names.size(), static_cast<size_t>(kAddressBookSlots));
  // With no free slot, E0001 and the newest entry swap places: E4095 moves into slot 1 and E0001
  // to the end, while E0002 and the rest stay put.
  EXPECT_EQ(names[1], "E4095");
  EXPECT_EQ(names.back(), "E0001");
  EXPECT_EQ(names[2], "E0002");
}

TEST_F(AddressBookTest, DeleteAnsweredNoChangesNothing) {
  WriteFive();
  // Only the policy changes; the fixture's presenter still answers through it, so the question
  // gets No.
  quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDNO; });
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnDelete); },
                             [&] { EXPECT_EQ(screen.m_list.m_nCount, 5); }});
  quen::ui::SetMessageBoxPolicy({});
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  // The last recorded box is the delete question, and with No all five entries stay in the file.
  EXPECT_EQ(boxes.back().text, u"Delete the selected entry from the address book?");
  EXPECT_EQ(AddressBookNames().size(), 5u);
}

// The delete question on the display is modal: the list, EDIT, HOME and DELETE
// behind it change nothing; No keeps the entry and the screen.
TEST_F(AddressBookTest, TapsBehindTheDeleteQuestionChangeNothing) {
  WriteFive();
  // With no presenter the box is really shown, so the steps below can find it and tap its buttons.
  quen::ui::SetMessageBoxPresenter({});
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  HWND box = nullptr;
  quen::test::UserSteps steps({
      [&] { quen::ui::TapWindow(&screen.m_btnDelete); },
      [&] {
        box = quen::ui::ShownMessageBox();
        for (CWnd* under : {static_cast<CWnd*>(&screen.m_list), static_cast<CWnd*>(&screen.m_btnEdit),
                            static_cast<CWnd*>(&screen.m_btnHome), static_cast<CWnd*>(&screen.m_btnDelete)})
          EXPECT_TRUE(quen::test::TapBesideMessageBox(*under));
        // A key behind the box as well: VK_UP would otherwise move the selection off ECHO.
        quen::ui::PressKey(VK_UP);
      },
      [&] {
        // The same handle shows that no second box was opened by the taps behind it.
        EXPECT_EQ(quen::ui::ShownMessageBox(), box) << "one box, still up";
        EXPECT_EQ(screen.m_pChildScreen, nullptr) << "a screen opened under the box";
        EXPECT_EQ(Selected(screen), "ECHO");
        EXPECT_TRUE(quen::test::TapMessageBoxButton(IDNO));
      },
      [&] {
        // No leaves the screen in its modal loop; WM_CLOSE then ends the loop so RunModal returns.
        EXPECT_TRUE(screen.ContinueModal()) << "the screen stays open";
        EXPECT_EQ(screen.m_list.m_nCount, 5);
        screen.SendMessage(WM_CLOSE);
      },
  });
  CDialog* open = nullptr;
  screen.RunModal(open);
  ASSERT_NE(box, nullptr) << "DELETE asked nothing";
  EXPECT_EQ(steps.done, 4u);
  EXPECT_EQ(steps.boxesLeftUp, 0);
  // One recorded box in all: the taps on DELETE behind it asked nothing again.
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(AddressBookNames().size(), 5u);
}

// A delete is written at once; one that cannot be written is reported, and
// the entry stays in the list and in the file.
TEST_F(AddressBookTest, AWriteThatFailsIsReportedAndTheOldFileStays) {
  WriteFive();
  // The file's bytes before the screen opens, compared with the file after the failed write.
  const std::string before = fixture::ReadDeviceFile(kBookFile);
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  quen::ui::ClearRecordedMessageBoxes();
  ScreenRunner::Run(screen, {[&] {
                               // Only the next atomic rename fails, so it is the delete's save
                               // that cannot be written.
                               quen::fs::testing::FailNextAtomicRename();
                               quen::ui::TapWindow(&screen.m_btnDelete);
                             },
                             [&] {
                               // After the failed save the list still shows all five entries.
                               EXPECT_EQ(screen.m_list.m_nCount, 5);
                               EXPECT_EQ(Selected(screen), "ECHO") << "the entry stays selected";
                               quen::ui::TapWindow(&screen.m_btnHome);
                             }});
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, u"The address book could not be saved; the file keeps its earlier entries.");
  // The file is equal byte for byte: the failed rename left the old file in place.
  EXPECT_EQ(fixture::ReadDeviceFile(kBookFile), before);
}

TEST_F(AddressBookTest, EditSavesTheNewNameInCapitalsAndCancelKeepsTheOld) {
  struct Case {
    bool save;
    const char* name;
  } cases[] = {{true, "NEW PLACE"}, {false, "OLD"}};
  // The same flow runs twice, once saving and once cancelling; each run first rewrites the
  // one-entry book.
  for (const Case& c : cases) {
    WriteBook({Entry(u"OLD", Place('b'))});
    AddressBookDlg screen;
    screen.m_pContext = &context_;
    ScreenRunner::Run(screen, {[&] {
                                 // The next step then runs while the editor opened by EDIT is up,
                                 // with m_pChildScreen set.
                                 ScreenRunner::NextStepInside();
                                 quen::ui::TapWindow(&screen.m_btnEdit);
                               },
                               [&] {
                                 auto* editor = dynamic_cast<AddressEntryDlg*>(screen.m_pChildScreen);
                                 ASSERT_NE(editor, nullptr);
                                 // The field is emptied first so the typed text replaces OLD
                                 // instead of joining it.
                                 editor->m_nameEdit.SetWindowText(u"");
                                 editor->m_nameEdit.SetFocus();
                                 // The text is typed in lower case, and SAVE must store it as NEW
                                 // PLACE.
                                 quen::ui::TypeText(u"new place");
                                 quen::ui::TapWindow(c.save ? &editor->m_btnSave : &editor->m_btnCancel);
                               }});
    EXPECT_EQ(AddressBookNames(), std::vector<std::string>{c.name});
  }
}

TEST_F(AddressBookTest, AnEntryNeverLocatedIsKeptAndExplainedWhenTaken) {
  DestinationRecord lost;
  lost.Name = u"NOWHERE";
  // NOWHERE is written last, so it is the newest entry and selected at opening.
  WriteBook({Entry(u"HOME", Place('b')), lost});
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  CString shown;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_EQ(Selected(screen), "NOWHERE");
                               ScreenRunner::NextStepInside();
                               quen::ui::TapWindow(&screen.m_btnNavigate);
                             },
                             [&] {
                               auto* info = dynamic_cast<InfoTextDlg*>(screen.m_pChildScreen);
                               ASSERT_NE(info, nullptr);
                               // The text is copied before BACK closes the info screen.
                               shown = info->m_text;
                               quen::ui::TapWindow(&info->m_btnBack);
                             },
                             [&] { EXPECT_TRUE(screen.ContinueModal()); }});
  // rfind from position 0 is a starts-with check, so only the heading and the explanation's first
  // line are fixed.
  EXPECT_EQ(shown.ToUtf8().rfind("Address book\r\n\r\nNo road was found near the destination.\r\n", 0), 0u);
  // NAVIGATE was refused, yet the book saved at closing still holds NOWHERE.
  EXPECT_EQ(screen.m_navigate, 0);
  EXPECT_EQ(AddressBookNames(), (std::vector<std::string>{"HOME", "NOWHERE"})) << "kept on save";
}

TEST_F(AddressBookTest, AsSearchCentreItTakesTheEntryOrCancels) {
  WriteFive();
  struct Case {
    bool accept;
    uint8_t flag;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    // The record is cleared on each run so the accepted case's entry cannot carry into the cancel
    // case.
    context_.m_pendingDestination = DestinationRecord();
    AddressBookDlg screen;
    screen.m_pContext = &context_;
    screen.m_asSearchCentre = 1;
    ScreenRunner::Run(screen, {[&] {
                        EXPECT_FALSE(screen.m_btnNavigate.IsWindowVisible());
                        EXPECT_FALSE(screen.m_btnHome.IsWindowVisible());
                        quen::ui::TapWindow(c.accept ? &screen.m_btnPoiList : &screen.m_btnCancel);
                      }});
    // POI list keeps the flag at 1 and CANCEL clears it to 0. Neither sets m_navigate, and only
    // the accepting case fills the pending destination, with ECHO, the newest entry.
    EXPECT_EQ(screen.m_asSearchCentre, c.flag);
    EXPECT_EQ(screen.m_navigate, 0);
    EXPECT_EQ(context_.m_pendingDestination.Name.ToUtf8(), c.accept ? "ECHO" : "");
  }
}

TEST_F(AddressBookTest, AnEmptyBookRefusesWithItsMessage) {
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  quen::ui::ClearRecordedMessageBoxes();
  ScreenRunner::Run(screen, {[&] {
                               // Each command that needs an entry is tapped once, and each must
                               // give its own box, so four are recorded.
                               for (CStdButton* b : {&screen.m_btnItem, &screen.m_btnEdit, &screen.m_btnShow,
                                                     &screen.m_btnNavigate})
                                 quen::ui::TapWindow(b);
                             },
                             [&] { EXPECT_EQ(screen.m_mode, 1); }});
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, u"The address book is empty.");
    // Only the icon bits are compared, and they must be the information icon.
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  }
  EXPECT_EQ(screen.m_navigate, 0);
}

TEST_F(AddressBookTest, ShowGoesToTheMapOfTheEntryAndListComesBack) {
  WriteFive();
  AddressBookDlg screen;
  screen.m_pContext = &context_;
  // SHOW on the selected entry, ECHO, switches the screen to its map.
  ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnShow); },
                             [&] {
                               EXPECT_EQ(screen.m_mode, 2);
                               EXPECT_FALSE(screen.m_list.IsWindowVisible());
                               EXPECT_TRUE(screen.m_btnZoomIn.IsWindowVisible());
                               EXPECT_FALSE(screen.m_btnSort.m_bEnabled);
                               // The view is centred on the longitude held in the pending
                               // destination.
                               EXPECT_NEAR(view_->m_centreLon, context_.m_pendingDestination.Location.longitude, 1e-9);
                               // The window is invalidated and painted now, so WindowPixel reads
                               // what was just drawn.
                               screen.Invalidate(FALSE);
                               screen.UpdateWindow();
                               // The title strip, white, names the entry.
                               EXPECT_EQ(quen::ui::WindowPixel(&screen, 2, screen.m_flashStrip.top + 2), 0xFFFFFFu);
                               quen::ui::TapWindow(&screen.m_btnList);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_mode, 1);
                               EXPECT_TRUE(screen.m_list.IsWindowVisible());
                             }});
}

TEST_F(AddressBookTest, ToAddrOfTheMapCursorOpensTheBookOnTheNewEntry) {
  WriteFive();
  // The map is centred between places a and b, and the centre's coordinates become the point the
  // cursor works on.
  CentreOn(Place('a'), Place('b'));
  context_.m_pendingDestination.Location.longitude = view_->m_centreLon;
  context_.m_pendingDestination.Location.latitude = view_->m_centreLat;
  MapCursorDlg cursor;
  cursor.m_pContext = &context_;
  const bool closed = ScreenRunner::Run(cursor, {[&] {
                                                   ScreenRunner::NextStepInside();
                                                   // The next step runs inside the address book that
                                                   // TOADDR opens as the cursor's child.
                                                   quen::ui::TapWindow(&cursor.m_btnToAddr);
                                                 },
                                                 [&] {
                                                   auto* book = dynamic_cast<AddressBookDlg*>(cursor.m_pChildScreen);
                                                   ASSERT_NE(book, nullptr);
                                                   EXPECT_EQ(book->m_list.m_nCount, 6);
                                                   // The new entry has no name, so its row falls back
                                                   // to the address found at the point.
                                                   EXPECT_EQ(Selected(*book), "6, MAIN STREET, SPRINGFIELD, 12345")
                                                       << "the new entry, last and selected";
                                                   quen::ui::TapWindow(&book->m_btnHome);
                                                 }});
  // HOME on the book closes the cursor too, nothing is navigated, and the file holds six entries.
  EXPECT_TRUE(closed) << "the cursor closes after the book";
  EXPECT_EQ(cursor.m_navigate, 0);
  EXPECT_EQ(AddressBookNames().size(), 6u);
}

}  // namespace
}  // namespace quen::screens::test
