// The module-wide installation state shared by the settings and the path units.
#pragma once

#include "foundation/folder_search.h"
#include "platform/base/cstring.h"

namespace quen {

struct InstallState {
  bool known = false;     // the search ran (the folder may be empty: the device root)
  CString installFolder;  // full path, no trailing separator
  CString commonFolder;   // installFolder + "\COMMON"; empty for an incomplete installation
  CString mapFolders[kMaxMapFolders];
  int mapFolderCount = 0;
};

InstallState& Installation();

// A name that stays one folder: not empty, not "." or "..", no separators or wildcards.
bool IsPlainFolderName(const CString& name);

}  // namespace quen
