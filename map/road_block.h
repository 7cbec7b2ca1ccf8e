// The road blocks of a road page: where their parts lie in the mapped map file,
// the decoding of one link's polyline in each point encoding, and the structural
// check that the open runs over every road page before anything is read.
#pragma once

#include <cstdint>

#include "map/map_format.h"

namespace quen {

// Object data of a road page: block count, descriptors, end word.
struct RoadPageView {
  const BYTE* objectData = nullptr;
  uint32_t blockCount = 0;
  const RoadBlockDesc* descs = nullptr;
};

// One road block, its parts as addresses.
struct RoadBlockView {
  uint32_t code = 0;
  int32_t firstLink = 0;  // index in the page
  int32_t linkCount = 0;
  const BYTE* pointData = nullptr;
  const BYTE* offsetLow = nullptr;     // codes 254 and above: uint16 per link + 1
  const BYTE* offsetHigh = nullptr;    // uint8 per link + 1
  const RoadRowEntry* rows = nullptr;  // codes up to 254: row count + 1 entries
  int32_t rowCount = 0;
  const XIndexEntry* xIndex = nullptr;  // entry count + 1 entries
  int32_t xIndexCount = 0;
};

constexpr bool IsFixedEncoding(uint32_t code) { return code == 1 || (code >= 3 && code <= 253); }
constexpr bool UsesLinkOffsets(uint32_t code) { return code >= kEncodingExtent; }
constexpr bool UsesGridBlocks(uint32_t code) { return code <= kEncodingExtent; }
constexpr uint32_t FixedRecordSize(uint32_t code) { return 2 * code + 2; }

RoadPageView GetRoadPage(const BYTE* pagesBlock, const MapPage& page);
// First link of block `block`; for block == blockCount the end word.
inline int32_t BlockFirstLink(const RoadPageView& p, uint32_t block) {
  return static_cast<int32_t>(LoadU32(reinterpret_cast<const BYTE*>(p.descs) + 32u * block + 4u));
}
RoadBlockView GetRoadBlock(const RoadPageView& p, uint32_t block);

// Byte offset from the point data of link `a`'s record (codes 254 and above);
// a = linkCount gives the end of the last record.
inline uint32_t LinkRecordOffset(const RoadBlockView& b, int32_t a) {
  return static_cast<uint32_t>(b.offsetHigh[a]) << 16 | LoadU16(b.offsetLow + 2 * a);
}

// Decodes link `a` of the block (grid-block origin for codes up to 254). Writes
// at most `capacity` points to `out` (counts only when `out` is null). Returns
// the point count, or -1 when the link has more points than `capacity`.
int32_t DecodeLink(const RoadBlockView& b, int32_t a, int64_t originX, int64_t originY, DotPoint* out,
                   int32_t capacity);

// Absolute start point of link `a` (origin added for codes up to 254).
DotPoint LinkStartPoint(const RoadBlockView& b, int32_t a, int64_t originX, int64_t originY);

// The pre-test of a link by what its encoding stores about its extent (the
// head's box, the coarse extents, or the reach of a fixed record): false when
// the link cannot meet the box [xMin, xMax] x [yMin, yMax].
bool LinkMayMeetBox(const RoadBlockView& b, int32_t a, int64_t originX, int64_t originY, int64_t xMin, int64_t xMax,
                    int64_t yMin, int64_t yMax);

// Checks every offset, count and link of a road page against the map file's size
// and the header's largest point count.
bool CheckRoadPage(const BYTE* map, uint64_t mapSize, const MapPage& page, uint32_t maxPointCount);

// Narrowing of computed dot coordinates (modulo 2^32, never undefined).
inline int32_t ToDot(int64_t v) { return static_cast<int32_t>(v); }

}  // namespace quen
