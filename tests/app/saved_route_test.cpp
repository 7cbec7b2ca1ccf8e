// The saved route "\Path.DAT": written when the window goes, read back by the
// next start-up on the same map and left there until a save replaces it; a
// damaged file, or one of another map or graph, is refused as a whole and the
// window starts without a route.
#include <cmath>
#include <cstring>
#include <limits>

#include "app/api/quen_api.h"
#include "app/window/command_ids.h"
#include "app/window/saved_route.h"
#include "foundation/destination_lists.h"
#include "tests/app/route_test_support.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

// A street of junctions with two side streets, 20 m a character.
fixture::WindowDeviceOptions ChainDevice() {
  // Starts from the town device's settings and replaces only the drawing, the roads and the centre
  // place, so the other options stay as TownDevice sets them.
  fixture::WindowDeviceOptions o = TownDevice();
  o.drawing =
      "a--u-b----c-x--y-d--v-e\n"
      "     |           |     \n"
      "     f           g     \n";
  // Each string is one road through its places in order: "cxyd" runs c, x, y, d, so x and y lie on
  // the same road, which the "one item" case relies on.
  o.roads = {{"aub"}, {"bc"}, {"cxyd"}, {"dve"}, {"bf"}, {"dg"}};
  o.centreOn = 'c';
  return o;
}

class SavedRouteTest : public WindowTest {
 protected:
  // The saved route lives in the laid-out device's map folder, so each NewDeviceRoot or
  // LayOutWindowDevice gives it a folder of its own.
  std::u16string PathDat() const { return device_.mapFolder + kSavedRouteFileName; }
  bool PathDatExists() const { return quen::fs::FileExists(PathDat()); }
  std::vector<uint8_t> ReadPathDat() const {
    std::vector<uint8_t> bytes;
    quen::fs::ReadWholeFile(PathDat(), bytes);
    return bytes;
  }
  // Counts previous destinations so a test can show that a restored route adds none.
  static int HistoryCount() { return static_cast<int>(PreviousHistory().Read().size()); }
  // A start-up inside a host's call shows no box: none may wait for a user.
  size_t Boxes() const { return quen::ui::RecordedMessageBoxes().size(); }
};

// Plain values copied out of the context, because the context itself goes with the window on Close
// and the comparison is made after the next Open.
struct RouteCopy {
  std::vector<std::pair<int, int>> lines;
  RouteSummary summary;
  LocatedPoint pendingStart;
  std::u16string destinationName;
};

// Takes line and direction of each route item up to the summary's count; with no route items the
// loop runs zero times and lines stays empty.
RouteCopy CopyOf(const NavigationContext& c) {
  RouteCopy r{{}, c.m_routeSummary, c.m_pendingStart, c.m_routeDestination.Name.str()};
  for (int i = 0; c.m_pRouteItems && i < c.m_routeSummary.count; ++i)
    r.lines.emplace_back(c.m_pRouteItems[i].line, c.m_pRouteItems[i].direction);
  return r;
}

TEST_F(SavedRouteTest, RouteComesBackAfterTheWindowWent) {
  device_ = fixture::LayOutWindowDevice(ChainDevice());
  struct Case {
    const char* name;
    char from, to;
    bool manyLines;
  } cases[] = {{"many items", 'u', 'v', true}, {"one item", 'x', 'y', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Open(), kQuenDone);
    ASSERT_TRUE(SetRoute(Window(), PlaceOf(device_, c.from), PlaceOf(device_, c.to), u"Bakery"));
    const RouteCopy before = CopyOf(Window().m_navContext);
    // Checks the case's premise before the restore is judged on it.
    ASSERT_EQ(before.lines.size() > 1, c.manyLines);
    // The centre is moved to g, away from the route, so a restored centre at g can only have come
    // from the file.
    const fixture::GeoPoint centre = PlaceOf(device_, 'g');
    View().m_centreLon = centre.longitude;
    View().m_centreLat = centre.latitude;
    // Taken after SetRoute, which already added Bakery, so any later growth would come from the
    // restore.
    const int history = HistoryCount();
    // Closing is what writes the file.
    Close();
    ASSERT_TRUE(PathDatExists());

    ASSERT_EQ(Open(), kQuenDone);
    NavDlg& w = Window();
    EXPECT_TRUE(PathDatExists()) << "the file stays until a save replaces it";
    const RouteCopy after = CopyOf(w.m_navContext);
    EXPECT_EQ(after.lines, before.lines);
    // Compares the summaries byte for byte, padding included.
    EXPECT_EQ(std::memcmp(&after.summary, &before.summary, sizeof(RouteSummary)), 0);
    EXPECT_EQ(after.destinationName, u"Bakery");
    EXPECT_EQ(after.pendingStart.position.line, before.pendingStart.position.line);
    EXPECT_EQ(View().m_centreLon, centre.longitude) << "the window shows the saved centre";
    EXPECT_EQ(View().m_centreLat, centre.latitude);
    EXPECT_EQ(View().m_collections[0].m_count, static_cast<int>(before.lines.size())) << "the route is marked";
    EXPECT_GE(w.m_maneuverList.count, 2) << "a route of one line has its list too";
    EXPECT_EQ(w.m_panelShown, 1);
    EXPECT_EQ(HistoryCount(), history) << "a restored route is no new destination";
    EXPECT_EQ(Boxes(), 0u);

    // A route cancelled takes its file with it.
    w.SendMessage(WM_COMMAND, kCmdCancelRoute, 0);
    EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
    EXPECT_FALSE(PathDatExists());
    Close();
    EXPECT_FALSE(PathDatExists());
  }
}

