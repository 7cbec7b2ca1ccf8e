// A map whose files are cut short in place while the window has them mapped
// (a map update written over the open files): the window closes it as a damaged
// map (OnQuenloError -11) before anything reads it again, whether a tick, a
// host's call or an open screen's tick comes first, and the process lives on.
#include <unistd.h>

#include <functional>
#include <string>

#include "app/window/command_ids.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tests/app/api_test_support.h"
#include "tests/app/screen_steps.h"

namespace quen::windowtest {
namespace {

using Events = std::vector<std::string>;

class MapFilesResizedTest : public ApiTest {
 protected:
  // Cuts a file of the map folder to nothing, in place: every page of its view is past the end.
  void CutShort(const char16_t* name) {
    const auto path = quen::fs::ResolveDevicePath(device_.mapFolder + u"\\" + name);
    ASSERT_TRUE(path);
    ASSERT_EQ(::truncate(path->c_str(), 0), 0) << path->string();
  }
  // The window after the map was closed as damaged: stopped, the host told -11
  // once the loop ran, and every later call refused.
  void ExpectClosedAsDamaged() {
    NavDlg& w = Window();
    quen::ui::PumpMessages();
    EXPECT_EQ(w.m_initFailed, 1);
    EXPECT_EQ(w.m_exitCode, kExitMapDamaged);
    EXPECT_EQ(w.m_pOpenDialog, nullptr);
    EXPECT_EQ(log_.events, Events({"error -11"}));
    LONG result = 0;
    EXPECT_EQ(Quen2().CancelCurrentRoute(&result), S_OK);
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
      {u"WCE_A.MAP", "the tick renders the map", [this] { Tick(); }},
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
