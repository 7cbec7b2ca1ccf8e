// Whole-file reads and the atomic replace that every file the system writes goes through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsys = std::filesystem;

namespace quen::fs {
namespace {

// Set through `testing::FailNextAtomicRename`. The next replace that reaches the rename consumes
// it once.
std::atomic<bool> g_failNextRename{false};
// Shared by all threads, so temporary names within this process stay distinct; the pid keeps them
// distinct between processes.
std::atomic<unsigned> g_tempCounter{0};

// Opens a new temporary file in `folder` named after `base`; -1 with errno on failure.
int CreateTempBeside(const fsys::path& folder, const std::string& base, bool readable, fsys::path* tempPath) {
  std::string stem = base.substr(0, 120);  // leave room under the name length limit
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For "notes.txt" this gives a hidden name such as ".notes.txt.tmp<pid>_<counter>".
    std::string name = "." + stem + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
    fsys::path candidate = folder / name;
    // O_EXCL and O_NOFOLLOW never reuse or follow an existing name. EEXIST moves on to the next
    // counter value, and any other error stops at once.
    int fd = ::open(candidate.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      *tempPath = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// QUENLO_FSYNC=0 skips the flushes to disk (the test suites set it: they need the
// replace-whole-or-not-at-all behaviour, not durability across a power cut).
bool FlushToDisk() {
  // Read once, on first use. Only the exact value "0" turns the flushes off.
  static const bool flush = [] {
    const char* v = std::getenv("QUENLO_FSYNC");
    return !(v && std::string(v) == "0");
  }();
  return flush;
}

void SyncFolder(const fsys::path& folder) {
  // Makes the rename itself durable; file systems that cannot sync a folder are left be.
  if (!FlushToDisk()) return;
  // Failures to open or sync the folder are ignored.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

namespace testing {
void FailNextAtomicRename() { g_failNextRename = true; }
}  // namespace testing

namespace detail {

DWORD WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToError(errno, ERROR_WRITE_FAULT);
    }
    // A write of zero bytes counts as a fault, since retrying it could loop forever.
    if (n == 0) return ERROR_WRITE_FAULT;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return ERROR_SUCCESS;
}

// The steps run in a fixed order: copy mode, fill, fsync, prepare, close, rename. Once `code`
// holds an error, each later step is skipped.
DWORD ReplaceFileAtomic(const fsys::path& target, const std::function<DWORD(int fd)>& fill, KeepOpen* keep) {
  fsys::path folder = target.parent_path();
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  // lstat, so a symbolic link at `target` counts as not regular and is refused rather than
  // replaced.
  bool replacing = ::lstat(target.c_str(), &st) == 0;
  if (replacing && !S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;

  fsys::path temp;
  int fd = CreateTempBeside(folder, target.filename().string(), keep != nullptr, &temp);
  if (fd < 0) return ErrnoToError(errno, ERROR_WRITE_FAULT);
  DWORD code = ERROR_SUCCESS;
  // Only a file being replaced has its permission bits copied. A new file keeps 0666 less the
  // umask.
  if (replacing && ::fchmod(fd, st.st_mode & 07777) != 0) code = ErrnoToError(errno, ERROR_ACCESS_DENIED);
  if (code == ERROR_SUCCESS) code = fill(fd);
  // Flushing before the rename keeps the new name from ever showing data that has not reached the
  // disk.
  if (code == ERROR_SUCCESS && FlushToDisk() && ::fsync(fd) != 0) code = ErrnoToError(errno, ERROR_WRITE_FAULT);
  if (code == ERROR_SUCCESS && keep && keep->prepare) code = keep->prepare(fd);
  // Without `keep` the file is closed before the rename. A close error counts only when no earlier
  // step failed.
  if (!keep && ::close(fd) != 0 && code == ERROR_SUCCESS) code = ErrnoToError(errno, ERROR_WRITE_FAULT);
  if (code == ERROR_SUCCESS && g_failNextRename.exchange(false)) code = ERROR_OPERATION_ABORTED;
  if (code == ERROR_SUCCESS && ::rename(temp.c_str(), target.c_str()) != 0) {
    code = ErrnoToError(errno, ERROR_WRITE_FAULT);
  }
  // On any failure the temporary file is removed and `target` keeps its old contents.
  if (code != ERROR_SUCCESS) {
    if (keep) ::close(fd);
    ::unlink(temp.c_str());
    return code;
  }
  if (keep) keep->fd = fd;
  SyncFolder(folder);
  return ERROR_SUCCESS;
}

}  // namespace detail

bool ReadWholeFile(std::u16string_view devicePath, std::vector<uint8_t>& out, DWORD* error) {
  // SIZE_MAX sets no limit, so the whole file is read.
  return ReadFileStart(devicePath, SIZE_MAX, out, error);
}

// Errors accumulate in `code`, and each later step checks it. Anything other than a regular file
// is ERROR_ACCESS_DENIED.
bool ReadFileStart(std::u16string_view devicePath, size_t maxBytes, std::vector<uint8_t>& out, DWORD* error) {
  out.clear();
  DWORD code = ERROR_SUCCESS;
  std::optional<fsys::path> p = ResolveDevicePath(devicePath, &code);
  int fd = -1;
  if (p) {
    fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) code = errno == ENOENT ? detail::MissingError(*p) : detail::ErrnoToError(errno, ERROR_READ_FAULT);
  }
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) code = ERROR_ACCESS_DENIED;
  if (fd >= 0 && code == ERROR_SUCCESS) {
    // The reserve comes from the size at open. Reading still goes on to end of file or `maxBytes`,
    // so a file that grows meanwhile is read past that size.
    out.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    uint8_t chunk[65536];
    while (out.size() < maxBytes) {
      // Each read asks for no more than the limit leaves. With `maxBytes` 100, a single read of
      // 100 bytes ends the loop.
      ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, maxBytes - out.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        code = detail::ErrnoToError(errno, ERROR_READ_FAULT);
        break;
      }
      if (n == 0) break;
      out.insert(out.end(), chunk, chunk + n);
    }
  }
  if (fd >= 0) ::close(fd);
  if (code != ERROR_SUCCESS) {
    // On failure `out` is emptied, so partial data never reaches the caller.
    out.clear();
    detail::SetError(error, code);
    SetLastError(code);
    return false;
  }
  return true;
}

bool WriteFileAtomic(std::u16string_view devicePath, const void* data, size_t size, DWORD* error) {
  DWORD code = ERROR_SUCCESS;
  std::optional<fsys::path> p = ResolveDevicePath(devicePath, &code);
  // A null `data` is accepted only with size 0, which writes an empty file.
  if (p && !data && size > 0) code = ERROR_INVALID_PARAMETER;
  if (p && code == ERROR_SUCCESS) {
    code = detail::ReplaceFileAtomic(*p, [&](int fd) { return detail::WriteAll(fd, data, size); });
  }
  if (code != ERROR_SUCCESS) {
    detail::SetError(error, code);
    SetLastError(code);
    return false;
  }
  return true;
}

}  // namespace quen::fs
