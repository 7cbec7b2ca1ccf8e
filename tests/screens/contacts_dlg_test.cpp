// The contacts screens: the names listed from the cards, the choice among a
// contact's addresses (one, two, three, BACK), the lookup on the town map with
// SHOW, NAVIGATE, the details and the address book, at most five candidates,
// the not-found message, typing and filtering, a missing store, and the texts
// (names, addresses, the street clean-up, the caption's placeholder).
#include "screens/contacts/contacts_dlg.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/destination_lists.h"
#include "foundation/work_area.h"
#include "map/address_index.h"
#include "platform/ui/messagebox.h"
#include "screens/book/address_book_dlg.h"
#include "screens/book/info_text_dlg.h"
#include "screens/contacts/contact_address_dlg.h"
#include "screens/contacts/contact_texts.h"
#include "tests/screens/screen_test_support.h"
#include "tests/support/vcard_cards.h"
#include "tools/fixture/installation.h"

namespace quen::screens::test {
namespace {

// Five contacts on the town map: one address, two, three (the untyped ADR is
// the other address), one that no map knows, and one without any.
constexpr char kTownCards[] =
    "BEGIN:VCARD\nVERSION:3.0\nN:Home;Ann;;;\nADR;TYPE=home:;;3 Main Street;Springfield;;12345;\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:Two;Bob;;;\nADR;TYPE=home:;;7 Elm Road;Bergdorf;;;\n"
    "ADR;TYPE=work:;;5 Main St.;Springfield;;;\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:Three;Cid;;;\nADR;TYPE=home:;;2 Main Street;Springfield;;;\n"
    "ADR;TYPE=work:;;4 Main Street;Springfield;;;\nADR:;;Elm Road;Bergdorf;;;\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:Nowhere;Dan;;;\nADR;TYPE=home:;;Qxzv Wqk;Atlantis;;;\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:Empty;Eve;;;\nEND:VCARD\n";
// The values are used as row indices of the contact list, so they assume the rows come in this
// order: Ann Home, Bob Two, Cid Three, Dan Nowhere, Eve Empty, the same order as the cards.
enum TownContact { kAnn, kBob, kCid, kDan, kEve };

// Builds on ScreenTest, which supplies context_, map_ and view_. It adds a message-box presenter
// and helpers that write cards, read list rows, tap the address choice and type into the search
// field.
class ContactsTest : public ScreenTest {
 protected:
  // The presenter answers each message box by AnswerByPolicy, so a box raised while a screen runs
  // does not wait for a user.
  void SetUp() override {
    ScreenTest::SetUp();
    quen::ui::SetMessageBoxPresenter([](const quen::ui::MessageBoxRecord& box) { return quen::ui::AnswerByPolicy(box); });
  }
  // Clears the presenter and hides the input panel that Type may have opened, before the base
  // teardown. This keeps either one from carrying over into the next test.
  void TearDown() override {
    quen::ui::SetMessageBoxPresenter({});
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
    ScreenTest::TearDown();
  }
  static void WriteCards(const std::string& name, const std::string& text) {
    ASSERT_TRUE(fixture::WriteDeviceFile(u"\\Contacts\\" + std::u16string(name.begin(), name.end()), text));
  }
  // Reads all m_nCount rows as UTF-8, so a comparison with an expected vector checks both the
  // texts and their order.
  static std::vector<std::string> Rows(const CNameListBox& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.m_nCount; ++i) rows.push_back(list.ItemText(i).ToUtf8());
    return rows;
  }
  // A tap in the radio marks' column, in the band of panel k.
  static void TapBand(ContactAddressDlg& choice, int k) {
    // x lies 4 pixels inside the right edge. y is GetSizeUnit() plus k whole panels plus half a
    // panel, the middle of panel k. With a unit of 20 and panels 60 high, k = 2 gives 20 + 120 +
    // 30 = 170. The point is in client coordinates and is converted to screen coordinates for Tap.
    POINT p{choice.m_clientRect.right - 4, GetSizeUnit() + k * choice.m_panelHeight + choice.m_panelHeight / 2};
    choice.ClientToScreen(&p);
    quen::ui::Tap(p);
  }
  // Opens the input panel only if it is hidden, then focuses the search field so the typed text
  // lands there.
  static void Type(ContactsDlg& screen, const std::u16string& text) {
    if (!IsInputPanelVisible()) ShowInputPanel(true, screen.m_hWnd);
    screen.m_search.SetFocus();
    quen::ui::TypeText(text);
  }
};

// Non-empty parts are joined by one blank. Each part loses its trailing blanks but keeps the
// blanks inside it, so "Mary  Ann  " becomes "Mary  Ann". All-empty or blank-only parts give
// "Unnamed contact".
TEST(ContactTexts, DisplayNameJoinsThePartsAndDropsTheirTrailingBlanks) {
  struct Case {
    const char16_t *title, *first, *middle, *last, *suffix;
    const char* name;
  } cases[] = {
      {u"Dr.", u"John", u"Q", u"Public", u"Jr.", "Dr. John Q Public Jr."},
      {u"", u"", u"Maria", u"", u"", "Maria"},
      {u"", u"", u"", u"", u"", "Unnamed contact"},
      {u"", u"Mary  Ann  ", u"", u"van Dyke ", u"", "Mary  Ann van Dyke"},
      {u"  ", u"", u"", u"", u"", "Unnamed contact"},
  };
  // Only the five name fields are set, so the display name is built from them alone.
  for (const Case& c : cases) {
    quen::contacts::ContactItem item;
    item.Title = c.title;
    item.FirstName = c.first;
    item.MiddleName = c.middle;
    item.LastName = c.last;
    item.Suffix = c.suffix;
    EXPECT_EQ(ContactDisplayName(item).ToUtf8(), c.name);
  }
}

// The expected layout is street and city, then a line break, then the postal code, then a line
// break, then state and country ending with a period. Blanks around fields are trimmed, empty
// fields are left out with their separators, and a blank-only city alone gives "".
TEST(ContactTexts, AddressTextLeavesOutEmptyFields) {
  struct Case {
    ContactAddress address;  // City, Street, Country, PostalCode, State
    const char* text;
  } cases[] = {
      {{u"Springfield", u"12 Main Street", u"USA", u"62701", u"IL"}, "12 Main Street, Springfield,\r\n62701,\r\nIL, USA."},
      {{u" Shelbyville ", u"1 Elm Road  ", u"", u"", u""}, "1 Elm Road, Shelbyville,\r\n"},
      {{u"", u"", u"Germany", u"80331", u""}, "80331,\r\nGermany."},
      {{u" ", u"", u"", u"", u""}, ""},
  };
  // FormatAddress is compared as UTF-8 with the case's text, including the \r\n breaks.
  for (const Case& c : cases) EXPECT_EQ(FormatAddress(c.address).ToUtf8(), c.text);
}

// The street is upper-cased, and "Street" and "St." are removed only as whole words. "1st.",
// "Streetsboro" and "Oakstreet" stay intact. A line break and runs of blanks become one blank, so
// "Unit 4\r\n77 Harbour  Street" gives "UNIT 4 77 HARBOUR". A street that is only the word gives
// "".
TEST(ContactTexts, StreetCleanUpRemovesTheStreetWordsOnlyAsWholeWords) {
  struct Case {
    const char16_t* street;
    const char* searched;
  } cases[] = {
      {u"12 Main Street", "12 MAIN"},
      {u"5 Main St.", "5 MAIN"},
      {u"1st. Ave", "1ST. AVE"},
      {u"100 Streetsboro Road", "100 STREETSBORO ROAD"},
      {u"Oakstreet 4", "OAKSTREET 4"},
      {u"Main Street North", "MAIN NORTH"},
      {u"Unit 4\r\n77 Harbour  Street", "UNIT 4 77 HARBOUR"},
      {u"Street", ""},
  };
  // On a failure the original street is streamed, so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(CleanStreetText(c.street).ToUtf8(), c.searched) << CString(c.street).ToUtf8();
}

// Only the first %s is replaced, and the name goes in as plain text. "100%s %d %n" is not
// formatted again, and the second %s of "%s: %s" stays. A caption without %s is returned
// unchanged.
TEST(ContactTexts, TheNameFillsThePlaceholderAsPlainText) {
  EXPECT_EQ(FillNamePlaceholder(u"Addresses of %s", u"100%s %d %n").ToUtf8(), "Addresses of 100%s %d %n");
  EXPECT_EQ(FillNamePlaceholder(u"%s: %s", u"Ann").ToUtf8(), "Ann: %s");
  EXPECT_EQ(FillNamePlaceholder(u"Addresses", u"Ann").ToUtf8(), "Addresses");
}

// Each card file of the table is written under its own name (card0.vcf, card1.vcf, …). The
// expected rows read alphabetically, with "Unnamed contact" last.
TEST_F(ContactsTest, EveryCardOfTheTableIsListedByItsName) {
  int n = 0;
  for (const quen::contacts::testing::CardFile& file : quen::contacts::testing::kCardFiles)
    WriteCards("card" + std::to_string(n++) + ".vcf", file.text);
  ContactsDlg screen;
  screen.m_pContext = &context_;
  // Run executes the listed steps in turn while the screen runs. Its result, used in other tests,
  // tells whether the screen closed.
  ScreenRunner::Run(screen, {[&] {
                      EXPECT_EQ(Rows(screen.m_contactList),
                                (std::vector<std::string>{"Acme Plumbing", "Anna;Maria Smith, Sr.", "Big Boss",
                                                          "Dr. John Quincy Public Jr.", "Jane Doe",
                                                          "J\xC3\xB6rg M\xC3\xBC" "ller", "Maria", "One", "Three",
                                                          "Tina Two", "Tom Three", "Unnamed contact"}))
                          << "the broken and the cut card are left out";
                      EXPECT_EQ(screen.m_contactName.ToUtf8(), "Acme Plumbing") << "the first is current";
                      // The current contact is the first row, Acme Plumbing, so its addresses fill
                      // m_addressCount and m_addressTexts.
                      EXPECT_EQ(screen.m_addressCount, 2) << "home and work of the 4.0 card";
                      EXPECT_EQ(screen.m_addressTexts[0].ToUtf8(), "1 Pipe Lane, Capital City,\r\n12345,\r\n");
                    }});
}

// Bob has home and work. Cid has home, work and an untyped ADR that shows as the other address.
// The default choice is 0 (home), and band k picks panel k.
TEST_F(ContactsTest, TheChoiceComesFirstWithTwoOrThreeAddresses) {
  WriteCards("town.vcf", kTownCards);
  struct Case {
    TownContact contact;
    int band;  // tapped in the choice, -1 none
    bool select;
    int chosen;  // the address looked up, -1 cancelled
    const char* panel;  // the other panel's text
  } cases[] = {
      {kBob, 2, true, 1, "Other Address:\r\n"},  // no other address: the tap falls back to work
      {kBob, -1, true, 0, "Other Address:\r\n"},  // the default: home
      {kCid, 2, true, 2, "Other Address:\r\nElm Road, Bergdorf,\r\n"},
      {kCid, 1, false, -1, "Other Address:\r\nElm Road, Bergdorf,\r\n"},  // BACK cancels ADDRESSES
  };
  // Each case uses a fresh screen, so no choice or mode is left over from the previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "contact " << c.contact << " band " << c.band);
    ContactsDlg screen;
    screen.m_pContext = &context_;
    ScreenRunner::Run(screen, {[&] {
                                 screen.m_contactList.SelectIndex(c.contact);
                                 ScreenRunner::NextStepInside();
                                 // With two or three addresses, ADDRESSES opens the choice as the
                                 // child screen instead of looking up at once.
                                 quen::ui::TapWindow(&screen.m_btnAddresses);
                               },
                               [&] {
                                 // The choice starts on panel 0 with SELECT visible. Panel 2 shows
                                 // the other address, so for Bob it holds only its heading.
                                 auto* choice = dynamic_cast<ContactAddressDlg*>(screen.m_pChildScreen);
                                 ASSERT_NE(choice, nullptr);
                                 EXPECT_EQ(choice->m_choice, 0);
                                 EXPECT_TRUE(choice->m_btnSelect.IsWindowVisible());
                                 CString other;
                                 choice->m_panels[2].GetWindowText(other);
                                 EXPECT_EQ(other.ToUtf8(), c.panel);
                                 // Band -1 taps nothing, so SELECT confirms the default choice 0.
                                 if (c.band >= 0) TapBand(*choice, c.band);
                                 quen::ui::TapWindow(c.select ? &choice->m_btnSelect : &choice->m_btnBack);
                               },
                               [] {},  // the choice closes
                               [&] {
                                 // After the choice closes there is no child. A cancel leaves the
                                 // list in mode 1. Otherwise m_pChosenAddress points into
                                 // m_addresses and mode 2 shows the candidates.
                                 EXPECT_EQ(screen.m_pChildScreen, nullptr);
                                 if (c.chosen < 0) {
                                   EXPECT_EQ(screen.m_mode, 1);
                                   EXPECT_EQ(screen.m_candidateList.m_nCount, 0) << "nothing looked up";
                                   return;
                                 }
                                 EXPECT_EQ(screen.m_pChosenAddress, &screen.m_addresses[c.chosen]);
                                 EXPECT_EQ(screen.m_mode, 2);
                                 ASSERT_GT(screen.m_candidateList.m_nCount, 0);
                                 // Bob's work "5 Main St." is looked up as MAIN and listed as MAIN
                                 // STREET. Bob's home "7 Elm Road" and Cid's "Elm Road" give ELM
                                 // ROAD.
                                 const std::string street = c.chosen == 1 ? "MAIN STREET" : "ELM ROAD";
                                 EXPECT_NE(screen.m_candidateList.ItemText(0).ToUtf8().find(street), std::string::npos);
                               }});
  }
}

