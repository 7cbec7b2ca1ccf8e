// The choose-map screen: the list of the other maps, SWITCH, CANCEL, and
// DELETE with its guards. The installation holds the current map "Map", the
// maps "Alps" and "Coast" and the folder "Bare", which holds no map. "Roots"
// in the installation folder is a map root named by "\MapsFolders.ini", so it
// is listed like a map too, beside its own map "Inner".
#include <gtest/gtest.h>

#include <set>

#include "foundation/ini_settings.h"
#include "platform/fs/files.h"
#include "platform/ui/display.h"
#include "platform/ui/messagebox.h"
#include "screens/maps/choose_map_dlg.h"
#include "screens/maps/map_folder_removal.h"
#include "tests/screens/screen_test_support.h"
#include "tests/support/user_steps.h"
#include "tools/fixture/installation.h"

namespace quen::screens::test {
namespace {

// Tests for the choose-map screen, each run against the installation that SetUp builds, with "Map"
// named as current in the settings file and every message box answered Yes. A test opens
// ChooseMapDlg, drives it through steps given to ScreenRunner::Run or UserSteps, and sends
// commands as WM_COMMAND messages. It then checks the listed rows, the current map read back from
// the settings, the map files on disk, and the message boxes recorded during the run. The settings
// state, the recorded boxes and the answer policy are shared across tests, so SetUp and TearDown
// reset them around each test.
const std::u16string kInstall = fixture::kDefaultInstallFolder;

class ChooseMapTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Inner sits under Roots, so it is found only through the map-root list written below.
    for (const char16_t* map : {u"Alps", u"Coast", u"Roots\\Inner"})
      fixture::WriteMapFiles(ascii_.description, kInstall + u"\\" + map);
    ASSERT_TRUE(CreateDirectoryW((kInstall + u"\\Bare").c_str(), nullptr));
    // Extra gives Alps a subfolder, so removing Alps's own files leaves the Alps folder in place.
    ASSERT_TRUE(CreateDirectoryW((kInstall + u"\\Alps\\Extra").c_str(), nullptr));
    // Registers Roots as a map root; without this entry, Roots and Inner would not be listed.
    ASSERT_TRUE(fixture::WriteMapsFoldersList(kInstall, {"\\Velmora\\Quenlo\\Roots"}));
    // Resetting here and again in TearDown keeps one test's current map from reaching the next
    // test.
    quen::ResetSettingsState();
    IniData settings = fixture::DefaultSettings();
    std::u16string name = u"Map";
    std::copy(name.begin(), name.end(), settings.MapName);
    ASSERT_TRUE(fixture::WriteSettingsFile(settings));
    // Cleared so that RecordedMessageBoxes holds only the boxes shown by this test.
    quen::ui::ClearRecordedMessageBoxes();
    // The user answers the questions Yes, unless a test says otherwise.
    quen::ui::SetMessageBoxPolicy(quen::test::AnswerYes);
  }
  void TearDown() override {
    // Restores the default policy, so an AnswerYes or IDNO policy does not leak into later tests.
    quen::ui::SetMessageBoxPolicy({});
    quen::ResetSettingsState();
    ScreenTest::TearDown();
  }
  static std::vector<std::u16string> Rows(ChooseMapDlg& s) {
    std::vector<std::u16string> rows;
    // Reads the rows in list order, from 0 up to m_nCount - 1.
    for (int i = 0; i < s.m_mapList.m_nCount; ++i) rows.push_back(s.m_mapList.ItemText(i).str());
    return rows;
  }
  static CString CurrentMap() {
    CString name;
    IniSettings::GetCurrentMapName(name);
    return name;
  }
  // The command id goes in wParam and lParam is 0, and the call returns only after the screen has
  // handled it.
  static void Command(ChooseMapDlg& s, UINT command) { s.SendMessage(WM_COMMAND, command, 0); }
};

