// The installation folder, the map folders and the paths of the system's files.
#include <utility>

#include "foundation/error_report.h"
#include "foundation/folder_search.h"
#include "foundation/ini_settings.h"
#include "foundation/install_state.h"
#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"

namespace quen {
namespace {

// The one InstallState behind Installation(): FindInstallFolder fills it and every path getter
// below reads it, so all IniSettings objects see the same folders.
InstallState g_install;

}  // namespace

InstallState& Installation() { return g_install; }

// For example "Europe" passes, while "", "..", "a/b" and "C:x" fail, so folder + "\" + name always
// stays one level inside its root.
bool IsPlainFolderName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  return name.FindOneOf(u"\\/:*?\"<>|") < 0;
}

}  // namespace quen

using quen::Installation;

namespace {

constexpr const WCHAR* kInstallKey = u"SOFTWARE\\Apps\\Velmora Quenlo";
// Used when the registry key or the "InstlDir" value is missing or is not a string.
constexpr const WCHAR* kDefaultInstallFolder = u"\\Velmora\\Quenlo";

// The registry value holds at most 127 characters and the terminator.
bool ReadInstallFolderFromRegistry(CString& folder) {
  // The size is given in bytes (256), so the query cannot write past the buffer, and buffer[127]
  // ends a value that filled it without a terminator. A value of only "\" strips to an empty
  // folder, the device root. REG_EXPAND_SZ text is taken as it stands. On false `folder` is left
  // unchanged.
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  WCHAR buffer[128] = {};
  DWORD type = 0;
  DWORD size = sizeof buffer;
  const LONG result = RegQueryValueExW(key, u"InstlDir", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  buffer[127] = 0;
  folder = buffer;
  // No trailing separator: every path is formed as folder + "\" + name.
  while (!folder.IsEmpty() && (folder[folder.GetLength() - 1] == u'\\' || folder[folder.GetLength() - 1] == u'/')) {
    folder = folder.Left(folder.GetLength() - 1);
  }
  return true;
}

// Any folder counts as a map except "COMMON" in any case and the dot entries; files never count.
bool IsMapSubfolder(const WIN32_FIND_DATAW& data) {
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  CString name(data.cFileName);
  return name.CompareNoCase(u"COMMON") != 0 && name != u"." && name != u"..";
}

// True when the folder holds at least one map subfolder.
bool HoldsMap(const CString& folder) {
  // The listing stops at the first map subfolder; a folder that cannot be listed holds none.
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(folder + u"\\*.*", &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    found = IsMapSubfolder(data);
  } while (!found && FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

// The whole listing is scanned: both a folder "COMMON" and a file "Quenlo.exe" (any case) are
// needed, so a file named COMMON or a folder named Quenlo.exe does not count.
bool IsCompleteInstallation(const CString& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(folder + u"\\*.*", &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool common = false, program = false;
  do {
    CString name(data.cFileName);
    const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder && name.CompareNoCase(u"COMMON") == 0) common = true;
    if (!isFolder && name.CompareNoCase(u"Quenlo.exe") == 0) program = true;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return common && program;
}

// The first match of a pattern in the current map folder, when it is a file.
bool FindFirstFileInMapFolder(CString& path, const WCHAR* pattern) {
  // The path is emptied first, so every false return leaves it empty. Only the first match is
  // examined: when it is a folder the result is false even if a later match is a file.
  path.Empty();
  CString folder;
  IniSettings::GetCurrentMapFolder(folder);
  if (folder.IsEmpty()) return false;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(folder + pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  path = folder + u"\\" + data.cFileName;
  return true;
}

}  // namespace

// The flag is set before the checks, so a broken installation is searched and reported only once
// per module life; an incomplete installation leaves commonFolder and the map list unset.
void FindInstallFolder() {
  quen::InstallState& s = Installation();
  if (s.known) return;
  if (!ReadInstallFolderFromRegistry(s.installFolder)) s.installFolder = kDefaultInstallFolder;
  s.known = true;

  // A folder outside the device root cannot be listed and fails here as well.
  if (!IsCompleteInstallation(s.installFolder)) {
    ReportApplicationError(kErrorBadInstallation,
                           u"Your software is not correctly installed! Please reinstall the program", u"Error:", true);
    return;
  }
  s.commonFolder = s.installFolder + u"\\" + u"COMMON";
  s.mapFolderCount = FindStorageFolders(s.mapFolders, u"Velmora", s.installFolder + u"\\MapsFolders.ini");

  // The map folders are tried in list order, each only when it exists; the installation folder is
  // listed only when none of them holds a map.
  bool anyMap = false;
  for (int i = 0; i < s.mapFolderCount && !anyMap; ++i) {
    anyMap = DirectoryExists(s.mapFolders[i]) && HoldsMap(s.mapFolders[i]);
  }
  if (!anyMap) anyMap = HoldsMap(s.installFolder);
  if (!anyMap) {
    ReportApplicationError(kErrorNoMapInstalled, u"At least one map has to be installed...", u"Error:", true);
  }
}

// At most 512 bytes are read and ended at the count read, then converted with the ANSI code page;
// the conversion stops at the first zero byte, and `title` changes only when it succeeds.
void ReadMapLegend(const WCHAR* folder, CString& title) {
  HANDLE file = CreateFileW(CString(folder) + u"\\WCE.TXT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char buffer[513];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, buffer, 512, &read, nullptr);
  CloseHandle(file);
  if (!ok || read == 0) return;
  buffer[read] = 0;
  WCHAR wide[513];
  const int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, buffer, -1, wide, 513);
  if (n > 0) title = wide;
}

// Quicksort with the middle name as pivot, copied because the swaps may move it; it recurses on
// the left part and loops on the right. Both vectors need at least last + 1 entries. Example:
// "B","a","C" over 0..2, pivot "a": i stops at 0, j moves from 2 to 1, the swap gives "a","B","C";
// the pass over 1..2 with pivot "B" changes nothing.
void SortMapNames(std::vector<CString>& names, std::vector<CString>& titles, int first, int last) {
  while (first < last) {
    const CString pivot = names[first + (last - first) / 2];
    int i = first, j = last;
    while (i <= j) {
      while (names[i].CompareNoCase(pivot) < 0) ++i;
      while (names[j].CompareNoCase(pivot) > 0) --j;
      if (i <= j) {
        std::swap(names[i], names[j]);
        std::swap(titles[i], titles[j]);
        ++i;
        --j;
      }
    }
    if (first < j) SortMapNames(names, titles, first, j);
    first = i;
  }
}

// EnsureIniLoaded runs the installation search first; an empty result means the device root.
void IniSettings::GetInstallFolder(CString& path) {
  EnsureIniLoaded();
  path = Installation().installFolder;
}

void IniSettings::GetWindowsFolder(CString& path) {
  EnsureIniLoaded();
  path = u"\\Windows";
}

// With an incomplete installation commonFolder is empty and this gives "\INTERFACE".
void IniSettings::GetInterfaceFolder(CString& path) {
  EnsureIniLoaded();
  path = Installation().commonFolder + u"\\" + u"INTERFACE";
}

void IniSettings::GetWavFolder(CString& path) {
  EnsureIniLoaded();
  path = Installation().commonFolder + u"\\WAV";
}

// The installation folder wins over the map folders, and among these the first in list order: a
// map "Europe" in both the installation folder and map folder 0 resolves to the installation
// folder's copy.
CString IniSettings::GetMapFolder(const CString& name) {
  EnsureIniLoaded();
  if (!quen::IsPlainFolderName(name)) return CString();
  const quen::InstallState& s = Installation();
  const CString tail = CString(u"\\") + name;
  if (DirectoryExists(s.installFolder + tail)) return s.installFolder + tail;
  for (int i = 0; i < s.mapFolderCount; ++i)
    if (DirectoryExists(s.mapFolders[i] + tail)) return s.mapFolders[i] + tail;
  return CString();
}

void IniSettings::GetPathInMapFolder(CString& path, const WCHAR* suffix) {
  CString name;
  GetCurrentMapName(name);
  path.Empty();
  // The name comes from the settings file: "COMMON" is no map.
  if (name.CompareNoCase(u"COMMON") == 0) return;
  const CString folder = GetMapFolder(name);
  if (!folder.IsEmpty()) path = folder + suffix;
}

// An empty suffix gives the folder itself.
void IniSettings::GetCurrentMapFolder(CString& path) { GetPathInMapFolder(path, u""); }
void IniSettings::GetMapFilePath(CString& path) { GetPathInMapFolder(path, u"\\WCE_A.MAP"); }
void IniSettings::GetTabFilePath(CString& path) { GetPathInMapFolder(path, u"\\WCE_A.TAB"); }
void IniSettings::GetGraphFilePath(CString& path) { GetPathInMapFolder(path, u"\\WCE_A.DAT"); }
void IniSettings::GetPoiFilePath(CString& path) { GetPathInMapFolder(path, u"\\WCE_A.POI"); }
void IniSettings::GetPreviousDatPath(CString& path) { GetPathInMapFolder(path, u"\\PREVIOUS.DAT"); }

// The address file lies in the installation folder, not the map folder, so it does not follow the
// current map.
void IniSettings::GetAddressDatPath(CString& path) {
  EnsureIniLoaded();
  path = Installation().installFolder + u"\\ADDRESS.DAT";
}

bool IniSettings::FindCutFile(CString& path) { return FindFirstFileInMapFolder(path, u"\\*.CUT"); }
bool IniSettings::FindPntFile(CString& path) { return FindFirstFileInMapFolder(path, u"\\*.PNT"); }

// `folders` must hold kMaxMapFolders entries; the module's copies past the count are cleared, so
// no name from an earlier, longer list stays reachable.
int IniSettings::GetMapsFolders(CString folders[kMaxMapFolders]) {
  EnsureIniLoaded();
  quen::InstallState& s = Installation();
  const int count = FindStorageFolders(folders, u"Velmora", s.installFolder + u"\\MapsFolders.ini");
  // The module's list always describes the folders its count says.
  for (int i = 0; i < kMaxMapFolders; ++i) s.mapFolders[i] = i < count ? folders[i] : CString();
  s.mapFolderCount = count;
  return count;
}

// Entry 0 is the current map name even when no root has its folder, and its title then stays
// empty. The limit counts it: a limit of 1 gives only the current map.
void IniSettings::GetInstalledMaps(std::vector<CString>& names, std::vector<CString>& titles, int& count, int limit) {
  names.clear();
  titles.clear();
  count = 0;
  if (limit < 1) return;
  CString current;
  GetCurrentMapName(current);
  names.push_back(current);
  titles.push_back(CString());
  count = 1;

  CString roots[1 + kMaxMapFolders];
  roots[0] = Installation().installFolder;
  // Refreshes the module's map-folder list too; roots holds the installation folder at 0 and up to
  // kMaxMapFolders map folders after it.
  const int rootCount = 1 + GetMapsFolders(roots + 1);
  bool currentTitled = false;
  for (int r = 0; r < rootCount; ++r) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(roots[r] + u"\\*.*", &data);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (!IsMapSubfolder(data)) continue;
      const CString name(data.cFileName);
      const CString folder = roots[r] + u"\\" + name;
      // The current map takes its title from the first root that holds it and is never added a
      // second time.
      if (name.CompareNoCase(names[0]) == 0) {
        if (!currentTitled) {
          currentTitled = true;
          ReadMapLegend(folder, titles[0]);
        }
        continue;
      }
      bool known = false;
      // A name already taken from an earlier root, in any case, is skipped, so its first root
      // supplies the title.
      for (int i = 1; i < count && !known; ++i) known = names[i].CompareNoCase(name) == 0;
      if (known || count >= limit) continue;
      CString title;
      ReadMapLegend(folder, title);
      names.push_back(name);
      titles.push_back(title);
      ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // Entry 0 stays in front; with fewer than three entries at most one name follows it and nothing
  // needs sorting.
  if (count >= 3) SortMapNames(names, titles, 1, count - 1);
}