// Ann, the first row, has one address, so ADDRESSES looks it up directly. Mode 1 is the list, 2
// the candidates and 4 the map.
TEST_F(ContactsTest, OneAddressIsLookedUpShownAndNavigatedTo) {
  WriteCards("town.vcf", kTownCards);
  ContactsDlg screen;
  screen.m_pContext = &context_;
  const bool closed = ScreenRunner::Run(
      screen, {[&] {
                 EXPECT_EQ(screen.m_contactName.ToUtf8(), "Ann Home");
                 // SHOW stays disabled while no candidate exists.
                 EXPECT_FALSE(screen.m_btnShow.m_bEnabled);
                 quen::ui::TapWindow(&screen.m_btnAddresses);
               },
               [&] {
                 EXPECT_EQ(screen.m_pChildScreen, nullptr) << "no choice for one address";
                 EXPECT_EQ(screen.m_mode, 2);
                 EXPECT_TRUE(screen.m_candidateList.IsWindowVisible());
                 EXPECT_FALSE(screen.m_contactList.IsWindowVisible());
                 EXPECT_TRUE(screen.m_btnNavigate.m_bEnabled);
                 ASSERT_GT(screen.m_candidateList.m_nCount, 0);
                 // Ann's "3 Main Street" puts the house number first, as "#3,".
                 EXPECT_EQ(screen.m_candidateList.ItemText(0).Left(3).ToUtf8(), "#3,") << "the house number led";
                 quen::ui::TapWindow(&screen.m_btnShow);
               },
               [&] {
                 // SHOW switches to mode 4, with the zoom buttons. It stores the located point in
                 // the pending destination and centres the view on its longitude.
                 EXPECT_EQ(screen.m_mode, 4);
                 EXPECT_TRUE(screen.m_btnZoomIn.IsWindowVisible());
                 const LocatedPoint& p = context_.m_pendingDestination.Location;
                 EXPECT_TRUE(p.found);
                 // Link(kMain) is the link the fixture's map gives that street.
                 EXPECT_EQ(p.position.line, Link(kMain));
                 EXPECT_DOUBLE_EQ(view_->m_centreLon, p.longitude) << "the map shows it";
                 quen::ui::TapWindow(&screen.m_btnNavigate);
               }});
  // NAVIGATE closes the screen with m_navigate set to 1. The pending destination is named after
  // the contact and keeps the located point.
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_navigate, 1);
  EXPECT_EQ(context_.m_pendingDestination.Name.ToUtf8(), "Ann Home");
  EXPECT_TRUE(context_.m_pendingDestination.Location.found);
}

