// Removing an installed map folder from the storage: where it is, whether it
// may go, and the removal of its files.
#pragma once

#include "platform/base/cstring.h"

// The folder of the map `name`: under the installation folder, else under the
// first map root that has it; empty when none has.
CString FindMapFolder(const CString& name);

// Whether `folder` may be removed as map `name` while `current` is the
// current map: a plain folder name other than the current map's, a folder
// holding a map file, and not itself one of the map roots.
bool MayRemoveMapFolder(const CString& name, const CString& folder, const CString& current);

// Deletes the files directly in `folder` (subfolders stay), then the folder
// itself when it became empty. Failures are not reported.
void RemoveMapFolder(const CString& folder);
