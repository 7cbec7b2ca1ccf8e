#include "foundation/ini_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/files.h"
#include "platform/shell/system_params.h"
#include "platform/ui/messagebox.h"
#include "tests/foundation/cstring_printer.h"
#include "tests/support/failing_disk.h"
#include "tools/fixture/installation.h"

using namespace quen::fixture;

namespace {

const std::u16string kIni = u"\\Velmora\\Quenlo\\Quenlo.ini";

class IniSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Installation inst;
    inst.maps = {u"Vaduz", u"Schaan"};
    ASSERT_TRUE(LayOutInstallation(inst));
    quen::ui::ClearRecordedMessageBoxes();
  }
  // A restart of the module: everything is read again from the file.
  void Restart() { quen::ResetSettingsState(); }
  IniData FileRecord() {
    std::string bytes = ReadDeviceFile(kIni);
    EXPECT_EQ(bytes.size(), sizeof(IniData));
    IniData data{};
    std::memcpy(&data, bytes.data(), std::min(bytes.size(), sizeof data));
    return data;
  }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& b : quen::ui::RecordedMessageBoxes()) texts.push_back(b.caption + u" " + b.text);
    return texts;
  }
  TemporaryDevice device_;
};

}  // namespace

TEST_F(IniSettingsTest, MissingFileIsCreatedWithTheDefaults) {
  EXPECT_EQ(IniSettings::GetMapScale(), 1000);
  const IniData want = DefaultSettings();
  const IniData got = FileRecord();
  EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0);
  EXPECT_EQ(got.CenterLongitude, 0.0);
  EXPECT_EQ(got.Reserved1, 0);
  EXPECT_EQ(IniSettings::GetCarManual(), 1);
  EXPECT_EQ(IniSettings::GetKilometersMiles(), 1);
  EXPECT_TRUE(IniSettings::GetDayNight());
  EXPECT_TRUE(IniSettings::GetAutoZoom());
  EXPECT_TRUE(IniSettings::GetHeadingUpNorth());
  EXPECT_EQ(IniSettings::GetQuickestShortest(), 0);
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 19200);
  EXPECT_EQ(IniSettings::GetGPSProtocol(), 1);
  CString port, map;
  IniSettings::GetGPSPortName(port);
  IniSettings::GetCurrentMapName(map);
  EXPECT_EQ(port, u"COM1:");
  EXPECT_EQ(map, u"");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IniSettingsTest, EveryFieldRoundTripsThroughTheFile) {
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Schaan"));
  IniSettings::SetCarManual(0);
  IniSettings::SetKilometersMiles(0);
  IniSettings::SetDayNight(FALSE);
  IniSettings::SetAutoZoom(FALSE);
  IniSettings::SetHeadingUpNorth(FALSE);
  IniSettings::SetQuickestShortest(1);
  IniSettings::SetMapScale(250);
  IniSettings::SetLastMapCenter(9.5209, 47.1410);
  IniSettings::SetGPSPortName(u"GPS1:");
  IniSettings::SetGPSBaudRate(4800);
  IniSettings::SetGPSProtocol(2);
  IniSettings::SetOverSpeedLimitPrompt(1);
  IniSettings::SetRecalculationPrompt(1);

  IniData want = DefaultSettings();
  std::memcpy(want.MapName, u"Schaan", 12);
  want.CarManual = 0;
  want.KilometersMiles = 0;
  want.DayNight = 0;
  want.AutoZoom = 0;
  want.HeadingUpNorth = 0;
  want.QuickestShortest = 1;
  want.Scale = 250;
  want.CenterLongitude = 9.5209;
  want.CenterLatitude = 47.1410;
  std::memset(want.PortName, 0, sizeof want.PortName);
  std::memcpy(want.PortName, u"GPS1:", 10);
  want.BaudRate = 4800;
  want.Protocol = 2;
  want.OverSpeedLimitPrompt = 1;
  want.RecalculationPrompt = 1;
  IniData got = FileRecord();
  EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0);

  Restart();
  CString map, port;
  IniSettings::GetCurrentMapName(map);
  IniSettings::GetGPSPortName(port);
  EXPECT_EQ(map, u"Schaan");
  EXPECT_EQ(port, u"GPS1:");
  EXPECT_EQ(IniSettings::GetCarManual(), 0);
  EXPECT_EQ(IniSettings::GetKilometersMiles(), 0);
  EXPECT_FALSE(IniSettings::GetDayNight());
  EXPECT_FALSE(IniSettings::GetAutoZoom());
  EXPECT_FALSE(IniSettings::GetHeadingUpNorth());
  EXPECT_EQ(IniSettings::GetQuickestShortest(), 1);
  EXPECT_EQ(IniSettings::GetMapScale(), 250);
  double lon = 0, lat = 0;
  IniSettings::GetLastMapCenter(lon, lat);
  EXPECT_EQ(lon, 9.5209);
  EXPECT_EQ(lat, 47.1410);
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 4800);
  EXPECT_EQ(IniSettings::GetGPSProtocol(), 2);
  EXPECT_EQ(IniSettings::GetOverSpeedLimitPrompt(), 1);
  EXPECT_EQ(IniSettings::GetRecalculationPrompt(), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IniSettingsTest, ShortFileGetsDefaultsAndIsRepaired) {
  IniData written = DefaultSettings();
  std::memcpy(written.MapName, u"Vaduz", 10);
  written.Scale = 4000;
  written.CenterLongitude = 8.5;
  written.CenterLatitude = 47.25;
  const std::string whole(reinterpret_cast<const char*>(&written), sizeof written);
  struct Case {
    size_t length;
    double centreLongitude;  // what the read left in memory
  } cases[] = {{0, 0.0}, {100, 0.0}, {0x230, 8.5}, {591, 8.5}};
  for (const auto& c : cases) {
    Restart();
    ASSERT_TRUE(WriteDeviceFile(kIni, whole.substr(0, c.length)));
    EXPECT_EQ(IniSettings::GetMapScale(), 1000) << c.length;
    CString map;
    IniSettings::GetCurrentMapName(map);
    EXPECT_EQ(map, u"") << c.length;
    double lon, lat;
    IniSettings::GetLastMapCenter(lon, lat);
    EXPECT_EQ(lon, c.centreLongitude) << c.length;
    EXPECT_EQ(ReadDeviceFile(kIni).size(), 592u) << c.length;  // repaired on the first load
  }
  // A longer file: its first 592 bytes are the record.
  Restart();
  ASSERT_TRUE(WriteDeviceFile(kIni, whole + "trailing"));
  EXPECT_EQ(IniSettings::GetMapScale(), 4000);
}

