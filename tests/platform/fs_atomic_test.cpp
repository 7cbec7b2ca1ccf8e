#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

namespace fsys = std::filesystem;

using AtomicWriteTest = DeviceRootTest;

namespace {
size_t EntriesIn(const fsys::path& folder) {
  return static_cast<size_t>(std::distance(fsys::directory_iterator(folder), fsys::directory_iterator()));
}
}  // namespace

TEST_F(AtomicWriteTest, ReplacesWholeAndReadsBack) {
  PutFile("Quenlo.ini", "old settings");
  std::string fresh(100000, 'n');
  DWORD error = 0;
  ASSERT_TRUE(quen::fs::WriteFileAtomic(u"\\QUENLO.INI", fresh.data(), fresh.size(), &error));
  EXPECT_EQ(GetFile("Quenlo.ini"), fresh);  // the existing spelling is kept
  EXPECT_EQ(EntriesIn(root_), 1u);

  std::vector<uint8_t> back;
  ASSERT_TRUE(quen::fs::ReadWholeFile(u"\\quenlo.ini", back));
  EXPECT_EQ(std::string(back.begin(), back.end()), fresh);

  ASSERT_TRUE(quen::fs::WriteFileAtomic(u"\\Empty.dat", nullptr, 0));
  ASSERT_TRUE(quen::fs::ReadWholeFile(u"\\Empty.dat", back));
  EXPECT_TRUE(back.empty());
}

TEST_F(AtomicWriteTest, FailureBeforeRenameLeavesOldFileWhole) {
  PutFile("Data/ADDRESS.DAT", "the old address book");
  quen::fs::testing::FailNextAtomicRename();
  DWORD error = 0;
  EXPECT_FALSE(quen::fs::WriteFileAtomic(u"\\Data\\ADDRESS.DAT", "new", 3, &error));
  EXPECT_NE(error, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), error);
  EXPECT_EQ(GetFile("Data/ADDRESS.DAT"), "the old address book");
  EXPECT_EQ(EntriesIn(root_ / "Data"), 1u);  // no temporary file left behind

  // The same holds for a copy over an existing file; the hook fires once only.
  PutFile("Data/new.dat", "copied");
  quen::fs::testing::FailNextAtomicRename();
  EXPECT_FALSE(CopyFileW(u"\\Data\\new.dat", u"\\Data\\address.dat", FALSE));
  EXPECT_EQ(GetFile("Data/ADDRESS.DAT"), "the old address book");
  EXPECT_EQ(EntriesIn(root_ / "Data"), 2u);
  EXPECT_TRUE(CopyFileW(u"\\Data\\new.dat", u"\\Data\\address.dat", FALSE));
  EXPECT_EQ(GetFile("Data/ADDRESS.DAT"), "copied");
}

TEST_F(AtomicWriteTest, RefusesWhatItCannotReplace) {
  fsys::create_directory(root_ / "Folder");
  DWORD error = 0;
  EXPECT_FALSE(quen::fs::WriteFileAtomic(u"\\folder", "x", 1, &error));
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(quen::fs::WriteFileAtomic(u"\\Missing\\x.dat", "x", 1, &error));
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(quen::fs::WriteFileAtomic(u"\\..\\x.dat", "x", 1, &error));
  EXPECT_EQ(error, ERROR_BAD_PATHNAME);
  EXPECT_EQ(EntriesIn(root_), 1u);
  EXPECT_EQ(EntriesIn(root_ / "Folder"), 0u);
}