// Also a contact without any postal address is searched at once and told.
TEST_F(ContactsTest, AnAddressTheMapDoesNotKnowIsToldAndTheListComesBack) {
  // Each message is the display name, the not-found sentence, a line break, then FormatAddress of
  // the address. Eve has none, so nothing follows the break.
  struct Case {
    TownContact contact;
    const char* message;
  } cases[] = {
      {kDan, "Dan Nowhere - this address was not found on the map:\r\nQxzv Wqk, Atlantis,\r\n"},
      {kEve, "Eve Empty - this address was not found on the map:\r\n"},
  };
  WriteCards("town.vcf", kTownCards);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ContactsDlg screen;
    screen.m_pContext = &context_;
    CString message;
    // Dan is looked up and not found. Eve has no address and reaches the same box through the
    // posted command.
    ScreenRunner::Run(screen, {[&] {
                                 screen.m_contactList.SelectIndex(c.contact);
                                 ScreenRunner::NextStepInside();
                                 // ADDRESSES is greyed without an address: the command itself.
                                 if (screen.m_btnAddresses.m_bEnabled)
                                   quen::ui::TapWindow(&screen.m_btnAddresses);
                                 else
                                   screen.PostMessage(WM_COMMAND, kCmdContactsAddresses, 0);
                               },
                               [&] {
                                 // The not-found message is a ContactAddressDlg with
                                 // m_addressCount -1, so it offers no SELECT, only BACK.
                                 auto* box = dynamic_cast<ContactAddressDlg*>(screen.m_pChildScreen);
                                 ASSERT_NE(box, nullptr);
                                 EXPECT_EQ(box->m_addressCount, -1);
                                 EXPECT_FALSE(box->m_btnSelect.IsWindowVisible());
                                 // The text is copied before BACK closes the box and is checked
                                 // after Run returns.
                                 message = box->m_message;
                                 quen::ui::TapWindow(&box->m_btnBack);
                               },
                               [&] {
                                 // Mode 1 with the list visible again.
                                 EXPECT_EQ(screen.m_mode, 1);
                                 EXPECT_TRUE(screen.m_contactList.IsWindowVisible());
                               }});
    EXPECT_EQ(message.ToUtf8(), c.message);
  }
}

