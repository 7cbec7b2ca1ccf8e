// Opening point-of-interest files into the shared table: the checks in the
// order the messages tell them, then the icons.
#include "map/poi/poi_file_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "map/map_format.h"
#include "map/map_messages.h"
#include "map/poi/poi_validation.h"
#include "platform/fs/files.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr const WCHAR* kCaption = u"PoiOpen Error:";

void Report(const CString& path, const WCHAR* text) {
  quen::MapMessage(CString(u"Poi file ") + path + text, kCaption, MB_OK | MB_ICONERROR);
}

// Returns the slot to free (count 0, path empty), unmapping the view before closing the mapping
// and then the file. Each handle is tested, so a slot left partly opened at any failure in PoiOpen
// is released.
void ReleaseSlot(PoiFileEntry& e) {
  e.references = 0;
  e.path.Empty();
  if (e.view) UnmapViewOfFile(e.view);
  e.view = nullptr;
  if (e.mapping) CloseHandle(e.mapping);
  e.mapping = nullptr;
  if (e.file != INVALID_HANDLE_VALUE) CloseHandle(e.file);
  e.file = INVALID_HANDLE_VALUE;
  e.size = 0;
  for (int g = 0; g < kPoiGroupCount; ++g) {
    if (e.icons[g]) {
      for (DWORD i = 0; i < e.iconCounts[g]; ++i) delete e.icons[g][i];
    }
    std::free(e.icons[g]);
    e.icons[g] = nullptr;
    e.iconCounts[g] = 0;
  }
}

// Bytes 4..127 of the map file of the same name: 0 equal, 1 the map file does
// not open, 2 it differs (or is shorter).
int CompareMapFile(const CString& poiPath, const BYTE* view) {
  // A path under four characters has no extension to replace and counts as a missing map file;
  // otherwise its last four characters become ".MAP", as in "A\B.POI" to "A\B.MAP".
  if (poiPath.GetLength() < 4) return 1;
  const CString mapPath = poiPath.Left(poiPath.GetLength() - 4) + u".MAP";
  HANDLE map = CreateFileW(mapPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (map == INVALID_HANDLE_VALUE) return 1;
  BYTE head[kPoiMapBytesEnd];
  DWORD read = 0;
  // Only the first 128 bytes are read; a read that fails or is short counts as a differing map
  // file (2).
  const bool whole = ReadFile(map, head, sizeof head, &read, nullptr) && read == sizeof head;
  CloseHandle(map);
  if (!whole) return 2;
  for (uint32_t i = kPoiMapBytesFirst; i < kPoiMapBytesEnd; ++i)
    if (head[i] != view[i]) return 2;
  return 0;
}

// The file's checks in order; the first that fails is reported.
bool CheckFile(PoiFileEntry& e, const CString& path) {
  const BYTE* v = e.view;
  const DWORD size = e.size;
  // The size is checked first, so the header fields and the last four bytes read next lie inside
  // the view. A size above 32 bits was set to 0 by PoiOpen and fails here.
  if (size < kPoiMinFileSize || quen::LoadU32(v + offsetof(PoiFileHeader, fileSize)) != size) {
    Report(path, u" - broken structure!");
    return false;
  }
  if (std::memcmp(v, kPoiSignature, 4) != 0 || std::memcmp(v + size - 4, kPoiSignature, 4) != 0) {
    Report(path, u" has broken structure!");
    return false;
  }
  if (quen::LoadU32(v + offsetof(PoiFileHeader, version)) != kPoiFormatVersion) {
    Report(path, u" - bad version number!");
    return false;
  }
  const int map = CompareMapFile(path, v);
  if (map != 0) {
    Report(path, map == 1 ? u" - MAP file not found!" : u" - unappropriate MAP file!");
    return false;
  }
  // Nothing beyond the checks above is trusted unchecked.
  if (!quen::PoiStructureSound(v, size)) {
    Report(path, u" has broken structure!");
    return false;
  }
  return true;
}

// One icon of the file as a bitmap compatible with `pDC`, pixel by pixel.
CBitmap* MakeFileIcon(const BYTE* icon, CDC* pDC) {
  // An icon is its width and height as 32-bit words, then width times height 3-byte pixels, row by
  // row. Without `pDC` the bitmap is made compatible with the memory DC.
  const auto w = static_cast<int32_t>(quen::LoadU32(icon));
  const auto h = static_cast<int32_t>(quen::LoadU32(icon + 4));
  CDC memory;
  auto* bitmap = new (std::nothrow) CBitmap;
  if (!bitmap || !memory.CreateCompatibleDC(pDC) || !bitmap->CreateCompatibleBitmap(pDC ? pDC : &memory, w, h)) {
    delete bitmap;
    return nullptr;
  }
  // SetPixel needs the bitmap selected into the memory DC; the previous object is put back before
  // returning.
  CBitmap* previous = memory.SelectObject(bitmap);
  const BYTE* p = icon + 8;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x, p += 3) memory.SetPixel(x, y, RGB(p[0], p[1], p[2]));
  memory.SelectObject(previous);
  return bitmap;
}

