#include <gtest/gtest.h>

#include "navigation/sound_queue.h"
#include "sound_test_support.h"

namespace {

using quen::test::Played;
using quen::test::SoundQueueTest;
using Paths = std::vector<std::string>;

TEST_F(SoundQueueTest, PlaysAListInOrderEachFileAfterTheLast) {
  WriteWav("a.wav", 300);
  WriteWav("b.wav", 250);
  WriteWav("c.wav", 100);
  Play({"a.wav", "b.wav", "c.wav"});
  ASSERT_TRUE(WaitForStarts(3));
  auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].path, "\\a.wav");
  EXPECT_EQ(log[1].path, "\\b.wav");
  EXPECT_EQ(log[2].path, "\\c.wav");
  // The thread polls every 100 ms for the end of the previous file.
  EXPECT_EQ(log[0].tick, 1000u);
  EXPECT_EQ(log[1].tick, 1300u);
  EXPECT_EQ(log[2].tick, 1600u);
}

TEST_F(SoundQueueTest, ANewListCutsTheCurrentFileAtOnce) {
  WriteWav("long.wav", 5000);
  WriteWav("rest.wav", 100);
  WriteWav("new.wav", 100);
  HoldAtStartOf("\\long.wav");
  Play({"long.wav", "rest.wav"});
  ASSERT_TRUE(WaitUntilHeld());
  Play({"new.wav"});
  Release();
  ASSERT_TRUE(WaitForStarts(2));
  auto log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].started);
  EXPECT_FALSE(log[1].started);  // cut off
  EXPECT_EQ(log[1].path, "\\long.wav");
  EXPECT_EQ(log[2].path, "\\new.wav");
  EXPECT_EQ(log[2].tick, log[0].tick);  // without waiting for the long file
}

// A roundabout prompt cut off at its distance by the prompt at the roundabout:
// the rest of the first list never plays, neither before nor after the second.
TEST_F(SoundQueueTest, ACutListNeverMergesIntoTheNextOne) {
  for (const char* name : {"circle.wav", "third.wav", "exit.wav", "200.wav", "meters.wav", "end.wav"})
    WriteWav(name, 300);
  HoldAtStartOf("\\200.wav");
  Play({"circle.wav", "third.wav", "exit.wav", "200.wav", "meters.wav"});
  ASSERT_TRUE(WaitUntilHeld());
  Play({"circle.wav", "third.wav", "exit.wav"});
  Release();
  ASSERT_TRUE(WaitForStarts(7));
  Play({"end.wav"});
  ASSERT_TRUE(WaitForStarts(8));
  EXPECT_EQ(StartedPaths(), Paths({"\\circle.wav", "\\third.wav", "\\exit.wav", "\\200.wav", "\\circle.wav",
                                   "\\third.wav", "\\exit.wav", "\\end.wav"}));
  // The distance is cut off before the second list begins.
  const auto log = Log();
  ASSERT_GE(log.size(), 6u);
  EXPECT_FALSE(log[4].started);
  EXPECT_EQ(log[4].path, "\\200.wav");
}

TEST_F(SoundQueueTest, TheSameListWithin2000MsIsIgnoredAfterTheThreadTookIt) {
  WriteWav("a.wav", 100);
  WriteWav("b.wav", 100);
  HoldAtStartOf("\\b.wav");  // the list has long been handed to the thread
  Play({"a.wav", "b.wav"});
  ASSERT_TRUE(WaitUntilHeld());
  EXPECT_EQ(GetTickCount(), 1100u);

  // Ignored: the sound event stays unsignalled.
  Play({"a.wav", "b.wav"});
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"QuenloSoundEvent");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(event);
  Release();

  // 2000 ms after the first request it plays again from the start.
  m_clock.Advance(1900);
  Play({"a.wav", "b.wav"});
  ASSERT_TRUE(WaitForStarts(4));
  EXPECT_EQ(StartedPaths(), (Paths{"\\a.wav", "\\b.wav", "\\a.wav", "\\b.wav"}));
  EXPECT_EQ(Log().back().tick, 3100u);
}

