// Layouts of the map file ("KRMP") and the tab file ("KRTB").
//
// Both files are memory-mapped and read in place. Records are packed (the
// offsets in the files carry no alignment) and little-endian, as the host is.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/packed_table.h"
#include "platform/base/types.h"

static_assert(std::endian::native == std::endian::little, "map files are read in place, little-endian");

// A position in map dots: x east from the map's west edge, y north from its
// south edge, in units of the header's dot size.
struct DotPoint {
  int32_t x;
  int32_t y;
  bool operator==(const DotPoint&) const = default;
};
static_assert(sizeof(DotPoint) == 8);

constexpr uint32_t kMapFormatVersion = 0x00020001;
constexpr uint32_t kTabFormatVersion = 0x00020001;
constexpr char kMapSignature[4] = {'K', 'R', 'M', 'P'};
constexpr char kTabSignature[4] = {'K', 'R', 'T', 'B'};
constexpr char kScalesBlockText[] = "SCALES DATA BLOCK";
constexpr char kPagesBlockText[] = "PAGES DATA BLOCK";
constexpr uint32_t kBlockTextSize = 32;  // the block texts fill 32 bytes
constexpr uint32_t kMinMapFileSize = 512;
constexpr uint32_t kMinTabFileSize = 256;
constexpr uint32_t kIdentitySize = 120;

#pragma pack(push, 1)

struct MapHeader {
  char signature[4];                // "KRMP"
  uint32_t version;                 // kMapFormatVersion
  uint8_t identity[kIdentitySize];  // equal to the tab file's bytes 0x008..0x07F
  uint32_t unused080;
  uint32_t mapFlags;  // not read by the map; the main window keeps its inverse in the road graph
  double west;  // extent, degrees
  double south;
  double east;
  double north;
  double centreLongitude;  // default centre, replaces positions outside the map
  double centreLatitude;
  double clipWest;  // clip limits: only validated
  double clipEast;
  double clipSouth;
  double clipNorth;
  double referenceLatitude;  // its cosine scales longitudes
  double dotSize;            // metres per map dot
  uint32_t minScale;         // smallest scale value of the map view
  uint32_t maxScale;
  uint32_t scaleCount;
  uint32_t pageCount;
  uint32_t fileSize;
  uint32_t maxPointCount;  // largest number of points of one object
  uint32_t cellSize;       // dots per cell of the point and line cell indexes
  uint32_t blockShift;     // low 5 bits: grid blocks are 2^s dots square
  uint32_t scalesOffset;
  uint32_t pagesOffset;
  double limitWest;  // second limit rectangle; absent when south and north are 0.0
  double limitEast;
  double limitSouth;
  double limitNorth;
};
static_assert(sizeof(MapHeader) == 0x130);
static_assert(offsetof(MapHeader, west) == 0x88 && offsetof(MapHeader, dotSize) == 0xE0);
static_assert(offsetof(MapHeader, pagesOffset) == 0x10C && offsetof(MapHeader, limitNorth) == 0x128);

// One scale record of the scales block (offsets relative to the block's text).
struct MapScale {
  uint32_t scaleValue;  // applies from this scale value on
  COLORREF dayColor;    // background
  COLORREF nightColor;
  uint32_t layerCount;
  uint32_t layerListOffset;  // array of MapLayer
};
static_assert(sizeof(MapScale) == 20);

struct MapLayer {
  uint32_t pageCode;
  uint8_t drawObjects;  // 1 = draw the page's objects
  uint8_t drawLabels;   // 1 = draw its labels
  uint8_t unused6[2];
  uint32_t dayObjectStyle;  // offsets of ObjectStyle / LabelStyle records
  uint32_t nightObjectStyle;
  uint32_t dayLabelStyle;
  uint32_t nightLabelStyle;
};
static_assert(sizeof(MapLayer) == 24);

// A pen as the styles store it (style, width, colour).
struct MapLogPen {
  uint32_t lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};
static_assert(sizeof(MapLogPen) == 16);

struct ObjectStyle {
  uint8_t shape;        // point symbol 1..9; 0 on a point page = icon bitmap
  uint8_t subPass[3];   // enable flags of the drawing sub-passes 0, 1, 2
  uint8_t transparent;  // non-zero: the bitmap is drawn transparently
  uint8_t unused5[11];
  int32_t sizeA;  // symbol sizes in pixels
  int32_t sizeB;
  int32_t sizeC;
  MapLogPen pens[3];  // pens of sub-passes 0, 1, 2
  uint8_t unused76[4];
  COLORREF brushColor;
  uint8_t unused84[4];
  int32_t hasBitmap;  // non-zero: a map bitmap follows at byte 96
  uint8_t unused92[4];
};
static_assert(sizeof(ObjectStyle) == 96);
static_assert(offsetof(ObjectStyle, pens) == 28 && offsetof(ObjectStyle, brushColor) == 80);

