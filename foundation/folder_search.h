// Folder tests and the discovery of map folders on storage cards and in the
// list file "\MapsFolders.ini".
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// At most this many map folders are known.
constexpr int kMaxMapFolders = 8;

// True when the path names an existing folder (a path that would leave the
// device root never exists).
bool DirectoryExists(const WCHAR* path);
// True when the path names an existing file or folder.
bool PathExists(const WCHAR* path);

// Fills `folders` with the existing map folders, in discovery order, and returns
// their count (at most kMaxMapFolders): `subfolder` on each mounted storage card,
// then "Storage Card\" + `subfolder`, then each line of `listFile` that names an
// existing folder not yet listed.
int FindStorageFolders(CString folders[kMaxMapFolders], const WCHAR* subfolder, const WCHAR* listFile);
