#include "tests/fuzz/fuzz_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/cstring.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"

namespace quen::fuzz {

std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

namespace {

constexpr char kFolderPrefix[] = "quen-fuzz-";

// The process id in "quen-fuzz-PID-XXXXXX"; 0 for any other name.
pid_t FolderProcess(const std::string& name) {
  if (name.rfind(kFolderPrefix, 0) != 0) return 0;
  const char* at = name.c_str() + std::strlen(kFolderPrefix);
  char* end = nullptr;
  const long id = std::strtol(at, &end, 10);
  if (end == at || *end != '-' || std::strlen(end + 1) != 6 || id <= 0) return 0;
  return static_cast<pid_t>(id);
}

// Whether the run that made the folder has ended. Its lock is held for as long
// as the run's process lives and is let go by the system however it ends, in
// whatever process-id space it ran. A folder without the lock yet is being made,
// or was made before runs held one: its process id decides.
bool RunEnded(const std::filesystem::path& folder, pid_t pid) {
  const int fd = open((folder / kOwnerLock).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT && kill(pid, 0) != 0 && errno == ESRCH;
  const bool ended = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return ended;
}

std::filesystem::path FoldersBase() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

std::filesystem::path MakeDeviceFolder() {
  const std::filesystem::path base = FoldersBase();
  RemoveFoldersOfEndedRuns(base);
  std::string pattern = (base / kFolderPrefix).string() + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  // Locked before it takes its name, so that no sweep finds it free; held,
  // never closed, until the process ends.
  const std::filesystem::path folder = pattern;
  const int lock = open((folder / "lock-being-made").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0 ||
      rename((folder / "lock-being-made").c_str(), (folder / kOwnerLock).c_str()) != 0) {
    std::abort();
  }
  static const pid_t owner = getpid();
  static const std::filesystem::path removed = pattern;
  std::atexit([] {
    // A child forked from the run that ends by exit() leaves the run's folder alone.
    if (getpid() != owner) return;
    std::error_code ec;
    std::filesystem::remove_all(removed, ec);
  });
  return removed;
}

Input ReadStart(const std::filesystem::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  Input bytes;
  char buffer[4096];
  while (in && bytes.size() < limit) {
    in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, limit - bytes.size())));
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
  }
  return bytes;
}

}  // namespace

void RemoveFoldersOfEndedRuns(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const pid_t pid = FolderProcess(entry.path().filename().string());
    if (pid > 0 && RunEnded(entry.path(), pid)) std::filesystem::remove_all(entry.path(), ec);
  }
}

void RemoveFoldersOfEndedRuns() { RemoveFoldersOfEndedRuns(FoldersBase()); }

const std::filesystem::path& DeviceFolder() {
  static const std::filesystem::path root = MakeDeviceFolder();
  // A target run before in this process may have left another root, or none.
  if (quen::fs::DeviceRoot() != root) {
    quen::fs::SetDeviceRoot(root);
    quen::registry::Reload();
  }
  return root;
}

void PutDeviceFile(std::u16string_view devicePath, const uint8_t* data, size_t size) {
  std::string relative = CString(std::u16string(devicePath)).ToUtf8();
  for (char& c : relative)
    if (c == '\\') c = '/';
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  const std::filesystem::path path = DeviceFolder() / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
}

std::vector<Input> SplitInput(const uint8_t* data, size_t size, size_t parts) {
  std::vector<Input> out;
  size_t at = 0;
  for (size_t i = 0; i + 1 < parts; ++i) {
    uint32_t length = 0;
    if (size - at >= 4) {
      std::memcpy(&length, data + at, 4);
      at += 4;
    } else {
      at = size;
    }
    const size_t n = std::min<size_t>(length, size - at);
    out.emplace_back(data + at, data + at + n);
    at += n;
  }
  out.emplace_back(data + at, data + size);
  return out;
}

Input JoinParts(const std::vector<Input>& parts) {
  Input out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i + 1 < parts.size()) {
      const auto length = static_cast<uint32_t>(parts[i].size());
      const auto* p = reinterpret_cast<const uint8_t*>(&length);
      out.insert(out.end(), p, p + 4);
    }
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

Input DataFileStart(const std::string& relative, size_t limit) {
  return ReadStart(std::filesystem::path(QUEN_DATA_DIR) / relative, limit);
}

Input SourceFile(const std::string& relative, size_t limit) {
  return ReadStart(std::filesystem::path(QUEN_SOURCE_DIR) / relative, limit);
}

Input Bytes(std::string_view text) { return Input(text.begin(), text.end()); }

}  // namespace quen::fuzz
