// The device root and the resolution of device paths under it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsys = std::filesystem;

namespace quen::fs {
namespace {

// Guards g_rootOverride, which SetDeviceRoot writes and DeviceRoot reads, possibly from different
// threads.
std::mutex g_rootLock;
// Empty means no override is set, and DeviceRoot then falls back to the environment variable.
fsys::path g_rootOverride;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Compares one UTF-16 unit at a time after ToLowerW, so strings of different length never match,
// even where a case mapping would change the length.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToLowerW(a[i]) != ToLowerW(b[i])) return false;
  }
  return true;
}

// Checks one component; ERROR_SUCCESS when it may be used.
DWORD CheckComponent(std::u16string_view c) {
  // Refusing "." and ".." here means the walk in Resolve can never climb above the root by name;
  // only symbolic links need the canonical check.
  if (c == u"." || c == u"..") return ERROR_BAD_PATHNAME;
  for (char16_t ch : c) {
    if (ch == u':') return ERROR_BAD_PATHNAME;  // drive letters, devices, streams
    // Control characters below 0x20 and the wildcard and redirection characters give
    // ERROR_INVALID_NAME, not ERROR_BAD_PATHNAME.
    if (ch < 0x20 || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'|' || ch == u'*' || ch == u'?') {
      return ERROR_INVALID_NAME;
    }
  }
  return ERROR_SUCCESS;
}

// The name in `folder` that stands for `wanted`: the exact spelling when it exists,
// otherwise the first name (in byte order, so that the choice is stable) equal to
// it ignoring case. `link` tells whether the exact spelling found is a symbolic
// link; a name found ignoring case leaves it unset, to be looked at.
std::optional<std::string> FindEntry(const fsys::path& folder, std::u16string_view wanted, const std::string& exact,
                                     std::optional<bool>& link) {
  // The exact spelling is tried first with lstat, so a hit needs no directory scan and already
  // tells Resolve whether it is a link.
  struct stat st;
  // Cleared first, so on a case-insensitive match or no match `link` is left unset and Resolve
  // makes its own lstat.
  link.reset();
  if (::lstat((folder / exact).c_str(), &st) == 0) {
    link = S_ISLNK(st.st_mode);
    return exact;
  }
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened (missing, not a folder, no permission) gives no match, and
  // Resolve then treats the component as a new name.
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!SameIgnoringCase(Utf8ToUtf16(name), wanted)) continue;
    // Example: for "maps" in a folder holding "Maps" and "MAPS", both match; "MAPS" wins because
    // 'A' (0x41) sorts before 'a' (0x61).
    if (!best || name < *best) best = name;
  }
  ::closedir(dir);
  return best;
}

bool Within(const fsys::path& p, const fsys::path& root) {
  // Element-wise prefix test: with root /data/dev, /data/dev/Maps and /data/dev itself are within,
  // but /data/devx is not, because "devx" differs from "dev" as a whole element.
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  (void)q;
  return r == root.end();
}

}  // namespace

void SetDeviceRoot(const fsys::path& root) {
  std::lock_guard<std::mutex> guard(g_rootLock);
  g_rootOverride = root;
}

fsys::path DeviceRoot() {
  {
    std::lock_guard<std::mutex> guard(g_rootLock);
    // The override is copied under the lock, and the lock is released before the environment is
    // read.
    if (!g_rootOverride.empty()) return g_rootOverride;
  }
  // Read on every call, not cached, so a change to the variable takes effect on the next
  // resolution.
  const char* env = std::getenv("QUENLO_DEVICE_ROOT");
  return env ? fsys::path(env) : fsys::path();
}