// The extra streets make the MAIN query return more than kMaxContactCandidates results, so the cut
// at five is exercised.
TEST_F(ContactsTest, AtMostFiveCandidatesAreListedInTheIndexOrder) {
  // The town with six more streets whose names hold MAIN.
  fixture::AsciiMap town = TownMap();
  for (const char* name : {"MAIN AVENUE", "MAIN LANE", "MAIN WAY", "MAIN PLACE", "MAIN COURT", "MAIN DRIVE"}) {
    fixture::StreetDescription street;
    street.name = name;
    street.areas = {kSpringfield, kSpringfield, 0, 0};
    town.description.address.streets.push_back(street);
  }
  // The extended town is written as its own map and opened for queries. The context then uses it
  // instead of the fixture's map until the end of the test.
  const fixture::WrittenMap written = fixture::WriteMapFiles(town.description, u"\\Maps\\Mains");
  CEKrMap mains;
  ASSERT_TRUE(mains.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str()));
  context_.m_pMapData = &mains;
  // The card's street "Main" in Springfield is cleaned to MAIN, the same search made just below.
  WriteCards("mains.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Mains;Mo;;;\nADR:;;Main;Springfield;;;\nEND:VCARD\n");
  AddressCandidate* found = nullptr;
  int count = 0;
  // The expected rows come from the same index: SearchAddress fills found and count.
  // MakeAddressText then renders candidates 1 to kMaxContactCandidates in index order.
  mains.SearchAddress(u"Springfield", u"", u"MAIN", u"", found, count, true, true, 16);
  ASSERT_GT(count, kMaxContactCandidates);
  std::vector<std::string> expected;
  for (int n = 1; n <= kMaxContactCandidates; ++n) {
    CString text;
    mains.MakeAddressText(n, found, count, text);
    expected.push_back(text.ToUtf8());
  }
  // found is released with std::free once the expected texts are built.
  std::free(found);
  ContactsDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnAddresses); },
                             [&] {
                               // m_candidateCount keeps the full number found while the list shows
                               // only five rows.
                               EXPECT_EQ(screen.m_candidateCount, count);
                               EXPECT_EQ(Rows(screen.m_candidateList), expected);
                               int32_t value = 0;
                               // The fifth row, index 4, carries the value 5. Candidate values
                               // count from 1, like MakeAddressText's numbers.
                               screen.m_candidateList.SelectIndex(4);
                               screen.m_candidateList.GetSelectedValue(value);
                               EXPECT_EQ(value, 5) << "numbered from 1";
                             }});
  // The fixture's map is put back into the context before the local map is closed and goes out of
  // scope.
  context_.m_pMapData = &map_;
  mains.MapClose();
}

