// The contacts screen opened by its command from the navigation window: a
// contact's address looked up on the town's address index and navigated to
// becomes the window's route.
#include "app/window/command_ids.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "screens/contacts/contact_address_dlg.h"
#include "screens/contacts/contacts_dlg.h"
#include "tests/app/address_town_support.h"
#include "tests/support/user_steps.h"

namespace quen::windowtest {
namespace {

constexpr UINT kInsideStep = WM_APP + 43;

// Runs a step from the message loop: inside the modal loop of the screen that
// the next command opens.
class InsideScreen : public CWnd {
 public:
  explicit InsideScreen(std::function<void()> step) : m_step(std::move(step)) {
    CreateEx(0, nullptr, u"inside", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    PostMessage(kInsideStep);
  }
  ~InsideScreen() override { DestroyWindow(); }
  bool ran = false;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kInsideStep) return CWnd::WindowProc(message, wParam, lParam);
    ran = true;
    m_step();
    return 0;
  }
  std::function<void()> m_step;
};

// The contact's street line as people write it: the house before the name,
// or after it with the flat.
class ContactsScreenTest : public AddressTownTest, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(StreetLines, ContactsScreenTest,
                         testing::Values("30 Main Street", "Main Street 30", "Main St 30, Apt 4"));

TEST_P(ContactsScreenTest, AContactsAddressNavigatedToBecomesTheRoute) {
  const std::string card = std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Ada;;;\r\nADR;TYPE=work:;;") +
                           GetParam() + ";Springfield;;12345;\r\nEND:VCARD\r\n";
  ASSERT_TRUE(fixture::WriteDeviceFile(u"\\Contacts\\friends.vcf", card));
  NavDlg& w = Window();
  ASSERT_EQ(w.m_navContext.m_pRouteItems, nullptr);
  InsideScreen inside([&] {
    auto* screen = dynamic_cast<ContactsDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr) << "the contacts screen runs as the open screen";
    EXPECT_EQ(screen->m_contactName.ToUtf8(), "Ada Baker");
    quen::ui::TapWindow(&screen->m_btnAddresses);  // one address: looked up at once
    // An address not found raises its box from the tap's command: answered,
    // and the screen ended, so that the test fails rather than waits.
    bool refused = false;
    InsideScreen notFound([&] {
      auto* box = dynamic_cast<ContactAddressDlg*>(screen->m_pChildScreen);
      if (!box) return;
      refused = true;
      ADD_FAILURE() << "not found: " << box->m_message.ToUtf8();
      quen::ui::TapWindow(&box->m_btnBack);
      screen->EndDialog(IDCANCEL);
    });
    quen::ui::PumpMessages();  // the address mode lays the screen out without the input panel
    if (refused) return;
    quen::ui::TapWindow(&screen->m_btnNavigate);
  });
  w.SendMessage(WM_COMMAND, kCmdContacts, 0);
  EXPECT_TRUE(inside.ran);
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "a route to the contact";
  const DestinationRecord& destination = w.m_navContext.m_routeDestination;
  EXPECT_EQ(destination.Name.ToUtf8(), "Ada Baker");
  EXPECT_EQ(destination.Location.position.line, device_.map.files.linkOfRoad[kRoadBC]) << "house 30 lies on b-c";
}

// On a VGA screen, without a contacts folder: the screen's "Unable to connect
// to Contacts." is modal. MENU, the menu's buttons and CONTACTS again under it
// open nothing and raise no second box; OK closes it and the screen.
class ContactsBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    quen::ui::SetScreenSize(480, 640);
    ASSERT_EQ(Start(AddressTownDevice()), kQuenDone);
  }
  void TearDown() override {
    WindowTest::TearDown();
    quen::ui::SetScreenSize(240, 320);
  }
  CStdButton& MenuButton(UINT command) {
    for (CStdButton* b : Window().m_menuButtons)
      if (b && b->m_nCommandId == command) return *b;
    throw std::runtime_error("no such menu button");
  }
};

TEST_F(ContactsBoxTest, TheUnableToConnectBoxBlocksTheWindowUnderIt) {
  NavDlg& w = Window();
  HWND box = nullptr;
  CDialog* screen = nullptr;
  bool contactsScreen = false;
  quen::test::UserSteps steps({
      [&] { quen::ui::TapWindow(w.m_barButtons[kBarMenu]); },
      [&] { quen::ui::TapWindow(&MenuButton(kCmdDestination)); },
      [&] { quen::ui::TapWindow(&MenuButton(kCmdContacts)); },
      [&] {
        box = quen::ui::ShownMessageBox();
        screen = w.m_pOpenDialog;
        contactsScreen = dynamic_cast<ContactsDlg*>(screen) != nullptr;
        for (CWnd* under : {static_cast<CWnd*>(&MenuButton(kCmdPreviousHistory)), static_cast<CWnd*>(&MenuButton(kCmdContacts)),
                            static_cast<CWnd*>(&MenuButton(kCmdContacts)), static_cast<CWnd*>(w.m_barButtons[kBarMenu]),
                            static_cast<CWnd*>(&MenuButton(kCmdSettings))})
          EXPECT_TRUE(quen::test::TapBesideMessageBox(*under));
      },
      [&] {
        EXPECT_EQ(quen::ui::ShownMessageBox(), box) << "one box, still up";
        EXPECT_EQ(w.m_pOpenDialog, screen) << "a screen opened under the box";
        EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty()) << "a box was answered";
        EXPECT_TRUE(quen::test::TapMessageBoxButton(IDOK));
      },
  });
  for (int i = 0; i < 50 && (steps.done < 5 || w.m_pOpenDialog); ++i) quen::ui::PumpMessages();
  ASSERT_NE(box, nullptr) << "no box came up";
  EXPECT_TRUE(contactsScreen) << "the box is the contacts screen's";
  EXPECT_EQ(steps.boxesLeftUp, 0);
  EXPECT_EQ(w.m_pOpenDialog, nullptr) << "the contacts screen closed after its box";
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Unable to connect to Contacts.");
  EXPECT_EQ(boxes[0].answer, IDOK);
}

}  // namespace
}  // namespace quen::windowtest
