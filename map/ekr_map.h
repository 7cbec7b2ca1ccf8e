// CEKrMap: one open pair of a map file and a tab file, read in place through the
// map list, with the projection between degrees and map dots, the relocated tab
// directory, the page lists, a one-page cache for link lookups and the points
// buffer that link geometry is read into.
//
// A plain class without virtual operations, closed with MapClose (the owner
// calls it; there is no tear-down of its own). User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/packed_table.h"
#include "map/map_format.h"
#include "map/map_list.h"
#include "platform/base/types.h"

class CDC;
class CBitmap;
class CBrush;
struct RoadSegment;

// A plain array of the tab file: its address (null when empty), its count and
// the entry's third word (the row size of the name-part tables).
struct TabArray {
  const BYTE* Data;
  DWORD Count;
  DWORD RowSize;
};

class CEKrMap {
 public:
  CEKrMap();
  // Closes the pair if its owner has not (releasing the slot's reference).
  ~CEKrMap();
  CEKrMap(const CEKrMap&) = delete;
  CEKrMap& operator=(const CEKrMap&) = delete;

  // --- Open and close ---------------------------------------------------------
  // Opens the pair (device paths), sharing a slot of the map list with any other
  // object that holds the same pair. `withPoints` gives the object its own points
  // buffer; `withBitmaps` builds the pair's map bitmaps with `pDC`. Every failure
  // shows one message box ("MapOpen Error:") and leaves the object closed.
  bool MapOpen(const WCHAR* mapPath, const WCHAR* tabPath, CDC* pDC, uint8_t withPoints, uint8_t withBitmaps);
  // The Query map: with points buffer, without bitmaps; closed again on failure.
  bool OpenForQuery(const WCHAR* mapPath, const WCHAR* tabPath);
  // Releases what the object holds; harmless on a closed object.
  void MapClose();
  // True when open; otherwise "Map is not open!" ("MapList Method Call Error:").
  bool IsOpen();

  // --- Projection -------------------------------------------------------------
  // Last step of MapOpen: projection constants, limits, directory copy, page
  // lists, empty link-page cache. False when a page code of the tab file has no
  // page of the required class (the open then fails).
  bool MakeProjectionSettings();
  // Degrees to dots; true inside the valid window. Outside, the dots of the
  // default centre and false. A closed map is reported (code 32) and the outputs
  // stay unchanged.
  bool DegToDot(double longitude, double latitude, DWORD& x, DWORD& y);
  // Dots to degrees; true inside the valid window, else the default centre.
  bool DotToDeg(double x, double y, double& longitude, double& latitude);
  // The header's extent, degrees of latitude per dot, cosine of the reference
  // latitude and the default centre; false (silently) when closed.
  bool GetMapLimits(double& west, double& south, double& east, double& north, double& degPerDotLat, double& cosRefLat,
                    double& centreLongitude, double& centreLatitude);

  // --- Pages and link geometry --------------------------------------------------
  // Index of the page with this code; unknown: "Page code not found!" and 0.
  int FindPageIndex(DWORD code);
  // Page and index in the page of link `link` (0-based link number). With
  // `roadFlagRequired` 1 the page must have flag bit 0, with 0 any flag.
  bool FindPageForLink(int32_t link, const MapPage*& page, int32_t& index, uint8_t roadFlagRequired);
  // Makes a link page the cached page (m_cachedFirst, m_cachedLast give its range).
  bool SetCurrentLinkPageInTable(const MapPage* page);
  // Road block of a link index in its page, or -1 after "Descriptor for link not found!".
  int FindDescForLink(int32_t index, const RoadBlockDesc* descs, int32_t blockCount);
  // X-index entry of a link index in its block, or -1 after "XIndex for link not found!".
  int FindXIndexForLink(int32_t index, const XIndexEntry* xindex, int32_t entryCount);
  // The link's polyline in the points buffer (overwritten by the next call).
  DotPoint* GetLineForLink(const MapPage* page, int32_t index, int32_t& count);
  // A C-heap copy of a link's polyline (the caller frees it), or null and count 0.
  DotPoint* CopyLineForLink(int32_t link, int32_t& count, uint8_t roadFlagRequired);
  // The stored bounds of a link.
  void GetLimitsForLink(const MapPage* page, int32_t index, DWORD& xMin, DWORD& xMax, DWORD& yMin, DWORD& yMax);

