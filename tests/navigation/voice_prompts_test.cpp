#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/std_messages.h"
#include "navigation/voice_prompts.h"
#include "sound_test_support.h"

namespace {

using Words = std::vector<std::string>;

// A manoeuvre list over vectors that the test owns.
struct TestList {
  TestList(std::vector<int> t, std::vector<int> d) : types(std::move(t)), distances(std::move(d)) {
    list.count = static_cast<int>(types.size());
    list.types = types.data();
    list.distances = distances.data();
  }
  std::vector<int> types;
  std::vector<int> distances;
  ManeuverList list;
};

// A manoeuvre index the trigger has not seen last: its flags start clear.
int FreshIndex() {
  static int next = 100000;
  return ++next;
}

int Roundabout(int type, int exitNumber) { return type | (exitNumber << kManeuverExtraShift); }

Words Compose(const TestList& l, int index, int distance, int speed, int lineSpeed, bool metric,
              const char* language) {
  IsVoicePromptDue(index, distance, speed);  // sets the window the composer reads
  CString out[kPromptNameMax];
  int count = -1;
  BuildManeuverPrompt(out, &l.list, index, distance, count, lineSpeed, metric, CString(language));
  Words words;
  for (int i = 0; i < count; ++i) words.push_back(out[i].ToUtf8());
  return words;
}

TEST(VoicePrompts, ComposesTheFileListsOfManoeuvres) {
  const TestList left({1, 2, 17}, {0, 1000, 200});
  const TestList round3({1, Roundabout(9, 3), 17}, {0, 1000, 200});
  const TestList round5({1, Roundabout(5, 1), 17}, {0, 1000, 200});
  const TestList round11({1, Roundabout(8, 11), 17}, {0, 1000, 200});
  const TestList thenRight({1, 2, 3, 17}, {0, 1000, 80, 300});
  const TestList thenRightFar({1, 2, 3, 17}, {0, 1000, 150, 300});
  const TestList thenKeepRight({1, 2, 12, 17}, {0, 1000, 100, 300});
  const TestList thenComplex({1, 2, 13, 17}, {0, 1000, 50, 300});
  const TestList roundThenLeft({1, Roundabout(10, 2), 2, 17}, {0, 1000, 60, 300});
  const TestList destination({1, 17}, {0, 1000});
  const TestList straight({1, 1, 17}, {0, 1000, 200});
  const TestList keepRight({1, 12, 17}, {0, 1000, 200});
  const TestList keepLeft({1, 11, 17}, {0, 1000, 200});
  const TestList uTurn({1, 4, 17}, {0, 1000, 200});
  const TestList leftRoute({1, 15, 17}, {0, 1000, 200});
  const TestList overSpeed({1, 16, 17}, {0, 1000, 200});

  struct Case {
    const char* name;
    const TestList& list;
    int index, distance, speed, lineSpeed;
    bool metric;
    const char* language;
    Words expected;
  };
  const Case cases[] = {
      // Approaching a left turn at 10 m/s: the four announcement points.
      {"left at 3000", left, 1, 3049, 10, 0, true, "", {"t_l.wav", "3.wav", "kmeters.wav"}},
      {"left at 500", left, 1, 549, 10, 0, true, "", {"t_l.wav", "500.wav", "meters.wav"}},
      {"left at 200", left, 1, 249, 10, 0, true, "", {"t_l.wav", "200.wav", "meters.wav"}},
      {"left at the turn", left, 1, 79, 10, 0, true, "", {"t_l.wav"}},
      {"imperial 3000", left, 1, 3049, 10, 0, false, "", {"t_l.wav", "2.wav", "miles.wav"}},
      {"imperial 500", left, 1, 549, 10, 0, false, "", {"t_l.wav", "500.wav", "yards.wav"}},
      // Numbers without snapping (window 30 m).
      {"1234 m", left, 1, 1234, 0, 0, true, "", {"t_l.wav", "1000.wav", "200.wav", "30.wav", "4.wav", "meters.wav"}},
      {"1015 m", left, 1, 1015, 0, 0, true, "", {"t_l.wav", "1000.wav", "15.wav", "meters.wav"}},
      {"2500 m", left, 1, 2500, 0, 0, true, "", {"t_l.wav", "2.wav", "kmeters.wav", "500.wav", "meters.wav"}},
      {"2500 m imperial", left, 1, 2500, 0, 0, false, "", {"t_l.wav", "1.wav", "miles.wav", "1000.wav", "yards.wav"}},
      {"13 km", left, 1, 13071, 0, 0, true, "", {"t_l.wav", "13.wav", "kmeters.wav", "70.wav", "1.wav", "meters.wav"}},
      // Word order of the interface languages.
      {"French 200", left, 1, 249, 10, 0, true, "FRE", {"t_l.wav", "in.wav", "200.wav", "meters.wav"}},
      {"French 3000", left, 1, 3049, 10, 0, true, "FRE", {"t_l.wav", "3.wav", "kmeters.wav"}},
      {"French 3000 imperial", left, 1, 3049, 10, 0, false, "FRE", {"t_l.wav", "in.wav", "2.wav", "miles.wav"}},
      {"German 500", left, 1, 549, 10, 0, true, "GER", {"in.wav", "500.wav", "meters.wav", "t_l.wav"}},
      {"Italian 200", left, 1, 249, 10, 0, true, "ITA", {"in.wav", "200.wav", "meters.wav", "t_l.wav"}},
      {"German keep left", keepLeft, 1, 200, 10, 0, true, "GER", {"in.wav", "200.wav", "meters.wav", "k_l.wav"}},
      {"German 1234 m", left, 1, 1234, 0, 0, true, "GER",
       {"t_l.wav", "1000.wav", "200.wav", "30.wav", "4.wav", "meters.wav"}},
      {"French U-turn", uTurn, 1, 200, 10, 0, true, "FRE", {"u_t.wav", "200.wav", "meters.wav"}},
      {"unknown language", left, 1, 249, 10, 0, true, "SPA", {"t_l.wav", "200.wav", "meters.wav"}},
      // Roundabouts: the exit is named only below 500 m.
      {"roundabout 200", round3, 1, 230, 10, 0, true, "",
       {"circle.wav", "third.wav", "exit.wav", "200.wav", "meters.wav"}},
      {"roundabout 500", round3, 1, 530, 10, 0, true, "", {"circle.wav", "500.wav", "meters.wav"}},
      {"roundabout 3000", round3, 1, 3020, 10, 0, true, "", {"circle.wav", "3.wav", "kmeters.wav"}},
      {"roundabout at it", round3, 1, 40, 10, 0, true, "", {"circle.wav", "third.wav", "exit.wav"}},
      {"French roundabout 200", round3, 1, 230, 10, 0, true, "FRE",
       {"circle.wav", "third.wav", "exit.wav", "in.wav", "200.wav", "meters.wav"}},
      {"French roundabout 500", round3, 1, 530, 10, 0, true, "FRE", {"circle.wav", "in.wav", "500.wav", "meters.wav"}},
      {"German roundabout", round3, 1, 230, 10, 0, true, "GER",
       {"circle.wav", "third.wav", "exit.wav", "200.wav", "meters.wav"}},
      {"type 5 first exit", round5, 1, 200, 10, 0, true, "", {"circle.wav", "first.wav", "exit.wav", "200.wav", "meters.wav"}},
      {"exit 11 is not named", round11, 1, 200, 10, 0, true, "", {"circle.wav", "200.wav", "meters.wav"}},
      // At the manoeuvre, with a close one after it.
      {"then right", thenRight, 1, 60, 10, 0, true, "", {"t_l.wav", "followed_by.wav", "t_r.wav"}},
      {"then right, French", thenRight, 1, 60, 10, 0, true, "FRE", {"t_l.wav", "followed_by.wav", "t_r.wav"}},
      {"next is far", thenRightFar, 1, 60, 10, 0, true, "", {"t_l.wav"}},
      {"next is the last manoeuvre", thenRight, 2, 60, 10, 0, true, "", {"t_r.wav"}},
      {"then keep right", thenKeepRight, 1, 60, 10, 0, true, "", {"t_l.wav", "followed_by.wav", "e_r.wav"}},
      {"then a junction without a word", thenComplex, 1, 60, 10, 0, true, "", {"t_l.wav"}},
      {"roundabout then left", roundThenLeft, 1, 30, 0, 0, true, "",
       {"circle.wav", "second.wav", "exit.wav", "followed_by.wav", "t_l.wav"}},
      // Keep right: exit right on a fast line.
      {"keep right slow", keepRight, 1, 200, 10, 20, true, "", {"k_r.wav", "200.wav", "meters.wav"}},
      {"keep right fast", keepRight, 1, 200, 10, 21, true, "", {"e_r.wav", "200.wav", "meters.wav"}},
      {"French keep right", keepRight, 1, 200, 10, 0, true, "FRE", {"k_r.wav", "in.wav", "200.wav", "meters.wav"}},
      // Destination, straight on, and the guidance's own prompts.
      {"destination at 500", destination, 1, 520, 10, 0, true, "", {"app_destination.wav", "500.wav", "meters.wav"}},
      {"destination at it", destination, 1, 40, 10, 0, true, "", {}},
      {"straight on", straight, 1, 200, 10, 0, true, "", {}},
      {"start entry", left, 0, 200, 10, 0, true, "", {}},
      {"left the route", leftRoute, 1, 1234, 10, 0, true, "FRE", {"yhltcr.wav"}},
      {"over the limit", overSpeed, 1, 40, 10, 0, false, "GER", {"yaotsl.wav"}},
      // Indexes outside the list say nothing.
      {"index past the end", left, 3, 200, 10, 0, true, "", {}},
      {"negative index", left, -1, 200, 10, 0, true, "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compose(c.list, c.index, c.distance, c.speed, c.lineSpeed, c.metric, c.language), c.expected) << c.name;
  }
}

// Without a language argument the word order is that of the loaded message file.
TEST(VoicePrompts, TakesTheLanguageOfTheMessageFile) {
  const TestList left({1, 2, 17}, {0, 1000, 200});
  auto composeIn = [&](const std::string& language) {
    const std::string file = "{:Standard Messages:}\r\nQUENLO_INTERFACE_LAGUAGE=\"" + language + "\"\r\n";
    EXPECT_TRUE(ParseInterfaceStrings(file.data(), file.size()));
    IsVoicePromptDue(1, 549, 10);
    CString out[kPromptNameMax];
    int count = -1;
    BuildManeuverPrompt(out, &left.list, 1, 549, count, 0, true);
    Words words;
    for (int i = 0; i < count; ++i) words.push_back(out[i].ToUtf8());
    return words;
  };
  EXPECT_EQ(composeIn("GER"), (Words{"in.wav", "500.wav", "meters.wav", "t_l.wav"}));
  EXPECT_EQ(composeIn("ENG"), (Words{"t_l.wav", "500.wav", "meters.wav"}));
  FreeInterfaceStrings();
}

TEST(VoicePrompts, NoListOrAnEmptyListSaysNothing) {
  CString out[kPromptNameMax];
  int count = -1;
  IsVoicePromptDue(1, 200, 10);
  BuildManeuverPrompt(out, nullptr, 1, 200, count, 0, true, CString());
  EXPECT_EQ(count, 0);
  ManeuverList none;  // count -1
  count = -1;
  BuildManeuverPrompt(out, &none, 0, 200, count, 0, true, CString());
  EXPECT_EQ(count, 0);
}

// Distances at which the trigger fires while driving from `from` down to `to`.
std::vector<int> FiredWhileDriving(int index, int from, int to, int speed) {
  std::vector<int> fired;
  const int step = from > to ? -1 : 1;
  for (int d = from; d != to + step; d += step) {
    if (IsVoicePromptDue(index, d, speed)) fired.push_back(d);
  }
  return fired;
}

TEST(VoicePromptTrigger, FiresOnceAtEachAnnouncementPoint) {
  EXPECT_EQ(FiredWhileDriving(FreshIndex(), 3200, 0, 10), (std::vector<int>{3049, 549, 249, 79}));
  // Faster: wider windows; above 27 m/s those of 30 and 200 m overlap, and
  // each point still fires once.
  EXPECT_EQ(FiredWhileDriving(FreshIndex(), 3200, 0, 30), (std::vector<int>{3089, 589, 289, 119}));
}

TEST(VoicePromptTrigger, PointsFireAgainOnlyAfterLeavingTheirWindow) {
  // 500 m: leaving its window and coming back fires it again.
  const int first = FreshIndex();
  EXPECT_TRUE(IsVoicePromptDue(first, 540, 10));
  EXPECT_FALSE(IsVoicePromptDue(first, 520, 10));
  EXPECT_FALSE(IsVoicePromptDue(first, 440, 10));
  EXPECT_TRUE(IsVoicePromptDue(first, 460, 10));

  // 3000 m: leaving its window backwards and coming back does not repeat it...
  const int second = FreshIndex();
  EXPECT_TRUE(IsVoicePromptDue(second, 3040, 10));
  EXPECT_FALSE(IsVoicePromptDue(second, 3060, 10));
  EXPECT_FALSE(IsVoicePromptDue(second, 3040, 10));
  // ...until another manoeuvre becomes current.
  const int third = FreshIndex();
  EXPECT_TRUE(IsVoicePromptDue(third, 3040, 10));
  // Another point firing re-arms it too.
  EXPECT_TRUE(IsVoicePromptDue(third, 520, 10));
  EXPECT_TRUE(IsVoicePromptDue(third, 3040, 10));
}

TEST(VoicePromptTrigger, OutlandishSpeedsAndDistancesDoNotOverflow) {
  IsVoicePromptDue(7201, INT32_MIN, INT32_MAX);
  IsVoicePromptDue(7202, INT32_MAX, INT32_MIN);
  const TestList left({1, 2, 17}, {0, 1000, 200});
  EXPECT_EQ(Compose(left, 1, INT32_MAX, 0, 0, true, ""),
            (Words{"t_l.wav", "400.wav", "80.wav", "3.wav", "kmeters.wav", "600.wav", "40.wav", "7.wav", "meters.wav"}));
  EXPECT_EQ(Compose(left, 1, -5000, 0, 0, true, ""), Words{"t_l.wav"});
}

// Every file the prompts and the main window can ask for is in the sample voice list.
TEST(VoicePrompts, TheSampleVoiceListHasEveryFile) {
  std::ifstream listFile(std::string(QUEN_SOURCE_DIR) + "/data/voice/en/prompts.txt");
  ASSERT_TRUE(listFile.good());
  std::set<std::string> listed;
  std::string line;
  while (std::getline(listFile, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    listed.insert(name);
  }

  std::set<std::string> used = {"Destination.wav", "yhltcr.wav", "yaotsl.wav", "1000.wav", "2000.wav"};
  auto add = [&](const Words& words) { used.insert(words.begin(), words.end()); };
  // Every number up to 6 km in both units.
  const TestList left({1, 2, 17}, {0, 1000, 200});
  for (int distance = 0; distance < 6000; ++distance) {
    add(Compose(left, 1, distance, 0, 0, true, ""));
    add(Compose(left, 1, distance, 0, 0, false, ""));
  }
  // Every manoeuvre at every announcement point, in every word order.
  for (int type = 0; type <= 18; ++type) {
    for (int exitNumber = 0; exitNumber <= 11; ++exitNumber) {
      for (int next : {2, 3, 4, 5, 11, 12}) {
        const TestList l({1, type | (exitNumber << kManeuverExtraShift), next, 17}, {0, 1000, 50, 100});
        for (int distance : {40, 230, 530, 3020}) {
          for (const char* language : {"", "FRE", "GER"}) {
            for (int lineSpeed : {0, 30}) add(Compose(l, 1, distance, 10, lineSpeed, true, language));
          }
        }
      }
    }
  }
  for (const std::string& name : used) EXPECT_TRUE(listed.count(name)) << name << " is not in prompts.txt";
}

using SayManeuverTest = quen::test::SoundQueueTest;

TEST_F(SayManeuverTest, QueuesTheFilesFromTheVoiceFolder) {
  for (const char* name : {"t_l.wav", "500.wav", "meters.wav"}) WriteWav(std::string("Common/WAV/") + name, 100);
  const TestList left({1, 2, 17}, {0, 1000, 200});
  ASSERT_TRUE(IsVoicePromptDue(FreshIndex(), 549, 10));
  SayManeuver(&left.list, 1, 549, CString(u"\\Common\\WAV"), 0, true, CString());
  ASSERT_TRUE(WaitForStarts(3));
  EXPECT_EQ(StartedPaths(),
            (std::vector<std::string>{"\\Common\\WAV\\t_l.wav", "\\Common\\WAV\\500.wav", "\\Common\\WAV\\meters.wav"}));
}

}  // namespace