struct LabelStyle {
  uint8_t unused0[8];
  int32_t iconTransparent;  // > 0: the icon is drawn transparently
  uint8_t unused12[8];
  int32_t fontHeight;
  uint8_t unused24[12];
  int32_t fontWeight;
  uint8_t unused40[40];
  COLORREF textColor;
  uint8_t unused84[36];
  int32_t hasIcon;  // non-zero: an icon bitmap follows at byte 128
  uint8_t unused124[4];
};
static_assert(sizeof(LabelStyle) == 128);
static_assert(offsetof(LabelStyle, fontWeight) == 36 && offsetof(LabelStyle, hasIcon) == 120);

// One page of the pages block; its offsets are relative to the block's text.
struct MapPage {
  uint32_t code;
  uint8_t hasIndex;   // 1 = cell index (point, line pages) or block index (areas)
  uint8_t labelGate;  // 1 = labels may be drawn
  uint8_t unused6;
  uint8_t pageClass;    // kPageClassLink, kPageClassCity, kPageClassZip, else drawing
  uint16_t objectType;  // kObjectPoints, kObjectLines...
  uint16_t flags;       // bit 0: road page (links in road blocks)
  uint32_t objectCount;
  uint32_t coarseCount;
  uint32_t labelHighOffset;  // uint8 per object
  uint32_t indexOffset;
  uint32_t objectDataOffset;  // objects, geometry, or the road-block list
  uint32_t recordsOffset;     // line and area records
  uint32_t labelLowOffset;    // uint16 per object
  uint32_t coarseOffset;
  int32_t coarseShift;
  uint8_t unused48[8];
};
static_assert(sizeof(MapPage) == 56);

constexpr uint8_t kPageClassLink = 1;
constexpr uint8_t kPageClassCity = 2;
constexpr uint8_t kPageClassZip = 3;
constexpr uint16_t kObjectPoints = 1;
constexpr uint16_t kObjectLines = 3;
constexpr uint16_t kObjectClosedLines = 5;
constexpr uint16_t kObjectCoarseRoads = 6;
constexpr uint16_t kObjectAreaOutlines = 7;
constexpr uint16_t kObjectAreas = 8;
constexpr uint16_t kRoadPageFlag = 0x1;

// Road page object data: uint32 block count, then the descriptors, then the end
// word (bytes 4..7 of one more descriptor position).
struct RoadBlockDesc {
  uint32_t code;       // point encoding
  uint32_t firstLink;  // index in the page of the block's first link
  uint16_t rowCount;   // rows of the row table (codes up to 254)
  uint16_t xIndexCount;
  uint32_t rowTableOffset;  // offsets from the first byte of the object data
  uint32_t xIndexOffset;
  uint32_t pointDataOffset;
  uint32_t linkOffsetLow;   // uint16 per link plus one (codes 254 and above)
  uint32_t linkOffsetHigh;  // uint8 per link plus one
};
static_assert(sizeof(RoadBlockDesc) == 32);

// Row table entry (row count + 1 of them).
struct RoadRowEntry {
  uint8_t row;  // grid block row Y
  uint8_t firstEntryHigh;
  uint16_t firstEntryLow;
};
static_assert(sizeof(RoadRowEntry) == 4);

// X-index entry (entry count + 1 of them): one grid block of a road block.
struct XIndexEntry {
  uint8_t column;  // grid block column X
  uint8_t row;     // grid block row Y
  uint8_t topCount;
  uint8_t leftCount;
  uint8_t bottomCount;
  uint8_t rightCount;
  int16_t firstLinkHigh;
  uint16_t firstLinkLow;
};
static_assert(sizeof(XIndexEntry) == 10);

// Point encodings: 255 and above explicit (absolute), 254 extent head, 2 one
// step, 1 and 3..253 fixed records of that many points.
constexpr uint32_t kEncodingExplicit = 255;
constexpr uint32_t kEncodingExtent = 254;
constexpr uint32_t kEncodingStep = 2;

struct ExplicitLinkHead {
  uint16_t xHigh;
  uint16_t yHigh;
  uint8_t xLow;
  uint8_t yLow;
  uint16_t xMinHigh;
  uint16_t xMaxHigh;
  uint8_t xMinLow;
  uint8_t xMaxLow;
  uint16_t yMinHigh;
  uint16_t yMaxHigh;
  uint8_t yMinLow;
  uint8_t yMaxLow;
};
static_assert(sizeof(ExplicitLinkHead) == 18);

struct ExtentLinkHead {
  uint16_t x;  // relative to the grid block
  uint16_t y;
  uint8_t left;  // units of 256 dots from the start point's unit
  uint8_t right;
  uint8_t down;
  uint8_t up;
};
static_assert(sizeof(ExtentLinkHead) == 8);

