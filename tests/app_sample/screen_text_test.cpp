// Every screen of the sample device, at both screen sizes (the small one in
// kilometres, the large one in miles), with a route set: no text is cut off at
// its box or drawn over another. Set QUEN_SCREEN_PICTURES to a folder to keep
// a picture of each screen.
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
#include "controls/maneuver_list_wnd.h"
#include "platform/ui/display.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "tests/app/screen_steps.h"
#include "tests/app_sample/sample_device_once.h"
#include "foundation/destination_lists.h"
#include "screens/address/address_search_dlg.h"
#include "screens/address/intersection_dlg.h"
#include "screens/book/address_book_dlg.h"
#include "screens/gps/gps_status_dlg.h"
#include "screens/poi/poi_dlg.h"
#include "screens/settings/settings_dlg.h"
#include "tests/support/text_layout_check.h"

namespace {

using quen::windowtest::As;
using quen::windowtest::ScreenSteps;
using quen::windowtest::WhenReady;

struct ScreenSize {
  int width, height;
  bool miles;
};

// A tap at the centre of a rectangle of a window's client area.
void TapIn(const CWnd& window, const RECT& r) {
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(window.m_hWnd, &p);
  quen::ui::Tap(p);
  quen::ui::PumpMessages();
}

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
    Window().m_pMapView->m_miles = GetParam().miles ? 1 : 0;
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
    if (const char* folder = std::getenv("QUEN_SCREEN_PICTURES")) {
      quen::ui::SaveScreenPng(std::string(folder) + "/" + std::to_string(GetParam().width) + "-" + what + ".png");
    }
    recorder_.Clear();
  }

  // The screen that a tap on `opener` opens over `parent`, looked at and closed.
  void LookAtChild(ScreenFrame& parent, CStdButton& opener, const std::string& name) {
    WhenReady child([&] { return parent.m_pChildScreen && parent.m_pChildScreen->m_state == 2; },
                    [&] {
                      Look(name);
                      parent.m_pChildScreen->SendMessage(WM_CLOSE);
                    });
    quen::ui::TapWindow(&opener);
    quen::ui::PumpMessages();
    EXPECT_TRUE(child.ran) << name;
  }

  // The screens a screen opens, and its pages.
  void LookFurther(CDialog& screen, const std::string& name) {
    // The list screens' map, with its title.
    auto showMap = [&](CStdButton& show) {
      quen::ui::TapWindow(&show);
      quen::ui::PumpMessages();
      Look(name + "-map");
    };
    if (auto* search = As<AddressSearchDlg>(screen)) showMap(search->m_btnShow);
    if (auto* crossing = As<IntersectionDlg>(screen)) showMap(crossing->m_btnShow);
    if (auto* settings = As<SettingsDlg>(screen)) {
      for (int page = 1; page <= 7; ++page) {
        // Entries below the screen's edge are scrolled to first.
        for (int i = 0; i < 10 && settings->ListEntryRect(page).bottom > settings->m_clientRect.bottom; ++i) {
          settings->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
          quen::ui::PumpMessages();
        }
        TapIn(*settings, settings->ListEntryRect(page));
        EXPECT_EQ(settings->m_page, page);
        Look("settings-page-" + std::to_string(page));
        quen::ui::TapWindow(&settings->m_btnBack);
        quen::ui::PumpMessages();
      }
    } else if (auto* status = As<RyGpsDlg>(screen)) {
      LookAtChild(*status, status->m_btnGpsSettings, "gps-port");
    } else if (auto* book = As<AddressBookDlg>(screen)) {
      LookAtChild(*book, book->m_btnEdit, "address-entry");
      showMap(book->m_btnShow);
    } else if (auto* poi = As<PoiDlg>(screen)) {
      for (PoiTreeNode* top = poi->m_categories.nextSibling; top; top = top->nextSibling)
        if (top->name == CString(u"Food and drink")) poi->m_tree.SelectItem(top->item);
      quen::ui::TapWindow(&poi->m_btnPoiList);
      quen::ui::PumpMessages();
      EXPECT_GT(poi->m_list.m_nCount, 0) << "points of interest found";
      Look("poi-list");
    }
  }

  IQuen* quen_ = nullptr;
  quen::test::TextLayoutRecorder recorder_;
  std::vector<std::string> faults_;
};

TEST_P(ScreenTextTest, NoTextIsCutOffOrDrawnOverAnother) {
  NavDlg& w = Window();
  // A route of some manoeuvres, from the map's centre to a place south-west of it.
  CEKrMapView& view = *w.m_pMapView;
  LONG result = 1;
  static_cast<CQuen*>(quen_)->api().CalculateRouteToPoint(view.m_centreLon - 0.010, view.m_centreLat - 0.008,
                                                           u"Trip", result);
  ASSERT_EQ(result, kQuenDone);
  // An address book entry with long texts.
  DestinationRecord entry;
  entry.Source = u"Test";
  entry.Name = u"Restaurant of the Princess Grace Rose Garden";
  entry.Street = u"Avenue des Papalins";
  entry.City = u"Fontvieille";
  NavigationContext place = w.m_navContext;
  place.LocatePoint(entry.Location, view.m_centreLon, view.m_centreLat, false, false);
  ASSERT_TRUE(AddToAddressBook(entry));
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
    ScreenSteps steps(w, {[&](CDialog& screen) {
                        Look(s.name);
                        LookFurther(screen, s.name);
                      }});
    w.SendMessage(WM_COMMAND, s.command, 0);
    EXPECT_EQ(steps.done, 1u) << s.name;
  }
  recorder_.Clear();
  w.SendMessage(WM_COMMAND, kCmdManeuverList, 0);
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Look("maneuvers");
  ASSERT_NE(w.m_pManeuverListCtrl, nullptr);
  ScreenSteps maneuverMap(w, {[&](CDialog&) { Look("maneuver-map"); }});
  CManeuverListWnd& list = *w.m_pManeuverListCtrl;
  TapIn(list, RECT{0, list.m_nRowHeight, list.m_rcClient.right, 2 * list.m_nRowHeight});  // the second row
  quen::ui::TapWindow(&list.m_btnShow);
  quen::ui::PumpMessages();
  EXPECT_EQ(maneuverMap.done, 1u) << "the manoeuvre map";

  std::string all;
  for (const std::string& f : faults_) all += f + "\n";
  EXPECT_TRUE(faults_.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTextTest, ::testing::Values(ScreenSize{240, 320, false}, ScreenSize{480, 640, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