TEST_F(ContactsTest, DetailsShowTheContactsAddressOnly) {
  WriteCards("town.vcf", kTownCards);
  // The old destination fields are planted so the details text can be shown to come from the
  // contact, not from what was pending before.
  context_.m_pendingDestination.Comment = u"LEFT OVER";
  context_.m_pendingDestination.House = u"99";
  context_.m_pendingDestination.Country = u"ELSEWHERE";
  ContactsDlg screen;
  screen.m_pContext = &context_;
  CString shown;
  ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnAddresses); },
                             [&] {
                               ScreenRunner::NextStepInside();
                               // ITEM, in candidate mode, opens the details as an InfoTextDlg
                               // child.
                               quen::ui::TapWindow(&screen.m_btnItem);
                             },
                             [&] {
                               auto* info = dynamic_cast<InfoTextDlg*>(screen.m_pChildScreen);
                               ASSERT_NE(info, nullptr);
                               shown = info->m_text;
                               quen::ui::TapWindow(&info->m_btnBack);
                             },
                             [&] { EXPECT_EQ(screen.m_mode, 2); }});
  const std::string text = shown.ToUtf8();
  // rfind with position 0 checks that the text starts with the "Contact" heading and a blank line.
  EXPECT_EQ(text.rfind("Contact\r\n\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Ann Home"), std::string::npos);
  EXPECT_NE(text.find("3 Main Street"), std::string::npos);
  EXPECT_NE(text.find("12345"), std::string::npos);
  // None of the planted fields nor "No road" may appear in the details.
  for (const char* old : {"LEFT OVER", "99", "ELSEWHERE", "No road"}) EXPECT_EQ(text.find(old), std::string::npos) << old;
}

