// The main job end to end, shortened: a drive through the module on the
// Monaco sample map with the GPS simulator as the receiver, leaving the route
// once, to the arrival. (quengps as a process of its own is run by the tools'
// tests and the demo.)
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(DemoDrive, DrivesTheMonacoRouteLeavingItOnceToTheArrival) {
  fixture::TemporaryDevice device;
  osm::SampleDeviceOptions layout;
  layout.root = device.root();
  layout.extracts = {quen::test::DataFile("osm/monaco.osm.pbf")};
  layout.sourceDir = QUEN_SOURCE_DIR;
  layout.voice = false;
  ASSERT_TRUE(osm::LayOutSampleDevice(layout).maps.at(0).error.empty());
  // Silent prompts that take their time as the spoken ones do.
  ASSERT_GT(fixture::WriteSilentVoiceSet(std::filesystem::path(QUEN_SOURCE_DIR) / "data/voice/en/prompts.txt",
                                         std::u16string(osm::kSampleInstallFolder) + u"\\COMMON\\WAV", 600),
            0);

  DriveOptions options;
  options.device = device.root();
  options.module = QUEN_MODULE;
  // The simulator inside the drive, on the window's pace: a busy machine
  // takes longer and drives the same.
  options.simulatorInProcess = true;
  options.map = "Monaco";
  options.trip = {{"Monaco", "Boulevard Albert 1er", "", ""}, {"Monaco", "Boulevard des Moulins", "", ""}};
  options.speed = 20;
  options.detourAfter = 20;
  options.detourSeconds = 40;
  options.timeLimit = 400;
  options.pictures = device.root() / "pictures";
  std::ostringstream out;
  const DriveReport report = RunDrive(options, out);
  ASSERT_TRUE(report.ok) << report.error << "\n" << out.str();

  EXPECT_EQ(report.Count("OnYouHaveArrived"), 1) << out.str();
  EXPECT_EQ(report.Count("OnQuenloError"), 0) << out.str();
  EXPECT_EQ(report.simulatorStatus, 0);
  ASSERT_GE(report.routes.size(), 2u) << "the car left the route and it was not recalculated\n" << out.str();
  EXPECT_GE(report.routes.front().maneuvers.count, 3) << out.str();

  // The prompts: the route's manoeuvres in its order until the car leaves it,
  // the recalculation's prompt, then the last route's manoeuvres in its order,
  // and the arrival's last.
  const std::vector<Prompt>& prompts = report.prompts;
  ASSERT_FALSE(prompts.empty()) << out.str();
  auto left = std::find_if(prompts.begin(), prompts.end(), [](const Prompt& p) { return p.Has("yhltcr.wav"); });
  ASSERT_NE(left, prompts.end()) << "no prompt for leaving the route\n" << out.str();
  auto lastRoute = std::find_if(prompts.begin(), prompts.end(),
                                [&](const Prompt& p) { return p.at > report.routes.back().at; });
  std::string why;
  EXPECT_TRUE(InRouteOrder({prompts.begin(), left}, report.routes.front().maneuvers, why)) << why << "\n" << out.str();
  EXPECT_TRUE(InRouteOrder({lastRoute, prompts.end()}, report.routes.back().maneuvers, why)) << why << "\n" << out.str();
  EXPECT_TRUE(prompts.back().Has("Destination.wav")) << out.str();
  EXPECT_EQ(std::count_if(prompts.begin(), prompts.end(), [](const Prompt& p) { return p.Has("Destination.wav"); }),
            1);
  // The arrival's prompt is queued before the event (its sound starts a moment later).
  const double arrival = report.events.back().name == "OnYouHaveArrived" ? report.events.back().at : -1;
  EXPECT_LE(prompts.back().at, arrival + 1.0) << out.str();

  // The pictures: the start, the manoeuvres, the arrival, all different.
  ASSERT_GE(report.screenshots.size(), 3u) << out.str();
  EXPECT_NE(report.screenshots.front().filename().string().find("start"), std::string::npos);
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

}  // namespace
}  // namespace quen::demo
