/*
 * Tests sound playback through sndPlaySoundW against a per-test device root and a test clock, so
 * playing time passes only when the test moves the clock. SetUp builds a fresh temporary
 * directory, points the file layer at it, installs the clock, selects the silent backend and
 * records each playback event under a lock. TearDown undoes these steps, first stopping any sound
 * while the observer and clock are still installed. Each test writes WAV files with the fixture
 * helpers, plays them with different flags, and checks IsPlaying, the last error and the recorded
 * Started and Stopped events.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/fs/files.h"
#include "platform/sound/sound.h"
#include "platform/sync/sync.h"
#include "tools/fixture/wav_file.h"

namespace {

namespace fs = std::filesystem;
using quen::sound::PlaybackEvent;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the directories of concurrent runs and of different
    // tests apart; remove_all first clears anything left by an earlier run with the same name.
    m_root = fs::temp_directory_path() /
             ("quen_sound_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root);
    quen::fs::SetDeviceRoot(m_root);
    quen::SetClock(&m_clock);
    ASSERT_TRUE(quen::sound::SelectBackend(quen::sound::Backend::Silent));
    // Events are appended under m_lock and read under the same lock in Events, so a push from the
    // playback side never races a read.
    quen::sound::SetPlaybackObserver([this](const PlaybackEvent& e) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_events.push_back(e);
    });
  }

  void TearDown() override {
    // Stops any sound still playing while the observer and clock are still in place, before they
    // are removed below.
    sndPlaySoundW(nullptr, 0);
    quen::sound::SetPlaybackObserver(nullptr);
    quen::SetClock(nullptr);
    fs::remove_all(m_root);
  }

  void Write(const char* name, const std::vector<uint8_t>& bytes) { quen::fixture::WriteBytes(m_root / name, bytes); }
  void WriteWav(const char* name, uint32_t ms) { Write(name, quen::fixture::MakeWav({ms, 8000, 8, 1})); }

  // Returns a copy taken under the lock, so the test can look at the events while playback could
  // still append.
  std::vector<PlaybackEvent> Events() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
  }

  fs::path m_root;
  // The clock starts at tick 1000 and moves only when the test advances it.
  quen::TestClock m_clock{1000};
  std::mutex m_lock;
  std::vector<PlaybackEvent> m_events;
};

TEST_F(SoundTest, SilentOutputIsBusyForTheFilesPlayingTime) {
  WriteWav("Voice.wav", 300);
  // The file is written as Voice.wav but requested as voice.WAV; the event keeps the path exactly
  // as it was requested.
  ASSERT_TRUE(sndPlaySoundW(u"\\voice.WAV", SND_ASYNC | SND_NOSTOP));  // found without regard to case
  EXPECT_TRUE(quen::sound::IsPlaying());
  // At 299 of 300 ms the sound still plays and the 300th millisecond ends it, so the busy interval
  // is [start, start + 300).
  m_clock.Advance(299);
  EXPECT_TRUE(quen::sound::IsPlaying());
  m_clock.Advance(1);
  EXPECT_FALSE(quen::sound::IsPlaying());
  auto events = Events();
  // A sound that ends by itself records no Stopped event, only its one Started.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PlaybackEvent::Started);
  EXPECT_EQ(events[0].path, CString(u"\\voice.WAV"));
  EXPECT_EQ(events[0].durationMs, 300u);
}

TEST_F(SoundTest, NoStopIsRefusedWhileASoundPlays) {
  WriteWav("a.wav", 500);
  WriteWav("b.wav", 100);
  ASSERT_TRUE(sndPlaySoundW(u"\\a.wav", SND_ASYNC | SND_NOSTOP));
  // Clearing the last error first proves that the refusal itself set ERROR_BUSY.
  SetLastError(0);
  EXPECT_FALSE(sndPlaySoundW(u"\\b.wav", SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(GetLastError(), ERROR_BUSY);
  // Once a.wav's 500 ms have passed the device is free, so the same NOSTOP request succeeds and
  // adds a second Started event.
  m_clock.Advance(500);
  EXPECT_TRUE(sndPlaySoundW(u"\\b.wav", SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(Events().size(), 2u);
}

TEST_F(SoundTest, WithoutNoStopANewSoundCutsTheOldOne) {
  WriteWav("a.wav", 500);
  WriteWav("b.wav", 100);
  ASSERT_TRUE(sndPlaySoundW(u"\\a.wav", SND_ASYNC));
  ASSERT_TRUE(sndPlaySoundW(u"\\b.wav", SND_ASYNC));
  auto events = Events();
  // Three events in order: a started, a stopped by the new request, and b started, so the cut
  // comes before b begins.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, PlaybackEvent::Stopped);
  EXPECT_EQ(events[1].path, CString(u"\\a.wav"));
  EXPECT_EQ(events[2].path, CString(u"\\b.wav"));
  // b's 100 ms run from the second call, so advancing 100 ends it with nothing left over from a.
  m_clock.Advance(100);
  EXPECT_FALSE(quen::sound::IsPlaying());
}

TEST_F(SoundTest, NullNameStopsThePlayingSound) {
  WriteWav("a.wav", 500);
  ASSERT_TRUE(sndPlaySoundW(u"\\a.wav", SND_ASYNC));
  // A null name with no flags stops the current sound. The second call finds nothing playing,
  // still succeeds and records nothing, which is why only two events exist.
  EXPECT_TRUE(sndPlaySoundW(nullptr, 0));
  EXPECT_FALSE(quen::sound::IsPlaying());
  EXPECT_TRUE(sndPlaySoundW(nullptr, 0));  // nothing to stop
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, PlaybackEvent::Stopped);
}

TEST_F(SoundTest, SynchronousPlayReturnsAfterTheSound) {
  WriteWav("a.wav", 700);
  const DWORD before = GetTickCount();
  // The call returns only after the 700 ms have passed on the installed clock, so the sound is
  // over when it returns.
  ASSERT_TRUE(sndPlaySoundW(u"\\a.wav", SND_SYNC));
  EXPECT_GE(GetTickCount() - before, 700u);
  EXPECT_FALSE(quen::sound::IsPlaying());
}

TEST_F(SoundTest, BadFilesFailAtOnceEvenWhileASoundPlays) {
  WriteWav("a.wav", 500);
  std::vector<uint8_t> broken = quen::fixture::MakeWav({100, 8000, 8, 1});
  // Rewriting the format tag leaves a WAV header that names a compressed format, which is refused
  // as ERROR_BAD_FORMAT like text that is no WAV at all.
  broken[quen::fixture::kWavFormatTag] = 2;  // compressed
  Write("broken.wav", broken);
  Write("text.wav", {'h', 'e', 'l', 'l', 'o'});
  ASSERT_TRUE(sndPlaySoundW(u"\\a.wav", SND_ASYNC | SND_NOSTOP));

  struct Case {
    const WCHAR* path;
    DWORD error;
  };
  // Each case maps to its own error: a missing file, an unsupported format, content that is not a
  // WAV, and a path that climbs above the device root.
  const Case cases[] = {
      {u"\\missing.wav", ERROR_FILE_NOT_FOUND},
      {u"\\broken.wav", ERROR_BAD_FORMAT},
      {u"\\text.wav", ERROR_BAD_FORMAT},
      {u"\\..\\a.wav", ERROR_BAD_PATHNAME},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    // The path is streamed into the failure message so a failing case names itself.
    EXPECT_FALSE(sndPlaySoundW(c.path, SND_ASYNC | SND_NOSTOP)) << CString(c.path).ToUtf8();
    EXPECT_EQ(GetLastError(), c.error) << CString(c.path).ToUtf8();
  }
  // The sound that plays is left alone.
  EXPECT_TRUE(quen::sound::IsPlaying());
  // None of the bad files stopped a.wav or added an event, and each reported its own error rather
  // than ERROR_BUSY.
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(SoundTest, SdlOutputPlaysAndStops) {
  // SDL's dummy driver stands in for a sound card; it plays in real time.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Selecting SDL fails where no audio driver opens; the test is then skipped rather than failed.
  if (!quen::sound::SelectBackend(quen::sound::Backend::Sdl)) GTEST_SKIP() << "SDL audio does not open here";
  EXPECT_EQ(quen::sound::ActiveBackend(), quen::sound::Backend::Sdl);
  // A kill or a timeout still ends the process.
  struct sigaction term {};
  // Reads the current SIGTERM action without changing it; SIG_DFL shows that opening SDL left the
  // default handler in place.
  sigaction(SIGTERM, nullptr, &term);
  EXPECT_EQ(term.sa_handler, SIG_DFL) << "SDL took SIGTERM";
  WriteWav("long.wav", 30000);
  Write("stereo.wav", quen::fixture::MakeWav({30000, 22050, 16, 2}));
  ASSERT_TRUE(sndPlaySoundW(u"\\long.wav", SND_ASYNC | SND_NOSTOP));
  EXPECT_TRUE(quen::sound::IsPlaying());
  // long.wav's 30 s are still playing, so the NOSTOP request for the stereo file is refused.
  EXPECT_FALSE(sndPlaySoundW(u"\\stereo.wav", SND_ASYNC | SND_NOSTOP));
  ASSERT_TRUE(sndPlaySoundW(u"\\stereo.wav", SND_ASYNC));  // another format: the device is reopened
  EXPECT_TRUE(quen::sound::IsPlaying());
  sndPlaySoundW(nullptr, 0);
  EXPECT_FALSE(quen::sound::IsPlaying());
  // Switches back to Silent so later tests in the process do not use the SDL device.
  EXPECT_TRUE(quen::sound::SelectBackend(quen::sound::Backend::Silent));
}

}  // namespace
