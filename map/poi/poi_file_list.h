// The process-wide table of open point-of-interest files, one mapping per file
// shared by reference count between the database objects that use it, with the
// category icons of each file made into bitmaps once.
//
// User-interface thread only; the table is not locked.
#pragma once

#include <cstdint>

#include "map/poi/poi_format.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CDC;
class CBitmap;

// One slot; free while its reference count is 0 and its path empty.
struct PoiFileEntry {
  int32_t references = 0;
  CString path;
  const BYTE* view = nullptr;
  HANDLE mapping = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD size = 0;
  // Per group (Code, SubCode, SubFood): the number of icons (the count of the
  // group's icon triple) and a heap array of that many bitmaps, null where the
  // file has no icon.
  DWORD iconCounts[kPoiGroupCount] = {};
  CBitmap** icons[kPoiGroupCount] = {};
};

constexpr int kPoiFileSlots = 32;

// Slot `index` (0..31), or null for another index.
PoiFileEntry* GetPoiFileEntry(int index);

// Finds the file (path trimmed, compared ignoring case) in the table and takes
// one more reference, or opens, validates and maps it into a free slot and
// builds its icons compatible with `pDC` (may be null). A file that does not
// open, or a full table, gives null silently; a file that opens but fails its
// checks gives null after one message box ("PoiOpen Error:").
PoiFileEntry* PoiOpen(const WCHAR* path, CDC* pDC);

// Gives one reference back; the last one unmaps the file, deletes the icons and
// frees the slot.
void PoiRelease(PoiFileEntry* entry);
