// The frame every screen stands on, through a small map screen of its own:
// creation once and guarded layouts, the context copy's owner window, double
// taps, the idle close, child screens and what closing them hands back, and the
// zoom limits told in the flash strip while the screen keeps ticking.
#include "platform/ui/cursor.h"
#include "screens/frame/screen_frame.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {
namespace {

// A minimal map screen on ScreenFrame that counts control creation, layouts and timer ticks, runs
// hooks inside layout and timer, and can log its destruction, so tests can watch the frame's order
// of calls.
class MapScreen : public ScreenFrame {
 public:
  // Without a log nothing is recorded on destroy; the id tells parent and child apart in the log.
  // Arrow keys are set to pan the map.
  explicit MapScreen(std::vector<std::string>* log = nullptr, int id = 0)
      : ScreenFrame(nullptr, kMapCursorTimer), m_log(log), m_id(id) {
    m_arrowKeys = ArrowKeys::Pan;
  }
  int created = 0;
  int laidOut = 0;
  int ticks = 0;
  // Returned by IsMapShown; the double-tap test sets it false to show that a hidden map is never
  // recentred.
  bool mapShown = true;
  // Run at the end of a layout and before the frame's own tick; tests set them to nest a WM_SIZE
  // or to sample the screen on each tick.
  std::function<void()> onLayout;
  std::function<void()> onTick;
  CStdButton home, zoomIn, zoomOut;
  using ScreenFrame::CloseWithDestination;
  using ScreenFrame::RunChildScreen;

 protected:
  void CreateControls() override {
    ++created;
    MakeTextButton(home, u"HOME", kCmdHome);
    MakeImageButton(zoomIn, u"ZOOMIN", kCmdZoomIn);
    MakeImageButton(zoomOut, u"ZOOMOUT", kCmdZoomOut);
  }
  // Counts first and calls onLayout last, so a WM_SIZE sent from the hook arrives while the frame
  // is still laying out.
  void LayoutControls() override {
    ++laidOut;
    PlaceBottomRight(home);
    zoomIn.MoveTo(0, 20);
    zoomOut.MoveTo(0, 200);
    // The strip where the frame shows messages such as the zoom limit; the zoom test counts its
    // ink.
    m_flashStrip = RECT{20, 20, m_clientRect.right, 40};
    ApplyMapViewport(RECT{0, 20, m_clientRect.right, m_clientRect.bottom - 20}, 0.0);
    if (onLayout) onLayout();
  }
  void DrawScreen(CDC* dc) override {
    ScreenFrame::DrawScreen(dc);
    DrawMapPreview(dc);
  }
  void OnScreenTimer() override {
    ++ticks;
    if (onTick) onTick();
    ScreenFrame::OnScreenTimer();
  }
  bool IsMapShown() const override { return mapShown; }
  // Logs "destroy id", letting the close test see which screen ended first.
  void OnScreenDestroy() override {
    if (m_log) m_log->push_back("destroy " + std::to_string(m_id));
  }

