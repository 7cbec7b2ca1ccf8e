// Read-only memory maps of whole files, and the handheld's mapping functions on top.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsys = std::filesystem;

namespace quen::fs {

namespace {
// Reports the code both through the optional out-parameter and the last error, then yields a null
// map.
std::unique_ptr<MappedFile> Fail(DWORD* error, DWORD code) {
  detail::SetError(error, code);
  SetLastError(code);
  return nullptr;
}
}  // namespace

// Maps only regular files. The mapping is private and read-only, so later writes to the file are
// not guaranteed to show through. A zero-length mmap fails, so an empty file gets a map with null
// data and size 0 instead.
std::unique_ptr<MappedFile> MappedFile::FromDescriptor(int fd, DWORD* error) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return Fail(error, detail::ErrnoToError(errno, ERROR_INVALID_HANDLE));
  if (!S_ISREG(st.st_mode)) return Fail(error, ERROR_ACCESS_DENIED);
  if (st.st_size == 0) return std::unique_ptr<MappedFile>(new MappedFile(nullptr, 0));
  size_t size = static_cast<size_t>(st.st_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) return Fail(error, detail::ErrnoToError(errno, ERROR_NOT_ENOUGH_MEMORY));
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const uint8_t*>(data), size));
}

// MAP_POPULATE faults the pages in now, so the memory is backed when the map is made and not on
// first touch.
std::unique_ptr<MappedFile> MappedFile::Anonymous(size_t size, DWORD* error) {
  if (size == 0) return Fail(error, ERROR_INVALID_PARAMETER);
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (data == MAP_FAILED) return Fail(error, ERROR_NOT_ENOUGH_MEMORY);
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<const uint8_t*>(data), size));
}

// O_NONBLOCK keeps the open from hanging on a FIFO; FromDescriptor then refuses it as not a
// regular file. ENOENT becomes MissingError, which tells a missing file from a missing folder.
std::unique_ptr<MappedFile> MappedFile::Open(std::u16string_view devicePath, DWORD* error) {
  std::optional<fsys::path> p = ResolveDevicePath(devicePath, error);
  if (!p) return nullptr;
  int fd = ::open(p->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(error, errno == ENOENT ? detail::MissingError(*p) : detail::ErrnoToError(errno, ERROR_ACCESS_DENIED));
  std::unique_ptr<MappedFile> map = FromDescriptor(fd, error);
  ::close(fd);  // the map stays valid without the descriptor
  return map;
}

// Empty maps hold no pages and so have nothing to unmap.
MappedFile::~MappedFile() {
  if (m_data) ::munmap(const_cast<uint8_t*>(m_data), m_size);
}

// True when the current size differs from `mappedSize` or has reached 4 GiB, where `high` becomes
// nonzero.
bool MappedSizeChanged(HANDLE file, DWORD mappedSize) {
  DWORD high = 0;
  // A failure answers INVALID_FILE_SIZE, which no mapped size (below 4 GiB) equals.
  return GetFileSize(file, &high) != mappedSize || high != 0;
}

}  // namespace quen::fs

namespace {

using quen::fs::MappedFile;

// A file mapping: the whole file mapped once, shared by its views.
class MappingObject : public quen::KernelObject {
 public:
  explicit MappingObject(std::shared_ptr<MappedFile> map, bool writable = false)
      : map(std::move(map)), writable(writable) {}
  std::shared_ptr<MappedFile> map;
  bool writable;  // page-file scratch memory
};

// Views keep their mapping alive after its handles are closed, as on the handheld.
struct View {
  std::shared_ptr<MappedFile> map;
  std::unique_ptr<uint8_t[]> emptyMarker;  // a distinct address for a view of an empty file
};

std::mutex g_viewLock;
// Allocated once and never deleted, so the table is not destroyed during static destruction.
std::unordered_multimap<const void*, View>& Views() {
  static auto* views = new std::unordered_multimap<const void*, View>;
  return *views;
}

}  // namespace

HANDLE CreateFileForMappingW(const WCHAR* path, DWORD access, DWORD share, void* security, DWORD disposition,
                             DWORD flags, HANDLE templateFile) {
  return CreateFileW(path, access, share, security, disposition, flags, templateFile);
}

HANDLE CreateFileMappingW(HANDLE file, void* /*security*/, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                          const WCHAR* /*name*/) {
  // The size joins both halves: high 1 and low 0 ask for 4 GiB. Failures here and below return
  // null, not INVALID_HANDLE_VALUE.
  if (file == INVALID_HANDLE_VALUE && protect == PAGE_READWRITE) {  // scratch memory backed by the page file
    const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    DWORD error = ERROR_SUCCESS;
    std::unique_ptr<MappedFile> map = MappedFile::Anonymous(static_cast<size_t>(size), &error);
    if (!map) {
      SetLastError(error);
      return nullptr;
    }
    return quen::RegisterHandle(std::make_shared<MappingObject>(std::move(map), true));
  }
  auto object = quen::LookupHandleAs<quen::fs::detail::FileObject>(file);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (protect != PAGE_READONLY) {  // only read-only maps exist here
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!object->canRead()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  DWORD error = ERROR_SUCCESS;
  // The whole file is mapped now, at its current size. Later growth is not seen; MappedSizeChanged
  // lets callers detect it.
  std::unique_ptr<MappedFile> map = MappedFile::FromDescriptor(object->fd(), &error);
  if (!map) {
    SetLastError(error);
    return nullptr;
  }
  return quen::RegisterHandle(std::make_shared<MappingObject>(std::move(map)));
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes) {
  auto object = quen::LookupHandleAs<MappingObject>(mapping);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const DWORD allowed = object->writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ;
  // Any access bit outside what the mapping allows is refused, so a read-only mapping accepts
  // FILE_MAP_READ alone.
  if (access & ~allowed) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  size_t size = object->map->size();
  // Written as `bytes > size - offset` so the sum cannot overflow. With size 100, offset 100 and 0
  // bytes pass, while offset 101 fails.
  if (offset > size || bytes > size - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The view holds the map itself, so closing the mapping handle leaves the memory in place.
  View view{object->map, nullptr};
  const void* address = object->map->data() ? object->map->data() + offset : nullptr;
  if (!address) {
    // A one-byte allocation gives the view a non-null address of its own, which UnmapViewOfFile
    // can then find.
    view.emptyMarker = std::make_unique<uint8_t[]>(1);
    address = view.emptyMarker.get();
  }
  std::lock_guard<std::mutex> guard(g_viewLock);
  // A multimap, because two views of the same mapping and offset share an address. Each unmap
  // removes one of them.
  Views().emplace(address, std::move(view));
  return const_cast<void*>(address);
}

BOOL UnmapViewOfFile(const void* address) {
  std::lock_guard<std::mutex> guard(g_viewLock);
  auto it = Views().find(address);
  if (it == Views().end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Dropping the view releases its hold on the map. The last holder's destructor unmaps the
  // memory.
  Views().erase(it);
  return TRUE;
}