TEST_F(IniSettingsTest, FlagsTestTheLowByteAndReadBackOnlyOne) {
  IniSettings::SetDayNight(256);
  EXPECT_EQ(quen::CurrentIniData().DayNight, 0);
  IniSettings::SetDayNight(2);
  EXPECT_EQ(quen::CurrentIniData().DayNight, 1);

  IniData other = DefaultSettings();
  other.DayNight = 2;
  other.CarManual = 2;
  Restart();
  ASSERT_TRUE(WriteSettingsFile(other));
  EXPECT_FALSE(IniSettings::GetDayNight());
  EXPECT_EQ(IniSettings::GetCarManual(), 2);
}

TEST_F(IniSettingsTest, PortNameKeepsAtMostSixCharacters) {
  CString port;
  IniSettings::SetGPSPortName(u"COM10:");
  IniSettings::GetGPSPortName(port);
  EXPECT_EQ(port, u"COM10:");
  EXPECT_EQ(std::memcmp(quen::CurrentIniData().PortName, u"COM10:", 12), 0);  // no terminator
  IniSettings::SetGPSBaudRate(0x00410041);  // would read as characters if the name ran on
  IniSettings::GetGPSPortName(port);
  EXPECT_EQ(port, u"COM10:");
  IniSettings::SetGPSPortName(u"COM123:X");
  IniSettings::GetGPSPortName(port);
  EXPECT_EQ(port, u"COM123");
  IniSettings::SetGPSPortName(u"GPS1:");
  IniSettings::GetGPSPortName(port);
  EXPECT_EQ(port, u"GPS1:");
}

