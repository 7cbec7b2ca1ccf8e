// INTERSECTION from the window: the crossing of two streets chosen on the
// screen becomes the route and the newest previous destination.
#include <functional>
#include <vector>

#include "app/window/command_ids.h"
#include "foundation/destination_lists.h"
#include "foundation/work_area.h"
#include "platform/ui/input.h"
#include "screens/address/intersection_dlg.h"
#include "tests/app/address_town_support.h"

namespace quen::windowtest {
namespace {

// Private message that ScreenSteps posts to itself; each one that arrives runs a single step.
constexpr UINT kStepMessage = WM_APP + 43;

// Runs the steps one by one from the loop of the screen the next command
// opens, each after the input of the one before was handled.
class ScreenSteps : public CWnd {
 public:
  // Creates a hidden 1 x 1 popup only so it can receive posted messages, then queues the first
  // step, which waits until some loop pumps it: here, the loop of the screen that the command
  // opens.
  explicit ScreenSteps(std::vector<std::function<void()>> steps) : m_steps(std::move(steps)) {
    CreateEx(0, nullptr, u"steps", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    PostMessage(kStepMessage);
  }
  ~ScreenSteps() override { DestroyWindow(); }
  size_t done = 0;

 private:
  // Pumping first lets the input that the previous step queued, such as taps or typed text, be
  // handled before the next step looks at the screen. The message is posted again only while steps
  // remain, so with three steps `done` goes 1, 2, 3 and then no more posts follow.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStepMessage) return CWnd::WindowProc(message, wParam, lParam);
    quen::ui::PumpMessages();
    if (done < m_steps.size()) m_steps[done++]();
    if (done < m_steps.size()) PostMessage(kStepMessage);
    return 0;
  }
  std::vector<std::function<void()>> m_steps;
};

class IntersectionWindowTest : public AddressTownTest {
 protected:
  void TearDown() override {
    if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);  // the next test starts without it
    AddressTownTest::TearDown();
  }
};

TEST_F(IntersectionWindowTest, TheChosenCrossingBecomesTheRouteAndThePreviousDestination) {
  NavDlg& w = Window();
  const fixture::GeoPoint start = At('d');
  View().m_centreLon = start.longitude;  // where the route starts
  View().m_centreLat = start.latitude;
  IntersectionDlg* screen = nullptr;
  // Tapping a street button moves the input to that field, so the text typed in the next step
  // lands there. Tapping NAVIGATE in the last step ends the screen.
  ScreenSteps steps({[&] {
                       screen = dynamic_cast<IntersectionDlg*>(w.m_pOpenDialog);
                       ASSERT_NE(screen, nullptr) << "the intersection screen runs as the open screen";
                       if (!IsInputPanelVisible()) ShowInputPanel(true, screen->m_hWnd);
                       quen::ui::TapWindow(&screen->m_btnStreet1);
                     },
                     [&] {
                       quen::ui::TypeText(u"MAIN");
                       quen::ui::TapWindow(&screen->m_btnStreet2);
                     },
                     [&] {
                       quen::ui::TypeText(u"OAK");
                       quen::ui::TapWindow(&screen->m_btnNavigate);
                     }});
  // SendMessage returns only after the intersection screen's loop ends, so by the next line every
  // step that ran has been counted.
  w.SendMessage(WM_COMMAND, kCmdIntersection, 0);
  EXPECT_EQ(steps.done, 3u);
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "the route to the crossing";
  const DestinationRecord& destination = w.m_navContext.m_routeDestination;
  EXPECT_EQ(destination.Source, u"Street Intersection");
  EXPECT_EQ(destination.Street, u"OAK AVENUE + MAIN STREET");
  EXPECT_EQ(destination.City, u"SPRINGFIELD");
  // Place 'b' of the town fixture is the crossing of the two streets, and the destination must lie
  // within one metre of it.
  const fixture::GeoPoint crossing = At('b');
  EXPECT_LT(Metres(destination.Location.longitude, destination.Location.latitude, crossing.longitude,
                   crossing.latitude),
            1.0);
  const DestinationList::Entries history = PreviousHistory().Read();
  ASSERT_FALSE(history.empty()) << "added to the previous destinations";
  // Index 0 is the newest entry of the history.
  EXPECT_EQ(history[0]->Source, u"Street Intersection");
}

}  // namespace
}  // namespace quen::windowtest
