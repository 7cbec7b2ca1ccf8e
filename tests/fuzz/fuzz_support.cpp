#include "tests/fuzz/fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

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

// When the process started, in clock ticks since boot (0 without /proc): with
// the process id it names one run, even after the id is given to another.
unsigned long long StartTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces: the fields after it count
  // from its closing parenthesis; the start time is the 20th of them.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  return std::strtoull(field.c_str(), nullptr, 10);
}

// "quen-fuzz-PID-TICKS-XXXXXX": the process that made the folder, and when it
// started. False for any other name, which is never taken for a run's folder.
bool ParseFolderName(const std::string& name, pid_t& pid, unsigned long long& ticks) {
  if (name.rfind(kFolderPrefix, 0) != 0) return false;
  const char* at = name.c_str() + std::strlen(kFolderPrefix);
  char* end = nullptr;
  const long id = std::strtol(at, &end, 10);
  if (end == at || *end != '-' || id <= 0) return false;
  at = end + 1;
  ticks = std::strtoull(at, &end, 10);
  if (end == at || *end != '-' || std::strlen(end + 1) != 6) return false;
  pid = static_cast<pid_t>(id);
  return true;
}

bool RunEnded(pid_t pid, unsigned long long ticks) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  // The id lives on in a later process: the run ended all the same.
  const unsigned long long now = StartTicks(pid);
  return ticks != 0 && now != 0 && now != ticks;
}

std::filesystem::path FoldersBase() { return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp"; }

std::filesystem::path MakeDeviceFolder() {
  const std::filesystem::path base = FoldersBase();
  RemoveFoldersOfEndedRuns();
  std::string pattern = (base / kFolderPrefix).string() + std::to_string(getpid()) + "-" +
                        std::to_string(StartTicks(getpid())) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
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

void RemoveFoldersOfEndedRuns() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(FoldersBase(), ec)) {
    pid_t pid = 0;
    unsigned long long ticks = 0;
    if (!ParseFolderName(entry.path().filename().string(), pid, ticks) || pid == getpid()) continue;
    if (RunEnded(pid, ticks)) std::filesystem::remove_all(entry.path(), ec);
  }
}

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
