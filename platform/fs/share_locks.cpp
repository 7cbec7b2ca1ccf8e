// Share modes between opens of one file, held as open-file-description locks
// on four marker bytes far beyond any data. Each open holds a shared lock on
// the markers of what it does (reads, writes) and of what it refuses to others
// (their reads, their writes); an open conflicts when another open holds the
// opposite marker. Being locks of the open file description, they are seen by
// other processes and by other opens within this process alike, and go when
// the last descriptor of the open is closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/fs_internal.h"

namespace quen::fs::detail {
namespace {

constexpr off_t kMarkerBase = 0x7FFFFFFFFFFFFF00LL;
enum Marker { kReads, kWrites, kDeniesReads, kDeniesWrites };

bool LockMarker(int fd, Marker m, short type, int command, short* holder = nullptr) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkerBase + m;
  lock.l_len = 1;
  if (::fcntl(fd, command, &lock) != 0) return false;
  if (holder) *holder = lock.l_type;
  return true;
}

// Whether an open other than `fd`'s holds the marker.
bool HeldByAnother(int fd, Marker m) {
  short holder = F_UNLCK;
  return LockMarker(fd, m, F_WRLCK, F_OFD_GETLK, &holder) && holder != F_UNLCK;
}

}  // namespace

DWORD AcquireShareLocks(int fd, bool reads, bool writes, DWORD share) {
  if (!reads && !writes) return ERROR_SUCCESS;  // an open for attributes only shares with everyone
  const bool deniesReads = !(share & FILE_SHARE_READ);
  const bool deniesWrites = !(share & FILE_SHARE_WRITE);
  const struct {
    bool wanted;
    Marker mine;
    Marker conflicting;
  } roles[] = {
      {reads, kReads, kDeniesReads},
      {writes, kWrites, kDeniesWrites},
      {deniesReads, kDeniesReads, kReads},
      {deniesWrites, kDeniesWrites, kWrites},
  };
  // Own markers first, then the test: of two opens racing for the same file,
  // the later test always sees the earlier open's markers.
  for (const auto& role : roles) {
    if (role.wanted && !LockMarker(fd, role.mine, F_RDLCK, F_OFD_SETLK)) {
      // A file system without these locks (or a descriptor that cannot take
      // them) cannot enforce share modes: the open goes ahead as it always did.
      if (errno == EINVAL || errno == ENOLCK || errno == EBADF || errno == ENOSYS) return ERROR_SUCCESS;
      return ERROR_SHARING_VIOLATION;
    }
  }
  for (const auto& role : roles) {
    if (role.wanted && HeldByAnother(fd, role.conflicting)) return ERROR_SHARING_VIOLATION;
  }
  return ERROR_SUCCESS;
}

bool StillNamedBy(int fd, const std::filesystem::path& path) {
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace quen::fs::detail
