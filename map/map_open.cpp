// Opening and closing a map/tab pair through the shared map list.
#include <cstdlib>
#include <new>

#include "map/ekr_map.h"
#include "map/map_messages.h"
#include "map/map_validation.h"
#include "platform/fs/files.h"

namespace {

// Each failure message in this file uses this caption.
constexpr const WCHAR* kMapOpenCaption = u"MapOpen Error:";

// Both paths must match, ignoring case, for two entries to name the same pair.
bool SamePair(const MapListEntry& e, const CString& mapPath, const CString& tabPath) {
  return e.mapPath.CompareNoCase(mapPath) == 0 && e.tabPath.CompareNoCase(tabPath) == 0;
}

// Maps one file read-only; on failure shows the matching message. The size is
// refused (as the file's size) when it does not fit 32 bits: the header's size
// word cannot then describe it.
bool MapOneFile(const CString& path, const WCHAR* kind, HANDLE& file, HANDLE& mapping, const BYTE*& view, DWORD& size) {
  // A failure at any step leaves the handles made so far in the out parameters, so MapClose
  // releases them through UnmapOneFile.
  file = CreateFileForMappingW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    quen::MapMessage(CString(kind) + path + u" isn't open!", kMapOpenCaption);
    return false;
  }
  DWORD high = 0;
  size = GetFileSize(file, &high);
  if (high != 0) size = 0;  // fails validation as a corrupted file
  // Sizes 0 and 0 map the whole file.
  mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) {
    quen::MapMessage(CString(kind) + path + u" didn't mapped!", kMapOpenCaption);
    return false;
  }
  view = static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  if (!view) {
    quen::MapMessage(CString(kind) + path + u" didn't in memory!", kMapOpenCaption);
    return false;
  }
  return true;
}

// Each handle is reset to its empty value after release, so a second call does nothing.
void UnmapOneFile(HANDLE& file, HANDLE& mapping, const BYTE*& view) {
  if (view) UnmapViewOfFile(view);
  view = nullptr;
  if (mapping) CloseHandle(mapping);
  mapping = nullptr;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
}

}  // namespace

// The tab file is only tried once the map file is mapped.
bool CEKrMap::OpenPairFiles(MapGlobals& g, const WCHAR* mapPath, const WCHAR* tabPath) {
  if (!MapOneFile(mapPath, u"Map file ", g.mapFile, g.mapMapping, g.mapView, g.mapSize)) return false;
  if (!MapOneFile(tabPath, u"Tab file ", g.tabFile, g.tabMapping, g.tabView, g.tabSize)) return false;
  return true;
}

// Keeps an already-open identical pair; otherwise it closes, then joins a list entry with the same
// paths or fills a free slot, maps and validates both files, and sizes the points buffer. In every
// case it then sets up the points buffer, the bitmaps and the projection, and closes on any
// failure.
bool CEKrMap::MapOpen(const WCHAR* mapPath, const WCHAR* tabPath, CDC* pDC, uint8_t withPoints, uint8_t withBitmaps) {
  const CString M(mapPath), T(tabPath);
  // For the same pair the files stay as they are, but the points, bitmap and projection steps
  // below still run.
  const bool samePair = m_isOpen && m_pEntry && m_pEntry->pGlobals && SamePair(*m_pEntry, M, T);
  if (!samePair) {
    MapClose();
    MapListEntry* shared = nullptr;
    // An empty map path never joins an existing entry.
    for (int i = 0; i < kMapListSlots && !shared && !M.IsEmpty(); ++i) {
      MapListEntry* e = GetMapListEntry(i);
      if (e->pGlobals && SamePair(*e, M, T)) shared = e;
    }
    if (shared) {
      m_pEntry = shared;
      m_isOpen = 1;
      // Each CEKrMap on this entry holds one reference, and MapClose gives it back.
      shared->pGlobals->references += 1;
    } else {
      MapListEntry* slot = nullptr;
      for (int i = 0; i < kMapListSlots && !slot; ++i) {
        MapListEntry* e = GetMapListEntry(i);
        if (e->mapPath.IsEmpty() && e->tabPath.IsEmpty()) slot = e;
      }
      if (!slot) {
        m_pEntry = nullptr;
        quen::MapMessage(u"Too many maps!", kMapOpenCaption);
        return false;
      }
      m_pEntry = slot;
      m_isOpen = 1;
      // The paths mark the slot as taken before the globals exist. If a later step fails, MapClose
      // frees the slot by emptying them again.
      slot->mapPath = M;
      slot->tabPath = T;
      auto* g = new (std::nothrow) MapGlobals;
      if (!g) {
        quen::MapMessage(u"Insufficient space for map globals initialization!", kMapOpenCaption);
        slot->mapPath.Empty();
        slot->tabPath.Empty();
        MapClose();
        return false;
      }
      slot->pGlobals = g;
      // On failure the new globals hold one reference, so MapClose drops it to zero, unmaps
      // whatever was mapped and deletes them.
      if (!OpenPairFiles(*g, M, T)) {
        MapClose();
        return false;
      }
      CString message;
      if (!quen::ValidateMapPair(g->mapView, g->mapSize, g->tabView, g->tabSize, M, T, message)) {
        quen::MapMessage(message, kMapOpenCaption);
        MapClose();
        return false;
      }
      const auto* header = reinterpret_cast<const MapHeader*>(g->mapView);
      // One entry more than the header's largest point count.
      g->pointsBufferSize = (static_cast<size_t>(header->maxPointCount) + 1) * sizeof(DotPoint);
    }
  }

  if (withPoints) {
    // After MapClose ownership is reset, so a newly opened pair always gets a buffer of its own
    // size. A buffer that is already owned is kept when the same pair is reopened.
    if (!m_ownsPoints) {
      // A buffer that the owner put here is replaced by one of the map's size.
      std::free(m_pPoints);
      m_pPoints = static_cast<DotPoint*>(std::malloc(m_pEntry->pGlobals->pointsBufferSize));
      if (!m_pPoints) {
        quen::MapMessage(u"Insufficient space for drawing points buffer!", kMapOpenCaption);
        MapClose();
        return false;
      }
      m_ownsPoints = 1;
    }
  } else if (m_ownsPoints) {
    std::free(m_pPoints);
    m_pPoints = nullptr;
    m_ownsPoints = 0;
  }

  // Bitmaps are built once per list entry, and every map sharing the entry sees the flag.
  if (withBitmaps && !m_pEntry->bitmapsBuilt && !BuildMapBitmaps(pDC)) {
    MapClose();
    return false;
  }
  if (!MakeProjectionSettings()) {
    MapClose();
    return false;
  }
  return true;
}

