// FindFirstFileW / FindNextFileW / FindClose over a folder of the device.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/fs/fs_internal.h"

namespace fsys = std::filesystem;

namespace {

// The matches of one search, taken when it starts, handed out one by one.
class FindObject : public quen::KernelObject {
 public:
  std::vector<WIN32_FIND_DATAW> entries;
  size_t next = 0;
};

template <typename T>
T Fail(DWORD code, T result) {
  SetLastError(code);
  return result;
}

DWORD CheckNamePattern(std::u16string_view pattern) {
  if (pattern.empty()) return ERROR_FILE_NOT_FOUND;
  if (pattern == u"." || pattern == u"..") return ERROR_BAD_PATHNAME;
  for (char16_t ch : pattern) {
    if (ch == u':') return ERROR_BAD_PATHNAME;
    if (ch < 0x20 || ch == u'<' || ch == u'>' || ch == u'"' || ch == u'|') return ERROR_INVALID_NAME;
  }
  return ERROR_SUCCESS;
}

std::u16string Folded(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = quen::ToLowerW(c);
  return out;
}

}  // namespace

// Splits the pattern at its last backslash or slash. The folder part keeps that separator:
// "\Maps\*.map" gives the folder "\Maps\" and the name pattern "*.map". The folder is read in full
// before returning, so later changes on disk never reach this search.
HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data) {
  if (!pattern || !data) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::u16string_view whole(pattern, wcslen16(pattern));
  size_t cut = whole.find_last_of(u"\\/");
  std::u16string folderPart(cut == std::u16string_view::npos ? std::u16string_view() : whole.substr(0, cut + 1));
  std::u16string_view namePattern = cut == std::u16string_view::npos ? whole : whole.substr(cut + 1);

  // The folder is resolved before the name pattern is checked, so a bad folder's error wins over a
  // bad pattern. On failure the resolver has already set the last error.
  std::optional<fsys::path> folder = quen::fs::detail::ResolveOrSetError(folderPart.c_str());
  if (!folder) return INVALID_HANDLE_VALUE;
  DWORD code = CheckNamePattern(namePattern);
  if (code != ERROR_SUCCESS) return Fail(code, INVALID_HANDLE_VALUE);

  DIR* dir = ::opendir(folder->c_str());
  if (!dir) {
    code = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : quen::fs::detail::ErrnoToError(errno, ERROR_ACCESS_DENIED);
    return Fail(code, INVALID_HANDLE_VALUE);
  }
  auto find = std::make_shared<FindObject>();
  // Kept index for index with `find->entries`, so the sort below can compare the entries by their
  // names.
  std::vector<std::pair<std::u16string, std::u16string>> order;  // folded name, name
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;  // the handheld lists neither
    std::u16string wide = quen::Utf8ToUtf16(name);
    // Names of MAX_PATH units or more are skipped, because `cFileName` could not hold them with a
    // terminator. `found` starts zeroed, so the terminator is already there.
    if (wide.size() >= static_cast<size_t>(MAX_PATH) || !quen::fs::WildcardMatch(namePattern, wide)) continue;
    fsys::path entry = *folder / name;
    struct stat st;
    // An entry that disappears between readdir and lstat is skipped without an error.
    if (::lstat(entry.c_str(), &st) != 0) continue;
    // stat follows the link, so the entry reports its target's attributes and size. A dangling
    // link fails stat and is dropped.
    if (S_ISLNK(st.st_mode)) {
      // Only links that lead somewhere under the root are part of the device.
      if (!quen::fs::detail::LeadsInsideRoot(entry) || ::stat(entry.c_str(), &st) != 0) continue;
    }
    WIN32_FIND_DATAW found{};
    found.dwFileAttributes = quen::fs::detail::AttributesOf(st);
    found.ftCreationTime = quen::fs::detail::ToFileTime(st.st_mtim);
    found.ftLastAccessTime = quen::fs::detail::ToFileTime(st.st_atim);
    found.ftLastWriteTime = quen::fs::detail::ToFileTime(st.st_mtim);
    // Folders report size 0. A 5 GiB file (0x140000000) splits into high 1 and low 0x40000000.
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    found.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::copy(wide.begin(), wide.end(), found.cFileName);
    find->entries.push_back(found);
    order.emplace_back(Folded(wide), wide);
  }
  ::closedir(dir);
  // The directory is already closed, so no match leaves nothing open.
  if (find->entries.empty()) return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);

  // A stable order (by name, case ignored) rather than the order of the disk.
  std::vector<size_t> index(find->entries.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  // Pairs compare by folded name first and then by the raw name. Names that differ only in case
  // therefore still get a fixed order, and "A.txt" sorts before "b.txt".
  std::sort(index.begin(), index.end(), [&](size_t a, size_t b) { return order[a] < order[b]; });
  std::vector<WIN32_FIND_DATAW> sorted;
  sorted.reserve(index.size());
  for (size_t i : index) sorted.push_back(find->entries[i]);
  find->entries = std::move(sorted);

  *data = find->entries[0];
  find->next = 1;
  HANDLE h = quen::RegisterHandle(find);
  // Success clears the last error explicitly.
  SetLastError(ERROR_SUCCESS);
  return h;
}

// The handle is checked before the buffer, so a bad handle reports ERROR_INVALID_HANDLE even when
// `data` is null. Every call past the end fails again with ERROR_NO_MORE_FILES.
BOOL FindNextFileW(HANDLE h, WIN32_FIND_DATAW* data) {
  auto find = quen::LookupHandleAs<FindObject>(h);
  if (!find) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!data) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (find->next >= find->entries.size()) return Fail(ERROR_NO_MORE_FILES, FALSE);
  *data = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) {
  // File and mapping handles are refused here rather than closed by CloseHandle.
  if (!quen::LookupHandleAs<FindObject>(h)) return Fail(ERROR_INVALID_HANDLE, FALSE);
  return CloseHandle(h);
}
