// Manoeuvre pictograms and items drawn on a memory surface and checked by
// pixels at a few telling spots: where each pictogram has ink and where it has
// none, a roundabout's own picture fitted into its box, the texts of the
// distance box, and the arrival target of the panel's last entry.
#include "navigation/pictograms/maneuver_drawing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/std_messages.h"
#include "navigation/maneuver_list.h"
#include "tests/navigation/engine_fixture.h"

namespace quen::navtest {
namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr int kSize = 64;

class Surface {
 public:
  Surface(int width = kSize, int height = kSize) {
    dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&dc, width, height);
    m_old = dc.SelectObject(&m_bitmap);
    dc.FillSolidRect(0, 0, width, height, kPaper);
  }
  ~Surface() { dc.SelectObject(m_old); }
  bool Ink(int x, int y) const { return dc.GetPixel(x, y) == kInk; }
  CDC dc;

 private:
  CBitmap m_bitmap;
  CBitmap* m_old;
};

struct Spot {
  int x, y;
};

struct PictogramCase {
  const char* what;
  int type;
  double angle;
  std::vector<Spot> ink, blank;
};

void PrintTo(const PictogramCase& c, std::ostream* os) { *os << c.what; }

class PictogramTable : public ::testing::TestWithParam<PictogramCase> {};

TEST_P(PictogramTable, InkWhereTheShapeIs) {
  const PictogramCase& c = GetParam();
  Surface s;
  DrawManeuverPictogram(c.type, c.angle, &s.dc, RECT{0, 0, kSize, kSize}, kInk, kPaper, nullptr, 0);
  for (const Spot& p : c.ink) EXPECT_TRUE(s.Ink(p.x, p.y)) << "ink at " << p.x << "," << p.y;
  for (const Spot& p : c.blank) EXPECT_FALSE(s.Ink(p.x, p.y)) << "no ink at " << p.x << "," << p.y;
}

// In a 64 x 64 box: centre (32, 32), the thick pen 5 pixels wide.
INSTANTIATE_TEST_SUITE_P(
    Types, PictogramTable,
    ::testing::Values(
        PictogramCase{"Straight", 1, 0, {{32, 40}, {32, 10}}, {{10, 40}, {54, 10}}},
        PictogramCase{"Left", 2, 0, {{10, 32}, {22, 32}, {32, 50}}, {{50, 32}, {54, 54}}},
        PictogramCase{"Right", 3, 0, {{54, 32}, {42, 32}, {32, 50}}, {{14, 32}, {10, 54}}},
        PictogramCase{"UTurn", 4, 0, {{40, 40}, {24, 24}, {24, 40}}, {{8, 56}, {56, 8}}},
        PictogramCase{"Roundabout", 5, 0, {{48, 50}, {16, 56}, {16, 24}}, {{32, 24}, {56, 8}}},
        PictogramCase{"KeepLeft", 11, 0, {{20, 32}, {36, 30}}, {{44, 32}}},
        PictogramCase{"KeepRight", 12, 0, {{44, 32}, {28, 30}}, {{20, 32}}},
        // A left bend: the road and its head turn to the upper left.
        PictogramCase{"BendLeft", 13, 1.0, {{40, 48}, {30, 34}, {18, 26}}, {{54, 20}, {32, 24}}},
        // Below 0.2 rad the road goes straight on, between its two other ways.
        PictogramCase{"BendSlight", 13, 0.1, {{32, 24}, {32, 50}, {20, 35}}, {{54, 20}}},
        PictogramCase{"BendWithoutOtherWays", 13 | (1 << 16), 0.1, {{32, 24}}, {{20, 35}}},
        PictogramCase{"DestinationOnRoundabout", 14, 0, {{32, 44}, {32, 58}}, {{32, 20}, {56, 56}}},
        PictogramCase{"DestinationAhead", 17, 0, {{32, 2}, {62, 32}}, {{4, 4}, {32, 10}}},
        PictogramCase{"Arrived", 18, 0, {{32, 2}, {10, 10}, {32, 29}}, {{32, 16}, {60, 4}}},
        PictogramCase{"LeftRoutePrompt", 15, 0, {}, {{32, 32}, {32, 10}, {10, 32}}},
        PictogramCase{"Unknown", 99, 0, {}, {{32, 32}, {32, 10}, {10, 32}}}),
    [](const auto& info) { return std::string(info.param.what); });

