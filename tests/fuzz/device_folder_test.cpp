// The sweep of the device folders that runs leave behind: only the folders of
// runs that have ended go, whichever checkout made them.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace quen::fuzz {
namespace {

namespace fsys = std::filesystem;

// A process id that no process holds any more: a child's, once it is reaped.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(DeviceFolders, OnlyThoseOfEndedRunsAreRemoved) {
  std::string pattern = (fsys::temp_directory_path() / "quen-sweep-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fsys::path base = pattern;
  const std::string ended = std::to_string(EndedProcess()), living = std::to_string(getppid());
  struct Case {
    std::string name;
    enum { kNoLock, kLockFree, kLockHeld } lock;
    bool removed;
  };
  const Case cases[] = {
      {"quen-fuzz-" + living + "-aaaaaa", Case::kLockHeld, false},  // a run going on
      {"quen-fuzz-" + living + "-bbbbbb", Case::kLockFree, true},   // ended, its id given to another
      {"quen-fuzz-" + ended + "-cccccc", Case::kLockHeld, false},   // going on in another id space
      {"quen-fuzz-" + ended + "-dddddd", Case::kNoLock, true},      // made before runs held a lock
      {"quen-fuzz-" + living + "-eeeeee", Case::kNoLock, false},    // being made
      {"quen-fuzz-ffffff", Case::kNoLock, false},                   // not a run's name
      {"quen-fuzz-" + ended + "-gg", Case::kNoLock, false},
      {"quen-device-" + ended + "-hhhhhh", Case::kNoLock, false},
  };
  std::vector<int> held;
  for (const Case& c : cases) {
    fsys::create_directories(base / c.name / "Maps");
    if (c.lock == Case::kNoLock) continue;
    const int fd = open((base / c.name / kOwnerLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    if (c.lock == Case::kLockHeld) {
      ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
      held.push_back(fd);
    } else {
      close(fd);
    }
  }
  RemoveFoldersOfEndedRuns(base);
  for (const Case& c : cases) EXPECT_EQ(!fsys::exists(base / c.name), c.removed) << c.name;
  for (int fd : held) close(fd);
  fsys::remove_all(base);
}

}  // namespace
}  // namespace quen::fuzz