// TOADDR opens the address book with the contact's name selected. HOME there closes both the book
// and the contacts screen, without navigating.
TEST_F(ContactsTest, ToAddressBookAddsTheLocatedAddressAndClosesAfterTheBook) {
  WriteCards("town.vcf", kTownCards);
  ContactsDlg screen;
  screen.m_pContext = &context_;
  const bool closed = ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnAddresses); },
                                                 [&] {
                                                   ScreenRunner::NextStepInside();
                                                   quen::ui::TapWindow(&screen.m_btnToAddr);
                                                 },
                                                 [&] {
                                                   auto* book = dynamic_cast<AddressBookDlg*>(screen.m_pChildScreen);
                                                   ASSERT_NE(book, nullptr);
                                                   EXPECT_EQ(book->m_selectedText.ToUtf8(), "Ann Home");
                                                   quen::ui::TapWindow(&book->m_btnHome);
                                                 }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(screen.m_navigate, 0);
  // Exactly one book entry is written, under the contact's name. The postal code 12345 comes from
  // Ann's card.
  EXPECT_EQ(AddressBookNames(), std::vector<std::string>{"Ann Home"});
  EXPECT_EQ(context_.m_pendingDestination.Zip.ToUtf8(), "12345");
  EXPECT_TRUE(context_.m_pendingDestination.Location.found);
}

// RemoveAll leaves no candidate selected. TOADDR and NAVIGATE must then both be refused, without
// opening a child or closing the screen.
TEST_F(ContactsTest, WithoutALocatedPointNothingGoesIntoTheBook) {
  WriteCards("town.vcf", kTownCards);
  ContactsDlg screen;
  screen.m_pContext = &context_;
  // The longitude is kept so the test can confirm the pending destination was not moved, for
  // example to the map centre.
  const double lon = context_.m_pendingDestination.Location.longitude;
  ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnAddresses); },
                             [&] {
                               screen.m_candidateList.RemoveAll();  // no candidate selected
                               quen::ui::TapWindow(&screen.m_btnToAddr);
                               quen::ui::TapWindow(&screen.m_btnNavigate);
                             },
                             [&] {
                               EXPECT_TRUE(screen.ContinueModal()) << "refused, not closed";
                               EXPECT_EQ(screen.m_pChildScreen, nullptr);
                             }});
  EXPECT_EQ(screen.m_navigate, 0);
  EXPECT_TRUE(AddressBookNames().empty()) << "no entry at the map centre";
  EXPECT_EQ(context_.m_pendingDestination.Location.longitude, lon);
}