TEST_F(ChooseMapTest, ListsTheOtherMapsAndSwitchesToTheSelectedOne) {
  ChooseMapDlg screen(&owner);
  std::vector<std::u16string> rows;
  CString selectedLine;
  ScreenRunner::Run(screen, {[&] {
                               rows = Rows(screen);
                               // Rows are Alps, Bare, Coast, Inner and Roots, so index 1 is Bare,
                               // and the selected box then reads "Map   Bare".
                               screen.m_mapList.SelectIndex(1);
                               screen.m_selectedBox.GetWindowText(selectedLine);
                               Command(screen, kCmdSwitch);
                             }});
  // "Map" is absent because it is the current map; the empty folder Bare and the root Roots are
  // listed like maps.
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Alps", u"Bare", u"Coast", u"Inner", u"Roots"}));
  EXPECT_EQ(selectedLine, u"Map   Bare");
  EXPECT_EQ(screen.m_result, 1);
  EXPECT_EQ(screen.m_chosenName, u"Bare");
  EXPECT_EQ(CurrentMap(), u"Bare");
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty()) << "opened by the command: no notice";
}

TEST_F(ChooseMapTest, CancelAndEnterLeaveTheCurrentMap) {
  // Each pass opens a new screen, so the Enter case starts from the same state as the CANCEL case.
  for (bool enter : {false, true}) {
    ChooseMapDlg screen(&owner);
    ScreenRunner::Run(screen, {[&] {
                                 if (enter) {
                                   // Enter arrives as a key-up; the checks below expect it to end
                                   // the screen like CANCEL, with result 0.
                                   screen.SendMessage(WM_KEYUP, VK_RETURN, 0);
                                 } else {
                                   Command(screen, kCmdCancel);
                                 }
                               }});
    EXPECT_EQ(screen.m_result, 0);
    EXPECT_TRUE(screen.m_chosenName.IsEmpty());
    EXPECT_EQ(CurrentMap(), u"Map");
  }
}

TEST_F(ChooseMapTest, DeleteRemovesOnlyTheMapsOwnFiles) {
  ChooseMapDlg screen(&owner);
  std::vector<std::u16string> before, after;
  ScreenRunner::Run(screen, {[&] {
                               before = Rows(screen);
                               Command(screen, kCmdDelete);  // the first row: Alps
                               after = Rows(screen);
                               Command(screen, kCmdCancel);
                             }});
  ASSERT_EQ(before.front(), u"Alps");
  // Only the map's own files go, while the folder itself survives because of its Extra subfolder.
  EXPECT_FALSE(quen::fs::FileExists(kInstall + u"\\Alps\\WCE_A.MAP"));
  EXPECT_FALSE(quen::fs::FileExists(kInstall + u"\\Alps\\WCE_A.TAB"));
  EXPECT_TRUE(quen::fs::DirectoryExists(kInstall + u"\\Alps\\Extra")) << "subfolders are left alone";
  // Because the Alps folder still exists, the row count and order are unchanged.
  EXPECT_EQ(after, before) << "a folder that still exists stays listed";
  EXPECT_TRUE(quen::fs::FileExists(kInstall + u"\\Coast\\WCE_A.MAP"));
}

// Colours inside the first row of the list: one while the row is empty.
int FirstRowColours(const CNameListBox& list) {
  // The client width bounds the horizontal scan.
  RECT client{};
  list.GetClientRect(&client);
  std::set<COLORREF> colours;
  // Scans from y = 1 up to m_nRowHeight - 3, keeping clear of the row's edges; with a row height
  // of 20 that is y = 1..17.
  for (int y = 1; y < list.m_nRowHeight - 2; ++y)
    for (int x = 0; x < client.right; ++x) colours.insert(quen::ui::WindowPixel(&list, x, y));
  // Text in the row adds colours beyond the background, so a count of 1 means the row draws
  // nothing.
  return static_cast<int>(colours.size());
}

