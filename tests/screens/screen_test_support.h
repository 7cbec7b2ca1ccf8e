// The screens' tests: the device of the controls' tests (interface texts and
// the sample skin) with a small map, its tab file and road graph, the map view
// and query map the main window would hold, and a navigation context on them;
// and a runner that opens a screen modally and drives it step by step.
//
// The map, one dot a metre, y north:
//
//   a-------------b-------------c        ab MAIN STREET, bc ELM ROAD (also B 27, EUROPASTRASSE)
//                 |              \       bd and ce: no name, no numbers
//                 d               \      one character is 20 dots
//                                  e
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/destination_lists.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "navigation/road_graph.h"
#include "platform/ui/display.h"
#include "screens/frame/screen_frame.h"
#include "tests/controls/controls_fixture.h"
#include "tests/support/address_book_names.h"
#include "tools/fixture/ascii_map.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"

namespace quen::screens::test {

enum Road { kMain, kElm, kSide, kDiagonal };
enum City { kSpringfield = 1, kBergdorf };
enum Zip { kZip12345 = 1, kZip12399 };

// Numbers: MAIN STREET left 2..10 (odd/even, rising from a), right 1..9 (every
// number); ELM ROAD left 10..2 (odd/even, falling from b), right the single 7.
inline fixture::AsciiMap TownMap() {
  using fixture::HouseRange;
  using fixture::StreetLink;
  fixture::AsciiMap m = fixture::MapFromAscii(
      "a-------------b-------------c  \n"
      "              |              \\ \n"
      "              d               \\\n"
      "                               e\n",
      {{"ab"}, {"bc"}, {"bd"}, {"ce"}}, 20);
  auto link = [](Road road, HouseRange left, HouseRange right) {
    StreetLink l;
    l.road = road;
    l.left = left;
    l.right = right;
    return l;
  };
  fixture::AddressDescription& a = m.description.address;
  a.cities = {{"SPRINGFIELD", std::nullopt}, {"BERGDORF", std::nullopt}};
  a.zips = {{"12345", std::nullopt}, {"12399", std::nullopt}};
  a.streets.resize(4);
  a.streets[0].name = "MAIN STREET";
  a.streets[0].areas = {kSpringfield, kSpringfield, kZip12345, kZip12399};
  a.streets[0].links = {link(kMain, HouseRange{2, 10, 2}, HouseRange{1, 9, 1})};
  a.streets[1].name = "ELM ROAD";
  a.streets[1].areas = {kSpringfield, kBergdorf, kZip12345, kZip12345};
  a.streets[1].links = {link(kElm, HouseRange{10, 2, 2}, HouseRange{7, 7, 4})};
  a.streets[2].name = "B 27";
  a.streets[2].areas = {kBergdorf, 0, 0, 0};
  a.streets[3].name = "EUROPASTRASSE";
  a.streets[3].areas = {kBergdorf, 0, 0, 0};
  a.alternativeNames = {{kElm, {2, 3, 4}}};
  return m;
}


class ScreenTest : public controls::test::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    OpenTown(MapUnderTest(), u"\\Maps\\Town");
    context_.m_pOwnerWnd = &owner;  // the main window's place
    CentreOn(Place('a'), Place('b'));
  }
  // Writes the town's files into `folder` and opens them as the main window
  // would: the query map, the road graph, the map view and the context on them.
  void OpenTown(const fixture::AsciiMap& town, const std::u16string& folder) {
    ascii_ = town;
    written_ = fixture::WriteMapFiles(ascii_.description, folder);
    ASSERT_TRUE(map_.OpenForQuery(written_.mapPath.c_str(), written_.tabPath.c_str()));
    const std::u16string graph =
        fixture::WriteGraphFile(fixture::GraphFromMap(ascii_.description, written_.files), {}, folder);
    ASSERT_TRUE(graph_.LoadGraph(graph.c_str()));
    view_ = std::make_unique<CEKrMapView>();
    ASSERT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, 360, 360, 240, 320));
    view_->SetScale(200);
    context_.Init(view_.get(), &map_, nullptr, &graph_, nullptr, 0);
  }
  void TearDown() override {
    view_.reset();
    map_.MapClose();
    graph_.UnloadGraph();
    ControlsTest::TearDown();
  }

  // The map of the suite; the town unless a suite draws its own.
  virtual fixture::AsciiMap MapUnderTest() const { return TownMap(); }
  DotPoint Place(char c) const { return ascii_.places.at(c); }
  int Link(Road road) const { return written_.files.linkOfRoad[road]; }
  fixture::GeoPoint Degrees(DotPoint p) const { return fixture::DotsToDegrees(ascii_.description, p.x, p.y); }
  // Puts the map's centre between two places (dx, dy dots off), and the
  // context's pending start there, as the opener locates it.
  void CentreOn(DotPoint from, DotPoint to, int dx = 0, int dy = 0) {
    const fixture::GeoPoint g = fixture::DotsToDegrees(ascii_.description, (from.x + to.x) / 2.0 + dx,
                                                      (from.y + to.y) / 2.0 + dy);
    view_->m_centreLon = g.longitude;
    view_->m_centreLat = g.latitude;
    context_.LocatePoint(context_.m_pendingStart, g.longitude, g.latitude, false, false);
  }
  // Render calls until the map is drawn whole (the screen's timer would do it).
  void RenderWhole() {
    for (int i = 0; i < 50 && view_->RenderMap(); ++i) {
    }
  }
  // Every pixel of the window's client area in `colour`, as a count.
  static int CountInk(const CWnd& window, COLORREF colour, RECT area) {
    int n = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x) n += quen::ui::WindowPixel(&window, x, y) == colour;
    return n;
  }

  fixture::AsciiMap ascii_;
  fixture::WrittenMap written_;
  CEKrMap map_;
  RoadGraph graph_;
  std::unique_ptr<CEKrMapView> view_;
  NavigationContext context_;
};

