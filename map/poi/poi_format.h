// Layout of the point-of-interest file ("KRPB"), which belongs to the map file
// of the same name: categories under a three-level key (Code, SubCode, SubFood)
// with language-tagged names and small icons, per category a grid of its
// points, and per point a compressed text record and the link of its street.
//
// The file is memory-mapped and read in place, little-endian. A triple is three
// 32-bit words: the offset of an array from the file's start, its count and a
// third word that nothing reads. Counts are elements: 3-byte language codes,
// 32-bit name or icon offsets, 6-byte tree nodes; bytes for the name pools, the
// icon data, the bit stream and the token texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/packed_table.h"
#include "platform/base/types.h"

constexpr char kPoiSignature[4] = {'K', 'R', 'P', 'B'};
constexpr uint32_t kPoiFormatVersion = 0x00020001;
// Bytes 4..127 of the file equal those of its map file.
constexpr uint32_t kPoiMapBytesFirst = 4;
constexpr uint32_t kPoiMapBytesEnd = 128;

// The three name groups of the category key.
enum PoiGroup : int { kPoiCode = 0, kPoiSubCode = 1, kPoiSubFood = 2, kPoiGroupCount = 3 };

// The name number that names a sub-category entry with neither SubCode nor
// SubFood (in the SubFood group).
constexpr uint32_t kPoiPlainEntryName = 12;

#pragma pack(push, 1)

struct PoiTripleRecord {
  uint32_t Offset;
  uint32_t Count;
  uint32_t Word;
};
static_assert(sizeof(PoiTripleRecord) == 12);

// Per group: name offsets (1-based into the name pool, 0 = none), icon offsets
// (1-based into the icon data, 0 = none), the name pool.
struct PoiGroupRecord {
  PoiTripleRecord names;
  PoiTripleRecord icons;
  PoiTripleRecord nameTexts;
};
static_assert(sizeof(PoiGroupRecord) == 36);

struct PoiFileHeader {
  char signature[4];  // "KRPB"; the last 4 bytes of the file again
  uint8_t mapBytes[kPoiMapBytesEnd - kPoiMapBytesFirst];
  uint8_t unused080[8];
  uint32_t version;  // kPoiFormatVersion
  uint32_t unused08C;
  uint32_t fileSize;
  uint8_t unused094[108];
  PoiTripleRecord languages;  // 3-byte codes, no terminator
  PoiGroupRecord groups[kPoiGroupCount];
  PoiTripleRecord iconData;
  PoiTripleRecord bitStream;
  PoiTripleRecord tokenTexts;
  PoiTripleRecord tree;
  uint32_t dataOffset;  // base of every offset inside category entries
  uint32_t categoryOffset;
  uint32_t categoryCount;
  uint32_t spare;  // kept, never used
};
static_assert(sizeof(PoiFileHeader) == 0x1B8);
static_assert(offsetof(PoiFileHeader, version) == 0x088 && offsetof(PoiFileHeader, fileSize) == 0x090);
static_assert(offsetof(PoiFileHeader, languages) == 0x100 && offsetof(PoiFileHeader, groups) == 0x10C);
static_assert(offsetof(PoiFileHeader, iconData) == 0x178 && offsetof(PoiFileHeader, tree) == 0x19C);
static_assert(offsetof(PoiFileHeader, dataOffset) == 0x1A8 && offsetof(PoiFileHeader, spare) == 0x1B4);

// The smallest file: the header and the closing signature.
constexpr uint32_t kPoiMinFileSize = sizeof(PoiFileHeader) + 4;

// One category (entries back to back, sorted by Code). Offsets are from the
// data area.
struct PoiKeyEntry {
  uint16_t code;
  uint16_t subCode;   // 0 = none
  uint16_t subFood;   // 0 = none
  uint16_t cellSize;  // grid cell in map dots; 0 = no grid
  uint16_t rowCount;  // entries of the grid's row table
  uint16_t unused10;
  uint32_t pointCount;
  uint32_t lineCount;  // list lines its points give: their names, at least one each
  uint32_t rowTableOffset;
  uint32_t coordinatesOffset;
  PackedTableRecord streets;  // element i: 1-based link of point i's street, 0 none
  PackedTableRecord texts;    // element i: 1-based byte of point i's record in the bit stream, 0 none
};
static_assert(sizeof(PoiKeyEntry) == 52);

// A row of the grid (row = y div cell) or a column within a row (x div cell):
// the cell number, the 24-bit index of its first column (rows) or first point
// (columns), and how many. The column table follows the row table directly.
struct PoiCellEntry {
  uint8_t cell;
  uint8_t firstHigh;
  uint16_t firstLow;
  uint16_t count;
};
static_assert(sizeof(PoiCellEntry) == 6);

// A point of a gridded entry: offsets inside its cell.
struct PoiCellPoint {
  uint16_t x;
  uint16_t y;
};
static_assert(sizeof(PoiCellPoint) == 4);

// A point of an entry without grid: 24-bit coordinates, high parts first.
struct PoiPlainPoint {
  uint16_t xHigh;
  uint16_t yHigh;
  uint8_t xLow;
  uint8_t yLow;
};
static_assert(sizeof(PoiPlainPoint) == 6);

// A node of the decoding tree; node 0 is the root.
struct PoiTreeNodeRecord {
  uint16_t token;  // 1-based byte of its token in the token texts; 0 = inner node
  uint16_t zero;   // child on bit 0
  uint16_t one;    // child on bit 1
};
static_assert(sizeof(PoiTreeNodeRecord) == 6);

#pragma pack(pop)

inline uint32_t CellFirst(const PoiCellEntry& e) { return static_cast<uint32_t>(e.firstHigh) << 16 | e.firstLow; }

// The decoded record: the field count k (1..127), then k + 2 fields each ended
// by the separator: k - 1 names, the telephone, the address, the house number.
constexpr char kPoiSeparator = '\x01';
constexpr int kPoiMaxFieldCount = 127;
// One shared decoding buffer; a record with its count character, separators
// and final zero fills at most this many bytes.
constexpr size_t kPoiTextBufferSize = 2048;
