// A map whose files are cut short in place while the window has them mapped
// (a map update written over the open files): the window closes it as a damaged
// map (OnQuenloError -11) before anything reads it again, whether a tick, a
// host's call, an open screen's tick or its tap or key comes first (a key of
// the screens' keyboard too, which goes with the window), and the process
// lives on; the host gets back to a map by starting the window again.
#include <unistd.h>

#include <functional>
#include <string>

#include "app/window/command_ids.h"
#include "foundation/work_area.h"
#include "platform/fs/files.h"
#include "platform/ui/input.h"
#include "platform/ui/input_panel.h"
#include "platform/ui/messagebox.h"
#include "screens/address/address_search_dlg.h"
#include "screens/poi/poi_dlg.h"
#include "tests/app/address_screen_steps.h"
#include "tests/app/api_test_support.h"
#include "tests/app/screen_steps.h"

namespace quen::windowtest {
namespace {

using Events = std::vector<std::string>;

class MapFilesResizedTest : public ApiTest {
 protected:
  // Cuts a file of a map folder to nothing, in place: every page of its view is past the end.
  void CutShort(const char16_t* name, const std::u16string& folder = {}) {
    const auto path = quen::fs::ResolveDevicePath((folder.empty() ? device_.mapFolder : folder) + u"\\" + name);
    ASSERT_TRUE(path);
    ASSERT_EQ(::truncate(path->c_str(), 0), 0) << path->string();
  }
  // The window after the map was closed as damaged: stopped and out of
  // sight, the host told -11 once the loop ran, and every later call refused,
  // the return to the map too.
  void ExpectClosedAsDamaged() {
    NavDlg& w = Window();
    quen::ui::PumpMessages();
    EXPECT_EQ(w.m_initFailed, 1);
    EXPECT_EQ(w.m_exitCode, kExitMapDamaged);
    EXPECT_EQ(w.m_pOpenDialog, nullptr);
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_EQ(log_.events, Events({"error -11"}));
    EXPECT_FALSE(IsInputPanelVisible()) << "the keyboard stayed over the hidden window";
    EXPECT_EQ(quen::ui::GetInputPanelWindow(), nullptr);
    LONG result = 0;
    EXPECT_EQ(Quen2().CancelCurrentRoute(&result), S_OK);
    EXPECT_EQ(result, kQuenNoWindow);
    result = 0;
    EXPECT_EQ(Quen2().ReturnToMainQuenloWindow(&result), S_OK);
    EXPECT_EQ(result, kQuenNoWindow);
    Tick();
    EXPECT_EQ(log_.events, Events({"error -11"})) << "reported once";
  }
};

TEST_F(MapFilesResizedTest, EachFileCutShortClosesTheMapBeforeItIsReadAgain) {
  struct Case {
    const char16_t* file;
    const char* reader;  // what reads the file next
    std::function<void()> read;
  };
  const Case cases[] = {
      {u"WCE_A.MAP", "the tick renders the map",
       [this] {
         // In browse mode with nothing left to draw the tick reads nothing,
         // and so looks at nothing.
         View().m_carMode = 0;
         Tick();
         EXPECT_EQ(Window().m_initFailed, 0);
         View().m_scale /= 2;
         Tick();
       }},
      {u"WCE_A.TAB", "the host asks for the address at a point",
       [this] {
         const fixture::GeoPoint d = At('d');
         QUENAPIPOINT point{d.longitude, d.latitude};
         QUENAPIADDRESS address{};
         LONG result = 0;
         EXPECT_EQ(Quen2().GetReverseGeoCoding(&point, &address, &result), S_OK);
         EXPECT_EQ(result, kQuenNoWindow);
         EXPECT_EQ(address.Street, nullptr);
       }},
      {u"WCE_A.DAT", "the host asks for a route",
       [this] {
         const fixture::GeoPoint d = At('d');
         LONG result = 0;
         EXPECT_EQ(Quen2().CalculateRouteToCoordinates(d.longitude, d.latitude, nullptr, &result), S_OK);
         EXPECT_EQ(result, kQuenNoWindow);
       }},
      {u"WCE_A.POI", "the host lists the categories",
       [this] {
         QUENAPIPOIKEYINFO keys{};
         Quen2().GetPoiKeyInfo(&keys);
         EXPECT_EQ(keys.Count, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    Afresh();
    ASSERT_EQ(Start(), kQuenDone);
    RenderWhole();
    log_.events.clear();
    CutShort(c.file);
    c.read();
    ExpectClosedAsDamaged();
  }
}

TEST_F(MapFilesResizedTest, AnOpenScreenGoesAtItsNextTick) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  RenderWhole();
  log_.events.clear();
  WhenScreenOpen inside(w, [&] { CutShort(u"WCE_A.MAP"); });
  w.SendMessage(WM_COMMAND, kCmdLocate, 0);  // returns once the screen went
  EXPECT_TRUE(inside.ran);
  ExpectClosedAsDamaged();
}

// A screen's own tap or key after the cut reaches no map: the files are
// looked at before input reaches any window, whatever file was cut, and the
// screen goes at that input (a step after it finds it gone).
TEST_F(MapFilesResizedTest, AScreensTapOrKeyAfterTheCutReadsNoMap) {
  using Step = ScreenSteps::Step;
  struct Screen {
    UINT command;
    const char* name;
    Step prepare;  // before the cut
    Step input;    // after it: reads the map
  };
  const Step none = [](CDialog&) {};
  const Screen screens[] = {
      {kCmdMapCursor, "an arrow key pans the map cursor", none, [](CDialog&) { quen::ui::PressKey(VK_LEFT); }},
      {kCmdLocate, "an arrow key zooms the locate screen", none, [](CDialog&) { quen::ui::PressKey(VK_UP); }},
      {kCmdCityStreet, "a tap on NAVIGATE places the city found",
       [](CDialog& s) {
         AddressScreenSteps::Type(*As<AddressSearchDlg>(s), u"SPRING");
         quen::ui::TapWindow(&As<AddressSearchDlg>(s)->m_btnSearch);
       },
       [](CDialog& s) { quen::ui::TapWindow(&As<AddressSearchDlg>(s)->m_btnNavigate); }},
      {kCmdCityStreet, "a key of the input panel types into the search",
       [](CDialog& s) { AddressScreenSteps::Type(*As<AddressSearchDlg>(s), u"SPR"); },
       [](CDialog&) {
         quen::ui::InputPanelWnd* keyboard = quen::ui::GetInputPanelWindow();
         ASSERT_NE(keyboard, nullptr);
         const quen::ui::PanelKey* key = keyboard->KeyFor(u'i');
         ASSERT_NE(key, nullptr);
         quen::ui::Tap(keyboard->ScreenPoint(*key));
       }},
      {kCmdPointsOfInterest, "a tap on the list button searches the category",
       [](CDialog& s) {
         PoiDlg& poi = *As<PoiDlg>(s);
         poi.m_tree.SelectItem(poi.m_categories.nextSibling->item);
       },
       [](CDialog& s) { quen::ui::TapWindow(&As<PoiDlg>(s)->m_btnPoiList); }},
  };
  for (const Screen& screen : screens) {
    for (const char16_t* file : {u"WCE_A.MAP", u"WCE_A.TAB", u"WCE_A.DAT", u"WCE_A.POI"}) {
      SCOPED_TRACE(std::string(screen.name) + " after " + CString(file).ToUtf8() + " was cut");
      Afresh();
      ASSERT_EQ(Start(fixture::AddressTownWindowDevice(QUEN_SOURCE_DIR)), kQuenDone);
      NavDlg& w = Window();
      RenderWhole();
      log_.events.clear();
      ScreenSteps steps(w, {screen.prepare,
                            [&](CDialog& s) {
                              CutShort(file);
                              screen.input(s);
                            },
                            [](CDialog&) { ADD_FAILURE() << "the screen outlived the input"; }});
      w.SendMessage(WM_COMMAND, screen.command, 0);  // returns once the screen went
      EXPECT_EQ(steps.done, 2u);
      ExpectClosedAsDamaged();
    }
  }
}

// The way back: the host destroys the window and creates it again. Where
// nobody can answer the choose-map screen, the start-up on the damaged map
// makes the first other map that opens the current one (-10, one line on
// standard error), and the next start-up runs on it.
TEST_F(MapFilesResizedTest, AfterADamagedMapTheHostStartsAgainOnTheFirstMapThatOpens) {
  ASSERT_EQ(Start(), kQuenDone);
  const std::u16string broken = fixture::LayOutMapFolder(TownDevice(), u"Alpine").mapFolder;  // listed first
  CutShort(u"WCE_A.DAT", broken);
  fixture::LayOutMapFolder(fixture::VillageWindowDevice(QUEN_SOURCE_DIR), u"Village");
  RenderWhole();
  log_.events.clear();
  CutShort(u"WCE_A.MAP");
  View().m_scale /= 2;
  Tick();
  ExpectClosedAsDamaged();

  LONG result = 1;
  EXPECT_EQ(Quen2().DestroyQuenloWindow(&result), S_OK);
  log_.events.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Quen2().CreateQuenloWindow(0, &result), S_OK);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, kQuenOtherMapChosen);
  EXPECT_EQ(said,
            "CreateQuenloWindow: the start-up failed (-10): the map \"Town\" did not open; nobody can choose a map on "
            "the offscreen display, so the first other map that opens, \"Village\", is the current map now: destroy "
            "the window and create it again to open it\n");
  quen::ui::PumpMessages();
  EXPECT_EQ(log_.events, Events({"create", "error -10"}));

  EXPECT_EQ(Quen2().DestroyQuenloWindow(&result), S_OK);
  EXPECT_EQ(Quen2().CreateQuenloWindow(0, &result), S_OK);
  EXPECT_EQ(result, kQuenDone);
  EXPECT_EQ(Window().m_openMapName, u"Village");
  EXPECT_TRUE(Window().IsWindowVisible());
}

TEST_F(MapFilesResizedTest, AMapWrittenOverTheOpenOneByTheWritersLeavesTheWindowOnItsFiles) {
  ASSERT_EQ(Start(), kQuenDone);
  RenderWhole();
  log_.events.clear();
  // Another map's map, tab, graph and POI files written into the open map's
  // folder: new files renamed into place, the mapped ones left whole.
  fixture::LayOutMapFolder(fixture::VillageWindowDevice(QUEN_SOURCE_DIR), fixture::kWindowMapName);
  View().m_scale /= 2;  // the next ticks draw the map anew
  RenderWhole();
  const fixture::GeoPoint d = At('d');
  LONG result = 1;
  EXPECT_EQ(Quen2().CalculateRouteToCoordinates(d.longitude, d.latitude, nullptr, &result), S_OK);
  EXPECT_EQ(result, kQuenDone);
  QUENAPIPOIKEYINFO keys{};
  Quen2().GetPoiKeyInfo(&keys);
  EXPECT_EQ(TakeVector<std::u16string>(keys.CodeName), std::vector<std::u16string>{u"Fuel"});
  TakeVector<LONG>(keys.Code), TakeVector<LONG>(keys.SubCode), TakeVector<LONG>(keys.SubFood);
  TakeVector<std::u16string>(keys.SubCodeName), TakeVector<std::u16string>(keys.SubFoodName);
  EXPECT_EQ(Window().m_initFailed, 0);
  EXPECT_TRUE(log_.events.empty());
}

}  // namespace
}  // namespace quen::windowtest
