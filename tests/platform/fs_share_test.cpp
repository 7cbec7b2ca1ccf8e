// Share modes between opens of one file: what one open does not share, a second
// open (another thread's, another process's) cannot have.
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/fs/files.h"
#include "tests/support/device_root_test.h"

namespace {

using ShareTest = DeviceRootTest;

constexpr DWORD R = GENERIC_READ;
constexpr DWORD W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ;
constexpr DWORD SW = FILE_SHARE_WRITE;

HANDLE Open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
  return CreateFileW(u"\\shared.dat", access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(ShareTest, SecondOpenNeedsWhatTheFirstShares) {
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool opens;
  } cases[] = {
      {R | W, 0, R, SR | SW, false},   // held without sharing
      {R, SR, R, SR, true},            // readers sharing reads
      {R, SR, W, SR | SW, false},      // the first does not share writing
      {R, SR | SW, R | W, SR | SW, true},
      {W, SR | SW, R, SR, false},      // the second refuses the first's writing
      {R, SR | SW, R, 0, false},       // the second refuses the first's reading
      {R, SR, R | W, SR, false},
      {0, 0, R | W, 0, true},          // an open for attributes only shares with everyone
      {R | W, 0, 0, 0, true},
  };
  PutFile("shared.dat", "content");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                    << c.secondAccess << "/" << c.secondShare);
    HANDLE first = Open(c.firstAccess, c.firstShare);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second = Open(c.secondAccess, c.secondShare);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens);
    if (!c.opens) {
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    CloseHandle(first);
    // Once the first is closed the second gets in.
    second = Open(c.secondAccess, c.secondShare);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
  }
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}

TEST_F(ShareTest, RefusedOpenLeavesTheFileAsItWas) {
  PutFile("shared.dat", "content");
  HANDLE held = Open(R, SR);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (DWORD disposition : {CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Open(R | W, SR, disposition), INVALID_HANDLE_VALUE) << disposition;
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  }
  EXPECT_EQ(GetFile("shared.dat"), "content");
  CloseHandle(held);
}

TEST_F(ShareTest, AnotherThreadAndAnotherProcessSeeTheViolation) {
  HANDLE held = Open(R | W, 0, OPEN_ALWAYS);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  DWORD threadError = 0;
  std::thread([&] {
    HANDLE h = Open(R, SR | SW);
    threadError = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }).join();
  EXPECT_EQ(threadError, ERROR_SHARING_VIOLATION);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE h = Open(R, SR | SW);
    _exit(h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  CloseHandle(held);
}

TEST_F(ShareTest, ReplacingAHeldFileKeepsItHeld) {
  PutFile("shared.dat", "old content");
  HANDLE held = Open(R | W, 0);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(quen::fs::ReplaceOpenFile(held, "new", 3));
  EXPECT_EQ(GetFile("shared.dat"), "new");
  // The name now stands for the new file, and that one is held as the old one was.
  EXPECT_EQ(Open(R, SR | SW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  char buffer[8] = {};
  DWORD read = 0;
  ASSERT_EQ(SetFilePointer(held, 0, nullptr, FILE_BEGIN), 0u);
  ASSERT_TRUE(ReadFile(held, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "new");

  HANDLE reader = CreateFileW(u"\\other.dat", R, SR, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_FALSE(quen::fs::ReplaceOpenFile(reader, "x", 1));  // not open for writing
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(reader);
  CloseHandle(held);
  HANDLE after = Open(R, SR | SW);
  EXPECT_NE(after, INVALID_HANDLE_VALUE);
  CloseHandle(after);
}

}  // namespace