// A roundabout of radius 100 entered from the south, left to the north, with
// another road leaving east.
JunctionPicture* Roundabout() {
  auto* p = static_cast<JunctionPicture*>(std::calloc(1, sizeof(JunctionPicture)));
  for (int k = 0; k <= 12; ++k) {
    p->points[k][0] = static_cast<int32_t>(std::lround(100 * std::cos(k * M_PI / 6)));
    p->points[k][1] = static_cast<int32_t>(std::lround(100 * std::sin(k * M_PI / 6)));
  }
  p->pointCount = 13;
  p->polylineCount = 1;
  p->polylinePoints[0] = 13;
  p->exitCount = 1;
  const int32_t east[4] = {100, 0, 200, 0}, entry[4] = {0, -200, 0, -100}, exit[4] = {0, 100, 0, 200};
  std::memcpy(p->exits[0], east, sizeof east);
  std::memcpy(p->entry, entry, sizeof entry);
  std::memcpy(p->routeExit, exit, sizeof exit);
  return p;
}

// A list of `n` entries of the given types, distances and names.
ManeuverList MakeList(const std::vector<int>& types, const std::vector<int>& distances) {
  ManeuverList list;
  list.count = static_cast<int>(types.size());
  list.types = static_cast<int*>(std::calloc(types.size(), sizeof(int)));
  list.distances = static_cast<int*>(std::calloc(types.size(), sizeof(int)));
  list.angles = static_cast<float*>(std::calloc(types.size(), sizeof(float)));
  list.pictures = static_cast<JunctionPicture**>(std::calloc(types.size(), sizeof(JunctionPicture*)));
  list.names = new CString[types.size()];
  for (size_t k = 0; k < types.size(); ++k) {
    list.types[k] = types[k];
    list.distances[k] = distances[k];
  }
  return list;
}

TEST(JunctionPictogramTest, TheRoundaboutsPictureFitsItsBoxWithTheExitArrow) {
  ManeuverList list = MakeList({1, 9}, {0, 100});
  list.pictures[1] = Roundabout();
  Surface s;
  DrawManeuverPictogram(9, 0, &s.dc, RECT{0, 0, kSize, kSize}, kInk, kPaper, &list, 1);
  // Scaled by 58 / 400 into the box inset by 3, centred across, on the bottom.
  EXPECT_TRUE(s.Ink(10, 32));   // the circle's west side
  EXPECT_FALSE(s.Ink(24, 32));  // its middle
  EXPECT_TRUE(s.Ink(24, 56));   // the road the route arrives on
  EXPECT_TRUE(s.Ink(46, 32));   // the other road
  EXPECT_TRUE(s.Ink(24, 10));   // the exit arrow
  EXPECT_TRUE(s.Ink(24, 4));    // its tip
  for (int x = 0; x < kSize; ++x) EXPECT_FALSE(s.Ink(x, 0) || s.Ink(x, 1)) << x;
  for (int y = 0; y < kSize; ++y) EXPECT_FALSE(s.Ink(kSize - 1, y)) << y;
  FreeManeuverList(nullptr, list);
}

TEST(JunctionPictogramTest, DamagedAndDegeneratePicturesDrawSafely) {
  ManeuverList list = MakeList({1, 8}, {0, 100});
  list.pictures[1] = Roundabout();
  JunctionPicture& p = *list.pictures[1];
  p.pointCount = 1000;
  p.polylineCount = 50;
  p.polylinePoints[0] = 100000;
  p.exitCount = -3;
  Surface s;
  DrawManeuverPictogram(8, 0, &s.dc, RECT{0, 0, kSize, kSize}, kInk, kPaper, &list, 1);
  std::memset(&p, 0, sizeof p);  // everything in one point, an exit of no length
  p.pointCount = 3;
  p.polylineCount = 1;
  p.polylinePoints[0] = 3;
  DrawManeuverPictogram(8, 0, &s.dc, RECT{0, 0, kSize, kSize}, kInk, kPaper, &list, 1);
  // An index outside the list, and no picture: nothing.
  Surface empty;
  DrawManeuverPictogram(8, 0, &empty.dc, RECT{0, 0, kSize, kSize}, kInk, kPaper, &list, 5);
  DrawManeuverPictogram(8, 0, &empty.dc, RECT{0, 0, kSize, kSize}, kInk, kPaper, &list, 0);
  for (int k = 0; k < kSize; ++k) EXPECT_FALSE(empty.Ink(k, k)) << k;
  FreeManeuverList(nullptr, list);
}

