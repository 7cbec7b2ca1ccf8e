// Stand-in for the device file system's root lookup while that is not built yet:
// the file system's own definitions take precedence over these weak ones at link
// time. Remove this file once platform/fs defines them.
#include <cstdlib>
#include <mutex>

#include "platform/fs/files.h"

namespace quen::fs {
namespace {

std::mutex g_rootLock;
bool g_rootSet = false;
std::filesystem::path& RootOverride() {
  static auto* root = new std::filesystem::path;
  return *root;
}

}  // namespace

__attribute__((weak)) void SetDeviceRoot(const std::filesystem::path& root) {
  std::lock_guard<std::mutex> guard(g_rootLock);
  RootOverride() = root;
  g_rootSet = true;
}

__attribute__((weak)) std::filesystem::path DeviceRoot() {
  std::lock_guard<std::mutex> guard(g_rootLock);
  if (g_rootSet) return RootOverride();
  const char* env = std::getenv("QUENLO_DEVICE_ROOT");
  return env ? std::filesystem::path(env) : std::filesystem::path();
}

}  // namespace quen::fs
