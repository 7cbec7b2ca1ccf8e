/*
 * Checks how the installation folder is found and which folders and file paths are derived from
 * it, using a fresh temporary device per test laid out by the installation fixture. Failures
 * surface as recorded message boxes, each compared as its caption and text joined by a space.
 * Lookups go through IniSettings, and some tests call them only to see what they report. Map
 * folders come from the installation folder, a fixed card folder and a maps-folders list file,
 * capped at kMaxMapFolders.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/folder_search.h"
#include "foundation/ini_settings.h"
#include "platform/ui/messagebox.h"
#include "tests/foundation/cstring_printer.h"
#include "tools/fixture/installation.h"

using namespace quen::fixture;

namespace {

class InstallPathsTest : public ::testing::Test {
 protected:
  // The recorded boxes are cleared so that each test sees only its own reports.
  void SetUp() override { quen::ui::ClearRecordedMessageBoxes(); }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& b : quen::ui::RecordedMessageBoxes()) texts.push_back(b.caption + u" " + b.text);
    return texts;
  }
  // Install is also called only for its side effects, to make the discovery run and report.
  CString Install() {
    CString s;
    IniSettings::GetInstallFolder(s);
    return s;
  }
  TemporaryDevice device_;
};

const std::u16string kNotInstalled = u"Error: Your software is not correctly installed! Please reinstall the program";
const std::u16string kNoMap = u"Error: At least one map has to be installed...";

}  // namespace

TEST_F(InstallPathsTest, CompleteInstallationFromTheRegistry) {
  Installation inst;
  inst.folder = u"\\Programs\\Nav";
  inst.maps = {u"Vaduz"};
  ASSERT_TRUE(LayOutInstallation(inst));
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Vaduz"));
  EXPECT_TRUE(Boxes().empty());

  CString path;
  EXPECT_EQ(Install(), u"\\Programs\\Nav");
  IniSettings::GetInterfaceFolder(path);
  // The interface and WAV folders sit under COMMON. The map files, named WCE_A.*, and PREVIOUS.DAT
  // sit in the map's folder, while ADDRESS.DAT and the 592-byte settings file sit in the
  // installation folder.
  EXPECT_EQ(path, u"\\Programs\\Nav\\COMMON\\INTERFACE");
  IniSettings::GetWavFolder(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\COMMON\\WAV");
  IniSettings::GetWindowsFolder(path);
  EXPECT_EQ(path, u"\\Windows");
  IniSettings::GetMapFilePath(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\Vaduz\\WCE_A.MAP");
  IniSettings::GetTabFilePath(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\Vaduz\\WCE_A.TAB");
  IniSettings::GetGraphFilePath(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\Vaduz\\WCE_A.DAT");
  IniSettings::GetPoiFilePath(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\Vaduz\\WCE_A.POI");
  IniSettings::GetPreviousDatPath(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\Vaduz\\PREVIOUS.DAT");
  IniSettings::GetAddressDatPath(path);
  EXPECT_EQ(path, u"\\Programs\\Nav\\ADDRESS.DAT");
  EXPECT_EQ(ReadDeviceFile(u"\\Programs\\Nav\\Quenlo.ini").size(), 592u);
}

TEST_F(InstallPathsTest, MissingRegistryKeyUsesTheDefaultFolder) {
  Installation inst;
  inst.registerFolder = false;
  inst.maps = {u"Map1"};
  ASSERT_TRUE(LayOutInstallation(inst));
  // With no registry entry, the folder \Velmora\Quenlo is used.
  EXPECT_EQ(Install(), u"\\Velmora\\Quenlo");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(InstallPathsTest, CaseOfProgramAndSharedFolderDoesNotMatter) {
  // The shared folder and the program are spelled in another case here and are still found.
  ASSERT_TRUE(MakeDeviceFolder(u"\\Velmora\\Quenlo\\Common"));
  ASSERT_TRUE(MakeDeviceFolder(u"\\Velmora\\Quenlo\\Map1"));
  ASSERT_TRUE(WriteDeviceFile(u"\\Velmora\\Quenlo\\quenlo.EXE", "x"));
  Install();
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(InstallPathsTest, IncompleteInstallationsReportError34) {
  struct Case {
    const char* name;
    bool program, programIsFolder, common;
  } cases[] = {
      {"no program", false, false, true},
      {"program is a folder", false, true, true},
      {"no shared folder", true, false, false},
  };
  for (const auto& c : cases) {
    // Each case gets its own device so that no layout leaks into the next case.
    TemporaryDevice device;
    quen::ui::ClearRecordedMessageBoxes();
    Installation inst;
    inst.program = c.program;
    inst.common = c.common;
    inst.maps = {u"Map1"};
    ASSERT_TRUE(LayOutInstallation(inst));
    if (c.programIsFolder) {
      // A folder holding the program's name counts as no program.
      ASSERT_TRUE(MakeDeviceFolder(u"\\Velmora\\Quenlo\\Quenlo.exe"));
    }
    CString folder;
    IniSettings::GetInterfaceFolder(folder);
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{kNotInstalled}) << c.name;
    // Because the shared folder is never found, only "\INTERFACE" is left with nothing before it.
    EXPECT_EQ(folder, u"\\INTERFACE") << c.name;  // the shared folder stays unknown
    // The settings still live in the folder that was found.
    EXPECT_EQ(ReadDeviceFile(u"\\Velmora\\Quenlo\\Quenlo.ini").size(), 592u) << c.name;
  }
}

TEST_F(InstallPathsTest, RegistryPathOutsideTheDeviceIsRefused) {
  // The registered path climbs above the device root.
  ASSERT_TRUE(RegisterInstallFolder(u"\\..\\..\\tmp"));
  CString folder;
  IniSettings::GetInterfaceFolder(folder);
  auto boxes = Boxes();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], kNotInstalled);
  // Neither settings file nor anything else is written outside the root.
  EXPECT_EQ(boxes.back(), u"SaveIni Error: Ini data are not saved...");
  // The expected save failure means nothing lands in a tmp folder beside the root.
  EXPECT_FALSE(std::filesystem::exists(device_.root().parent_path() / "tmp" / "Quenlo.ini"));
}

TEST_F(InstallPathsTest, NoMapReportsError35) {
  ASSERT_TRUE(LayOutInstallation(Installation{}));
  Install();
  // An otherwise complete installation with no map gives exactly one report.
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{kNoMap});
}

TEST_F(InstallPathsTest, MapsFoldersListTakesExistingNewFolders) {
  ASSERT_TRUE(LayOutInstallation(Installation{}));
  ASSERT_TRUE(MakeDeviceFolder(u"\\CardB\\Velmora\\Map2"));
  ASSERT_TRUE(MakeDeviceFolder(u"\\CardC"));
  // A (missing), B, B again, C; the last line without a line end.
  ASSERT_TRUE(WriteMapsFoldersList(u"\\Velmora\\Quenlo",
                                   {"\\CardA", "\\CardB\\Velmora", "\\CardB\\Velmora", "", "\\CardC"}));
  CString folders[kMaxMapFolders];
  // CardA does not exist, the second CardB line repeats the first, and the empty line is skipped.
  // That leaves CardB and CardC, and the map in CardB satisfies the map check.
  EXPECT_EQ(IniSettings::GetMapsFolders(folders), 2);
  EXPECT_EQ(folders[0], u"\\CardB\\Velmora");
  EXPECT_EQ(folders[1], u"\\CardC");
  EXPECT_TRUE(Boxes().empty());  // the map in the listed folder counts

  // Lone CR and lone LF both end a line; a path leaving the root is never a folder.
  ASSERT_TRUE(WriteMapsFoldersList(u"\\Velmora\\Quenlo", {"\\CardC", "..\\..\\etc", "\\CardB\\Velmora"}, "\r"));
  // With lone CR line ends, the ..\..\etc entry is dropped because it leaves the root, so two
  // folders remain.
  EXPECT_EQ(IniSettings::GetMapsFolders(folders), 2);
  EXPECT_EQ(folders[0], u"\\CardC");
  EXPECT_EQ(folders[1], u"\\CardB\\Velmora");
}

TEST_F(InstallPathsTest, AtMostEightMapFolders) {
  Installation inst;
  inst.maps = {u"Map"};
  ASSERT_TRUE(LayOutInstallation(inst));
  // The fixed card folder is listed first, spelled without a leading backslash.
  ASSERT_TRUE(MakeDeviceFolder(u"\\Storage Card\\Velmora"));  // the fixed card folder takes one place
  std::vector<std::string> lines;
  for (int i = 1; i <= 9; ++i) {
    std::u16string f = u"\\F" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    ASSERT_TRUE(MakeDeviceFolder(f));
    lines.push_back("\\F" + std::to_string(i));
  }
  ASSERT_TRUE(WriteMapsFoldersList(u"\\Velmora\\Quenlo", lines, "\n"));
  CString folders[kMaxMapFolders];
  // One fixed folder plus F1 to F7 fills the eight places, so F8 and F9 are dropped.
  ASSERT_EQ(IniSettings::GetMapsFolders(folders), 8);
  EXPECT_EQ(folders[0], u"Storage Card\\Velmora");
  EXPECT_EQ(folders[1], u"\\F1");
  EXPECT_EQ(folders[7], u"\\F7");
}

TEST_F(InstallPathsTest, InstalledMapsListCurrentFirstThenSorted) {
  Installation inst;
  inst.maps = {u"zurich", u"Bern", u"COMMONS"};
  ASSERT_TRUE(LayOutInstallation(inst));
  // The same map in another case is listed once, under the installation folder's spelling.
  ASSERT_TRUE(MakeDeviceFolder(u"\\Card\\Velmora\\bern"));  // same map in another case
  ASSERT_TRUE(MakeDeviceFolder(u"\\Card\\Velmora\\Aarau"));
  ASSERT_TRUE(WriteDeviceFile(u"\\Card\\Velmora\\Aarau\\WCE.TXT", "Aargau \xE9t\xE9"));
  // The title is cut to 512 characters, so the 2000-byte file gives 512 'Z's.
  ASSERT_TRUE(WriteDeviceFile(u"\\Velmora\\Quenlo\\zurich\\WCE.TXT", std::string(2000, 'Z')));
  ASSERT_TRUE(WriteMapsFoldersList(u"\\Velmora\\Quenlo", {"\\Card\\Velmora"}));
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"zurich"));

  std::vector<CString> names, titles;
  int count = 0;
  // The current map comes first, then the rest in name order: Aarau, Bern, COMMONS. COMMONS is a
  // map and not the shared folder.
  IniSettings::GetInstalledMaps(names, titles, count, 10);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(names[0], u"zurich");
  EXPECT_EQ(titles[0], CString(std::u16string(512, u'Z')));
  EXPECT_EQ(names[1], u"Aarau");
  EXPECT_EQ(titles[1], u"Aargau \u00e9t\u00e9");
  EXPECT_EQ(names[2], u"Bern");  // the installation folder's spelling, listed once
  EXPECT_EQ(names[3], u"COMMONS");

  // The last argument caps the count, here at 2 of the 4 maps.
  IniSettings::GetInstalledMaps(names, titles, count, 2);
  EXPECT_EQ(count, 2);
}

TEST_F(InstallPathsTest, MapFolderFoundInInstallationFirstThenMapFolders) {
  ASSERT_TRUE(LayOutInstallation(Installation{}));
  ASSERT_TRUE(MakeDeviceFolder(u"\\Card\\Velmora\\Far"));
  ASSERT_TRUE(WriteDeviceFile(u"\\Card\\Velmora\\Far\\roads.CUT", "cut"));
  // A folder named dir.PNT is the first match, so FindPntFile fails and clears the path.
  ASSERT_TRUE(MakeDeviceFolder(u"\\Card\\Velmora\\Far\\dir.PNT"));
  ASSERT_TRUE(WriteMapsFoldersList(u"\\Velmora\\Quenlo", {"\\Card\\Velmora"}));
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Far"));
  CString path;
  IniSettings::GetMapFilePath(path);
  EXPECT_EQ(path, u"\\Card\\Velmora\\Far\\WCE_A.MAP");
  EXPECT_TRUE(IniSettings::FindCutFile(path));
  EXPECT_EQ(path, u"\\Card\\Velmora\\Far\\roads.CUT");
  EXPECT_FALSE(IniSettings::FindPntFile(path));  // the first match is a folder
  EXPECT_TRUE(path.IsEmpty());

  // The same name under the installation folder wins.
  ASSERT_TRUE(MakeDeviceFolder(u"\\Velmora\\Quenlo\\far"));
  IniSettings::GetMapFilePath(path);
  EXPECT_EQ(path, u"\\Velmora\\Quenlo\\Far\\WCE_A.MAP");  // the name as the settings spell it
}

TEST_F(InstallPathsTest, FolderAndPathTests) {
  ASSERT_TRUE(WriteDeviceFile(u"\\Data\\file.txt", "x"));
  EXPECT_TRUE(DirectoryExists(u"\\Data"));
  // Folder tests ignore case and reject a file, a path above the root and an empty path.
  EXPECT_TRUE(DirectoryExists(u"\\data"));
  EXPECT_FALSE(DirectoryExists(u"\\Data\\file.txt"));
  EXPECT_TRUE(PathExists(u"\\Data\\FILE.TXT"));
  EXPECT_FALSE(PathExists(u"\\Data\\none"));
  EXPECT_FALSE(DirectoryExists(u"\\..\\.."));
  EXPECT_FALSE(DirectoryExists(u""));
}