TEST_F(ChooseMapTest, DeletedMapLeavesTheListAndTheSelection) {
  // Coast goes whole (no subfolder): it leaves the list, and the next row is selected.
  ChooseMapDlg screen(&owner);
  std::vector<std::u16string> after;
  CString selectedLine;
  ScreenRunner::Run(screen, {[&] {
                               // Index 2 is Coast, the map that has no subfolder.
                               screen.m_mapList.SelectIndex(2);
                               ASSERT_EQ(screen.m_selectedName, u"Coast");
                               Command(screen, kCmdDelete);
                               after = Rows(screen);
                               screen.m_selectedBox.GetWindowText(selectedLine);
                               Command(screen, kCmdSwitch);
                             }});
  EXPECT_FALSE(quen::fs::DirectoryExists(kInstall + u"\\Coast"));
  EXPECT_EQ(after, (std::vector<std::u16string>{u"Alps", u"Bare", u"Inner", u"Roots"}));
  // After the delete, the selection falls on Alps, the first remaining row.
  EXPECT_EQ(selectedLine, u"Map   Alps");
  EXPECT_EQ(screen.m_chosenName, u"Alps") << "SWITCH takes the row shown, not the deleted map";
  EXPECT_EQ(CurrentMap(), u"Alps");
}

TEST_F(ChooseMapTest, DeletingTheLastOtherMapEmptiesTheListAndSwitchesNothing) {
  // Only Coast is left beside the current map.
  RemoveMapFolder(FindMapFolder(u"Roots") + u"\\Inner");
  RemoveMapFolder(FindMapFolder(u"Roots"));
  // With the root list gone, Roots is no longer looked for as a map root.
  ASSERT_TRUE(DeleteFileW((kInstall + u"\\MapsFolders.ini").c_str()));
  ASSERT_TRUE(RemoveDirectoryW((kInstall + u"\\Alps\\Extra").c_str()));
  RemoveMapFolder(kInstall + u"\\Alps");
  ASSERT_TRUE(RemoveDirectoryW((kInstall + u"\\Bare").c_str()));
  ChooseMapDlg screen(&owner);
  int coloursBefore = 0, coloursAfter = 0;
  std::vector<std::u16string> before;
  CString selectedLine;
  // The second step runs after the first, so the list has been repainted after DELETE before its
  // pixels are read.
  ScreenRunner::Run(screen, {[&] {
                               before = Rows(screen);
                               coloursBefore = FirstRowColours(screen.m_mapList);
                               Command(screen, kCmdDelete);
                             },
                             [&] {
                               coloursAfter = FirstRowColours(screen.m_mapList);
                               screen.m_selectedBox.GetWindowText(selectedLine);
                               Command(screen, kCmdSwitch);
                             }});
  EXPECT_EQ(before, (std::vector<std::u16string>{u"Coast"}));
  EXPECT_FALSE(quen::fs::DirectoryExists(kInstall + u"\\Coast"));
  EXPECT_EQ(screen.m_mapList.m_nCount, 0);
  // Before the delete, the first row shows Coast's text, so more than one colour is seen.
  EXPECT_GT(coloursBefore, 1);
  EXPECT_EQ(coloursAfter, 1) << "the list was painted again, empty";
  EXPECT_TRUE(selectedLine.IsEmpty());
  EXPECT_TRUE(screen.m_selectedName.IsEmpty()) << "the deleted name is forgotten";
  // SWITCH with nothing selected ends nothing and changes no setting.
  EXPECT_EQ(screen.m_result, 0);
  EXPECT_EQ(CurrentMap(), u"Map");
}

TEST_F(ChooseMapTest, TheOpenersMapIsNeverDeleted) {
  // The settings name another map than the one the opener has open.
  ChooseMapDlg screen(&owner);
  // The opener's map is named in other letters than the folder "Coast", so the name comparison
  // ignores case.
  screen.m_openMapName = u"coast";
  ScreenRunner::Run(screen, {[&] {
                               screen.m_mapList.SelectIndex(2);
                               Command(screen, kCmdDelete);
                               Command(screen, kCmdCancel);
                             }});
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty()) << "not even asked";
  EXPECT_TRUE(quen::fs::FileExists(kInstall + u"\\Coast\\WCE_A.MAP"));
}