// Opens `screen` modally (as its opener would, with `openScreen` pointing at
// it while it runs) and runs the steps one by one once it is up, each after
// everything the previous one caused was handled. A step that opens a child
// screen calls ScreenRunner::NextStepInside() first: the following steps then
// run inside the child's loop. A screen still open after the last step is
// closed. True when the screen closed by itself.
class ScreenRunner : public CWnd {
 public:
  static bool Run(ScreenFrame& screen, std::vector<std::function<void()>> steps, CDialog** openScreen = nullptr) {
    ScreenRunner runner(screen, std::move(steps));
    if (!runner.CreateEx(0, nullptr, u"steps", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0)) return false;
    Active() = &runner;
    runner.PostMessage(kStep);
    CDialog* slot = nullptr;
    screen.RunModal(openScreen ? *openScreen : slot);
    Active() = nullptr;
    EXPECT_EQ(runner.m_next, runner.m_steps.size()) << "the screen closed before its last step";
    runner.DestroyWindow();
    return !runner.m_closedByRunner;
  }
  // The next step runs in the loop of the child screen that this step opens.
  static void NextStepInside() {
    if (Active()) Active()->PostMessage(kStep);
  }

 private:
  static constexpr UINT kStep = WM_APP + 77;
  static ScreenRunner*& Active() {
    static ScreenRunner* active = nullptr;
    return active;
  }
  ScreenRunner(ScreenFrame& screen, std::vector<std::function<void()>> steps)
      : m_screen(screen), m_steps(std::move(steps)) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStep) return CWnd::WindowProc(message, wParam, lParam);
    quen::ui::PumpMessages();
    if (!m_screen.m_hWnd || !m_screen.ContinueModal()) return 0;
    // A step still runs: the next one waits for it, unless it runs a child screen.
    if (m_running > 0 && !m_screen.m_pChildScreen) {
      m_deferred = true;
      return 0;
    }
    if (m_next < m_steps.size()) {
      ++m_running;
      m_steps[m_next++]();
      --m_running;
    } else if (m_screen.m_pChildScreen && ++m_waits < 1000) {
      // The child's end decides what follows; look again once it is over.
    } else {
      m_closedByRunner = true;
      m_screen.SendMessage(WM_CLOSE);
      return 0;
    }
    if (m_running == 0 || m_screen.m_pChildScreen || std::exchange(m_deferred, false)) PostMessage(kStep);
    return 0;
  }

  ScreenFrame& m_screen;
  std::vector<std::function<void()>> m_steps;
  size_t m_next = 0;
  int m_running = 0;
  int m_waits = 0;
  bool m_deferred = false;
  bool m_closedByRunner = false;
};

// A window text as UTF-8, for comparing with literals.
inline std::string Utf8(const CString& s) { return s.ToUtf8(); }

}  // namespace quen::screens::test
