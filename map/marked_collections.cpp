/*
 * Keeps map objects as parallel arrays of indexes and page pointers, along with a bounding box in
 * map coordinates, a drawing style, partial-link settings and a flag that tells the view to
 * redraw. With m_fixedBuffer set, a buffer at the full 10000 limit is allocated on the first
 * AddObject and kept across Clear. Otherwise the arrays grow by realloc in steps of 500 and Clear
 * frees them. Errors are reported through MapMessage only while m_showMessages is set.
 */
#include "map/marked_collections.h"

#include <cstdlib>
#include <cstring>

#include "map/map_messages.h"

namespace {

constexpr int32_t kEmptyMin = 2147483647;
constexpr int32_t kEmptyMax = 0;
constexpr uint32_t kPointRecordSize = 6;
constexpr uint32_t kLineRecordSize = 12;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

MarkedCollections::MarkedCollections()
    : m_pIndexes(nullptr),
      m_pEntryPages(nullptr),
      m_capacity(0),
      m_showMessages(1),
      m_visible(0),
      m_changed(0),
      m_count(0),
      m_drawn(0),
      m_pHeader(nullptr),
      m_fixedBuffer(0) {
  // Clear puts the box into its empty state, with the minimum above the maximum, so the first
  // ExtendBox sets both ends.
  Clear();
  SetDefaultStyle();
}

MarkedCollections::~MarkedCollections() {
  Clear();
  // Clear keeps a fixed buffer, so it is released only here.
  if (m_fixedBuffer) FreeArrays();
}

void MarkedCollections::FreeArrays() {
  std::free(m_pIndexes);
  std::free(m_pEntryPages);
  m_pIndexes = nullptr;
  m_pEntryPages = nullptr;
  // A capacity of 0 makes the next AddObject allocate again.
  m_capacity = 0;
}

void MarkedCollections::Message(const WCHAR* text) const {
  if (m_showMessages) quen::MapMessage(text, u"MarkedCollections:", MB_OK | MB_ICONERROR);
}

void MarkedCollections::Clear() {
  if (m_count > 0) m_changed = 1;
  m_count = 0;
  if (!m_fixedBuffer) FreeArrays();
  m_minX = m_minY = kEmptyMin;
  m_maxX = m_maxY = kEmptyMax;
}

void MarkedCollections::Show() {
  if (m_count > 0 && !m_visible) m_changed = 1;
  m_visible = 1;
}

void MarkedCollections::SetDefaultStyle() {
  // The style is zeroed first, so every field not set below stays 0.
  std::memset(&m_style, 0, sizeof m_style);
  m_style.shape = 6;
  m_style.subPass[0] = 1;
  m_style.subPass[1] = 1;
  m_style.subPass[2] = 0;
  m_style.sizeA = 8;
  m_style.sizeB = 8;
  m_style.pens[0] = MapLogPen{0, POINT{6, 0}, 0xFF0000};  // solid, blue
  m_style.pens[1] = MapLogPen{0, POINT{2, 0}, 0xFFFFFF};  // solid, white
  m_partialLink = 0;
  m_startPercent = 0;
  m_endPercent = 0;
  m_lastDirection = 1;
  m_firstDirection = 1;
}

void MarkedCollections::AddObject(const MapHeader* header, int32_t index, const MapPage* page) {
  m_pHeader = header;
  // The header and m_changed are set even when the entry is then refused.
  m_changed = 1;
  if (m_fixedBuffer) {
    if (m_capacity == 0) {
      m_pIndexes = static_cast<int32_t*>(std::malloc(kMarkedCapacityLimit * sizeof(int32_t)));
      m_pEntryPages = static_cast<const MapPage**>(std::malloc(kMarkedCapacityLimit * sizeof(MapPage*)));
      m_capacity = kMarkedCapacityLimit;
      if (!m_pIndexes || !m_pEntryPages) {
        Message(u"No memory!");
        FreeArrays();
        m_count = 0;
        return;
      }
    }
    if (m_count == m_capacity) {
      Message(u"Too much objects in collection!");
      return;
    }
  } else if (m_count == m_capacity) {
    const int32_t grown = m_capacity + kMarkedGrowStep;
    if (grown > kMarkedCapacityLimit) {
      Message(u"Too much objects in collection!");
      return;
    }
    // realloc leaves the old block in place when it fails, so each pointer is replaced only on
    // success, and the second call is skipped if the first fails. Any failure frees both arrays
    // and drops every entry, not only the new one.
    auto* indexes = static_cast<int32_t*>(std::realloc(m_pIndexes, grown * sizeof(int32_t)));
    if (indexes) m_pIndexes = indexes;
    auto* pages =
        indexes ? static_cast<const MapPage**>(std::realloc(m_pEntryPages, grown * sizeof(MapPage*))) : nullptr;
    if (pages) m_pEntryPages = pages;
    if (!indexes || !pages) {
      Message(u"No memory!");
      FreeArrays();
      m_count = 0;
      return;
    }
    m_capacity = grown;
  }
  m_pIndexes[m_count] = index;
  m_pEntryPages[m_count] = page;
  ++m_count;

  // Drawing pages only: the point object or the line record's box. A record
  // beyond the map file (as its header gives its size) is not read.
  if (!header || !page || page->flags != 0 || index < 0) return;
  const auto* pagesBlock = reinterpret_cast<const BYTE*>(header) + header->pagesOffset;
  const uint64_t base = header->pagesOffset;
  auto inFile = [header](uint64_t offset, uint64_t bytes) { return offset + bytes <= header->fileSize; };
  if (page->objectType == kObjectPoints) {
    const uint64_t at = uint64_t{page->objectDataOffset} + uint64_t{kPointRecordSize} * index;
    if (!inFile(base + at, kPointRecordSize)) return;
    const BYTE* p = pagesBlock + at;
    // A point record is 6 bytes: 16-bit x and y at offsets 0 and 2, each times 256, plus the low
    // bytes at 4 and 5. A 16-bit value of 0x1234 with a low byte of 0x56 gives 0x123456.
    ExtendBox(quen::LoadU16(p) * 256ll + p[4], quen::LoadU16(p + 2) * 256ll + p[5]);
  } else if (page->objectType == kObjectLines || page->objectType == kObjectClosedLines) {
    const uint64_t at = uint64_t{page->recordsOffset} + uint64_t{kLineRecordSize} * index;
    if (!inFile(base + at, kLineRecordSize)) return;
    const BYTE* r = pagesBlock + at;
    // Bytes 4 to 11 of a line record hold two x and two y values of 16 bits, scaled by 256 and
    // boxed as the corners (x at 4, y at 8) and (x at 6, y at 10).
    ExtendBox(quen::LoadU16(r + 4) * 256ll, quen::LoadU16(r + 8) * 256ll);
    ExtendBox(quen::LoadU16(r + 6) * 256ll, quen::LoadU16(r + 10) * 256ll);
  }
}

void MarkedCollections::ExtendBox(int64_t x, int64_t y) {
  // Inputs are at most 65535*256 + 255, so the casts to int32_t keep them whole.
  if (x < m_minX) m_minX = static_cast<int32_t>(x);
  if (x > m_maxX) m_maxX = static_cast<int32_t>(x);
  if (y < m_minY) m_minY = static_cast<int32_t>(y);
  if (y > m_maxY) m_maxY = static_cast<int32_t>(y);
}

void MarkedCollections::SetLinkPart(uint8_t on, int32_t startPercent, int32_t endPercent, int32_t lastDirection,
                                    int32_t firstDirection) {
  m_partialLink = on;
  // Out-of-range values go to the nearest bound: -5 gives 0, 150 gives 100 and a direction of 3
  // gives 1.
  m_startPercent = Clamp(startPercent, 0, 100);
  m_endPercent = Clamp(endPercent, 0, 100);
  m_lastDirection = Clamp(lastDirection, -1, 1);
  m_firstDirection = Clamp(firstDirection, -1, 1);
  if (m_count > 0) m_changed = 1;
}

void MarkedCollections::GetLinkPart(uint8_t& on, int32_t& startPercent, int32_t& endPercent, int32_t& lastDirection,
                                    int32_t& firstDirection) const {
  on = m_partialLink;
  startPercent = m_startPercent;
  endPercent = m_endPercent;
  lastDirection = m_lastDirection;
  firstDirection = m_firstDirection;
}
