/*
 * Tests paths by opening a find on them, and gathers up to kMaxMapFolders existing map folders
 * from three sources in turn: the subfolder on each mounted card found in the root listing, the
 * fixed card folder, then the lines of a list file. Each source stops adding once the array is
 * full, and only list-file lines are checked against folders already listed.
 */
#include "foundation/folder_search.h"

#include <string>

#include "platform/fs/files.h"

namespace {

// Mounted storage cards are listed in the root as temporary folders.
constexpr DWORD kAttributeTemporary = 0x100;

// Reports whether anything matches the path and leaves the first match's attributes in data. The
// find handle is only a probe and is closed at once.
bool FindFirst(const WCHAR* path, WIN32_FIND_DATAW* data) {
  if (!path || !*path) return false;
  HANDLE find = FindFirstFileW(path, data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool AlreadyListed(const CString folders[], int count, const CString& folder) {
  for (int i = 0; i < count; ++i) {
    if (folders[i] == folder) return true;
  }
  return false;
}

}  // namespace

bool DirectoryExists(const WCHAR* path) {
  WIN32_FIND_DATAW data;
  return FindFirst(path, &data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const WCHAR* path) {
  WIN32_FIND_DATAW data;
  return FindFirst(path, &data);
}

int FindStorageFolders(CString folders[kMaxMapFolders], const WCHAR* subfolder, const WCHAR* listFile) {
  int count = 0;
  const CString sub(subfolder ? subfolder : u"");

  // 1. The subfolder on each mounted storage card.
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(u"\\*", &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const DWORD card = FILE_ATTRIBUTE_DIRECTORY | kAttributeTemporary;
      if ((data.dwFileAttributes & card) != card) continue;
      CString folder(data.cFileName);
      // A separator is added unless the name already ends in one, so "SD" with sub "Maps" gives
      // "SD\Maps".
      if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
      folder += sub;
      if (DirectoryExists(folder)) folders[count++] = folder;
    } while (count < kMaxMapFolders && FindNextFileW(find, &data));
    FindClose(find);
  }

  // 2. The fixed card folder.
  const CString card = CString(u"Storage Card\\") + sub;
  if (count < kMaxMapFolders && DirectoryExists(card)) folders[count++] = card;

  // 3. One folder per line of the list file; bytes are taken as their own code.
  if (!listFile) return count;
  HANDLE file = CreateFileW(listFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return count;
  CString line;
  bool overlong = false;  // no folder path is that long: the line is not taken
  // Runs at each CR or LF and once more at the end of the file. A CRLF pair yields one empty line,
  // which is skipped, and a last line without a newline still counts.
  auto takeLine = [&] {
    if (!overlong && !line.IsEmpty() && count < kMaxMapFolders && !AlreadyListed(folders, count, line) && DirectoryExists(line)) {
      folders[count++] = line;
    }
    line.Empty();
    overlong = false;
  };
  unsigned char buffer[512];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    for (DWORD i = 0; i < read; ++i) {
      if (buffer[i] == 13 || buffer[i] == 10) {
        takeLine();
      } else if (line.GetLength() < MAX_PATH) {
        line += static_cast<WCHAR>(buffer[i]);
      } else {
        overlong = true;
      }
    }
  }
  takeLine();
  CloseHandle(file);
  return count;
}
