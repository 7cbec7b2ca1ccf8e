// The main job end to end: the demo's own trips (the trip table that
// scripts/demo reads) driven through the module on both sample maps, leaving
// the route once as the demo does, to the arrival; and on the builder's
// further extracts, which the table does not know, a trip picked on the map.
// (quengps as a process of its own is run by the tools' tests and the demo.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/demo/drive.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/voice_set.h"
#include "tools/osm/sample_device.h"
#include "tests/support/data_file.h"

namespace quen::demo {
namespace {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsPng(const std::string& bytes) { return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// The manoeuvre code of GetManeuverInfo that a prompt's first word says; 0
// for a prompt that names no manoeuvre.
LONG SaidManeuver(const Prompt& p) {
  const std::string& w = p.files.front();
  if (w == "t_l.wav") return 2;
  if (w == "t_r.wav") return 3;
  if (w == "u_t.wav") return 4;
  if (w == "k_l.wav") return 5;
  if (w == "k_r.wav" || w == "e_r.wav") return 6;
  if (w == "app_destination.wav") return 8;
  if (w == "circle.wav") return 9;  // and above: the exit
  return 0;
}

// True when the manoeuvres said come in the route's order: each is the one
// said before or one further on in the list.
bool InRouteOrder(const std::vector<Prompt>& prompts, const Maneuvers& route, std::string& why) {
  size_t at = 1;  // entry 0 is the start
  for (const Prompt& p : prompts) {
    const LONG said = SaidManeuver(p);
    if (said == 0) continue;
    auto matches = [&](size_t i) { return said == 9 ? route.ids[i] >= 9 : route.ids[i] == said; };
    size_t i = at;
    while (i < route.ids.size() && !matches(i)) ++i;
    if (i == route.ids.size()) {
      why = "\"" + p.words + "\" at " + std::to_string(p.at) + " s is not next on the route";
      return false;
    }
    at = i;
  }
  return true;
}

// One device for the program, with the map of each extract laid out when a
// test first drives on it (each test runs in a process of its own), and
// silent prompts that take their time as the spoken ones do.
const std::filesystem::path& DemoDevice(const std::string& map) {
  static const std::map<std::string, std::string> kExtracts = {
      {"Monaco", "osm/monaco.osm.pbf"},
      {"Liechtenstein", "osm/liechtenstein.osm.pbf"},
      {"Harrisburg", "osm-more/harrisburg.osm.pbf"},
      {"Krems", "osm-more/krems.osm.gz"},
  };
  static std::unique_ptr<fixture::TemporaryDevice> device;
  static std::set<std::string> laidOut;
  if (!device) device = std::make_unique<fixture::TemporaryDevice>();
  if (laidOut.insert(map).second) {
    osm::SampleDeviceOptions layout;
    layout.root = device->root();
    layout.extracts = {quen::test::DataFile(kExtracts.at(map))};
    layout.sourceDir = QUEN_SOURCE_DIR;
    layout.voice = false;
    for (const auto& entry : osm::LayOutSampleDevice(layout).maps) {
      if (!entry.error.empty()) throw std::runtime_error(entry.name + " not built: " + entry.error);
    }
    if (fixture::WriteSilentVoiceSet(std::filesystem::path(QUEN_SOURCE_DIR) / "data/voice/en/prompts.txt",
                                     std::u16string(osm::kSampleInstallFolder) + u"\\COMMON\\WAV", 600) <= 0)
      throw std::runtime_error("no voice set");
  }
  return device->root();
}

// The drive as scripts/demo runs it on a map (its trip, its detour), but with
// the simulator inside the drive, on the window's pace: a busy machine takes
// longer and drives the same. 100 times real time is about the fastest at
// which the receiver's and the simulator's threads still keep up with the
// window's short waits on a loaded machine.
DriveReport DriveAsTheDemoDoes(const std::string& map, std::ostringstream& out) {
  DriveOptions options;
  options.device = DemoDevice(map);
  options.module = QUEN_MODULE;
  options.simulatorInProcess = true;
  options.map = map;
  options.speed = 100;
  options.pictures = options.device / "pictures" / map;
  return RunDrive(options, out);
}

// What every drive must show: one arrival, no error event, the route's
// manoeuvres listed, and its pictures, all different: the start among them
// and the arrival last.
void ExpectAnArrival(const DriveReport& report, const std::string& out) {
  EXPECT_EQ(report.Count("OnYouHaveArrived"), 1) << out;
  EXPECT_EQ(report.Count("OnQuenloError"), 0) << out;
  EXPECT_EQ(report.simulatorStatus, 0);
  ASSERT_FALSE(report.routes.empty()) << out;
  EXPECT_GE(report.routes.front().maneuvers.count, 2) << out;
  ASSERT_GE(report.screenshots.size(), 3u) << out;
  EXPECT_TRUE(std::any_of(report.screenshots.begin(), report.screenshots.end(), [](const auto& file) {
    return file.filename().string().find("start") != std::string::npos;
  })) << out;
  EXPECT_NE(report.screenshots.back().filename().string().find("arrival"), std::string::npos);
  std::vector<std::string> shots;
  for (const auto& file : report.screenshots) {
    shots.push_back(FileBytes(file));
    EXPECT_TRUE(IsPng(shots.back())) << file;
  }
  for (size_t i = 0; i < shots.size(); ++i)
    for (size_t j = i + 1; j < shots.size(); ++j)
      EXPECT_NE(shots[i], shots[j]) << report.screenshots[i] << " and " << report.screenshots[j] << " are the same";
  EXPECT_TRUE(IsPng(FileBytes(report.contactSheet)));
  EXPECT_TRUE(IsPng(FileBytes(report.routeMap)));
}

// The demo's own trips show more: a recalculation after the car left the
// route, and the prompts in the order of the route driven.
void ExpectTheDemosDrive(const DriveReport& report, const std::string& out) {
  ExpectAnArrival(report, out);
  ASSERT_GE(report.routes.size(), 2u) << "the car left the route and it was not recalculated\n" << out;
  EXPECT_GE(report.routes.front().maneuvers.count, 3) << out;

  // The route's manoeuvres in its order until the car leaves it, the
  // recalculation's prompt, then the last route's manoeuvres in its order,
  // and the arrival's last.
  const std::vector<Prompt>& prompts = report.prompts;
  ASSERT_FALSE(prompts.empty()) << out;
  auto left = std::find_if(prompts.begin(), prompts.end(), [](const Prompt& p) { return p.Has("yhltcr.wav"); });
  ASSERT_NE(left, prompts.end()) << "no prompt for leaving the route\n" << out;
  auto lastRoute = std::find_if(prompts.begin(), prompts.end(),
                                [&](const Prompt& p) { return p.at > report.routes.back().at; });
  std::string why;
  EXPECT_TRUE(InRouteOrder({prompts.begin(), left}, report.routes.front().maneuvers, why)) << why << "\n" << out;
  EXPECT_TRUE(InRouteOrder({lastRoute, prompts.end()}, report.routes.back().maneuvers, why)) << why << "\n" << out;
  EXPECT_TRUE(prompts.back().Has("Destination.wav")) << out;
  EXPECT_EQ(std::count_if(prompts.begin(), prompts.end(), [](const Prompt& p) { return p.Has("Destination.wav"); }),
            1);
  // The arrival's prompt is queued before the event (its sound starts a moment later).
  ASSERT_FALSE(report.events.empty());
  const double arrival = report.events.back().name == "OnYouHaveArrived" ? report.events.back().at : -1;
  EXPECT_LE(prompts.back().at, arrival + 1.0) << out;
}

class DemoTrip : public ::testing::TestWithParam<std::string> {};

// The table's trip, found by the names typed in it (misspelt as a user types).
TEST_P(DemoTrip, TheTablesTripArrives) {
  std::vector<KnownMapTrip> table;
  std::string error;
  ASSERT_TRUE(ReadTripTable(DefaultTripTable(), table, error)) << error;
  const std::optional<Trip> trip = TripForMap(table, GetParam());
  ASSERT_TRUE(trip) << "no trip for " << GetParam() << " in " << DefaultTripTable();
  std::ostringstream out;
  const DriveReport report = DriveAsTheDemoDoes(GetParam(), out);
  ASSERT_TRUE(report.ok) << report.error << "\n" << out.str();
  EXPECT_EQ(report.from.asked.street, trip->from.street);
  EXPECT_EQ(report.to.asked.street, trip->to.street);
  ExpectTheDemosDrive(report, out.str());
}
INSTANTIATE_TEST_SUITE_P(SampleMaps, DemoTrip, ::testing::Values("Monaco", "Liechtenstein"));

// A map the table does not know: both ends picked on the main road network
// of two cities, with a route between them that allows the detour.
class PickedTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(PickedTrip, ATripPickedOnTheMapArrives) {
  std::ostringstream out;
  const DriveReport report = DriveAsTheDemoDoes(GetParam(), out);
  ASSERT_TRUE(report.ok) << report.error << "\n" << out.str();
  EXPECT_NE(report.from.asked.city, report.to.asked.city);
  EXPECT_NE(out.str().find("picked on the map"), std::string::npos) << out.str();
  ExpectAnArrival(report, out.str());
}
INSTANTIATE_TEST_SUITE_P(FurtherExtracts, PickedTrip, ::testing::Values("Harrisburg", "Krems"));

TEST(TripTable, ReadsTheTableAndNamesTheBadLine) {
  // Beside the device, not a device of its own: the drives' device stays the one in use.
  const auto folder = std::filesystem::temp_directory_path() / ("quen-trips-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto file = folder / "trips.txt";
  std::ofstream(file) << "# comment\n\nMonaco | Monacco/Rue Grimaldi/12 | Beausoleil / Avenue de Verdun  # why\n";
  std::vector<KnownMapTrip> table;
  std::string error;
  ASSERT_TRUE(ReadTripTable(file, table, error)) << error;
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].trip.from.city, "Monacco");
  EXPECT_EQ(table[0].trip.from.house, "12");
  EXPECT_EQ(table[0].trip.to.street, "Avenue de Verdun");
  EXPECT_FALSE(TripForMap(table, "Krems"));

  std::ofstream(file, std::ios::app) << "Krems | Krems\n";
  EXPECT_FALSE(ReadTripTable(file, table, error));
  EXPECT_NE(error.find("trips.txt:4"), std::string::npos) << error;
  EXPECT_FALSE(ReadTripTable(folder / "none.txt", table, error));
  EXPECT_NE(error.find("none.txt"), std::string::npos) << error;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quen::demo
