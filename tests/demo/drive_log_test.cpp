// The drive's log: the files the sound thread plays become prompts (one list,
// one prompt), printed with the time they began, and lines printed while a
// prompt plays come out after it, in the order of their times.
#include <gtest/gtest.h>

#include <sstream>

#include "host/demo/drive_log.h"
#include "host/demo/speed_clock.h"

namespace quen::demo {
namespace {

class DriveLogTest : public ::testing::Test {
 protected:
  void SetUp() override { log_.StartClock(); }
  // The sound thread starts a file of `ms` and plays it to its end.
  void Play(const char* file, DWORD ms) {
    log_.OnSound({quen::sound::PlaybackEvent::Started, CString(u"\\Velmora\\WAV\\") + CString(file), ms});
    clock_.Advance(ms);
  }
  std::vector<std::string> Words(const std::vector<Prompt>& prompts) {
    std::vector<std::string> words;
    for (const Prompt& p : prompts) words.push_back(p.words);
    return words;
  }

  quen::TestClock clock_;
  ScopedClock scoped_{&clock_};
  std::ostringstream out_;
  DriveLog log_{out_};
};

TEST_F(DriveLogTest, FilesPlayedOneAfterTheOtherAreOnePromptAndMessagesStandAlone) {
  Play("t_l.wav", 500);
  Play("200.wav", 400);
  Play("meters.wav", 300);
  clock_.Advance(2000);
  Play("yhltcr.wav", 900);  // the next list follows it without a pause
  Play("t_r.wav", 500);
  EXPECT_TRUE(log_.TakeFinishedPrompts(false).size() == 2) << "the last prompt may go on";
  clock_.Advance(400);
  const std::vector<Prompt> last = log_.TakeFinishedPrompts(false);
  const std::vector<Prompt> all = log_.prompts();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].files, std::vector<std::string>({"t_l.wav", "200.wav", "meters.wav"}));
  EXPECT_TRUE(all[0].SaysDistance());
  EXPECT_DOUBLE_EQ(all[1].at, 3.2);
  EXPECT_FALSE(all[1].SaysDistance());
  EXPECT_EQ(last.size(), 1u);
  EXPECT_TRUE(last[0].Has("T_R.wav"));
}

TEST_F(DriveLogTest, AListCutOffByTheNextIsAPromptOfItsOwn) {
  Play("circle.wav", 600);
  Play("third.wav", 500);
  Play("exit.wav", 300);
  log_.OnSound({quen::sound::PlaybackEvent::Started, CString(u"\\Velmora\\WAV\\200.wav"), 500});
  clock_.Advance(200);
  log_.OnSound({quen::sound::PlaybackEvent::Stopped, CString(u"\\Velmora\\WAV\\200.wav"), 0});
  Play("circle.wav", 600);
  Play("third.wav", 500);
  Play("exit.wav", 300);
  clock_.Advance(1000);
  const std::vector<Prompt> prompts = log_.TakeFinishedPrompts(true);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[0].files, std::vector<std::string>({"circle.wav", "third.wav", "exit.wav", "200.wav"}));
  EXPECT_EQ(prompts[1].files, std::vector<std::string>({"circle.wav", "third.wav", "exit.wav"}));
}

TEST_F(DriveLogTest, LinesWaitForThePromptPlayingAndComeOutInTimeOrder) {
  Play("t_l.wav", 300);
  log_.Print("route", "recalculated");
  clock_.Advance(1000);
  log_.TakeFinishedPrompts(false);
  log_.Print("event", "arrived");
  std::istringstream lines(out_.str());
  std::vector<std::string> kinds;
  for (std::string line; std::getline(lines, line);) kinds.push_back(line.substr(12, 9));
  EXPECT_EQ(kinds, std::vector<std::string>({"prompt   ", "route    ", "event    "})) << out_.str();
}

}  // namespace
}  // namespace quen::demo