struct FixedLinkHead {
  uint16_t x;
  uint16_t y;
};
static_assert(sizeof(FixedLinkHead) == 4);

struct StepLinkRecord {
  uint16_t x;
  uint16_t y;
  int16_t dx;
  int16_t dy;
};
static_assert(sizeof(StepLinkRecord) == 8);

struct DeltaPair {
  int8_t dx;
  int8_t dy;
};

// Tab file header with its table directory at 0x100..0x35B.
constexpr int kTabDirectoryWords = 151;
struct TabHeader {
  char signature[4];    // "KRTB"
  uint32_t mapVersion;  // equal to the map file's
  uint8_t identity[kIdentitySize];
  uint8_t unused080[8];
  uint32_t tabVersion;  // kTabFormatVersion
  uint32_t pageCount;   // equal to the map file's
  uint32_t unused090;
  uint32_t fileSize;
  uint8_t unused098[104];
  uint32_t directory[kTabDirectoryWords];
};
static_assert(sizeof(TabHeader) == 0x35C);
static_assert(offsetof(TabHeader, directory) == 0x100);

// Directory entries by their offset in the tab file. Most are PackedTable
// descriptors (offset, count, width); the others are noted.
enum TabEntry : uint32_t {
  kTabTextPool = 0x100,  // offset of 8-bit texts; text offset n >= 1 is byte n-1
  kTabCityNames = 0x130,
  kTabStreetsPerCity = 0x154,
  kTabFirstCityStreet = 0x160,
  kTabCityPage = 0x16C,
  kTabCityObject = 0x178,
  kTabCityPageCodes = 0x184,      // offset of uint32 page codes (one word)
  kTabCityPageCodeCount = 0x188,  // their count (one word)
  kTabZipNames = 0x18C,
  kTabStreetsPerZip = 0x1B0,
  kTabFirstZipStreet = 0x1BC,
  kTabZipPage = 0x1C8,
  kTabZipObject = 0x1D4,
  kTabZipPageCodes = 0x1E0,  // one word
  kTabZipPageCodeCount = 0x1E4,
  kTabStreetGroupLeftCity = 0x1E8,
  kTabStreetGroupRightCity = 0x1F4,
  kTabStreetGroupLeftZip = 0x200,
  kTabStreetGroupRightZip = 0x20C,
  kTabStreetNames = 0x218,
  kTabStreetNamePartRow = 0x224,
  kTabStreetGroup = 0x230,
  kTabLinkListStartLow = 0x23C,   // offset of a uint16 array
  kTabLinkListStartHigh = 0x248,  // offset of a uint8 array
  kTabSecondNames = 0x254,
  kTabSecondNamesAlt = 0x260,
  kTabThirdNames = 0x26C,
  kTabThirdNamesAlt1 = 0x278,
  kTabThirdNamesAlt2 = 0x284,
  kTabNameSuffixes = 0x290,  // offset, count, row size
  kTabNamePrefixes = 0x29C,
  kTabNameTypes = 0x2A8,
  kTabCityStreetList = 0x2B4,
  kTabZipStreetList = 0x2C0,
  kTabLinkNameId = 0x2CC,
  kTabLinkHouseNumbers = 0x2D8,
  kTabLinkPageCodes = 0x2E4,  // offset of uint32 codes, count
  kTabLinkPageFirst = 0x2F0,  // offset of uint32 first link numbers (1-based)
  kTabLinkPageLast = 0x2FC,   // offset of uint32 last link numbers (1-based)
  kTabExitNames = 0x308,
  kTabExitLinks = 0x314,
  kTabUnread320 = 0x320,
  kTabUnread32C = 0x32C,
  kTabLeftHouseFlags = 0x338,   // offset of a uint8 array
  kTabRightHouseFlags = 0x344,  // offset of a uint8 array
  kTabLinkListArea = 0x350,
};

constexpr int TabDirectoryIndex(uint32_t tabOffset) { return static_cast<int>((tabOffset - 0x100) / 4); }

#pragma pack(pop)

namespace quen {

// Unaligned little-endian loads from mapped files.
inline uint32_t LoadU32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline uint16_t LoadU16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first link of an X-index entry (signed high half, unsigned low half).
inline int32_t XIndexFirstLink(const XIndexEntry& e) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(e.firstLinkHigh)) << 16 | e.firstLinkLow);
}
inline uint32_t RowFirstEntry(const RoadRowEntry& r) {
  return static_cast<uint32_t>(r.firstEntryHigh) << 16 | r.firstEntryLow;
}
inline uint32_t Join24(uint16_t high, uint8_t low) { return static_cast<uint32_t>(high) * 256u + low; }

}  // namespace quen