  // --- Link search and measures -------------------------------------------------
  // The straight pieces of links within `radius` metres, sorted by link and piece.
  // The search stops when the array is full (it never overwrites an entry).
  void FindSegmentsAroundPoint(int32_t capacity, double longitude, double latitude, int32_t& count,
                               RoadSegment* segments, int32_t radius, uint8_t roadPagesOnly);
  // The links within `radius` metres, in page, block, row and column order.
  void FindLinksAroundPoint(int32_t radius, int32_t capacity, double longitude, double latitude, int32_t& count,
                            int32_t* links, uint8_t roadPagesOnly);
  // The point at `percent` to end (100 = first point, 0 = last point), in dots.
  void FindPointByPercent(const MapPage* page, int32_t index, int32_t percent, double& x, double& y);
  // Percent to end of the link point nearest to (x, y) dots; the link's length in
  // metres when `length` is given.
  void FindPercentToEnd(const MapPage* page, int32_t index, double x, double y, int32_t& percent,
                        double* length = nullptr);
  void FindPercentToEndDeg(const MapPage* page, int32_t index, double longitude, double latitude, int32_t& percent,
                           double* length = nullptr);

  // --- Map bitmaps and side files -------------------------------------------------------
  // Makes the pair's style bitmaps (fill patterns, icons) drawable, compatible
  // with `pDC`. A style whose bitmap cannot be made is reported and left without
  // one; false only when no bitmap array could be had at all.
  bool BuildMapBitmaps(CDC* pDC);
  // Releases the pair's bitmaps (when the last reference of the pair closes).
  void FreeMapBitmaps();
  // Makes the bitmap of the style at `key` (its offset in the scales block) the
  // selected one. Builds the bitmaps first when needed; never closes the map.
  bool SelectMapBitmap(int32_t key, CDC* pDC);
  // Draws the bitmap of `key` centred at (x, y), transparently when its style says so.
  void DrawMapIcon(int32_t key, CDC* pDC, int x, int y);
  // Attaches a pattern brush of the bitmap of `key` to `brush` (left empty when
  // there is no such bitmap).
  void MakePatternBrush(int32_t key, CBrush* brush, CDC* pDC);
  // The side files of the map folder; a missing or short file leaves its data empty.
  void LoadCutFile(const WCHAR* path);
  void LoadPntFile(const WCHAR* path);

  // --- Helpers for the readers ----------------------------------------------------
  // True when [p, p + bytes) lies inside the open map file / tab file.
  bool MapHolds(const void* p, size_t bytes) const;
  bool TabHolds(const void* p, size_t bytes) const;
  // The first byte of the pages block (its text); page offsets count from it.
  const BYTE* PagesBlock() const { return reinterpret_cast<const BYTE*>(m_pPages) - kBlockTextSize; }
  const BYTE* ScalesBlock() const { return reinterpret_cast<const BYTE*>(m_pScales) - kBlockTextSize; }
  DWORD PageCount() const { return m_pHeader ? m_pHeader->pageCount : 0; }
  DWORD LinkPageCount() const { return m_linkPageCodes.Count; }
  // Points that a points buffer of this map holds: largest point count + 1.
  DWORD PointsCapacity() const { return m_pHeader ? m_pHeader->maxPointCount + 1 : 0; }
  DWORD BlockShift() const { return m_pHeader ? (m_pHeader->blockShift & 31) : 0; }

