// The optional side files of a map folder: "*.CUT" and "*.PNT". Their records
// are kept for the map object until the next load or MapClose; a missing, short
// or unreadable file leaves its data empty without a message.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "map/ekr_map.h"
#include "platform/fs/files.h"

namespace {

constexpr DWORD kCutHeaderSize = 56;

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const WCHAR* path)
      : m_handle(path ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr)
                      : INVALID_HANDLE_VALUE) {}
  ~ReadOnlyFile() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
  // The size, or 0 for a file of 4 GB and more (no side file is that large).
  DWORD Size() const {
    DWORD high = 0;
    const DWORD low = GetFileSize(m_handle, &high);
    return high != 0 || low == INVALID_FILE_SIZE ? 0 : low;
  }
  bool ReadAt(DWORD offset, void* buffer, DWORD bytes) const {
    if (SetFilePointer(m_handle, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
      return false;
    DWORD read = 0;
    return ReadFile(m_handle, buffer, bytes, &read, nullptr) && read == bytes;
  }

 private:
  HANDLE m_handle;
};

// A copy of `count` records of `size` bytes from `offset` of the file's bytes;
// null (and count 0) when they lie beyond the file or memory is short.
BYTE* CopyRecords(const std::vector<BYTE>& file, uint32_t offset, uint32_t& count, uint32_t size) {
  if (count == 0) return nullptr;
  const uint64_t bytes = static_cast<uint64_t>(count) * size;
  if (offset > file.size() || bytes > file.size() - offset) {
    count = 0;  // a header that points beyond the file keeps nothing
    return nullptr;
  }
  auto* copy = static_cast<BYTE*>(std::malloc(static_cast<size_t>(bytes)));
  if (!copy) {
    count = 0;
    return nullptr;
  }
  std::memcpy(copy, file.data() + offset, static_cast<size_t>(bytes));
  return copy;
}

}  // namespace

void CEKrMap::LoadCutFile(const WCHAR* path) {
  std::free(m_pCutWide);
  std::free(m_pCutNarrow);
  m_pCutWide = m_pCutNarrow = nullptr;
  m_cutWideCount = m_cutNarrowCount = 0;
  ReadOnlyFile file(path);
  if (!file.IsOpen()) return;
  const DWORD size = file.Size();
  if (size < kCutHeaderSize) return;
  std::vector<BYTE> bytes;
  try {
    bytes.resize(size);
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!file.ReadAt(0, bytes.data(), size)) return;
  uint32_t narrow = quen::LoadU32(bytes.data() + 4);
  uint32_t wide = quen::LoadU32(bytes.data() + 16);
  m_pCutNarrow = CopyRecords(bytes, quen::LoadU32(bytes.data() + 8), narrow, 8);
  m_cutNarrowCount = narrow;
  m_pCutWide = CopyRecords(bytes, quen::LoadU32(bytes.data() + 20), wide, 16);
  m_cutWideCount = wide;
  m_cutValue = quen::LoadU32(bytes.data() + 12);
}

void CEKrMap::LoadPntFile(const WCHAR* path) {
  std::free(m_pPntPoints);
  m_pPntPoints = nullptr;
  m_pntCount = 0;
  ReadOnlyFile file(path);
  if (!file.IsOpen()) return;
  const DWORD size = file.Size();
  if (size < 9) return;
  const DWORD n = (size - 8) / 16;
  if (n < 3) return;
  auto* points = static_cast<double*>(std::malloc((static_cast<size_t>(n) + 1) * 16));
  if (!points) return;
  if (!file.ReadAt(8, points, n * 16)) {
    std::free(points);
    return;
  }
  m_pPntPoints = points;
  m_pntCount = n;
  // A closed outline: the first point again at the end when it is not there.
  const double* first = points;
  const double* last = points + 2 * (n - 1);
  if (last[0] != first[0] || last[1] != first[1]) {
    points[2 * n] = first[0];
    points[2 * n + 1] = first[1];
    m_pntCount = n + 1;
  }
}