TEST_F(ChooseMapTest, ATapAfterSwitchOrCancelChangesNothing) {
  struct Case {
    UINT first, second;
    uint8_t result;
    const char16_t* map;
  };
  // The first command decides; the second, sent before the screen closes, must be ignored. With no
  // row chosen, SWITCH takes the first row, Alps.
  const Case cases[] = {
      {kCmdSwitch, kCmdCancel, 1, u"Alps"},
      {kCmdSwitch, kCmdDelete, 1, u"Alps"},
      {kCmdCancel, kCmdSwitch, 0, u"Map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // Puts "Map" back after a case that switched to Alps; a failing write is accepted if "Map" is
    // already current.
    ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Map") || CurrentMap() == u"Map");
    ChooseMapDlg screen(&owner);
    ScreenRunner::Run(screen, {[&] {
                                 Command(screen, c.first);
                                 Command(screen, c.second);  // before the close arrives
                               }});
    EXPECT_EQ(screen.m_result, c.result);
    EXPECT_EQ(CurrentMap(), c.map);
    // Alps's files survive even in the DELETE case, because SWITCH came first.
    EXPECT_TRUE(quen::fs::FileExists(kInstall + u"\\Alps\\WCE_A.MAP"));
  }
}

TEST_F(ChooseMapTest, DeleteAsksAndDoesNothingWhenRefused) {
  // Every question in this test is refused.
  quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDNO; });
  ChooseMapDlg screen(&owner);
  ScreenRunner::Run(screen, {[&] {
                               Command(screen, kCmdDelete);
                               Command(screen, kCmdCancel);
                             }});
  ASSERT_EQ(quen::ui::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(quen::ui::RecordedMessageBoxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(quen::ui::RecordedMessageBoxes()[0].text, u"Delete the selected map and all its files from the storage?");
  EXPECT_TRUE(quen::fs::FileExists(kInstall + u"\\Alps\\WCE_A.MAP"));
}

// DELETE's question is modal: SWITCH, CANCEL, DELETE again or the list behind
// it change nothing; the answer alone decides, and the screen stays open.
TEST_F(ChooseMapTest, TapsBehindTheDeleteQuestionChangeNothing) {
  struct Case {
    const char* behind;
    int answer;
  };
  const Case cases[] = {{"switch", IDNO}, {"switch", IDYES}, {"cancel", IDYES}, {"delete", IDNO}, {"list", IDNO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.behind) + (c.answer == IDYES ? " yes" : " no"));
    // Alps's files are written again on each pass because the Yes cases delete them.
    fixture::WriteMapFiles(ascii_.description, kInstall + u"\\Alps");
    quen::ui::ClearRecordedMessageBoxes();
    ChooseMapDlg screen(&owner);
    std::u16string selected;
    HWND box = nullptr;
    // The steps run in order while the screen is up; the second and third run while the delete
    // question is showing.
    quen::test::UserSteps steps({
        [&] {
          ASSERT_EQ(Rows(screen).front(), u"Alps");
          // A real tap on the button, so the question appears modally, not through a direct
          // command.
          quen::ui::TapWindow(&screen.m_btnDelete);  // the first row, Alps, is selected
        },
        [&] {
          box = quen::ui::ShownMessageBox();
          selected = screen.m_selectedName.str();
          const std::string behind = c.behind;
          CWnd* target = behind == "switch" ? static_cast<CWnd*>(&screen.m_btnSwitch)
                         : behind == "cancel" ? static_cast<CWnd*>(&screen.m_btnCancel)
                         : behind == "delete" ? static_cast<CWnd*>(&screen.m_btnDelete)
                                              : static_cast<CWnd*>(&screen.m_mapList);
          // Taps the target behind the box, then presses Down, which would move the list's
          // selection if the screen took the input.
          EXPECT_TRUE(quen::test::TapBesideMessageBox(*target));
          quen::ui::PressKey(VK_DOWN);
        },
        [&] {
          // Comparing the handle shows that no second question was opened.
          EXPECT_EQ(quen::ui::ShownMessageBox(), box) << "one box, still up";
          EXPECT_EQ(CurrentMap(), u"Map");
          EXPECT_FALSE(screen.m_decided);
          EXPECT_EQ(screen.m_selectedName.str(), selected);
          // Only after this answer does the delete happen or not.
          EXPECT_TRUE(quen::test::TapMessageBoxButton(c.answer));
        },
        [&] {
          // After either answer the modal loop goes on, so the step closes the screen itself with
          // WM_CLOSE.
          EXPECT_TRUE(screen.ContinueModal()) << "the screen stays open";
          screen.SendMessage(WM_CLOSE);
        },
    });
    CDialog* open = nullptr;
    // Runs the screen modally; the UserSteps above are carried out during this call.
    screen.RunModal(open);
    ASSERT_NE(box, nullptr) << "DELETE asked nothing";
    // Four steps done and no box left showing mean the run was not stuck on the question.
    EXPECT_EQ(steps.done, 4u);
    EXPECT_EQ(steps.boxesLeftUp, 0);
    ASSERT_EQ(quen::ui::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(quen::ui::RecordedMessageBoxes()[0].answer, c.answer);
    EXPECT_EQ(CurrentMap(), u"Map");
    EXPECT_EQ(screen.m_result, 0);
    // The Alps file is gone only when the answer was Yes.
    EXPECT_EQ(quen::fs::FileExists(kInstall + u"\\Alps\\WCE_A.MAP"), c.answer == IDNO);
  }
}

TEST_F(ChooseMapTest, DeleteGuards) {
  struct Case {
    const char16_t* name;
    const char16_t* current;
    bool allowed;
  };
  // Each case gives a selected name, the current map's name, and whether deleting is allowed.
  const Case cases[] = {
      {u"Alps", u"Map", true},
      {u"Alps", u"ALPS", false},   // the current map, in other letters
      {u"", u"Map", false},        // no selection
      {u"Bare", u"Map", false},    // a folder that is no map
      {u"Roots", u"Map", false},   // a map root as a whole
      {u"COMMON", u"Map", false},
      {u"Nowhere", u"Map", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    // The folder is looked up by name, so the names that find no map folder are covered here too.
    EXPECT_EQ(MayRemoveMapFolder(c.name, FindMapFolder(c.name), c.current), c.allowed);
  }
  // The same through the screen: an empty list after every map's selection is gone.
  ChooseMapDlg screen(&owner);
  ScreenRunner::Run(screen, {[&] {
                               // With the list emptied, no row is selected, so DELETE has nothing
                               // to act on.
                               screen.m_mapList.RemoveAll();
                               Command(screen, kCmdDelete);
                               Command(screen, kCmdCancel);
                             }});
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty()) << "nothing to delete: no question";
}

TEST_F(ChooseMapTest, AfterAFailedStartupTheFirstRunMapIsLeftUnasked) {
  ASSERT_TRUE(CreateDirectoryW((kInstall + u"\\" + kFirstRunMapName).c_str(), nullptr));
  ASSERT_TRUE(IniSettings::SetCurrentMapName(kFirstRunMapName));
  // Opened with no owner and no notice count, the way it is opened after a failed startup.
  ChooseMapDlg screen(nullptr);
  screen.m_noticeShown = 0;
  // With no steps, the screen ends by itself on Alps, the first row, with result 1 and without
  // asking about the first-run map.
  EXPECT_TRUE(ScreenRunner::Run(screen, {}));
  EXPECT_EQ(screen.m_result, 1);
  EXPECT_EQ(screen.m_chosenName, u"Alps");
  EXPECT_EQ(CurrentMap(), u"Alps");
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
}

}  // namespace
}  // namespace quen::screens::test