  // --- Members ------------------------------------------------------------------
  uint8_t m_isOpen;
  MapListEntry* m_pEntry;
  uint8_t m_ownsPoints;
  int32_t m_bitmapKey;
  uint8_t m_bitmapTransparent;
  CDC* m_pBitmapDC;
  CBitmap* m_pBitmap;
  int32_t m_bitmapWidth;
  int32_t m_bitmapHeight;
  DotPoint* m_pPoints;  // C heap, PointsCapacity() points, whoever allocated it
  const MapHeader* m_pHeader;
  const MapScale* m_pScales;  // scales block + 32
  const MapPage* m_pPages;    // pages block + 32
  double m_cosRefLat;
  double m_dotsPerDegLon;
  double m_dotsPerDegLat;
  double m_degPerDotLon;
  double m_degPerDotLat;
  DWORD m_extentX;  // dots of the north-east corner
  DWORD m_extentY;
  uint8_t m_useCellIndex;
  uint16_t m_cellWindow[4];  // x min, y min, x max, y max (cells)
  uint8_t m_useLimitRect;
  double m_limitDeg[4];  // west, east, south, north
  DWORD m_limitDots[4];  // x min, x max, y min, y max (with the limit rectangle)
  const TabHeader* m_pTab;

  // The tab directory as stored, and its read entries with offsets made addresses.
  DWORD m_tabDirectory[kTabDirectoryWords];
  const char* m_pTextPool;
  PackedTable m_cityNames;
  PackedTable m_streetsPerCity;
  PackedTable m_firstCityStreet;
  PackedTable m_cityPage;    // 1-based index into the city page list
  PackedTable m_cityObject;  // 1-based object number in that page
  TabArray m_cityPageCodes;  // uint32 codes
  DWORD m_cityCount;
  const MapPage** m_pCityPages;
  PackedTable m_zipNames;
  PackedTable m_streetsPerZip;
  PackedTable m_firstZipStreet;
  PackedTable m_zipPage;
  PackedTable m_zipObject;
  TabArray m_zipPageCodes;
  DWORD m_zipCount;
  const MapPage** m_pZipPages;
  PackedTable m_streetGroupLeftCity;
  PackedTable m_streetGroupRightCity;
  PackedTable m_streetGroupLeftZip;
  PackedTable m_streetGroupRightZip;
  PackedTable m_streetNames;
  PackedTable m_streetNamePartRow;
  PackedTable m_streetGroup;
  const BYTE* m_pLinkListStartLow;   // uint16 array
  const BYTE* m_pLinkListStartHigh;  // uint8 array
  DWORD m_streetCount;
  PackedTable m_secondNames;
  PackedTable m_secondNamesAlt;
  DWORD m_secondNameCount;
  PackedTable m_thirdNames;
  PackedTable m_thirdNamesAlt1;
  PackedTable m_thirdNamesAlt2;
  TabArray m_nameSuffixes;  // fixed-size rows
  TabArray m_namePrefixes;
  TabArray m_nameTypes;
  PackedTable m_cityStreetList;
  PackedTable m_zipStreetList;
  PackedTable m_linkNameId;
  PackedTable m_linkHouseNumbers;
  TabArray m_linkPageCodes;  // uint32 codes; Count = number of link pages
  TabArray m_linkPageFirst;  // uint32 first link numbers, 1-based
  TabArray m_linkPageLast;   // uint32 last link numbers, 1-based
  DWORD m_linkCount;
  const MapPage** m_pLinkPages;
  const MapPage* m_pCachedPage;
  int32_t m_cachedFirst;
  int32_t m_cachedLast;
  PackedTable m_exitNames;
  PackedTable m_exitLinks;  // 1-based link numbers, ascending
  const BYTE* m_pUnread320;
  const BYTE* m_pUnread32C;
  const BYTE* m_pLeftHouseFlags;   // uint8 array
  const BYTE* m_pRightHouseFlags;  // uint8 array
  const BYTE* m_pLinkListArea;

  // Side files (*.CUT, *.PNT), C heap.
  DWORD m_cutWideCount;
  DWORD m_cutNarrowCount;
  DWORD m_cutValue;
  DWORD m_pntCount;
  BYTE* m_pCutWide;
  BYTE* m_pCutNarrow;
  double* m_pPntPoints;

 private:
  void ResetProjectionAndTables();
  void CopyTabDirectory();
  bool BuildPageList(const TabArray& codes, uint8_t pageClass, bool needPointType, const WCHAR* message,
                     const MapPage**& list);
  bool OpenPairFiles(MapGlobals& g, const WCHAR* mapPath, const WCHAR* tabPath);
};
