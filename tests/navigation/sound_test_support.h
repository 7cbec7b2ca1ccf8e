// A device root with small WAV files, the test clock, and a log of what the
// player started and cut off, for tests of the sound queue and the prompts.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "navigation/sound_queue.h"
#include "platform/fs/files.h"
#include "platform/sound/sound.h"
#include "platform/sync/sync.h"
#include "tools/fixture/wav_file.h"

namespace quen::test {

struct Played {
  bool started;  // false: cut off
  std::string path;
  DWORD tick;
};

class SoundQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = std::filesystem::temp_directory_path() /
             ("quen_queue_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    quen::fs::SetDeviceRoot(m_root);
    quen::SetClock(&m_clock);
    ASSERT_TRUE(quen::sound::SelectBackend(quen::sound::Backend::Silent));
    quen::sound::SetPlaybackObserver([this](const quen::sound::PlaybackEvent& e) { OnPlayback(e); });
    quen::SetSoundSkipReporter([this](const CString& path, DWORD error) {
      std::lock_guard<std::mutex> guard(m_lock);
      m_skipped.push_back({path.ToUtf8(), error});
      m_changed.notify_all();
    });
  }

  void TearDown() override {
    Release();
    StopSoundThread();
    quen::sound::SetPlaybackObserver(nullptr);
    quen::SetSoundSkipReporter(nullptr);
    sndPlaySoundW(nullptr, 0);
    quen::SetClock(nullptr);
    std::filesystem::remove_all(m_root);
  }

  // A WAV file of `ms` playing time at device path "\<name>".
  void WriteWav(const std::string& name, uint32_t ms) {
    quen::fixture::WriteBytes(m_root / name, quen::fixture::MakeWav({ms, 8000, 8, 1}));
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    quen::fixture::WriteBytes(m_root / name, bytes);
  }

  // Queues device paths "\<name>".
  void Play(const std::vector<std::string>& names) {
    std::vector<CString> paths;
    for (const std::string& n : names) paths.push_back(CString::FromUtf8("\\" + n));
    PlaySoundList(paths.data(), static_cast<int>(paths.size()));
  }

  // Waits (in real time, as a safety limit only) until `n` sounds have started.
  bool WaitForStarts(size_t n) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(20), [&] { return Starts() >= n; });
  }

  // The sound thread stops inside the start of `path` until Release().
  void HoldAtStartOf(const std::string& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_holdAt = path;
  }
  bool WaitUntilHeld() {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::seconds(20), [&] { return m_held; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_holdAt.clear();
    m_changed.notify_all();
  }

  std::vector<Played> Log() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
  }
  // The started paths, in order.
  std::vector<std::string> StartedPaths() {
    std::vector<std::string> paths;
    for (const Played& p : Log())
      if (p.started) paths.push_back(p.path);
    return paths;
  }

  std::filesystem::path m_root;
  quen::TestClock m_clock{1000};
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Played> m_log;
  std::vector<std::pair<std::string, DWORD>> m_skipped;

 private:
  size_t Starts() const {
    size_t n = 0;
    for (const Played& p : m_log) n += p.started ? 1 : 0;
    return n;
  }

  void OnPlayback(const quen::sound::PlaybackEvent& e) {
    std::unique_lock<std::mutex> guard(m_lock);
    const std::string path = e.path.ToUtf8();
    m_log.push_back({e.kind == quen::sound::PlaybackEvent::Started, path, GetTickCount()});
    m_changed.notify_all();
    if (e.kind == quen::sound::PlaybackEvent::Started && path == m_holdAt) {
      m_held = true;
      m_changed.notify_all();
      m_changed.wait(guard, [&] { return m_holdAt != path; });
      m_held = false;
    }
  }

  std::string m_holdAt;
  bool m_held = false;
};

}  // namespace quen::test
