// Helpers shared by the device file system's units; not for use outside platform/fs.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/base/handle.h"
#include "platform/base/types.h"
#include "platform/fs/files.h"

namespace quen::fs::detail {

inline void SetError(DWORD* error, DWORD code) {
  if (error) *error = code;
}

// The handheld's error code for a failed Linux call; `fallback` for errno values
// without a closer match.
DWORD ErrnoToError(int err, DWORD fallback);

// The error for a path that does not exist: ERROR_FILE_NOT_FOUND when its folder
// exists, ERROR_PATH_NOT_FOUND when the folder is missing too.
DWORD MissingError(const std::filesystem::path& path);

// Resolves a zero-terminated device path given through the handheld's functions;
// a null pointer is ERROR_INVALID_PARAMETER. Sets GetLastError on failure.
std::optional<std::filesystem::path> ResolveOrSetError(const WCHAR* devicePath);

// The canonical device root, or nullopt with the error when none is usable.
std::optional<std::filesystem::path> CanonicalRoot(DWORD* error);

bool IsRoot(const std::filesystem::path& resolved);

// Whether an existing entry (a symbolic link perhaps) leads to a place under the root.
bool LeadsInsideRoot(const std::filesystem::path& entry);

DWORD AttributesOf(const struct stat& st);
FILETIME ToFileTime(const struct timespec& ts);

// Creates a temporary file beside `target`, lets `fill` write it, flushes it, renames
// it over `target` and flushes the folder. On any failure the temporary file is
// removed, `target` is untouched and the error code is returned (ERROR_SUCCESS on success).
//
// With `keep`, the new file stays open: it is opened for reading and writing,
// `keep->prepare` runs on it just before the rename (a failure code abandons the
// replace) and, on success, `keep->fd` receives the descriptor.
struct KeepOpen {
  std::function<DWORD(int fd)> prepare;
  int fd = -1;
};
DWORD ReplaceFileAtomic(const std::filesystem::path& target, const std::function<DWORD(int fd)>& fill,
                        KeepOpen* keep = nullptr);

// Writes all of `data` to `fd`, retrying short writes; ERROR_SUCCESS or the error.
DWORD WriteAll(int fd, const void* data, size_t size);

// Takes the locks that make an open's share mode hold against other opens of
// the same file, in this process or another (share_locks.cpp). ERROR_SUCCESS,
// or ERROR_SHARING_VIOLATION when an open already made refuses this one or this
// one refuses an open already made.
DWORD AcquireShareLocks(int fd, bool reads, bool writes, DWORD share);

// Whether `path` still names the file open on `fd` (not replaced since it was opened).
bool StillNamedBy(int fd, const std::filesystem::path& path);

// An open file behind a HANDLE.
class FileObject : public KernelObject {
 public:
  FileObject(int fd, bool canRead, bool canWrite, DWORD share, std::filesystem::path path)
      : m_fd(fd), m_canRead(canRead), m_canWrite(canWrite), m_share(share), m_path(std::move(path)) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return m_fd; }
  bool canRead() const { return m_canRead; }
  bool canWrite() const { return m_canWrite; }
  DWORD share() const { return m_share; }
  const std::filesystem::path& path() const { return m_path; }
  // Puts `fd` (the same file, replaced whole) in place of the descriptor, which is closed.
  void ReplaceDescriptor(int fd);

 private:
  int m_fd;
  bool m_canRead;
  bool m_canWrite;
  DWORD m_share;
  std::filesystem::path m_path;
};

}  // namespace quen::fs::detail
