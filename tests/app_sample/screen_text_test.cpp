// Every screen of the sample device, at both screen sizes, with a route set:
// no text is cut off at its box or drawn over another. Set
// QUEN_SCREEN_PICTURES to a folder to keep a picture of each screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/api/quen_api.h"
#include "app/module/quen.h"
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "tests/app/screen_steps.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/text_layout_check.h"

namespace {

using quen::windowtest::ScreenSteps;

struct ScreenSize {
  int width, height;
};

class ScreenTextTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    quen::test::SampleDeviceOnce().Choose("Monaco");
    quen::ui::SetScreenSize(GetParam().width, GetParam().height);
    quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDOK; });
    ASSERT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen_)), S_OK);
    LONG result = 1;
    quen_->CreateQuenloWindow(0, &result);
    ASSERT_EQ(result, kQuenDone);
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    quen::ui::PumpMessages();
    quen::ui::SetMessageBoxPolicy({});
    quen::ui::SetScreenSize(240, 320);
  }
  NavDlg& Window() { return *static_cast<CQuen*>(quen_)->api().m_pMainWnd; }

  // The faults of what was drawn since the last look, with a picture when asked.
  void Look(const std::string& what) {
    quen::ui::PumpMessages();
    for (const std::string& fault : recorder_.Faults()) faults_.push_back(what + ": " + fault);
    if (std::getenv("QUEN_DEBUG_TEXTS")) for (const auto& t : recorder_.Texts()) fprintf(stderr, "%s: %s\n", what.c_str(), quen::Utf16ToUtf8(t.text).c_str());
    if (const char* folder = std::getenv("QUEN_SCREEN_PICTURES")) {
      quen::ui::SaveScreenPng(std::string(folder) + "/" + std::to_string(GetParam().width) + "-" + what + ".png");
    }
    recorder_.Clear();
  }

  IQuen* quen_ = nullptr;
  quen::test::TextLayoutRecorder recorder_;
  std::vector<std::string> faults_;
};

TEST_P(ScreenTextTest, NoTextIsCutOffOrDrawnOverAnother) {
  NavDlg& w = Window();
  // A route from the map's centre to a place a little north-east of it.
  CEKrMapView& view = *w.m_pMapView;
  LONG result = 1;
  static_cast<CQuen*>(quen_)->api().CalculateRouteToPoint(view.m_centreLon + 0.006, view.m_centreLat + 0.004,
                                                           u"Trip", result);
  ASSERT_EQ(result, kQuenDone);
  recorder_.Clear();
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Look("map");

  struct Screen {
    const char* name;
    UINT command;
  };
  const Screen screens[] = {
      {"city-street", kCmdCityStreet},   {"zip-street", kCmdZipCodeStreet},  {"street-city", kCmdStreetCity},
      {"street-zip", kCmdStreetZipCode}, {"intersection", kCmdIntersection}, {"map-cursor", kCmdMapCursor},
      {"address-book", kCmdAddressBook}, {"poi", kCmdPointsOfInterest},      {"previous", kCmdPreviousHistory},
      {"contacts", kCmdContacts},        {"settings", kCmdSettings},         {"show-route", kCmdShowRoute},
      {"locate", kCmdLocate},            {"gps-status", kCmdGpsStatus},      {"track", kCmdPlayRecord},
      {"choose-map", kCmdSwitchMap},
  };
  for (const Screen& s : screens) {
    recorder_.Clear();
    ScreenSteps steps(w, {[&](CDialog&) { Look(s.name); }});
    w.SendMessage(WM_COMMAND, s.command, 0);
    EXPECT_EQ(steps.done, 1u) << s.name;
  }
  recorder_.Clear();
  w.SendMessage(WM_COMMAND, kCmdManeuverList, 0);
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Look("maneuvers");

  std::string all;
  for (const std::string& f : faults_) all += f + "\n";
  EXPECT_TRUE(faults_.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTextTest, ::testing::Values(ScreenSize{240, 320}, ScreenSize{480, 640}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
