// The navigation window inside the test process: a device laid out by the
// fixture writer, an automation object made by its class factory, its window
// created through IQuen, and a test clock that moves only when the test says,
// so that timer 670 ticks when the test advances it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/module/module_state.h"
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "foundation/gps_time.h"
#include "map/map_view.h"
#include "platform/sync/sync.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "tests/support/device_root_test.h"
#include "tests/support/quen_event_log.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/window_device.h"

namespace quen::windowtest {

// A small town: a main street with a side street, 20 map dots a character.
inline fixture::WindowDeviceOptions TownDevice() { return fixture::TownWindowDevice(QUEN_SOURCE_DIR); }

class WindowTest : public DeviceRootTest {
 protected:
  void SetUp() override {
    DeviceRootTest::SetUp();
    quen::SetClock(&clock_);
    quen::ResetSettingsState();
    // NMEA times count from the first one the process converted: each test's
    // receiver starts its own count (a capture of 2004 would leave later fixes
    // twenty years on, past what a fix record's time keeps to the second).
    quen::ResetGpsTimeOrigin();
    // The receiver's port leads nowhere: no reader thread, no GPS.
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  }
  void TearDown() override {
    Close();
    EXPECT_EQ(quen::app::Module().Objects(), 0) << "an object outlived the test";
    quen::ResetSettingsState();
    quen::SetClock(nullptr);
    DeviceRootTest::TearDown();
  }

  // A device root of its own for a row of a table (the window closed before),
  // the receiver's port leading nowhere.
  void NewDeviceRoot() {
    DeviceRootTest::TearDown();
    DeviceRootTest::SetUp();
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
  }
  // Lays the device out and creates the window; the result of CreateQuenloWindow.
  LONG Start(const fixture::WindowDeviceOptions& options = TownDevice(), LONG flag = 0) {
    device_ = fixture::LayOutWindowDevice(options);
    return Open(flag);
  }
  // Creates the object and its window on the device laid out.
  LONG Open(LONG flag = 0) {
    EXPECT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen_)), S_OK);
    EXPECT_TRUE(quen::test::AdviseEventLog(quen_, log_));
    LONG result = 1;
    EXPECT_EQ(quen_->CreateQuenloWindow(flag, &result), S_OK);
    return result;
  }
  // Releases the object (its window goes with it) and forgets the settings,
  // so that the next Open reads them from the device again.
  void Close() {
    if (quen_) quen_->Release();
    quen_ = nullptr;
    quen::ui::PumpMessages();
    quen::ResetSettingsState();
  }
  // Closes, writes the settings file anew and opens again.
  LONG Reopen(const IniData& settings, LONG flag = 0) {
    Close();
    EXPECT_TRUE(fixture::WriteSettingsFile(settings));
    return Open(flag);
  }

  CQuen* Object() { return static_cast<CQuen*>(quen_); }
  NavDlg& Window() { return *Object()->api().m_pMainWnd; }
  CEKrMapView& View() { return *Window().m_pMapView; }

  // One tick of timer 670 as the loop delivers it.
  void Tick() {
    clock_.Advance(Window().m_timerPeriod);
    quen::ui::PumpMessages();
  }
  // Ticks until the map has been drawn whole.
  void RenderWhole() {
    for (int i = 0; i < 20 && View().m_renderState != 1; ++i) Tick();
    Tick();
  }

  quen::TestClock clock_;
  quen::test::QuenEventLog log_;
  IQuen* quen_ = nullptr;
  fixture::WindowDevice device_;
};

}  // namespace quen::windowtest
