// The contacts screen opened by its command from the navigation window: a
// contact's address looked up on the town's address index and navigated to
// becomes the window's route.
#include "app/window/command_ids.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "screens/contacts/contacts_dlg.h"
#include "tests/app/address_town_support.h"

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

using ContactsScreenTest = AddressTownTest;

TEST_F(ContactsScreenTest, AContactsAddressNavigatedToBecomesTheRoute) {
  ASSERT_TRUE(fixture::WriteDeviceFile(
      u"\\Contacts\\friends.vcf",
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Baker;Ada;;;\r\nADR;TYPE=work:;;30 Main Street;Springfield;;12345;\r\n"
      "END:VCARD\r\n"));
  NavDlg& w = Window();
  ASSERT_EQ(w.m_navContext.m_pRouteItems, nullptr);
  InsideScreen inside([&] {
    auto* screen = dynamic_cast<ContactsDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr) << "the contacts screen runs as the open screen";
    EXPECT_EQ(screen->m_contactName.ToUtf8(), "Ada Baker");
    quen::ui::TapWindow(&screen->m_btnAddresses);  // one address: looked up at once
    quen::ui::PumpMessages();  // the address mode lays the screen out without the input panel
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

}  // namespace
}  // namespace quen::windowtest