 private:
  std::vector<std::string>* m_log;
  int m_id;
};

class ScreenFrameTest : public ScreenTest {
 protected:
  // Turns a client point into screen coordinates, which the tap helpers take.
  POINT OnScreen(const CWnd& window, POINT client) {
    window.ClientToScreen(&client);
    return client;
  }
};

TEST_F(ScreenFrameTest, ControlsAreMadeOnceAndLayoutsDoNotNest) {
  MapScreen screen;
  screen.m_pContext = &context_;
  CDialog* open = nullptr;
  ScreenRunner::Run(
      screen,
      {[&] {
         EXPECT_EQ(open, &screen);
         EXPECT_EQ(screen.m_state, 2);
         EXPECT_EQ(screen.created, 1);
         EXPECT_EQ(context_.m_pOwnerWnd, &screen) << "the copy's messages belong to the screen";
         ASSERT_NE(screen.m_pCanvas, nullptr);
         EXPECT_EQ(screen.m_pCanvas->width, screen.m_clientRect.right);
         const int before = screen.laidOut;
         // The first WM_SIZE lays out once; the second sends a third from inside its layout, which
         // must not lay out again, hence two more layouts in all.
         screen.SendMessage(WM_SIZE, 0, MAKELPARAM(240, 320));
         screen.onLayout = [&] { screen.SendMessage(WM_SIZE, 0, MAKELPARAM(240, 320)); };
         screen.SendMessage(WM_SIZE, 0, MAKELPARAM(240, 320));
         EXPECT_EQ(screen.laidOut, before + 2) << "a WM_SIZE inside a layout does nothing";
         EXPECT_EQ(screen.created, 1);
         // The screen asks for all keys, arrows included.
         EXPECT_EQ(screen.SendMessage(WM_GETDLGCODE), DLGC_WANTALLKEYS);
       }},
      &open);
  // After the run, the open slot is cleared, the canvas freed and the context's owner given back.
  EXPECT_EQ(open, nullptr);
  EXPECT_EQ(screen.m_pCanvas, nullptr);
  EXPECT_EQ(context_.m_pOwnerWnd, &owner) << "given back to the opener's window";
  EXPECT_EQ(screen.m_navigate, 0);
}

TEST_F(ScreenFrameTest, TwoReleasesMoreThan10AndLessThan300MsApartRecentreTheMap) {
  struct Case {
    DWORD gap;
    bool mapShown;
    bool recentred;
  } cases[] = {{10, true, false}, {11, true, true}, {299, true, true}, {300, true, false}, {100, false, false}};
  MapScreen screen;
  screen.m_pContext = &context_;
  std::vector<std::function<void()>> steps;
  const POINT tap{60, 100};
  for (const Case& c : cases) {
    // c is copied because the steps run inside Run, after the loop has ended.
    steps.push_back([&, c] {
      SCOPED_TRACE(c.gap);
      screen.mapShown = c.mapShown;
      // Recentred on a-b at the start of each case, so the previous case's recentre can't count
      // here.
      CentreOn(Place('a'), Place('b'));
      const double lon = view_->m_centreLon, lat = view_->m_centreLat;
      // 1000 ms is far over 300, so the first tap can't pair with the previous case's second one.
      clock.Advance(1000);
      quen::ui::Tap(OnScreen(screen, tap));
      // Pumped so each release is handled at its own clock time before the clock moves.
      ui::PumpMessages();
      clock.Advance(c.gap);
      quen::ui::Tap(OnScreen(screen, tap));
      ui::PumpMessages();
      EXPECT_EQ(view_->m_centreLon != lon || view_->m_centreLat != lat, c.recentred);
    });
  }
  ScreenRunner::Run(screen, steps);
}

TEST_F(ScreenFrameTest, AnIdleScreenClosesTenSecondsAfterItsLastInput) {
  struct Case {
    uint8_t idleClose;
    bool closes;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    MapScreen screen;
    screen.m_pContext = &context_;
    // With m_idleClose 0 the idle close is off and only the runner closes the screen, so Run
    // returns false.
    screen.m_idleClose = c.idleClose;
    const bool closed = ScreenRunner::Run(
        screen, {[&] {
                   // The first 9600 ms stay under ten seconds; the key press then restarts the
                   // count.
                   clock.Advance(9600);
                   quen::ui::PressKey(VK_LEFT);  // input: the ten seconds start again
                 },
                 [&] { clock.Advance(9600); },
                 [&] {
                   ui::PumpMessages();
                   EXPECT_TRUE(screen.ContinueModal());
                   // 9600 + 800 = 10400 ms since the key press, past ten seconds, so an
                   // idle-closing screen closes before the runner's next look.
                   clock.Advance(800);
                 }});
    EXPECT_EQ(closed, c.closes) << int{c.idleClose};
    EXPECT_EQ(screen.m_navigate, 0);
  }
}

TEST_F(ScreenFrameTest, ClosingAScreenClosesItsChildFirstAndEachEndsOnce) {
  std::vector<std::string> log;
  MapScreen parent(&log, 1), child(&log, 2);
  parent.m_pContext = &context_;  // the child runs on the same copy
  ScreenRunner::Run(parent, {[&] {
                               // Posted before RunChildScreen blocks, so the second step runs
                               // inside the child's modal loop.
                               ScreenRunner::NextStepInside();
                               parent.RunChildScreen(child, true);
                               // Runs only when RunChildScreen returns, which the log places after
                               // the child's destroy and before the parent's.
                               log.push_back("child returned");
                             },
                             [&] {
                               EXPECT_EQ(parent.m_pChildScreen, &child);
                               EXPECT_EQ(context_.m_pOwnerWnd, &child);
                               // Closing the parent while the child runs ends the child first: the
                               // log reads destroy 2, child returned, destroy 1.
                               parent.SendMessage(WM_CLOSE);
                             }});
  EXPECT_EQ(log, (std::vector<std::string>{"destroy 2", "child returned", "destroy 1"}));
  EXPECT_EQ(parent.m_pChildScreen, nullptr);
  EXPECT_EQ(parent.m_navigate, 0);
  EXPECT_EQ(context_.m_pOwnerWnd, &owner);
}

TEST_F(ScreenFrameTest, AChildThatChoseADestinationClosesItsParentWithIt) {
  MapScreen parent, child;
  parent.m_pContext = child.m_pContext = &context_;
  int ticksBefore = 0;
  const bool closed = ScreenRunner::Run(
      parent, {[&] {
                 ScreenRunner::NextStepInside();
                 parent.RunChildScreen(child, true);
               },
               [&] {
                 ticksBefore = parent.ticks;
                 // 1200 ms would bring ticks if the parent's timer ran; the count stays the same
                 // while the child is up.
                 clock.Advance(1200);
                 ui::PumpMessages();
                 EXPECT_EQ(parent.ticks, ticksBefore) << "the parent's timer stops while a map child runs";
                 // Off the road network: refused, the child stays.
                 context_.m_pendingDestination.Location.found = 0;
                 // CloseWithDestination refuses an unlocated destination and returns false,
                 // leaving the child open.
                 EXPECT_FALSE(child.CloseWithDestination());
                 ui::PumpMessages();
                 EXPECT_TRUE(child.ContinueModal());
                 // Located at the view's centre, set between a and b on MAIN STREET by SetUp, so
                 // the second try succeeds.
                 context_.LocatePoint(context_.m_pendingDestination.Location, view_->m_centreLon,
                                      view_->m_centreLat, false, false);
                 EXPECT_TRUE(child.CloseWithDestination());
               }});
  // The child's close with a destination ends the parent too: both report 1, and Run sees the
  // parent close by itself.
  EXPECT_TRUE(closed);
  EXPECT_EQ(child.m_navigate, 1);
  EXPECT_EQ(parent.m_navigate, 1);
}

TEST_F(ScreenFrameTest, AZoomBeyondTheLimitIsToldOnceWhileTheScreenKeepsTicking) {
  MapScreen screen;
  screen.m_pContext = &context_;
  view_->SetScale(1);  // the closest the map allows
  const uint32_t closest = view_->m_scale;
  int beeps = 0;
  int heldTicks = 0;
  ScreenRunner::Run(screen, {[&] {
                               beeps = ui::MessageBeepCount();
                               // The message stays up over what the ticks repaint.
                               screen.onTick = [&] {
                                 // A tick counts when more than 100 pixels of the flash strip hold
                                 // the flash fill, that is, while the message is still shown.
                                 heldTicks += CountInk(screen, kFlashFill, screen.m_flashStrip) > 100;
                               };
                               quen::ui::TapWindow(&screen.zoomIn);
                               ui::PumpMessages();  // the tap, and the message's hold inside it
                               // Cleared so that later ticks, outside the hold, aren't counted.
                               screen.onTick = nullptr;
                               // Zooming in past the closest scale leaves the scale unchanged and
                               // beeps once.
                               EXPECT_EQ(view_->m_scale, closest);
                               EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
                               EXPECT_GE(heldTicks, 3) << "1500 ms of ticks during the hold";
                               // Handled when the runner pumps before the next step, which checks
                               // that the beep count is unchanged.
                               quen::ui::TapWindow(&screen.zoomIn);  // right after: quiet
                             },
                             [&] {
                               EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
                               // Zooming out stays within the limits: the scale grows without a
                               // beep.
                               quen::ui::TapWindow(&screen.zoomOut);
                             },
                             [&] {
                               EXPECT_GT(view_->m_scale, closest);
                               EXPECT_EQ(ui::MessageBeepCount(), beeps + 1);
                             }});
}

}  // namespace
}  // namespace quen::screens::test
