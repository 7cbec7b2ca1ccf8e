#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

namespace fsys = std::filesystem;
using quen::fs::WildcardMatch;

TEST(WildcardTest, MatchesAsTheHandheld) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool match;
  } cases[] = {
      {u"*", u"Quenlo.ini", true},
      {u"*", u"", true},
      {u"*.*", u"Quenlo.ini", true},
      {u"*.*", u"README", true},  // "*.*" takes names without a dot too
      {u"*.*", u".hidden", true},
      {u"*.MAP", u"wce_a.map", true},
      {u"*.map", u"wce_a.map.bak", false},
      {u"*.map", u"map", false},
      {u"GPSr????.DAT", u"gpsr0001.dat", true},
      {u"GPSr????.DAT", u"GPSr001.DAT", false},
      {u"GPSr????.DAT", u"GPSr00012.DAT", false},
      {u"WCE_?.*", u"WCE_A.TAB", true},
      {u"WCE_?.*", u"WCE_A", true},
      {u"a*b*c", u"aXXbYYbZc", true},
      {u"a*b*c", u"aXXbYYbZ", false},
      {u"**?", u"", false},
      {u"?", u"é", true},
      {u"ÄRGER*", u"ärger.txt", true},
      {u"Quenlo.ini", u"QUENLO.INI", true},
      {u"Quenlo.ini", u"Quenlo.in", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match)
        << quen::Utf16ToUtf8(c.pattern) << " vs " << quen::Utf16ToUtf8(c.name);
  }
  // Many stars against a long name stay quick (no exponential backtracking).
  std::u16string name(4000, u'a');
  EXPECT_FALSE(WildcardMatch(u"*a*a*a*a*a*a*a*a*b", name));
}

using FindTest = DeviceRootTest;

TEST_F(FindTest, ListsAFolderWithAPattern) {
  PutFile("Tracks/GPSr0002.DAT", "22");
  PutFile("Tracks/gpsr0001.dat", "1");
  PutFile("Tracks/GPSr0001.txt", "x");
  PutFile("Tracks/Notes", "n");
  fsys::create_directory(root_ / "Tracks/GPSr0003.DAT");  // a folder that matches
  fsys::create_symlink("/etc/passwd", root_ / "Tracks/GPSr0009.DAT");  // leads outside: not listed

  auto list = [](const char16_t* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      std::string entry = quen::Utf16ToUtf8(data.cFileName);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) entry += "/";
      else entry += ":" + std::to_string(data.nFileSizeLow);
      names.push_back(entry);
    } while (FindNextFileW(h, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(list(u"\\tracks\\gpsr*.dat"), (V{"gpsr0001.dat:1", "GPSr0002.DAT:2", "GPSr0003.DAT/"}));
  EXPECT_EQ(list(u"\\TRACKS\\*.*"),
            (V{"gpsr0001.dat:1", "GPSr0001.txt:1", "GPSr0002.DAT:2", "GPSr0003.DAT/", "Notes:1"}));
  EXPECT_EQ(list(u"\\Tracks\\notes"), (V{"Notes:1"}));
  EXPECT_EQ(list(u"Tracks/GPSr000?.txt"), (V{"GPSr0001.txt:1"}));
  EXPECT_EQ(list(u"\\*"), (V{"Tracks/"}));

  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW(u"\\Tracks\\..\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BAD_PATHNAME);
  EXPECT_EQ(FindFirstFileW(u"\\Tracks\\..", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_BAD_PATHNAME);
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}