// Typing "CI" jumps to Cid Three, the first name starting with those letters, and shows SEARCH.
// SEARCH with "TWO" then filters the list, matching Bob Two regardless of case.
TEST_F(ContactsTest, TypingJumpsSearchFiltersAndContactsClearsTheFilter) {
  WriteCards("town.vcf", kTownCards);
  ContactsDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] { Type(screen, u"CI"); },
                             [&] {
                               EXPECT_EQ(screen.m_contactName.ToUtf8(), "Cid Three");
                               EXPECT_EQ(screen.m_addressCount, 3);
                               EXPECT_TRUE(screen.m_btnSearch.IsWindowVisible());
                               screen.m_search.SetWindowText(u"TWO");
                               quen::ui::TapWindow(&screen.m_btnSearch);
                             },
                             [&] {
                               EXPECT_EQ(Rows(screen.m_contactList), std::vector<std::string>{"Bob Two"});
                               // SEARCH keeps its focus frame while the filter is active.
                               EXPECT_TRUE(screen.m_btnSearch.m_bFocusFrame) << "pressed while filtered";
                               EXPECT_EQ(screen.m_contactName.ToUtf8(), "Bob Two");
                               // CONTACTS restores all five rows, clears the frame and keeps Bob
                               // Two current.
                               quen::ui::TapWindow(&screen.m_btnContacts);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_contactList.m_nCount, 5);
                               EXPECT_EQ(screen.m_contactName.ToUtf8(), "Bob Two") << "the contact stays current";
                               EXPECT_FALSE(screen.m_btnSearch.m_bFocusFrame);
                               // Eve has no address, so selecting her greys ADDRESSES.
                               screen.m_contactList.SelectIndex(kEve);
                               EXPECT_FALSE(screen.m_btnAddresses.m_bEnabled) << "no address";
                             }});
}

// No card file is written. With no steps, Run returns once the screen closes itself after one
// message box.
TEST_F(ContactsTest, AMissingStoreIsTheConnectionFailure) {
  ContactsDlg screen;
  screen.m_pContext = &context_;
  const size_t before = quen::ui::RecordedMessageBoxes().size();
  const bool closed = ScreenRunner::Run(screen, {});
  EXPECT_TRUE(closed) << "the screen closes by itself";
  const auto boxes = quen::ui::RecordedMessageBoxes();
  // Exactly one new box is recorded, with the connection failure text. No contacts are counted and
  // no navigation is set.
  ASSERT_EQ(boxes.size(), before + 1);
  EXPECT_EQ(CString(boxes.back().text).ToUtf8(), "Unable to connect to Contacts.");
  EXPECT_EQ(screen.m_contactCount, 0);
  EXPECT_EQ(screen.m_navigate, 0);
}

// A file that is no card gives an empty list without a failure box. Only HOME shows, over the
// screen fill.
TEST_F(ContactsTest, AnEmptyStoreShowsOnlyHomeAndItsText) {
  WriteCards("notes.txt", "not a card");
  const size_t boxes = quen::ui::RecordedMessageBoxes().size();
  ContactsDlg screen;
  screen.m_pContext = &context_;
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   EXPECT_TRUE(screen.m_btnHome.IsWindowVisible());
                                                   for (const CWnd* w : {static_cast<const CWnd*>(&screen.m_btnAddresses),
                                                                         static_cast<const CWnd*>(&screen.m_contactList),
                                                                         static_cast<const CWnd*>(&screen.m_btnItem)})
                                                     EXPECT_FALSE(w->IsWindowVisible());
                                                   // The pixel at (2, 2) must be the screen fill
                                                   // colour.
                                                   EXPECT_EQ(quen::ui::WindowPixel(&screen, 2, 2), kScreenFill);
                                                   const RECT middle{0, 100, screen.m_clientRect.right, 200};
                                                   // The check passes only when CountInk over the band
                                                   // from y 100 to 200 stays below 100 * 240, so
                                                   // something other than the fill is drawn there.
                                                   EXPECT_GT(100 * 240 - CountInk(screen, kScreenFill, middle), 0)
                                                       << "the no-contacts text";
                                                   quen::ui::TapWindow(&screen.m_btnHome);
                                                 }});
  EXPECT_TRUE(closed);
  // The recorded box count stays as it was before the run.
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), boxes) << "no contacts is no failure";
}

}  // namespace
}  // namespace quen::screens::test
