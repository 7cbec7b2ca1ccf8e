// The navigation window as a host sees it through the module: created on a
// device made by the fixture writer, its creation event, the screen it shows,
// the GPS port's bytes from a pseudo-terminal, and hide, show, destroy and
// create again.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "tests/host/window_host_fixture.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/gpssim/pseudo_terminal.h"

namespace {

TEST_F(WindowHostTest, ShowsTheMapTheStatusRowAndTheBar) {
  quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  ASSERT_EQ(log_.events, std::vector<std::string>({"create"}));
  const HWND window = log_.created;
  ASSERT_TRUE(IsWindow(window)) << "the event hands the window's handle";
  EXPECT_TRUE(IsWindowVisible(window));
  Ticks(window);
  quen::ui::ComposeScreen();
  EXPECT_EQ(quen::ui::ScreenPixel(200, 30), 0xFFFFFFu) << "the map, by day";
  EXPECT_EQ(quen::ui::ScreenPixel(100, 290), 0xFFFF80u) << "the status line above the bar";
  EXPECT_EQ(quen::ui::ScreenPixel(230, 290), 0x0000FFu) << "the GPS box: no receiver";
  EXPECT_EQ(quen::ui::ScreenPixel(190, 315), 0xC00000u) << "the bar right of its buttons";
  // Offscreen and silent, nothing of SDL2 was loaded into the host.
  EXPECT_EQ(dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Bytes that reach the receiver's port are handed to the host as they came.
TEST_F(WindowHostTest, PortBytesFireOnGetDataFromCOMPort) {
  quen::gpssim::PseudoTerminal port;
  ASSERT_TRUE(port.ok()) << port.error();
  quen::test::MapPort(u"COM1:", port.slavePath());
  quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  // The receiver reads its port once a second, in blocks of up to 2048 bytes.
  std::string sent;
  while (sent.size() < 2048) sent += "$GPGGA,083000.00,4711.0000,N,00930.0000,E,1,05,1.2,450.0,M,48.0,M,,*6A\r\n";
  sent.resize(2048);
  ASSERT_EQ(write(port.master(), sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (log_.bytes.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
    quen::ui::PumpMessages();
    poll(nullptr, 0, 5);
  }
  EXPECT_EQ(std::string(log_.bytes.begin(), log_.bytes.end()), sent);
}

TEST_F(WindowHostTest, HideShowDestroyAndCreateAgain) {
  quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  quen::fixture::LayOutWindowDevice(options_);
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(quen_->HideQuenloWindow(&done), S_OK);
  EXPECT_EQ(done, VARIANT_FALSE) << "no window yet";
  ASSERT_EQ(Create(), kQuenDone);
  const HWND first = log_.created;

  EXPECT_EQ(quen_->HideQuenloWindow(&done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_FALSE(IsWindowVisible(first));
  EXPECT_EQ(quen_->ShowQuenloWindow(&done), S_OK);
  EXPECT_TRUE(IsWindowVisible(first));

  EXPECT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(quen_->ShowQuenloWindow(&done), S_OK);
  EXPECT_EQ(done, VARIANT_FALSE);

  ASSERT_EQ(Create(), kQuenDone);
  EXPECT_EQ(log_.events, std::vector<std::string>({"create", "create"}));
  EXPECT_TRUE(IsWindowVisible(log_.created));
}

// A host that lets the module go and loads it again: the module loaded anew
// opens the settings file it left, and the window starts on them.
TEST_F(WindowHostTest, TheModuleLoadedAgainStartsOnItsSettings) {
  quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  quen::fixture::LayOutWindowDevice(options_);
  ASSERT_EQ(Create(), kQuenDone);
  quen_->Release();
  quen_ = nullptr;
  quen::ui::PumpMessages();
  CoFreeUnusedLibraries();
  ASSERT_EQ(quen::com::LoadedModuleCount(), 0u);

  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(QUEN_PROGID, &clsid), S_OK);
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen, reinterpret_cast<void**>(&quen_)),
            S_OK);
  quen::test::QuenEventLog again;
  ASSERT_TRUE(quen::test::AdviseEventLog(quen_, again));
  EXPECT_EQ(Create(), kQuenDone);
  EXPECT_EQ(again.events, std::vector<std::string>({"create"}));
  quen_->Release();  // before its sink goes
  quen_ = nullptr;
}

}  // namespace