TEST_F(SoundQueueTest, ADifferentListOrCountIsNotARepeat) {
  WriteWav("a.wav", 100);
  WriteWav("b.wav", 100);
  Play({"a.wav", "b.wav"});
  ASSERT_TRUE(WaitForStarts(2));
  Play({"a.wav"});
  ASSERT_TRUE(WaitForStarts(3));
  Play({"a.wav", "a.wav"});
  ASSERT_TRUE(WaitForStarts(5));
  EXPECT_EQ(StartedPaths(), (Paths{"\\a.wav", "\\b.wav", "\\a.wav", "\\a.wav", "\\a.wav"}));
}

TEST_F(SoundQueueTest, AListOfTenPlaysTheFirstEight) {
  Paths names;
  for (int i = 0; i < 10; ++i) {
    names.push_back("f" + std::to_string(i) + ".wav");
    WriteWav(names.back(), 100);
  }
  Play(names);
  ASSERT_TRUE(WaitForStarts(8));
  StopSoundThread();
  Paths expected;
  for (int i = 0; i < 8; ++i) expected.push_back("\\" + names[i]);
  EXPECT_EQ(StartedPaths(), expected);
}

TEST_F(SoundQueueTest, MissingOrBrokenFilesAreSkippedAtOnceWithAReport) {
  WriteWav("a.wav", 300);
  WriteWav("b.wav", 100);
  std::vector<uint8_t> broken = quen::fixture::MakeWav({100, 8000, 8, 1});
  broken[quen::fixture::kWavChannels] = 0;
  WriteBytes("broken.wav", broken);
  Play({"a.wav", "missing.wav", "broken.wav", "b.wav"});
  ASSERT_TRUE(WaitForStarts(2));
  auto log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].path, "\\b.wav");
  EXPECT_EQ(log[1].tick, 1300u);  // right after a, no retries
  std::lock_guard<std::mutex> guard(m_lock);
  ASSERT_EQ(m_skipped.size(), 2u);
  EXPECT_EQ(m_skipped[0], (std::pair<std::string, DWORD>{"\\missing.wav", ERROR_FILE_NOT_FOUND}));
  EXPECT_EQ(m_skipped[1], (std::pair<std::string, DWORD>{"\\broken.wav", ERROR_BAD_FORMAT}));
}

// A file refused while the previous one plays is tried every 100 ms and given
// up at its 1002nd refusal: tried from the start of the one before it to
// 100100 ms later, and skipped at 100200 ms.
TEST_F(SoundQueueTest, AFileRefusedForAbout100SecondsIsGivenUp) {
  struct Case {
    uint32_t firstMs;  // playing time of the file before it
    std::string started;
    DWORD after;  // ms after that file started
  };
  for (const Case& c : {Case{100050, "\\b.wav", 100100}, Case{100150, "\\c.wav", 100200}}) {
    StopSoundThread();
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_log.clear();
    }
    // 1000 samples a second keep the long file small.
    quen::fixture::WriteBytes(m_root / "a.wav", quen::fixture::MakeWav({c.firstMs, 1000, 8, 1}));
    WriteWav("b.wav", 100);
    WriteWav("c.wav", 100);
    Play({"a.wav", "b.wav", "c.wav"});
    ASSERT_TRUE(WaitForStarts(2));
    auto log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1].path, c.started) << c.firstMs;
    EXPECT_EQ(log[1].tick - log[0].tick, c.after) << c.firstMs;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  EXPECT_TRUE(m_skipped.empty());  // a busy player is no error to report
}

TEST_F(SoundQueueTest, StopEndsTheThreadAndCutsTheSound) {
  WriteWav("long.wav", 60000);
  WriteWav("a.wav", 100);
  Play({"long.wav"});
  ASSERT_TRUE(WaitForStarts(1));
  StopSoundThread();
  EXPECT_FALSE(quen::sound::IsPlaying());
  auto log = Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[1].started);
  StopSoundThread();  // no thread: returns at once

  // The next list starts a new thread.
  Play({"a.wav"});
  ASSERT_TRUE(WaitForStarts(2));
}

TEST_F(SoundQueueTest, StopRightAfterStartWaitsForTheThread) {
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(StartSoundThread());
    StopSoundThread();
  }
  // The event was closed with the last thread: a new one is made.
  SetLastError(0);
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"QuenloSoundEvent");
  EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(event);
}

}  // namespace