// Byte offsets of the file with N lines.
constexpr size_t kCountAt = 24;
// Layout the cases assume: centre doubles at 0 and 8, a start percent at 28, the line count at 24,
// then 8-byte line records from 36 (line, then direction at +4). The pending start follows the
// last line: with n = 4 the lines sit at 36, 44, 52 and 60 and the start at 68; the destination is
// the last 56 bytes.
size_t LineAt(int i) { return 36 + 8 * static_cast<size_t>(i); }
size_t PendingStartAt(int n) { return LineAt(n); }

// memcpy keeps the unaligned reads and writes well defined; neither helper checks that the offset
// fits the vector.
template <typename T>
void Poke(std::vector<uint8_t>& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}
template <typename T>
T Peek(const std::vector<uint8_t>& bytes, size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

TEST_F(SavedRouteTest, DamagedFilesAreRefusedWhole) {
  device_ = fixture::LayOutWindowDevice(ChainDevice());
  ASSERT_EQ(Open(), kQuenDone);
  ASSERT_TRUE(SetRoute(Window(), PlaceOf(device_, 'u'), PlaceOf(device_, 'v')));
  Close();
  const std::vector<uint8_t> good = ReadPathDat();
  const int n = Peek<int32_t>(good, kCountAt);
  ASSERT_GE(n, 4);

  using Bytes = std::vector<uint8_t>;
  struct Case {
    const char* name;
    void (*spoil)(Bytes&, int n);
  } cases[] = {
      {"cut after the totals", [](Bytes& b, int) { b.resize(36); }},
      {"cut after the lines", [](Bytes& b, int n) { b.resize(LineAt(n)); }},
      {"cut inside the last record", [](Bytes& b, int) { b.erase(b.end() - 10, b.end()); }},
      {"a byte more", [](Bytes& b, int) { b.push_back(0); }},
      {"a count more than it holds", [](Bytes& b, int n) { Poke<int32_t>(b, kCountAt, n + 1); }},
      {"a count no file holds", [](Bytes& b, int) { Poke<int32_t>(b, kCountAt, 0x7FFFFFFF); }},
      {"a count of 0", [](Bytes& b, int) { Poke<int32_t>(b, kCountAt, 0); }},
      {"a negative count", [](Bytes& b, int) { Poke<int32_t>(b, kCountAt, -3); }},
      {"a direction 0", [](Bytes& b, int) { Poke<int32_t>(b, LineAt(0) + 4, 0); }},
      {"lines that do not join",
       [](Bytes& b, int) {
         // Swapping whole 8-byte records keeps each line and direction a valid pair and only
         // breaks the order in which they join.
         const uint64_t one = Peek<uint64_t>(b, LineAt(1)), two = Peek<uint64_t>(b, LineAt(2));
         Poke(b, LineAt(1), two);
         Poke(b, LineAt(2), one);
       }},
      {"a line beyond the graph", [](Bytes& b, int) { Poke<int32_t>(b, LineAt(0), 1000); }},
      {"the centre of another map", [](Bytes& b, int) { Poke(b, 0, Peek<double>(b, 0) + 10.0); }},
      {"a centre that is no number", [](Bytes& b, int) { Poke(b, 8, std::numeric_limits<double>::quiet_NaN()); }},
      {"a start beyond the graph", [](Bytes& b, int n) { Poke<int32_t>(b, PendingStartAt(n) + 40, 1000); }},
      {"a destination beyond the graph", [](Bytes& b, int) { Poke<int32_t>(b, b.size() - 56 + 40, 1000); }},
      {"a start percent beyond 100", [](Bytes& b, int) { Poke<int32_t>(b, 28, 101); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils a fresh copy of the sound file, so one damage never hides behind another.
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes, n);
    ASSERT_TRUE(quen::fs::WriteFileAtomic(PathDat(), bytes.data(), bytes.size()));
    // Clears the recorded boxes so Boxes counts only this start-up.
    quen::ui::ClearRecordedMessageBoxes();
    ASSERT_EQ(Open(), kQuenDone);
    EXPECT_EQ(Window().m_navContext.m_pRouteItems, nullptr);
    // -1 is the count the list has when no route was taken.
    EXPECT_EQ(Window().m_maneuverList.count, -1);
    EXPECT_EQ(View().m_collections[0].m_count, 0);
    EXPECT_EQ(Boxes(), 0u) << "refused silently";
    Close();
    EXPECT_FALSE(PathDatExists()) << "a close without a route keeps none";
  }

  // The file itself was sound.
  ASSERT_TRUE(quen::fs::WriteFileAtomic(PathDat(), good.data(), good.size()));
  // Writing the unspoilt bytes back shows that the refusals came from the damage and not from the
  // device.
  ASSERT_EQ(Open(), kQuenDone);
  EXPECT_NE(Window().m_navContext.m_pRouteItems, nullptr);
}

}  // namespace
}  // namespace quen::windowtest