TEST(JunctionPictogramTest, UnitNormals) {
  struct Case {
    double ux, uy, nx, ny;
  };
  for (const Case& c : {Case{0, 1, 1, 0}, Case{0, -1, 1, 0}, Case{1, 0, 0, 1}, Case{-1, 0, 0, 1},
                        Case{0.6, 0.8, 0.8, -0.6}}) {
    double nx = 0, ny = 0;
    UnitNormal(c.ux, c.uy, nx, ny);
    EXPECT_NEAR(nx, c.nx, 1e-12) << c.ux << "," << c.uy;
    EXPECT_NEAR(ny, c.ny, 1e-12) << c.ux << "," << c.uy;
  }
}

class ManeuverItemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadSampleMessages()); }
  void TearDown() override { FreeInterfaceStrings(); }
};

TEST_F(ManeuverItemTest, DistanceTexts) {
  ManeuverList list = MakeList({1, 2, 3, 17}, {0, 999, 1000, 500});
  struct Case {
    int index;
    bool metric;
    double live;  // < 0: the stored distance
    const char16_t* text;
  };
  for (const Case& c : {Case{1, true, -1, u"999 m"}, Case{2, true, -1, u"1.0 km"}, Case{1, true, 999.4, u"999 m"},
                        Case{1, true, 999.6, u"1.0 km"}, Case{1, false, 500, u"547 y"}, Case{1, false, 2000, u"1.2 mi"},
                        Case{3, false, -1, u"547 y"}, Case{2, false, -1, u"0.6 mi"}, Case{0, true, -1, u"North"},
                        Case{0, true, 123, u"North"}, Case{7, true, -1, u""}}) {
    const double live = c.live;
    EXPECT_EQ(ManeuverDistanceText(list, c.index, c.metric, c.live < 0 ? nullptr : &live), CString(c.text))
        << c.index << " " << c.live;
  }
  for (int compass : {2, 7}) {
    list.distances[0] = compass;
    EXPECT_FALSE(ManeuverDistanceText(list, 0, true, nullptr).IsEmpty());
  }
  list.distances[0] = 8;  // no such direction
  EXPECT_TRUE(ManeuverDistanceText(list, 0, true, nullptr).IsEmpty());
  FreeManeuverList(nullptr, list);
}

TEST_F(ManeuverItemTest, ThePanelsLastEntryShowsArrivalTheListItsOwnType) {
  ManeuverList list = MakeList({1, 2, 17}, {0, 300, 200});
  list.names[2] = u"Main Street";
  const RECT picture{0, 0, kSize, kSize}, distance{kSize, 0, 2 * kSize, kSize}, street{2 * kSize, 0, 4 * kSize, kSize};
  auto drawItem = [&](const double* live, int index = 2) {
    auto s = std::make_unique<Surface>(4 * kSize, kSize);
    DrawManeuverItem(&s->dc, list, index, 0, kPaper, kInk, kInk, RGB(255, 0, 0), picture, distance, street, true,
                     live);
    return s;
  };
  auto drawAlone = [&](int type) {
    auto s = std::make_unique<Surface>(4 * kSize, kSize);
    DrawManeuverPictogram(type, 0, &s->dc, picture, kInk, kPaper, &list, 2);
    return s;
  };
  auto samePictogram = [&](const Surface& a, const Surface& b) {
    int differences = 0;
    for (int y = 1; y < kSize - 1; ++y)
      for (int x = 1; x < kSize - 1; ++x) differences += a.Ink(x, y) != b.Ink(x, y);
    return differences;
  };
  const double live = 50.0;
  const auto panel = drawItem(&live), listRow = drawItem(nullptr);
  EXPECT_EQ(samePictogram(*panel, *drawAlone(kManeuverArrived)), 0);
  EXPECT_EQ(samePictogram(*listRow, *drawAlone(kManeuverDestinationAhead)), 0);
  // The frames are drawn in their colour; the texts leave ink in their boxes.
  EXPECT_EQ(panel->dc.GetPixel(kSize + 10, 0), RGB(255, 0, 0));
  auto inkIn = [](const Surface& s, const RECT& r) {
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) n += s.Ink(x, y);
    return n;
  };
  EXPECT_GT(inkIn(*panel, distance), 0);
  EXPECT_GT(inkIn(*panel, street), 0);
  // An entry outside the list leaves the boxes empty.
  const auto outside = drawItem(nullptr, 3);
  EXPECT_EQ(inkIn(*outside, picture) + inkIn(*outside, distance) + inkIn(*outside, street), 0);
  FreeManeuverList(nullptr, list);
}

}  // namespace
}  // namespace quen::navtest