TEST_F(IniSettingsTest, CurrentMapNameMustBeAnInstalledMap) {
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Vaduz"));
  for (const char16_t* bad : {u"", u"common", u"COMMON", u"Nowhere", u"..", u"Vaduz\\..\\Schaan", u"..\\..\\tmp"}) {
    EXPECT_FALSE(IniSettings::SetCurrentMapName(bad)) << CString(bad).ToUtf8();
  }
  CString map;
  IniSettings::GetCurrentMapName(map);
  EXPECT_EQ(map, u"Vaduz");
  EXPECT_TRUE(IniSettings::SetCurrentMapName(u"schaan"));  // folders match without regard to case
  Restart();
  IniSettings::GetCurrentMapName(map);
  EXPECT_EQ(map, u"schaan");
}

TEST_F(IniSettingsTest, MapNameFromTheFileNeverLeavesTheRoot) {
  IniData data = DefaultSettings();
  std::memcpy(data.MapName, u"..\\..", 10);
  ASSERT_TRUE(WriteSettingsFile(data));
  CString path;
  IniSettings::GetMapFilePath(path);
  EXPECT_TRUE(path.IsEmpty());
  // A name of 256 characters has no terminator and is read to its end.
  for (int i = 0; i < 256; ++i) data.MapName[i] = u'M';
  Restart();
  ASSERT_TRUE(WriteSettingsFile(data));
  CString map;
  IniSettings::GetCurrentMapName(map);
  EXPECT_EQ(map.GetLength(), 256);
}

TEST_F(IniSettingsTest, FailedSaveReportsAndKeepsTheOldFile) {
  IniSettings::SetMapScale(3000);
  const std::string before = ReadDeviceFile(kIni);
  quen::fs::testing::FailNextAtomicRename();
  IniSettings::SetMapScale(6000);
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"SaveIni Error: Ini data are not saved..."});
  EXPECT_EQ(ReadDeviceFile(kIni), before);
  EXPECT_EQ(IniSettings::GetMapScale(), 6000);  // the record in memory keeps the new value
  IniSettings::SetMapScale(7000);               // the next save goes through
  EXPECT_EQ(FileRecord().Scale, 7000);
}

// A group of changes is one write, and on a disk that takes nothing one
// report; a save in passing (a list read or written) does not report that
// failure again, a new change does, and a flush (the window's close) tries
// again once the disk takes files.
TEST_F(IniSettingsTest, AGroupIsOneWriteAndAFailureIsReportedOnce) {
  IniSettings::SetMapScale(3000);
  const std::string before = ReadDeviceFile(kIni);
  const std::u16string notSaved = u"SaveIni Error: Ini data are not saved...";
  {
    quen::test::FailingDisk disk;
    {
      quen::SettingsChangeGroup group;
      IniSettings::SetMapScale(6000);
      IniSettings::SetCarManual(0);
      IniSettings::SaveIniIfLoaded();
      EXPECT_TRUE(Boxes().empty()) << "written before the group's end";
    }
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{notSaved});
    IniSettings::SaveIniIfLoaded();
    EXPECT_EQ(Boxes().size(), 1u) << "reported again in passing";
    IniSettings::SetMapScale(7000);
    EXPECT_EQ(Boxes().size(), 2u) << "a new change is not tried";
  }
  EXPECT_EQ(ReadDeviceFile(kIni), before);
  IniSettings::FlushIni();
  EXPECT_EQ(FileRecord().Scale, 7000);
  EXPECT_EQ(FileRecord().CarManual, 0);
}

TEST_F(IniSettingsTest, UnopenableFileRunsOnDefaultsAndReportsEachChange) {
  ASSERT_TRUE(MakeDeviceFolder(kIni));  // something that is not a file holds the name
  EXPECT_EQ(IniSettings::GetMapScale(), 1000);
  IniSettings::SetMapScale(20);
  IniSettings::SetMapScale(30);
  EXPECT_EQ(IniSettings::GetMapScale(), 30);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"OpenIni Error: Memory problem! May be program already launched...",
                                                  u"SaveIni Error: Ini data are not saved...",
                                                  u"SaveIni Error: Ini data are not saved...",
                                                  u"SaveIni Error: Ini data are not saved..."}));
}