namespace {
std::optional<fsys::path> Resolve(std::u16string_view devicePath, DWORD* error) {
  // The root is canonicalised on each call, so link targets are compared against its real path.
  std::optional<fsys::path> root = detail::CanonicalRoot(error);
  if (!root) return std::nullopt;
  // A leading "/" is a Linux path handed over as a device path.
  if (!devicePath.empty() && devicePath.front() == u'/') {
    detail::SetError(error, ERROR_BAD_PATHNAME);
    return std::nullopt;
  }
  // A NUL would silently cut the name short once it is passed to the system calls as a C string.
  if (devicePath.find(u'\0') != std::u16string_view::npos) {
    detail::SetError(error, ERROR_BAD_PATHNAME);
    return std::nullopt;
  }

  // Runs of separators are skipped, so "\Maps\\Monaco\" gives "Maps" and "Monaco"; an empty path
  // or "\" gives no components and resolves to the root itself.
  std::vector<std::u16string_view> components;
  size_t i = 0;
  while (i < devicePath.size()) {
    while (i < devicePath.size() && IsSeparator(devicePath[i])) ++i;
    size_t start = i;
    while (i < devicePath.size() && !IsSeparator(devicePath[i])) ++i;
    if (i > start) components.push_back(devicePath.substr(start, i - start));
  }
  // Every component is checked before any lookup, so a bad component anywhere fails without
  // touching the disk.
  for (std::u16string_view c : components) {
    DWORD code = CheckComponent(c);
    if (code != ERROR_SUCCESS) {
      detail::SetError(error, code);
      return std::nullopt;
    }
  }

  fsys::path current = *root;
  // Once one component is missing, every later one must be missing too, so those skip the scan and
  // keep the caller's spelling.
  bool existing = true;
  for (std::u16string_view c : components) {
    std::string name = Utf16ToUtf8(c);
    std::optional<std::string> match;
    std::optional<bool> link;
    if (existing) match = FindEntry(current, c, name, link);
    if (!match) {
      existing = false;
      current /= name;
      continue;
    }
    fsys::path candidate = current / *match;
    struct stat st;
    // Needed only after a case-insensitive match, where FindEntry left `link` unset.
    if (!link) link = ::lstat(candidate.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    if (*link) {
      // Follow the link and keep it only when it stays under the root; a link that
      // leads nowhere cannot be checked, so it is refused as well.
      std::error_code ec;
      fsys::path real = fsys::canonical(candidate, ec);
      if (ec || !Within(real, *root)) {
        detail::SetError(error, ERROR_BAD_PATHNAME);
        return std::nullopt;
      }
      // The canonical target becomes the folder for the next components, so they are looked up
      // where the link really points.
      current = real;
    } else {
      current = candidate;
    }
  }
  // The last components need not exist; for example, CreateFileW creates the final name.
  return current;
}
}  // namespace

std::optional<fsys::path> ResolveDevicePath(std::u16string_view devicePath, DWORD* error) {
  // A local code is used so that SetLastError gets the reason even when the caller passed no
  // `error`.
  DWORD code = ERROR_SUCCESS;
  std::optional<fsys::path> p = Resolve(devicePath, &code);
  if (!p) {
    detail::SetError(error, code);
    SetLastError(code);
  }
  return p;
}

bool FileExists(std::u16string_view devicePath) {
  std::optional<fsys::path> p = ResolveDevicePath(devicePath);
  struct stat st;
  // stat follows links, and anything that is not a folder, including a FIFO or a device, counts as
  // a file.
  return p && ::stat(p->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::u16string_view devicePath) {
  std::optional<fsys::path> p = ResolveDevicePath(devicePath);
  struct stat st;
  return p && ::stat(p->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace detail {

std::optional<fsys::path> CanonicalRoot(DWORD* error) {
  fsys::path root = DeviceRoot();
  std::error_code ec;
  fsys::path real = root.empty() ? fsys::path() : fsys::canonical(root, ec);
  // An empty root, a root that cannot be canonicalised and a root that is not a folder all fail
  // with ERROR_PATH_NOT_FOUND.
  if (root.empty() || ec || !fsys::is_directory(real, ec)) {
    SetError(error, ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  return real;
}

bool IsRoot(const fsys::path& resolved) {
  std::optional<fsys::path> root = CanonicalRoot(nullptr);
  // Resolve returns the canonical root unchanged for a path with no components, so "" and "\"
  // compare equal here.
  return root && *root == resolved;
}

bool LeadsInsideRoot(const fsys::path& entry) {
  std::optional<fsys::path> root = CanonicalRoot(nullptr);
  std::error_code ec;
  fsys::path real = fsys::canonical(entry, ec);
  // False when either the root or the entry cannot be canonicalised, for example a link that leads
  // nowhere.
  return root && !ec && Within(real, *root);
}

std::optional<fsys::path> ResolveOrSetError(const WCHAR* devicePath) {
  if (!devicePath) {
    // A null pointer is reported here, because it cannot be turned into a string view.
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  DWORD error = ERROR_SUCCESS;
  std::optional<fsys::path> p = ResolveDevicePath(std::u16string_view(devicePath, wcslen16(devicePath)), &error);
  if (!p) SetLastError(error);
  return p;
}

DWORD ErrnoToError(int err, DWORD fallback) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ELOOP: return ERROR_BAD_PATHNAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    // Callers pass a fallback that fits their operation, such as ERROR_READ_FAULT for reads.
    default: return fallback;
  }
}

DWORD MissingError(const fsys::path& path) {
  struct stat st;
  // Example: for an ENOENT on \Maps\x.map, an existing Maps folder gives ERROR_FILE_NOT_FOUND and
  // a missing one gives ERROR_PATH_NOT_FOUND.
  return ::stat(path.parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                             : ERROR_PATH_NOT_FOUND;
}

DWORD AttributesOf(const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // Only the owner's write bit is consulted; FILE_ATTRIBUTE_NORMAL is returned only when no other
  // attribute is set.
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

FILETIME ToFileTime(const struct timespec& ts) {
  // 100-nanosecond intervals since 1 January 1601.
  constexpr int64_t kEpochDifference = 11644473600LL;
  // Example: tv_sec 0 gives 11644473600 × 10000000 = 116444736000000000 ticks; times before 1601
  // come out negative and are clamped to 0.
  int64_t ticks = (static_cast<int64_t>(ts.tv_sec) + kEpochDifference) * 10000000LL + ts.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  uint64_t u = static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

}  // namespace detail
}  // namespace quen::fs
