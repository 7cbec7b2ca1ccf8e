#include "tests/fuzz/fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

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

// A run that was killed never reached its exit handler: its folder, named after
// its process, is removed by the next run once that process is gone.
void RemoveFoldersOfEndedRuns(const std::filesystem::path& base) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("quen-fuzz-", 0) != 0) continue;
    const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + std::strlen("quen-fuzz-")));
    if (pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH)) std::filesystem::remove_all(entry.path(), ec);
  }
}

std::filesystem::path MakeDeviceFolder() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  RemoveFoldersOfEndedRuns(base);
  std::string pattern = std::string(base) + "/quen-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  std::filesystem::path root(pattern);
  quen::fs::SetDeviceRoot(root);
  quen::registry::Reload();
  static const std::filesystem::path removed = root;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(removed, ec);
  });
  return root;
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

const std::filesystem::path& DeviceFolder() {
  static const std::filesystem::path root = MakeDeviceFolder();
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
