// Records of the drawing pages (points, lines, areas), their cell and block
// indexes, the coarse road records of road pages, and the structural checks
// that the open runs over them and over the scales block before anything in
// them is read.
#pragma once

#include <cstdint>

#include "map/map_format.h"

#pragma pack(push, 1)

// A point object (object data of a point page).
struct PointRecord {
  uint16_t xHigh;  // units of 256 dots
  uint16_t yHigh;
  uint8_t xLow;
  uint8_t yLow;
};
static_assert(sizeof(PointRecord) == 6);

// A line object (object table of a line page); geometry at object data + offset.
struct LineRecord {
  uint16_t geometryLow;
  uint8_t geometryHigh;
  uint8_t partCount;  // 0 = long form: the count is in the first part header
  uint16_t xMin;      // box, units of 256 dots
  uint16_t xMax;
  uint16_t yMin;
  uint16_t yMax;
};
static_assert(sizeof(LineRecord) == 12);

struct LinePartShort {
  uint16_t deltaCount;
  uint16_t xHigh;
  uint16_t yHigh;
  uint8_t xLow;
  uint8_t yLow;
};
static_assert(sizeof(LinePartShort) == 8);

struct LinePartLong {
  uint16_t deltaCountLow;
  uint16_t xHigh;
  uint16_t yHigh;
  uint8_t xLow;
  uint8_t yLow;
  uint16_t partCount;  // read from the first part
  uint8_t reserved;
  uint8_t deltaCountHigh;
};
static_assert(sizeof(LinePartLong) == 12);

// An area object (object table of an area page); its steps, in units of 4
// dots, run from its geometry offset to the next record's.
struct AreaRecord {
  uint16_t geometryLow;
  uint16_t geometryHigh;
  uint16_t xMin;  // box, units of 256 dots
  uint16_t xMax;
  uint16_t yMin;
  uint16_t yMax;
  uint16_t xHigh;  // start point
  uint16_t yHigh;
  uint8_t xLow;
  uint8_t yLow;
};
static_assert(sizeof(AreaRecord) == 18);

// Cell index of a point page: uint32 count, then these, sorted by cell x, y.
struct PointCellRecord {
  uint16_t cellX;
  uint16_t cellY;
  uint16_t firstLow;
  uint16_t lastLow;
  uint8_t firstHigh;
  uint8_t lastHigh;
};
static_assert(sizeof(PointCellRecord) == 10);

// Cell index of a line page: uint32 count, then these; ranges from the index start.
struct LineCellRecord {
  uint16_t cellX;
  uint16_t cellY;
  uint32_t rangeCount;
  uint32_t rangeListOffset;
};
static_assert(sizeof(LineCellRecord) == 12);

struct ObjectRange {
  uint16_t firstLow;
  uint16_t lastLow;
  uint8_t firstHigh;
  uint8_t lastHigh;
};
static_assert(sizeof(ObjectRange) == 6);

// Block index of an area page; tables from the index start.
struct AreaIndexHead {
  uint32_t unindexedCount;  // objects 0..count-1, drawn first
  uint16_t rowCount;
  uint16_t reserved;
  uint32_t rowTableOffset;     // rowCount + 1 RoadRowEntry-shaped rows
  uint32_t columnTableOffset;  // AreaColumn entries, one more than the last row names
};
static_assert(sizeof(AreaIndexHead) == 16);

struct AreaColumn {
  uint8_t blockX;
  uint8_t blockY;
  uint8_t borderCount;
  uint8_t reserved;
  int16_t firstObjectHigh;
  uint16_t firstObjectLow;
};
static_assert(sizeof(AreaColumn) == 8);

// A coarse road record of a road page, followed by its delta pairs.
struct CoarseRoadRecord {
  uint16_t deltaCount;
  uint16_t xMin;  // box, units of 256 dots
  uint16_t xMax;
  uint16_t yMin;
  uint16_t yMax;
  uint16_t xHigh;  // start
  uint16_t yHigh;
  uint16_t nameLow;
  uint8_t nameHigh;
  uint8_t lowParts;  // x low = AND 0xF0, y low = (shifted left 4) AND 0xF0
};
static_assert(sizeof(CoarseRoadRecord) == 18);

#pragma pack(pop)

namespace quen {

inline uint32_t RangeFirst(const ObjectRange& r) { return static_cast<uint32_t>(r.firstHigh) << 16 | r.firstLow; }
inline uint32_t RangeLast(const ObjectRange& r) { return static_cast<uint32_t>(r.lastHigh) << 16 | r.lastLow; }
inline uint32_t AreaGeometry(const AreaRecord& r) {
  return static_cast<uint32_t>(r.geometryHigh) << 16 | r.geometryLow;
}
inline int32_t ColumnFirstObject(const AreaColumn& c) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(c.firstObjectHigh)) << 16 | c.firstObjectLow);
}

// The object types that a drawing page is checked and drawn as; a page of any
// other type is neither.
constexpr bool IsDrawnObjectType(uint16_t type) {
  return type == kObjectPoints || type == kObjectLines || type == kObjectClosedLines ||
         type == kObjectAreaOutlines || type == kObjectAreas;
}

// The scales block: every scale's layer list, and the styles of its layers
// (object styles of layers that draw objects, label styles of those that draw
// labels) lie inside the file.
bool CheckScalesBlock(const BYTE* map, uint64_t mapSize);

// A drawing page (no road flags): its objects, records, geometry, index and
// label tables lie inside the file.
bool CheckDrawingPage(const BYTE* map, uint64_t mapSize, const MapPage& page);

// The coarse records of a road page lie inside the file.
bool CheckCoarseRoads(const BYTE* map, uint64_t mapSize, const MapPage& page);

}  // namespace quen
