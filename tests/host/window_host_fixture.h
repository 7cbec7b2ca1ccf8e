// The host's fixture with the navigation window: the test's event log advised
// to the object, the small town's device options, and the window created as a
// host creates it.
#pragma once

#include "platform/ui/message_loop.h"
#include "tests/host/quen_host_fixture.h"
#include "tests/support/quen_event_log.h"
#include "tools/fixture/window_device.h"

class WindowHostTest : public QuenHostTest {
 protected:
  static constexpr UINT kTick = 670;

  void SetUp() override {
    QuenHostTest::SetUp();
    ASSERT_TRUE(quen::test::AdviseEventLog(quen_, log_));
    options_ = quen::fixture::TownWindowDevice(QUEN_SOURCE_DIR);
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    quen_ = nullptr;
    quen::ui::PumpMessages();
    QuenHostTest::TearDown();
  }

  // Creates the window on the device laid out; the CommandResult.
  LONG Create(LONG flag = 0) {
    LONG result = 1;
    EXPECT_EQ(quen_->CreateQuenloWindow(flag, &result), S_OK);
    return result;
  }
  // Timer ticks as the loop delivers them, until the map is drawn.
  void Ticks(HWND window) {
    for (int i = 0; i < 8; ++i) SendMessageW(window, WM_TIMER, kTick, 0);
    quen::ui::PumpMessages();
  }

  quen::fixture::WindowDeviceOptions options_;
  quen::test::QuenEventLog log_;
};
