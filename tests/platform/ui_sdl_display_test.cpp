// The SDL display on a real X server: a virtual one (Xvfb) started for the
// test. A mouse click pushed through SDL's event queue taps a button, on a
// screen of 240 x 320 and on one of twice that (two device pixels a unit).
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "tests/platform/ui_test_util.h"

extern char** environ;

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// An Xvfb on a display number that nobody uses; stopped with the object.
class VirtualX {
 public:
  ~VirtualX() { Stop(); }

  bool Start(std::string* why) {
    const char* xvfb = "/usr/bin/Xvfb";
    if (!Exists(xvfb)) {
      *why = "no Xvfb (Debian package xvfb)";
      return false;
    }
    // The server picks a display number nobody holds and writes it to the
    // pipe: test processes run side by side never share one.
    int fds[2];
    if (pipe(fds) != 0) {
      *why = "no pipe for Xvfb's display number";
      return false;
    }
    const SIZE screen = quen::gdi::ScreenSize();
    const std::string geometry = std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + "x24";
    const std::string displayFd = std::to_string(kDisplayFd);
    const char* argv[] = {xvfb,  "-displayfd", displayFd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten",
                          "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kDisplayFd);
    const int spawned = posix_spawn(&m_pid, xvfb, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      *why = "Xvfb could not be started";
      m_pid = 0;
      return false;
    }
    // The number comes once the server is up; it is given a few seconds.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.empty() || number.back() != '\n') {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fds[0], POLLIN, 0};
      char buffer[16];
      const ssize_t got = left.count() > 0 && poll(&p, 1, static_cast<int>(left.count())) == 1
                              ? read(fds[0], buffer, sizeof buffer)
                              : 0;
      if (got <= 0) break;
      number.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    if (number.empty() || number.back() != '\n') {
      *why = "Xvfb did not come up";
      Stop();
      return false;
    }
    number.pop_back();
    m_name = ":" + number;
    return true;
  }

  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
  }

  const std::string& name() const { return m_name; }

 private:
  static constexpr int kDisplayFd = 3;
  pid_t m_pid = 0;
  std::string m_name;
};

class UiSdlDisplayTest : public quen::ui::test::UiTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    quen::ui::SetScreenSize(240 * GetParam(), 320 * GetParam());
    UiTest::SetUp();
  }
  void TearDown() override {
    quen::ui::UseOffscreenDisplay();
    UiTest::TearDown();
    x.Stop();
    quen::ui::SetScreenSize(240, 320);
  }
  VirtualX x;
};

class ButtonDialog : public CDialog {
 public:
  ButtonDialog() : CDialog(kEmptyDialogTemplate) {}
  CButton button;
  int clicks = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    button.Create(u"Tap", WS_VISIBLE, CRect(20, 40, 120, 80), this, 77);
    return TRUE;
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (id == 77 && code == BN_CLICKED) ++clicks;
    return CDialog::OnCmdMsg(id, code, extra, info);
  }
};

void PushButtonEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.clicks = 1;
  SDL_PushEvent(&e);
}

TEST_P(UiSdlDisplayTest, AClickInTheRealWindowTapsTheButton) {
  std::string why;
  if (!x.Start(&why)) GTEST_SKIP() << "no X server for the SDL display: " << why;
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  if (!quen::ui::UseSdlDisplay(&why)) GTEST_SKIP() << "SDL's video did not start on " << x.name() << ": " << why;
  ASSERT_EQ(quen::ui::CurrentDisplayKind(), quen::ui::DisplayKind::Sdl);
  // A kill or a timeout ends a host on this display, its loop running or not.
  struct sigaction term {};
  sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(term.sa_handler, SIG_DFL) << "SDL took SIGTERM";

  ButtonDialog dialog;
  ASSERT_TRUE(dialog.Create(kEmptyDialogTemplate));
  quen::ui::PumpMessages();
  // On the last device pixel of the button's middle unit.
  CRect r;
  dialog.button.GetWindowRect(&r);
  const int s = GetParam(), x = r.CenterPoint().x * s + s - 1, y = r.CenterPoint().y * s + s - 1;
  PushButtonEvent(SDL_MOUSEBUTTONDOWN, x, y);
  PushButtonEvent(SDL_MOUSEBUTTONUP, x, y);
  for (int i = 0; i < 3 && dialog.clicks == 0; ++i) quen::ui::PumpMessages();
  EXPECT_EQ(dialog.clicks, 1);

  // Keys of the real keyboard arrive as the hardware keys.
  dialog.SetFocus();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&key);
  for (int i = 0; i < 3 && dialog.IsWindowVisible(); ++i) quen::ui::PumpMessages();
  EXPECT_FALSE(dialog.IsWindowVisible()) << "Enter did not reach the dialog as IDOK";
}

INSTANTIATE_TEST_SUITE_P(Scales, UiSdlDisplayTest, ::testing::Values(1, 2));

}  // namespace
