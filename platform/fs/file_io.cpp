// Open files behind handles: CreateFileW, ReadFile, WriteFile, SetFilePointer and friends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsys = std::filesystem;
using quen::fs::detail::ErrnoToError;
using quen::fs::detail::FileObject;

namespace quen::fs::detail {
FileObject::~FileObject() { ::close(m_fd); }
void FileObject::ReplaceDescriptor(int fd) {
  ::close(m_fd);
  m_fd = fd;
}
}  // namespace quen::fs::detail

namespace {

std::shared_ptr<FileObject> LookupFile(HANDLE h) {
  auto file = quen::LookupHandleAs<FileObject>(h);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

template <typename T>
T Fail(DWORD code, T result) {
  SetLastError(code);
  return result;
}

// How many times an open is tried again when the file was replaced under it
// between the open and its share locks.
constexpr int kReplacedRetries = 8;

}  // namespace

HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD share, void* /*security*/, DWORD disposition,
                   DWORD /*flags*/, HANDLE /*templateFile*/) {
  std::optional<fsys::path> p = quen::fs::detail::ResolveOrSetError(path);
  if (!p) return INVALID_HANDLE_VALUE;
  bool canRead = access & GENERIC_READ;
  bool canWrite = access & GENERIC_WRITE;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  if (disposition == TRUNCATE_EXISTING && !canWrite) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  // Non-blocking so that a stray FIFO cannot hang the open; regular files ignore it.
  const int flags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
  // A writer opens for reading too where it may, so that it can hold the share locks.
  const int modes[2] = {canWrite ? O_RDWR : O_RDONLY, canWrite && !canRead ? O_WRONLY : -1};
  const char* name = p->c_str();
  for (int attempt = 0;; ++attempt) {
    bool existed = false;
    int fd = -1;
    for (int mode : modes) {
      if (mode < 0) break;
      const int base = mode | flags;
      switch (disposition) {
        case CREATE_NEW:
          fd = ::open(name, base | O_CREAT | O_EXCL, 0666);
          break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
          fd = ::open(name, base | O_CREAT | O_EXCL, 0666);
          if (fd < 0 && errno == EEXIST) {
            existed = true;
            fd = ::open(name, base);
          }
          break;
        default:  // OPEN_EXISTING, TRUNCATE_EXISTING
          fd = ::open(name, base);
          break;
      }
      if (fd >= 0 || (errno != EACCES && errno != EPERM)) break;
    }
    if (fd < 0) {
      if (disposition == CREATE_NEW && errno == EEXIST) return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
      DWORD code = errno == ENOENT ? quen::fs::detail::MissingError(*p) : ErrnoToError(errno, ERROR_ACCESS_DENIED);
      return Fail(code, INVALID_HANDLE_VALUE);
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // folders and devices are not files here
      ::close(fd);
      return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    }
    // The share mode is checked before anything of the file changes: a file that
    // another open refuses to share is not truncated either.
    const DWORD shared = quen::fs::detail::AcquireShareLocks(fd, canRead, canWrite, share);
    if (shared != ERROR_SUCCESS) {
      ::close(fd);
      return Fail(shared, INVALID_HANDLE_VALUE);
    }
    if (!quen::fs::detail::StillNamedBy(fd, *p)) {
      // Replaced (renamed over) between the open and the locks: the locks guard a
      // file nobody will open again. Open what the name holds now.
      ::close(fd);
      if (attempt < kReplacedRetries) continue;
      return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    }
    const bool truncate = disposition == TRUNCATE_EXISTING || (disposition == CREATE_ALWAYS && existed);
    if (truncate && ::ftruncate(fd, 0) != 0) {
      const DWORD code = ErrnoToError(errno, ERROR_ACCESS_DENIED);
      ::close(fd);
      return Fail(code, INVALID_HANDLE_VALUE);
    }
    HANDLE h = quen::RegisterHandle(std::make_shared<FileObject>(fd, canRead, canWrite, share, *p));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  }
}

