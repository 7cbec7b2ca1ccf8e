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
class MarkedCollections;
struct AddressCandidate;
struct RoadSegment;
struct RouteItem;
struct RouteSummary;
namespace quen {
class StreetWordStore;
class TellingNames;
}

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
  // True when the open pair's map or tab file no longer has the size it was
  // mapped with (written over in place): its views must not be read again.
  // False while closed.
  bool FilesResized() const;
  // True when both objects are open on the same shared pair (the same mapped files).
  bool SharesFilesWith(const CEKrMap& other) const;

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
  // The point at `percent` to end (100 = first point, 0 = last point), in dots,
  // and when asked the index of the piece that holds it (the last piece when
  // rounding reaches none), numbered as RoadSegment numbers them.
  void FindPointByPercent(const MapPage* page, int32_t index, int32_t percent, double& x, double& y,
                          int32_t* piece = nullptr);
  // Percent to end of the link point nearest to (x, y) dots; the link's length in
  // metres when `length` is given.
  void FindPercentToEnd(const MapPage* page, int32_t index, double x, double y, int32_t& percent,
                        double* length = nullptr);
  void FindPercentToEndDeg(const MapPage* page, int32_t index, double longitude, double latitude, int32_t& percent,
                           double* length = nullptr);

  // --- Address index: streets, cities, zips, house numbers -------------------------
  // Ids are 1-based (0 none); link numbers of the index are 1-based. Every id,
  // position and width read from the tab file is checked: data that points
  // outside its table or the file reads as "none" or ends the walk.
  //
  // After a link's number (and group) in a street's link list: the next entry,
  // stepping over the link's house-number record. Null when the record is not
  // readable within the tab file.
  const BYTE* SkipHouseNumbers(DWORD link, const BYTE* p);
  // Reads the link's house-number record (all outputs 0 without one); returns the
  // pointer after it, or null as above.
  const BYTE* DecodeHouseNumbers(DWORD link, const BYTE* p, uint8_t& leftFlag, uint8_t& rightFlag, DWORD& leftStart,
                                 DWORD& leftEnd, DWORD& rightStart, DWORD& rightEnd);
  // Marks the street's links that pass the city and zip filter (0 = none) in the
  // collection (cleared first; may be null); the point at half of the first such
  // link in degrees. With a collection: whether it holds an object; else whether
  // a link was found.
  bool MarkStreetLinks(DWORD city, DWORD zip, DWORD street, MarkedCollections* collection, double& longitude,
                       double& latitude);
  bool GetCityPosition(DWORD city, double& longitude, double& latitude);
  bool GetZipPosition(DWORD zip, double& longitude, double& latitude);
  // The widened name; empty for an unknown id or a place without a name.
  void GetCityName(DWORD city, CString& name);
  void GetZipName(DWORD zip, CString& text);
  // The street's 8-bit texts inside the mapped tab file, or null: all null for an
  // unknown or unnamed street, the parts null without a name-part row.
  void GetStreetNameParts(const char*& name, const char*& suffix, const char*& prefix, const char*& type,
                          DWORD street);
  // [prefix + " "] + name + [" " + type] + [", " + Suffix].
  void MakeStreetName(DWORD street, CString& name);
  // One line for candidate n (1-based): "#12, " street, city, zip.
  void MakeAddressText(int n, const AddressCandidate* candidates, int count, CString& text);
  // The house on the street's links that pass the filter. With `otherId` and one
  // area given: true at once with the other area's id of the house's side (no
  // position). Otherwise the position, the link number (0-based), percent to end,
  // side (-1 left, 1 right) and, with `otherName`, the other area's name.
  bool FindHouseOnStreet(DWORD city, DWORD zip, DWORD street, DWORD house, double& longitude, double& latitude,
                         int32_t& link, int32_t& percent, int32_t& side, CString* otherName = nullptr,
                         int32_t* otherId = nullptr);
  // The position of candidate n (1-based): house, else street, else city or zip.
  bool LocateAddress(int n, const AddressCandidate* candidates, int count, double& longitude, double& latitude);
  // Lowest and highest house number on the filtered links; both 0 without any.
  void GetHouseRangeForStreet(DWORD city, DWORD zip, DWORD street, DWORD& lowest, DWORD& highest);

  // --- Address search, intersections and link addresses ---------------------------
  // Scored candidates for free texts, best first, at most `limit` (C heap; the
  // caller frees them). No array and count 0 when nothing qualifies.
  void SearchAddress(const WCHAR* cityText, const WCHAR* zipText, const WCHAR* streetText, const WCHAR* houseText,
                     AddressCandidate*& candidates, int& count, bool useNameParts, bool houseMayLead, int limit);
  void SearchCities(const WCHAR* text, AddressCandidate*& candidates, int& count, bool aliases, double aliasWeight,
                    int limit);
  void SearchZips(const WCHAR* text, AddressCandidate*& candidates, int& count, int limit);
  void SearchStreets(const WCHAR* text, AddressCandidate*& candidates, int& count, bool useNameParts, int limit);
  // Where two marked streets meet: 0 cross, 1 within 25 m, 2 within 100 m, 3 more
  // than once or overlapping, 4 no nearer than 100 m, 5 no answer. The point is
  // written for 0 to 4.
  int FindStreetIntersection(const MarkedCollections& first, const MarkedCollections& second, double& longitude,
                             double& latitude);
  // The street group in force for link `link` (1-based) in its street's list and
  // the position of its house-number record; the link's names when asked.
  bool GetLinkStreetGroup(DWORD link, uint16_t& group, const BYTE*& record, CString* mainName = nullptr,
                          CString* firstAlternative = nullptr, CString* secondAlternative = nullptr);
  // Areas, names and house ranges ("%d") of a road link given by page and index.
  void GetLinkAddressRanges(const MapPage* page, int32_t index, CString& leftCity, CString& rightCity, CString& leftZip,
                            CString& rightZip, CString& mainName, CString& firstAlternative, CString& secondAlternative,
                            CString& leftStart, CString& leftEnd, CString& rightStart, CString& rightEnd);
  // The address of a point on a link: side -1 left, 1 right; percent to end.
  void GetAddressAtLinkPoint(const MapPage* page, int32_t index, int32_t side, int32_t percent, CString& city,
                             CString& zip, CString& mainName, CString& firstAlternative, CString& secondAlternative,
                             CString& house);
  // Marks the route's lines (destination first), the end links in part.
  void MarkRouteLinks(int32_t startPercent, int32_t endPercent, const RouteSummary& summary, const RouteItem* items,
                      MarkedCollections& collection);
  // Marks the given links (0-based link numbers).
  void MarkLinks(int32_t count, const int32_t* links, MarkedCollections& collection);

  // --- Nearest link, road names and id lists --------------------------------------
  // The road link nearest to a position within 32 km: its page, index in the
  // page, percent to end, side (-1 left of its direction, 1 right) and the
  // nearest point in degrees.
  bool FindNearestLink(double longitude, double latitude, const MapPage*& page, int32_t& index, int32_t& percent,
                       int32_t& side, double& lineLongitude, double& lineLatitude, bool roadPagesOnly);
  // The marked link nearest to a position (a graph line number, or -1).
  bool FindNearestMarkedLink(double longitude, double latitude, const MarkedCollections& collection, int32_t& link);
  // The display name of link `link` (0-based). With the route's items and the
  // link's item index, an exit link reads "IDS_COMMONMSG03" + exit name + ": "
  // + the next named line, and an unnamed link borrows the next named line's
  // name (after ">> " when it lies more than two lines ahead).
  void GetRoadNameForLink(int32_t link, CString& name, const RouteItem* items = nullptr, int32_t itemIndex = 0);
  // The city and zip of a link (0-based): the right side's, else the left side's.
  void GetLinkCityZip(int32_t link, CString* city, CString* zip);
  bool StreetHasCityOrZip(bool cities, bool zips, DWORD street);
  // Id lists (C heap; the caller frees the ids and the name pointers, which point
  // into the mapped tab file). `total` places looked at, `kept` ids delivered.
  bool GetCitiesOrZipsForStreet(bool cities, bool zips, DWORD street, int32_t*& ids, const char**& names,
                                int32_t& total, int32_t& kept);
  bool GetStreetsForCityOrZip(bool city, bool zip, DWORD id, int32_t*& ids, int32_t& total, int32_t& kept);
  bool GetAllStreets(int32_t*& ids, int32_t& total, int32_t& kept);
  bool GetAllCitiesOrZips(bool cities, bool zips, int32_t*& ids, const char**& names, int32_t& total, int32_t& kept);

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
  // Draws the bitmap of `key` centred at (x, y), transparently when its style
  // says so, each of its pixels `scale` x `scale` units of `pDC`.
  void DrawMapIcon(int32_t key, CDC* pDC, int x, int y, int scale = 1);
  // Attaches a pattern brush of the bitmap of `key`, each pixel `scale` x
  // `scale` units of the DC it fills, to `brush` (left empty when there is no
  // such bitmap).
  void MakePatternBrush(int32_t key, CBrush* brush, CDC* pDC, int scale = 1);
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

  // The street words the address search has read, kept until the pair closes.
  quen::StreetWordStore* m_pStreetWords;
  // The town and street names that rows tell apart, read at the first row
  // that needs them, kept until the pair closes.
  quen::TellingNames* m_pTellingNames;

 private:
  void ResetProjectionAndTables();
  void CopyTabDirectory();
  bool BuildPageList(const TabArray& codes, uint8_t pageClass, bool needPointType, const WCHAR* message,
                     const MapPage**& list);
  bool OpenPairFiles(MapGlobals& g, const WCHAR* mapPath, const WCHAR* tabPath);
};
