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
DWORD ReplaceFileAtomic(const std::filesystem::path& target, const std::function<DWORD(int fd)>& fill);

// Writes all of `data` to `fd`, retrying short writes; ERROR_SUCCESS or the error.
DWORD WriteAll(int fd, const void* data, size_t size);

// An open file behind a HANDLE.
class FileObject : public KernelObject {
 public:
  FileObject(int fd, bool canRead, bool canWrite) : m_fd(fd), m_canRead(canRead), m_canWrite(canWrite) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return m_fd; }
  bool canRead() const { return m_canRead; }
  bool canWrite() const { return m_canWrite; }

 private:
  int m_fd;
  bool m_canRead;
  bool m_canWrite;
};

}  // namespace quen::fs::detail
