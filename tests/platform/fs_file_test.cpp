#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

namespace fsys = std::filesystem;

using FileTest = DeviceRootTest;

TEST_F(FileTest, DispositionsFollowTheHandheld) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;         // GetLastError after the call
    std::string after;   // content of the file afterwards ("-" when absent)
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    fsys::remove(root_ / "f.dat");
    if (c.exists) PutFile("f.dat", "old");
    SetLastError(12345);
    HANDLE h = CreateFileW(u"\\f.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(fsys::exists(root_ / "f.dat") ? GetFile("f.dat") : "-", c.after);
  }
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}

TEST_F(FileTest, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileW(u"\\track.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  DWORD high = 1;
  EXPECT_EQ(GetFileSize(h, &high), 10u);
  EXPECT_EQ(high, 0u);

  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "6789");
  // At the end a read succeeds with nothing.
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);

  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_CURRENT), 5u);
  EXPECT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 5u);
  EXPECT_TRUE(FlushFileBuffers(h));

  EXPECT_EQ(SetFilePointer(h, -6, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Positions beyond 4 GB take the high part, both ways.
  LONG posHigh = 1;
  EXPECT_EQ(SetFilePointer(h, 16, &posHigh, FILE_BEGIN), 16u);
  EXPECT_EQ(posHigh, 1);
  posHigh = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &posHigh, FILE_CURRENT), 16u);
  EXPECT_EQ(posHigh, 1);
  EXPECT_TRUE(CloseHandle(h));

  // Access is what the handle was opened for.
  h = CreateFileW(u"\\TRACK.DAT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetEndOfFile(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileTest, MissingThingsGiveTheirErrorCodes) {
  PutFile("Maps/readme.txt", "r");
  struct Case {
    const char* what;
    bool failed;
    DWORD error;
  };
  auto run = [](auto&& call) {
    SetLastError(0);
    bool failed = call();
    return std::make_pair(failed, GetLastError());
  };
  auto open = [](const WCHAR* p) {
    return CreateFileW(p, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) == INVALID_HANDLE_VALUE;
  };
  WIN32_FIND_DATAW fd;
  std::vector<uint8_t> bytes;
  DWORD mapError = 0, readError = 0;
  std::pair<bool, DWORD> got[] = {
      run([&] { return open(u"\\Maps\\none.map"); }),
      run([&] { return open(u"\\NoFolder\\none.map"); }),
      run([&] { return open(u"\\Maps\\readme.txt\\x"); }),
      run([&] { return open(u"\\Maps"); }),
      run([&] { return GetFileAttributesW(u"\\Maps\\none") == INVALID_FILE_ATTRIBUTES; }),
      run([&] { return GetFileAttributesW(u"\\No\\none") == INVALID_FILE_ATTRIBUTES; }),
      run([&] { return !DeleteFileW(u"\\Maps\\none"); }),
      run([&] { return !DeleteFileW(u"\\Maps"); }),
      run([&] { return !MoveFileW(u"\\Maps\\none", u"\\x"); }),
      run([&] { return !CopyFileW(u"\\Maps\\none", u"\\x", FALSE); }),
      run([&] { return !RemoveDirectoryW(u"\\NoFolder"); }),
      run([&] { return !RemoveDirectoryW(u"\\Maps"); }),
      run([&] { return !RemoveDirectoryW(u"\\Maps\\readme.txt"); }),
      run([&] { return !CreateDirectoryW(u"\\maps", nullptr); }),
      run([&] { return !CreateDirectoryW(u"\\No\\Sub", nullptr); }),
      run([&] { return FindFirstFileW(u"\\Maps\\*.map", &fd) == INVALID_HANDLE_VALUE; }),
      run([&] { return FindFirstFileW(u"\\NoFolder\\*", &fd) == INVALID_HANDLE_VALUE; }),
      run([&] { return !quen::fs::MappedFile::Open(u"\\Maps\\none.map", &mapError); }),
      run([&] { return !quen::fs::ReadWholeFile(u"\\Maps\\none.dat", bytes, &readError); }),
      run([&] { return CreateFileW(u"\\a*b", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr) == INVALID_HANDLE_VALUE; }),
  };
  Case want[] = {
      {"open missing file", true, ERROR_FILE_NOT_FOUND},
      {"open in missing folder", true, ERROR_PATH_NOT_FOUND},
      {"open under a file", true, ERROR_PATH_NOT_FOUND},
      {"open a folder", true, ERROR_ACCESS_DENIED},
      {"attributes of missing file", true, ERROR_FILE_NOT_FOUND},
      {"attributes in missing folder", true, ERROR_PATH_NOT_FOUND},
      {"delete missing", true, ERROR_FILE_NOT_FOUND},
      {"delete a folder", true, ERROR_ACCESS_DENIED},
      {"move missing", true, ERROR_FILE_NOT_FOUND},
      {"copy missing", true, ERROR_FILE_NOT_FOUND},
      {"remove missing folder", true, ERROR_FILE_NOT_FOUND},
      {"remove full folder", true, ERROR_DIR_NOT_EMPTY},
      {"remove a file as folder", true, ERROR_DIRECTORY},
      {"create existing folder", true, ERROR_ALREADY_EXISTS},
      {"create folder in missing folder", true, ERROR_PATH_NOT_FOUND},
      {"find with no match", true, ERROR_FILE_NOT_FOUND},
      {"find in missing folder", true, ERROR_PATH_NOT_FOUND},
      {"map missing", true, ERROR_FILE_NOT_FOUND},
      {"read missing", true, ERROR_FILE_NOT_FOUND},
      {"wildcard in a name", true, ERROR_INVALID_NAME},
  };
  static_assert(std::size(got) == std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(got[i].first, want[i].failed) << want[i].what;
    EXPECT_EQ(got[i].second, want[i].error) << want[i].what;
  }
  EXPECT_EQ(mapError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(readError, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}

TEST_F(FileTest, FoldersMoveCopyDeleteAndAttributes) {
  EXPECT_TRUE(CreateDirectoryW(u"\\Routes", nullptr));
  EXPECT_EQ(GetFileAttributesW(u"\\routes"), FILE_ATTRIBUTE_DIRECTORY);
  PutFile("Routes/Path.DAT", "route");
  EXPECT_EQ(GetFileAttributesW(u"\\routes\\path.dat") & FILE_ATTRIBUTE_DIRECTORY, 0u);

  EXPECT_TRUE(CopyFileW(u"\\routes\\path.dat", u"\\Routes\\Copy.DAT", TRUE));
  EXPECT_EQ(GetFile("Routes/Copy.DAT"), "route");
  EXPECT_FALSE(CopyFileW(u"\\routes\\path.dat", u"\\Routes\\copy.dat", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // Copying a file onto itself must not empty it.
  EXPECT_FALSE(CopyFileW(u"\\routes\\path.dat", u"\\ROUTES\\PATH.DAT", FALSE));
  EXPECT_EQ(GetFile("Routes/Path.DAT"), "route");

  EXPECT_FALSE(MoveFileW(u"\\Routes\\Copy.DAT", u"\\routes\\PATH.dat"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileW(u"\\Routes\\Copy.DAT", u"\\Moved.dat"));
  EXPECT_EQ(GetFile("Moved.dat"), "route");
  EXPECT_TRUE(MoveFileW(u"\\moved.dat", u"\\MOVED.DAT"));  // a change of case only
  EXPECT_TRUE(fsys::exists(root_ / "MOVED.DAT"));
  EXPECT_FALSE(fsys::exists(root_ / "Moved.dat"));

  EXPECT_TRUE(DeleteFileW(u"\\moved.dat"));
  EXPECT_TRUE(DeleteFileW(u"\\Routes\\path.dat"));
  EXPECT_TRUE(RemoveDirectoryW(u"\\ROUTES"));
  EXPECT_FALSE(fsys::exists(root_ / "Routes"));
  EXPECT_FALSE(RemoveDirectoryW(u"\\"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileTest, ReadFileStartTakesAtMostItsCap) {
  // Longer than one read chunk, so the cap also falls inside a later chunk.
  std::string content;
  for (int i = 0; content.size() < 100000; ++i) content += std::to_string(i) + ",";
  PutFile("big.dat", content);
  for (size_t cap : {size_t{0}, size_t{10}, size_t{65536}, size_t{70001}, content.size(), content.size() + 1}) {
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(quen::fs::ReadFileStart(u"\\big.dat", cap, bytes)) << cap;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content.substr(0, cap)) << cap;
  }
}
