// Every file the system writes, saved by a child process that is killed at
// random moments: what is left on disk is the old file or the new one, whole,
// never a mix of both; a track keeps whole records.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "app/window/saved_route.h"
#include "foundation/destination_lists.h"
#include "foundation/ini_settings.h"
#include "navigation/gps_sensor.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "tools/fixture/installation.h"

namespace {

using quen::fixture::TemporaryDevice;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 12;

std::vector<uint8_t> Read(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  quen::fs::ReadWholeFile(path, bytes);
  return bytes;
}

// Runs `save(0)`, `save(1)`, `save(0)`... in a child until it is killed, after a
// random wait of up to three times one save's duration; `check` judges the file
// each time.
void KillWhileSaving(const std::function<void(int)>& save, const std::function<void()>& check) {
  const auto t0 = Clock::now();
  save(0);
  const auto once = std::max<int64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count(), 50);
  std::mt19937 random(12345);
  for (int round = 0; round < kKills; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int version = 1;; version ^= 1) save(version);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (3 * once + 1)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    SCOPED_TRACE(::testing::Message() << "kill " << round);
    check();
  }
}

// For the files replaced whole: the two versions as each save leaves them.
void ExpectOldOrNew(const std::u16string& path, const std::function<void(int)>& save) {
  save(1);
  const std::vector<uint8_t> second = Read(path);
  save(0);
  const std::vector<uint8_t> first = Read(path);
  ASSERT_NE(first, second);
  KillWhileSaving(save, [&] {
    const std::vector<uint8_t> now = Read(path);
    EXPECT_TRUE(now == first || now == second) << now.size() << " bytes, neither version";
  });
}

class SavedFileCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quen::fixture::Installation installation;
    installation.maps = {u"Map"};
    ASSERT_TRUE(quen::fixture::LayOutInstallation(installation));
    ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Map"));  // the history lives in the map's folder
  }
  TemporaryDevice device_;
};

TEST_F(SavedFileCrashTest, Settings) {
  ExpectOldOrNew(u"\\Velmora\\Quenlo\\Quenlo.ini", [](int v) { IniSettings::SetMapScale(v ? 2000 : 1000); });
}

// Long texts make the lists large, so that kills fall inside the writing.
DestinationList::Entry Entry(int v, int i) {
  auto r = std::make_shared<DestinationRecord>();
  r->Name = CString(std::u16string(400, static_cast<char16_t>(u'a' + v)));
  r->Street = CString(std::u16string(200 + i % 7, u'S'));
  r->City = v ? u"SPRINGFIELD" : u"BERGDORF";
  r->Location.found = 1;
  r->Location.longitude = 7.4 + i * 1e-4;
  return r;
}

TEST_F(SavedFileCrashTest, HistoryAndAddressBook) {
  CString history, book;
  IniSettings::GetPreviousDatPath(history);
  IniSettings::GetAddressDatPath(book);
  auto fill = [](DestinationList& list, int count) {
    return [&list, count](int v) {
      list.Change([v, count](DestinationList::Entries& entries) {
        entries.clear();
        for (int i = 0; i < count; ++i) entries.push_back(Entry(v, i));
      });
    };
  };
  ExpectOldOrNew(history.str(), fill(PreviousHistory(), kHistorySlots));
  ExpectOldOrNew(book.str(), fill(AddressBook(), 300));
}

// A long route with long destination texts, so that kills fall inside the writing.
TEST_F(SavedFileCrashTest, SavedRoute) {
  CString folder;
  IniSettings::GetCurrentMapFolder(folder);
  const CString path = folder + kSavedRouteFileName;
  ExpectOldOrNew(path.str(), [&path](int v) {
    SavedRoute route;
    route.summary = RouteSummary{1000 + v, 100, 0, 10, 90};
    for (int i = 0; i < 20000; ++i) route.lines.push_back(SavedRouteLine{i + v, i % 2 ? 1 : -1});
    route.pendingStart.found = 1;
    route.routeStart = route.pendingStart;
    const DestinationList::Entry goal = Entry(v, 0);
    route.pendingDestination = route.routeDestination = *goal;
    WriteSavedRoute(path, route);
  });
}

TEST_F(SavedFileCrashTest, Registry) {
  for (int i = 0; i < 40; ++i)
    quen::registry::WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Filler\\K" + std::u16string(1, u'A' + i % 26),
                                u"V" + std::u16string(i, u'x'), std::u16string(4000, u'y'));
  ExpectOldOrNew(u"\\quenlo-registry.txt", [](int v) {
    quen::registry::WriteDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Apps\\Velmora Quenlo", u"Version", v ? 2 : 1);
  });
}

// A track grows record by record: whatever is on disk is whole records in the
// order they were made (a cut last one is never played), and it plays back.
TEST_F(SavedFileCrashTest, Track) {
  auto record = [](int) {
    GPSSensor sensor;
    sensor.m_protocol = 2;
    sensor.m_state = 0;
    if (!sensor.OpenTrackForRecording(u"\\GPSr0001.DAT", u"GPSr0001.DAT")) return;
    for (int second = 0; second < 2000; ++second) {
      char body[96];
      std::snprintf(body, sizeof body, "GPRMC,12%02d%02d.000,A,4344.000,N,00725.000,E,10.0,90.0,141226,,", second / 60 % 60,
                    second % 60);
      unsigned sum = 0;
      for (const char* p = body; *p; ++p) sum ^= static_cast<unsigned char>(*p);
      char sentence[128];
      const int n = std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, sum);
      sensor.FeedBytes(reinterpret_cast<const BYTE*>(sentence), static_cast<DWORD>(n));
      GPSFixRecord r{};
      sensor.GetData(r, false);
    }
    sensor.CloseTrack();
  };
  KillWhileSaving(record, [] {
    const std::vector<uint8_t> bytes = Read(u"\\GPSr0001.DAT");
    const size_t whole = bytes.size() / sizeof(GPSFixRecord);
    float previous = -1;
    for (size_t i = 0; i < whole; ++i) {
      GPSFixRecord r;
      std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
      EXPECT_EQ(std::memcmp(r.protocolTag, "TXT", 3), 0) << "record " << i;
      EXPECT_GT(r.time, previous) << "record " << i;
      previous = r.time;
    }
    if (whole == 0) return;
    GPSSensor player;
    ASSERT_TRUE(player.OpenTrackForPlayback(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
    GPSFixRecord first{}, r{};
    player.GetData(first, false);
    for (size_t i = 1; i < whole; ++i) player.GetData(r, false);
    player.GetData(r, false);  // past the last whole record: the first again
    EXPECT_EQ(std::memcmp(&r, &first, sizeof r), 0);
  });
}

}  // namespace
