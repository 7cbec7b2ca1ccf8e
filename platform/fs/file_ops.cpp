// Operations on named files and folders: delete, move, copy, folders, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsys = std::filesystem;
using quen::fs::detail::ErrnoToError;
using quen::fs::detail::IsRoot;
using quen::fs::detail::MissingError;
using quen::fs::detail::ResolveOrSetError;

namespace {

template <typename T>
T Fail(DWORD code, T result) {
  // Sets the last error and returns `result`, so each failure path reads as a single return.
  SetLastError(code);
  return result;
}

// The last component of a device path, as spelt by the caller.
std::u16string_view LastComponent(const WCHAR* path) {
  // Trailing separators are dropped first, so "\Maps\MONACO\" yields "MONACO"; a path made only of
  // separators yields an empty view.
  std::u16string_view s(path, wcslen16(path));
  while (!s.empty() && (s.back() == u'\\' || s.back() == u'/')) s.remove_suffix(1);
  size_t cut = s.find_last_of(u"\\/");
  return cut == std::u16string_view::npos ? s : s.substr(cut + 1);
}

// Renames without replacing an existing target.
int RenameNoReplace(const fsys::path& from, const fsys::path& to) {
  // With RENAME_NOREPLACE, an existing target fails with EEXIST in the same call, with no separate
  // check.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only EINVAL and ENOSYS mean the flag itself is unsupported; any other errno is passed on as
  // is.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;  // file systems without the flag: check, then rename
  // lstat, so that a dangling link at the target also counts as existing.
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
}

}  // namespace

BOOL DeleteFileW(const WCHAR* path) {
  std::optional<fsys::path> p = ResolveOrSetError(path);
  if (!p) return FALSE;
  struct stat st;
  // lstat, so a symbolic link is removed itself rather than the file it points to.
  if (::lstat(p->c_str(), &st) != 0) return Fail(errno == ENOENT ? MissingError(*p) : ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  // Folders are left to RemoveDirectoryW.
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  if (::unlink(p->c_str()) != 0) return Fail(ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  return TRUE;
}

BOOL MoveFileW(const WCHAR* from, const WCHAR* to) {
  std::optional<fsys::path> source = ResolveOrSetError(from);
  if (!source) return FALSE;
  std::optional<fsys::path> target = ResolveOrSetError(to);
  if (!target) return FALSE;
  // Checked before any file system call, so the root can neither be moved nor be replaced.
  if (IsRoot(*source) || IsRoot(*target)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  struct stat st;
  if (::lstat(source->c_str(), &st) != 0) return Fail(errno == ENOENT ? MissingError(*source) : ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  // Equal resolved paths mean the target's existing components matched the source ignoring case.
  if (*source == *target) {
    // The target names the source itself, perhaps in other case: a change of spelling.
    fsys::path respelt = source->parent_path() / quen::Utf16ToUtf8(LastComponent(to));
    if (respelt == *source) return TRUE;
    if (::rename(source->c_str(), respelt.c_str()) != 0) return Fail(ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
    return TRUE;
  }
  if (RenameNoReplace(*source, *target) != 0) {
    // ENOENT here can mean that the target's folder is missing, so it is reported as a path error.
    DWORD code = errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToError(errno, ERROR_ACCESS_DENIED);
    return Fail(code, FALSE);
  }
  return TRUE;
}

BOOL CopyFileW(const WCHAR* from, const WCHAR* to, BOOL failIfExists) {
  std::optional<fsys::path> source = ResolveOrSetError(from);
  if (!source) return FALSE;
  std::optional<fsys::path> target = ResolveOrSetError(to);
  if (!target) return FALSE;
  // O_NONBLOCK keeps a FIFO from hanging the open; the fstat below then refuses anything that is
  // not a regular file.
  int in = ::open(source->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return Fail(errno == ENOENT ? MissingError(*source) : ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  struct stat src, dst;
  DWORD code = ERROR_SUCCESS;
  if (::fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
    code = ERROR_ACCESS_DENIED;
  } else if (::stat(target->c_str(), &dst) == 0) {
    if (failIfExists) code = ERROR_FILE_EXISTS;
    // Copying a file onto itself would empty it.
    else if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) code = ERROR_SHARING_VIOLATION;
  }
  if (code == ERROR_SUCCESS) {
    // Through a temporary file, so that a failed copy leaves any old target whole.
    code = quen::fs::detail::ReplaceFileAtomic(*target, [in](int out) {
      // One 64 KiB buffer per copy, reused for each chunk until read returns 0 at end of file.
      uint8_t chunk[65536];
      for (;;) {
        ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // A failed read or write returns its code, which becomes the copy's failure.
        if (n < 0) return ErrnoToError(errno, ERROR_READ_FAULT);
        if (n == 0) return ERROR_SUCCESS;
        DWORD written = quen::fs::detail::WriteAll(out, chunk, static_cast<size_t>(n));
        if (written != ERROR_SUCCESS) return written;
      }
    });
  }
  ::close(in);
  if (code != ERROR_SUCCESS) return Fail(code, FALSE);
  return TRUE;
}

BOOL CreateDirectoryW(const WCHAR* path, void* /*security*/) {
  std::optional<fsys::path> p = ResolveOrSetError(path);
  if (!p) return FALSE;
  // The root always exists, so no mkdir is attempted.
  if (IsRoot(*p)) return Fail(ERROR_ALREADY_EXISTS, FALSE);
  if (::mkdir(p->c_str(), 0777) != 0) {
    // Only the last component is created; a missing parent gives ENOENT, which is reported as
    // ERROR_PATH_NOT_FOUND.
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  }
  return TRUE;
}

BOOL RemoveDirectoryW(const WCHAR* path) {
  std::optional<fsys::path> p = ResolveOrSetError(path);
  if (!p) return FALSE;
  if (IsRoot(*p)) return Fail(ERROR_ACCESS_DENIED, FALSE);
  struct stat st;
  // lstat, so a link to a folder is not taken for a folder and fails with ERROR_DIRECTORY.
  if (::lstat(p->c_str(), &st) != 0) return Fail(errno == ENOENT ? MissingError(*p) : ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY, FALSE);
  if (::rmdir(p->c_str()) != 0) {
    // A folder that is not empty is reported as EEXIST by some systems; ENOTEMPTY reaches
    // ERROR_DIR_NOT_EMPTY through ErrnoToError.
    return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrnoToError(errno, ERROR_ACCESS_DENIED), FALSE);
  }
  return TRUE;
}

DWORD GetFileAttributesW(const WCHAR* path) {
  std::optional<fsys::path> p = ResolveOrSetError(path);
  if (!p) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows links, so the attributes are those of the target, and a dangling link fails like
  // a missing file.
  if (::stat(p->c_str(), &st) != 0) {
    return Fail(errno == ENOENT ? MissingError(*p) : ErrnoToError(errno, ERROR_ACCESS_DENIED), INVALID_FILE_ATTRIBUTES);
  }
  return quen::fs::detail::AttributesOf(st);
}