namespace quen::fs {

bool ReplaceOpenFile(HANDLE file, const void* data, size_t size, DWORD* error) {
  auto f = quen::LookupHandleAs<FileObject>(file);
  DWORD code = ERROR_SUCCESS;
  if (!f) {
    code = ERROR_INVALID_HANDLE;
  } else if (!f->canWrite()) {
    code = ERROR_ACCESS_DENIED;
  } else if (!data && size > 0) {
    code = ERROR_INVALID_PARAMETER;
  }
  detail::KeepOpen keep;
  if (code == ERROR_SUCCESS) {
    // The new file takes the handle's share locks before it gets the name, so the
    // name never stands for a file that another opener could take.
    keep.prepare = [&](int fd) { return detail::AcquireShareLocks(fd, f->canRead(), true, f->share()); };
    code = detail::ReplaceFileAtomic(f->path(), [&](int fd) { return detail::WriteAll(fd, data, size); }, &keep);
  }
  if (code != ERROR_SUCCESS) {
    detail::SetError(error, code);
    SetLastError(code);
    return false;
  }
  f->ReplaceDescriptor(keep.fd);
  return true;
}

}  // namespace quen::fs

BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped) {
  if (read) *read = 0;
  auto f = LookupFile(file);
  if (!f) return FALSE;
  if (overlapped || (!buffer && toRead > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!f->canRead()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  auto* out = static_cast<uint8_t*>(buffer);
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = ::read(f->fd(), out + done, toRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read) *read = done;
      return Fail(ErrnoToError(errno, ERROR_READ_FAULT), FALSE);
    }
    if (n == 0) break;  // end of file: success with what was there
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped) {
  if (written) *written = 0;
  auto f = LookupFile(file);
  if (!f) return FALSE;
  if (overlapped || (!buffer && toWrite > 0)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (!f->canWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  const auto* in = static_cast<const uint8_t*>(buffer);
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(f->fd(), in + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written) *written = done;
      return Fail(n < 0 ? ErrnoToError(errno, ERROR_WRITE_FAULT) : ERROR_WRITE_FAULT, FALSE);
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  auto f = LookupFile(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  int64_t move = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                     static_cast<uint32_t>(distance))
                              : static_cast<int64_t>(distance);
  int64_t origin = 0;
  if (method == FILE_CURRENT) {
    off_t here = ::lseek(f->fd(), 0, SEEK_CUR);
    if (here < 0) return Fail(ErrnoToError(errno, ERROR_INVALID_HANDLE), INVALID_SET_FILE_POINTER);
    origin = here;
  } else if (method == FILE_END) {
    struct stat st;
    if (::fstat(f->fd(), &st) != 0) return Fail(ErrnoToError(errno, ERROR_INVALID_HANDLE), INVALID_SET_FILE_POINTER);
    origin = st.st_size;
  } else if (method != FILE_BEGIN) {
    return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  }
  int64_t target = 0;
  if (__builtin_add_overflow(origin, move, &target)) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
  // Without a high part the position must fit the 32-bit result.
  if (!distanceHigh && target > 0xFFFFFFFFLL) return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
  if (::lseek(f->fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
    return Fail(ErrnoToError(errno, ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER);
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
  DWORD low = static_cast<DWORD>(static_cast<uint64_t>(target) & 0xFFFFFFFFu);
  if (low == INVALID_SET_FILE_POINTER) SetLastError(ERROR_SUCCESS);  // tells a real position from a failure
  return low;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
  auto f = LookupFile(file);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(f->fd(), &st) != 0) return Fail(ErrnoToError(errno, ERROR_INVALID_HANDLE), INVALID_FILE_SIZE);
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  DWORD low = static_cast<DWORD>(size & 0xFFFFFFFFu);
  if (low == INVALID_FILE_SIZE) SetLastError(ERROR_SUCCESS);
  return low;
}

BOOL SetEndOfFile(HANDLE file) {
  auto f = LookupFile(file);
  if (!f) return FALSE;
  if (!f->canWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  off_t here = ::lseek(f->fd(), 0, SEEK_CUR);
  if (here < 0 || ::ftruncate(f->fd(), here) != 0) return Fail(ErrnoToError(errno, ERROR_WRITE_FAULT), FALSE);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto f = LookupFile(file);
  if (!f) return FALSE;
  if (!f->canWrite()) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (::fsync(f->fd()) != 0) return Fail(ErrnoToError(errno, ERROR_WRITE_FAULT), FALSE);
  return TRUE;
}