bool CEKrMap::OpenForQuery(const WCHAR* mapPath, const WCHAR* tabPath) {
  // This opens with points and without bitmaps or a DC. The extra MapClose is harmless because
  // MapClose returns at once on a map that is not open.
  if (MapOpen(mapPath, tabPath, nullptr, 1, 0)) return true;
  MapClose();
  return false;
}

void CEKrMap::MapClose() {
  // The m_isOpen test makes repeated closes do nothing.
  if (!m_isOpen) return;
  if (m_pEntry) {
    if (MapGlobals* g = m_pEntry->pGlobals) {
      g->references -= 1;
      // The last user releases the files, the bitmaps and the globals, and frees the slot by
      // emptying its paths.
      if (g->references <= 0) {
        m_pEntry->mapPath.Empty();
        m_pEntry->tabPath.Empty();
        UnmapOneFile(g->mapFile, g->mapMapping, g->mapView);
        UnmapOneFile(g->tabFile, g->tabMapping, g->tabView);
        // This runs while the globals and the entry still exist.
        FreeMapBitmaps();
        delete g;
        m_pEntry->pGlobals = nullptr;
      }
    } else {
      // A slot taken without its record: give it back.
      m_pEntry->mapPath.Empty();
      m_pEntry->tabPath.Empty();
    }
  }
  std::free(m_pPoints);
  m_pPoints = nullptr;
  m_ownsPoints = 0;
  // -1 is the reset value of the bitmap key.
  m_bitmapKey = -1;
  ResetProjectionAndTables();  // page lists freed, link-page cache and counts emptied
  m_pEntry = nullptr;
  m_isOpen = 0;
  std::free(m_pCutWide);
  std::free(m_pCutNarrow);
  std::free(m_pPntPoints);
  m_pCutWide = m_pCutNarrow = nullptr;
  m_pPntPoints = nullptr;
  m_cutWideCount = m_cutNarrowCount = m_cutValue = m_pntCount = 0;
}

bool CEKrMap::FilesResized() const {
  const MapGlobals* g = m_isOpen && m_pEntry ? m_pEntry->pGlobals : nullptr;
  if (!g) return false;
  // Each file's recorded size is passed to quen::fs::MappedSizeChanged. A map that is not open
  // reports no change.
  return quen::fs::MappedSizeChanged(g->mapFile, g->mapSize) || quen::fs::MappedSizeChanged(g->tabFile, g->tabSize);
}

bool CEKrMap::SharesFilesWith(const CEKrMap& other) const {
  // Maps share files exactly when they point at the same list entry.
  return m_isOpen && other.m_isOpen && m_pEntry && m_pEntry == other.m_pEntry;
}

bool CEKrMap::IsOpen() {
  if (m_isOpen) return true;
  // The message makes this usable as a guard at the top of methods that need an open map.
  quen::MapMessage(u"Map is not open!", u"MapList Method Call Error:");
  return false;
}