bool MakeIcons(PoiFileEntry& e, CDC* pDC) {
  const auto& h = *reinterpret_cast<const PoiFileHeader*>(e.view);
  for (int g = 0; g < kPoiGroupCount; ++g) {
    const PoiTripleRecord& icons = h.groups[g].icons;
    e.iconCounts[g] = icons.Count;
    if (icons.Count == 0) continue;
    // Calloc leaves every element null, so icons without an offset stay null and ReleaseSlot's
    // delete of them does nothing.
    e.icons[g] = static_cast<CBitmap**>(std::calloc(icons.Count, sizeof(CBitmap*)));
    if (!e.icons[g]) {
      e.iconCounts[g] = 0;
      // PoiOpen then releases the slot, deleting the icons already made for earlier groups.
      return false;
    }
    for (DWORD i = 0; i < icons.Count; ++i) {
      const uint32_t at = quen::LoadU32(e.view + icons.Offset + 4ull * i);
      // Offsets are 1-based into the icon data; a bitmap that cannot be made stays null, like a
      // missing icon.
      if (at != 0) e.icons[g][i] = MakeFileIcon(e.view + h.iconData.Offset + (at - 1), pDC);
    }
  }
  return true;
}

}  // namespace

PoiFileEntry* GetPoiFileEntry(int index) {
  // A function-local static, built on first call and shared for the life of the process.
  static PoiFileEntry PoiFileList[kPoiFileSlots];
  if (index < 0 || index >= kPoiFileSlots) return nullptr;
  return &PoiFileList[index];
}

PoiFileEntry* PoiOpen(const WCHAR* path, CDC* pDC) {
  CString trimmed(path);
  trimmed.Trim();
  PoiFileEntry* slot = nullptr;
  for (int i = 0; i < kPoiFileSlots; ++i) {
    PoiFileEntry* e = GetPoiFileEntry(i);
    // One pass does two jobs: it returns an open entry with the same path, ignoring case, after
    // adding a reference, and it remembers the last free slot seen. An empty path never matches.
    if (!trimmed.IsEmpty() && !e->path.IsEmpty() && e->path.CompareNoCase(trimmed) == 0) {
      e->references += 1;
      return e;
    }
    if (e->path.IsEmpty()) slot = e;
  }
  // A full table or an empty path gives null without a message.
  if (!slot || trimmed.IsEmpty()) return nullptr;

  PoiFileEntry& e = *slot;
  e.file = CreateFileForMappingW(trimmed, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (e.file == INVALID_HANDLE_VALUE) {
    ReleaseSlot(e);
    return nullptr;
  }
  DWORD high = 0;
  e.size = GetFileSize(e.file, &high);
  if (high != 0) e.size = 0;  // beyond the size word: fails as a broken structure
  e.mapping = CreateFileMappingW(e.file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!e.mapping) {
    Report(trimmed, u" didn't mapped!");
    ReleaseSlot(e);
    return nullptr;
  }
  e.view = static_cast<const BYTE*>(MapViewOfFile(e.mapping, FILE_MAP_READ, 0, 0, 0));
  if (!e.view) {
    Report(trimmed, u" didn't in memory!");
    ReleaseSlot(e);
    return nullptr;
  }
  if (!CheckFile(e, trimmed)) {
    ReleaseSlot(e);
    return nullptr;
  }
  // Path and count are set before the icons are built; if MakeIcons fails, ReleaseSlot clears them
  // again.
  e.path = trimmed;
  e.references = 1;
  if (!MakeIcons(e, pDC)) {
    ReleaseSlot(e);
    return nullptr;
  }
  return &e;
}

void PoiRelease(PoiFileEntry* entry) {
  if (!entry) return;
  // Above one reference the count only drops; at one or fewer the slot is released.
  if (entry->references > 1) {
    entry->references -= 1;
    return;
  }
  ReleaseSlot(*entry);
}
