#include "map/poi/poi_validation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "map/map_format.h"
#include "map/poi/poi_format.h"

namespace quen {

namespace {

bool Fits(uint64_t size, uint64_t offset, uint64_t bytes) { return offset <= size && bytes <= size - offset; }

bool TripleFits(uint64_t size, const PoiTripleRecord& t, uint64_t elementSize) {
  return Fits(size, t.Offset, uint64_t{t.Count} * elementSize);
}

// Length of the text at `p` that ends before `end`, or -1 when it does not end there.
int64_t TextLength(const BYTE* p, const BYTE* end) {
  const void* zero = std::memchr(p, 0, static_cast<size_t>(end - p));
  return zero ? static_cast<const BYTE*>(zero) - p : -1;
}

// A language-tagged list: texts of at least a code, ended by an empty text,
// all inside the pool.
bool NameListSound(const BYTE* p, const BYTE* end) {
  while (p < end) {
    const int64_t n = TextLength(p, end);
    if (n < 0) return false;
    if (n == 0) return true;
    if (n < 3) return false;
    p += n + 1;
  }
  return false;
}

bool GroupSound(const BYTE* file, const PoiFileHeader& h, const PoiGroupRecord& g) {
  const BYTE* pool = file + g.nameTexts.Offset;
  for (uint32_t i = 0; i < g.names.Count; ++i) {
    const uint32_t n = LoadU32(file + g.names.Offset + 4ull * i);
    if (n == 0) continue;
    if (n > g.nameTexts.Count || !NameListSound(pool + (n - 1), pool + g.nameTexts.Count)) return false;
  }
  for (uint32_t i = 0; i < g.icons.Count; ++i) {
    const uint32_t n = LoadU32(file + g.icons.Offset + 4ull * i);
    if (n == 0) continue;
    const uint64_t at = n - 1ull;
    if (!Fits(h.iconData.Count, at, 8)) return false;
    const auto w = static_cast<int32_t>(LoadU32(file + h.iconData.Offset + at));
    const auto ht = static_cast<int32_t>(LoadU32(file + h.iconData.Offset + at + 4));
    if (w <= 0 || ht <= 0 || !Fits(h.iconData.Count, at + 8, 3ull * static_cast<uint64_t>(w) * static_cast<uint64_t>(ht)))
      return false;
  }
  return true;
}

// The tree from its root: an inner root, each node reached once, children
// inside the tree, tokens inside the token texts and ended there.
bool TreeSound(const BYTE* file, const PoiFileHeader& h) {
  const uint32_t count = h.tree.Count;
  if (count == 0) return true;  // no record can be decoded; each decoding says so
  auto node = [&](uint32_t k) {
    PoiTreeNodeRecord n;
    std::memcpy(&n, file + h.tree.Offset + 6ull * k, sizeof n);
    return n;
  };
  if (node(0).token != 0) return false;  // a leaf root would read no bits
  const BYTE* tokens = file + h.tokenTexts.Offset;
  const BYTE* tokensEnd = tokens + h.tokenTexts.Count;
  std::vector<bool> seen(count, false);
  std::vector<uint32_t> pending{0};
  seen[0] = true;
  while (!pending.empty()) {
    const PoiTreeNodeRecord n = node(pending.back());
    pending.pop_back();
    if (n.token != 0) {
      if (n.token > h.tokenTexts.Count || TextLength(tokens + (n.token - 1), tokensEnd) < 0) return false;
      continue;
    }
    for (uint32_t child : {uint32_t{n.zero}, uint32_t{n.one}}) {
      if (child >= count || seen[child]) return false;
      seen[child] = true;
      pending.push_back(child);
    }
  }
  return true;
}

// Rows or columns: `count` cell entries at `table`, cells strictly ascending,
// each run [first, first + count) within `limit`; the largest run end.
bool CellsSound(const BYTE* table, uint32_t count, uint64_t limit, uint64_t& runsEnd) {
  runsEnd = 0;
  int previous = -1;
  for (uint32_t i = 0; i < count; ++i) {
    PoiCellEntry e;
    std::memcpy(&e, table + 6ull * i, sizeof e);
    if (static_cast<int>(e.cell) <= previous) return false;
    previous = e.cell;
    const uint64_t end = uint64_t{CellFirst(e)} + e.count;
    if (end > limit) return false;
    runsEnd = std::max(runsEnd, end);
  }
  return true;
}

bool PackedSound(uint64_t size, uint64_t data, const PackedTableRecord& t, uint32_t points) {
  return t.Width <= kPackedMaxWidth && t.Count >= points && uint64_t{t.Count} * t.Width < (1ull << 32) &&
         Fits(size, data + t.Offset, PackedTableBytes(t.Count, t.Width));
}

bool EntrySound(const BYTE* file, uint64_t size, uint64_t data, const PoiKeyEntry& e) {
  const uint32_t points = e.pointCount;
  // Every point gives one list line per name, at least one, at most the names
  // a record can hold.
  if (e.lineCount < points || uint64_t{e.lineCount} > uint64_t{points} * (kPoiMaxFieldCount - 1)) return false;
  if (points > 0xFFFFFF) return false;  // grid indexes are 24-bit
  if (!PackedSound(size, data, e.streets, points) || !PackedSound(size, data, e.texts, points)) return false;
  const uint64_t coordinates = data + e.coordinatesOffset;
  if (e.cellSize == 0) return Fits(size, coordinates, uint64_t{points} * sizeof(PoiPlainPoint));
  if (!Fits(size, coordinates, uint64_t{points} * sizeof(PoiCellPoint))) return false;
  const uint64_t rows = data + e.rowTableOffset;
  if (!Fits(size, rows, uint64_t{e.rowCount} * sizeof(PoiCellEntry))) return false;
  const uint64_t columns = rows + uint64_t{e.rowCount} * sizeof(PoiCellEntry);
  uint64_t columnCount = 0;
  if (!CellsSound(file + rows, e.rowCount, 0xFFFFFF + 1ull, columnCount)) return false;
  if (!Fits(size, columns, columnCount * sizeof(PoiCellEntry))) return false;
  for (uint32_t r = 0; r < e.rowCount; ++r) {
    PoiCellEntry row;
    std::memcpy(&row, file + rows + 6ull * r, sizeof row);
    uint64_t pointsEnd = 0;
    if (!CellsSound(file + columns + 6ull * CellFirst(row), row.count, points, pointsEnd)) return false;
  }
  return true;
}

}  // namespace

bool PoiStructureSound(const BYTE* file, size_t size) {
  PoiFileHeader h;
  std::memcpy(&h, file, sizeof h);
  if (!TripleFits(size, h.languages, 3) || !TripleFits(size, h.iconData, 1) || !TripleFits(size, h.bitStream, 1) ||
      !TripleFits(size, h.tokenTexts, 1) || !TripleFits(size, h.tree, sizeof(PoiTreeNodeRecord)))
    return false;
  for (const PoiGroupRecord& g : h.groups) {
    if (!TripleFits(size, g.names, 4) || !TripleFits(size, g.icons, 4) || !TripleFits(size, g.nameTexts, 1))
      return false;
    if (!GroupSound(file, h, g)) return false;
  }
  if (!TreeSound(file, h)) return false;
  if (h.dataOffset > size || !Fits(size, h.categoryOffset, uint64_t{h.categoryCount} * sizeof(PoiKeyEntry)))
    return false;
  uint16_t previousCode = 1;
  for (uint32_t i = 0; i < h.categoryCount; ++i) {
    PoiKeyEntry e;
    std::memcpy(&e, file + h.categoryOffset + uint64_t{i} * sizeof e, sizeof e);
    if (e.code < previousCode) return false;  // Code 0 or out of order
    previousCode = e.code;
    if (!EntrySound(file, size, h.dataOffset, e)) return false;
  }
  return true;
}

}  // namespace quen
