#include "screens/maps/map_folder_removal.h"

#include "foundation/folder_search.h"
#include "foundation/ini_settings.h"
#include "foundation/install_state.h"
#include "platform/fs/files.h"

CString FindMapFolder(const CString& name) {
  if (!quen::IsPlainFolderName(name)) return CString();
  CString roots[kMaxMapFolders];
  IniSettings::GetMapsFolders(roots);  // cards may have come or gone since the start
  return IniSettings::GetMapFolder(name);
}

bool MayRemoveMapFolder(const CString& name, const CString& folder, const CString& current) {
  if (!quen::IsPlainFolderName(name) || folder.IsEmpty() || name.CompareNoCase(current) == 0) return false;
  if (name.CompareNoCase(u"COMMON") == 0) return false;
  // A map root that happens to lie in the installation folder is listed like
  // a map; it holds other maps and is never removed.
  CString roots[kMaxMapFolders];
  const int count = IniSettings::GetMapsFolders(roots);
  for (int i = 0; i < count; ++i)
    if (folder.CompareNoCase(roots[i]) == 0) return false;
  const DWORD attributes = GetFileAttributesW(folder + u"\\WCE_A.MAP");
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RemoveMapFolder(const CString& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(folder + u"\\*.*", &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      DeleteFileW(folder + u"\\" + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(folder);
}