// A second instance, in another process, finds the settings held: it reports
// error 36, runs on the defaults, reports error 37 at each change and never
// writes over the first instance's file.
TEST_F(IniSettingsTest, SecondInstanceGetsTheSharingViolation) {
  IniSettings::SetMapScale(4321);
  const std::string before = ReadDeviceFile(kIni);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    quen::ResetSettingsState();  // this process's own start; the first instance's open stays with it
    quen::ui::ClearRecordedMessageBoxes();
    const bool defaults = IniSettings::GetMapScale() == 1000;
    IniSettings::SetMapScale(99);
    IniSettings::FlushIni();
    const std::vector<std::u16string> want = {u"OpenIni Error: Memory problem! May be program already launched...",
                                              u"SaveIni Error: Ini data are not saved...",
                                              u"SaveIni Error: Ini data are not saved...",
                                              u"SaveIni Error: Ini data are not saved...",
                                              u"OpenIni Error: Memory problem! May be program already launched..."};
    _exit(defaults && Boxes() == want ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadDeviceFile(kIni), before);

  // An open from another thread of this process is refused the same way.
  DWORD error = 0;
  std::thread([&] {
    HANDLE h = CreateFileW(kIni.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }).join();
  EXPECT_EQ(error, ERROR_SHARING_VIOLATION);

  // Saves and flushes keep the file held; once the first instance is gone, another gets it.
  IniSettings::FlushIni();
  IniSettings::SetMapScale(1234);
  EXPECT_EQ(FileRecord().Scale, 1234);
  Restart();
  EXPECT_EQ(IniSettings::GetMapScale(), 1234);
  EXPECT_TRUE(Boxes().empty());
}

// A map chosen while another instance holds the settings is not kept: the
// choice is refused rather than reported done and lost.
TEST_F(IniSettingsTest, MapChosenWithoutTheFileIsRefused) {
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Vaduz"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    quen::ResetSettingsState();
    const bool refused = !IniSettings::SetCurrentMapName(u"Schaan");
    CString name;
    IniSettings::GetCurrentMapName(name);
    _exit(refused && name != u"Schaan" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CString name;
  IniSettings::GetCurrentMapName(name);
  EXPECT_EQ(name, u"Vaduz");
}

TEST_F(IniSettingsTest, FlushRereadsTheRecordJustWritten) {
  IniSettings::SetMapScale(123);
  IniSettings::FlushIni();
  EXPECT_EQ(IniSettings::GetMapScale(), 123);
  EXPECT_EQ(FileRecord().Scale, 123);
  IniSettings::SaveIniIfLoaded();
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IniSettingsTest, ExternalPowerTimeoutIsRestored) {
  SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, 300, nullptr, 0);
  DisableExternalPowerTimeout();
  DWORD value = 1;
  SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &value, 0);
  EXPECT_EQ(value, 0u);
  RestoreExternalPowerTimeout();
  SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &value, 0);
  EXPECT_EQ(value, 300u);
}

// A save that would write the bytes the file holds leaves the file alone (no
// new file in its place); one that changes them replaces it.
TEST_F(IniSettingsTest, OnlyChangedSettingsReplaceTheFile) {
  const std::filesystem::path file = device_.root() / "Velmora" / "Quenlo" / "Quenlo.ini";
  auto inode = [&file] {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  };
  IniSettings::SetMapScale(3000);
  const auto first = inode();
  IniSettings::SetMapScale(3000);
  IniSettings::SetDayNight(TRUE);
  IniSettings::FlushIni();
  IniSettings::SaveIniIfLoaded();
  EXPECT_EQ(inode(), first);
  Restart();  // read again: the file is known to hold the record
  IniSettings::SetMapScale(3000);
  EXPECT_EQ(inode(), first);
  IniSettings::SetMapScale(4000);
  EXPECT_NE(inode(), first);
  EXPECT_EQ(FileRecord().Scale, 4000);
  EXPECT_TRUE(Boxes().empty());
}
