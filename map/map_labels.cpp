/*
 * Records label anchors per page and keeps a byte-per-cell occupancy grid. SetCurrentPage finds a
 * page by code in the list copied from the map's pages and sets the write and read cursors.
 * AddAnchor appends to that page, growing its array in steps under a limit shared by all pages.
 * CellsOf turns a pixel rectangle into a clamped cell span, and Reserve claims that span only when
 * all of its cells are free, so the first label to reserve a cell keeps it. Reset empties the
 * counts and the grid but keeps the arrays. After an allocation failure m_failed stops
 * SetCurrentPage and AddAnchor.
 */
#include "map/map_labels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/heap.h"
#include "foundation/sort_utils.h"
#include "map/map_messages.h"

namespace {

// Compares with `<` and `>` rather than by subtraction, so codes far apart in the unsigned range
// still order correctly.
int CompareLabelPage(const void* element, const void* key) {
  const uint32_t a = static_cast<const LabelPage*>(element)->code;
  const uint32_t b = *static_cast<const uint32_t*>(key);
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

CEKrMapLabels::CEKrMapLabels(int32_t pageCount, const MapPage* pages, int32_t width, int32_t height)
    : m_showMessages(1),
      m_failed(0),
      m_pageCount(pageCount),
      m_totalCapacity(0),
      m_pages(nullptr),
      m_pCurrentPage(nullptr),
      m_pWriteCursor(nullptr),
      m_pReadCursor(nullptr),
      m_width(width),
      m_height(height),
      m_gridColumns((width >> kLabelCellShift) + 1),
      m_gridRows((height >> kLabelCellShift) + 1),
      m_grid(nullptr) {
  // The member initialisers have already set m_gridColumns and m_gridRows, which AllocateLists
  // needs to size the grid.
  AllocateLists(pageCount, pages);
}

CEKrMapLabels::~CEKrMapLabels() {
  // m_pages is null after a failed allocation, so the per-page loop is skipped then.
  if (m_pages)
    for (int32_t i = 0; i < m_pageCount; ++i) std::free(m_pages[i].anchors);
  std::free(m_pages);
  std::free(m_grid);
}

void CEKrMapLabels::Message(const WCHAR* text, const WCHAR* caption) const {
  if (m_showMessages) quen::MapMessage(text, caption);
}

void CEKrMapLabels::AllocateLists(int32_t pageCount, const MapPage* pages) {
  // A null page array or a non-positive count gives an empty list. At least one element is still
  // requested, so a null result from calloc only ever means no memory.
  const size_t count = pageCount > 0 && pages ? static_cast<size_t>(pageCount) : 0;
  m_pageCount = static_cast<int32_t>(count);
  m_pages = static_cast<LabelPage*>(std::calloc(count ? count : 1, sizeof(LabelPage)));
  if (!m_pages) {
    Message(u"No place for PageList", u"CEKrMapLabels Error:");
    m_failed = 1;
    return;
  }
  // Each page starts empty with the map page's code, no capacity and no array. Arrays are made on
  // the first AddAnchor.
  for (size_t i = 0; i < count; ++i) m_pages[i] = LabelPage{pages[i].code, 0, 0, nullptr};
  // The grid is sized from the shifted dimensions plus one. For example, width 100 gives 100 >> 3
  // = 12, so 13 columns.
  const size_t cells = static_cast<size_t>(std::max(m_gridColumns, 0)) * static_cast<size_t>(std::max(m_gridRows, 0));
  m_grid = static_cast<uint8_t*>(std::calloc(cells ? cells : 1, 1));
  if (!m_grid) {
    Message(u"No place for LabelsScreen", u"CEKrMapLabels Error:");
    // A grid failure also drops the page list, so a failed object holds neither and records
    // nothing.
    std::free(m_pages);
    m_pages = nullptr;
    m_failed = 1;
  }
}

bool CEKrMapLabels::SetCurrentPage(uint32_t code) {
  if (m_failed) return false;
  const int i =
      BinarySearchAnyOrder(&code, m_pages, static_cast<size_t>(m_pageCount), sizeof(LabelPage), CompareLabelPage);
  if (i < 0) {
    Message(u"Page code not found!", u"SetCurrentPage Error:");
    return false;
  }
  m_pCurrentPage = &m_pages[i];
  // Writing resumes after the anchors already recorded, while reading starts from the first
  // anchor.
  m_pWriteCursor = m_pCurrentPage->anchors + m_pCurrentPage->count;
  m_pReadCursor = m_pCurrentPage->anchors;
  return true;
}

void CEKrMapLabels::AddAnchor(int32_t x, int32_t y, uint32_t object) {
  LabelPage* page = m_pCurrentPage;
  if (m_failed || !page) return;
  if (page->count == page->capacity) {
    // The limit counts capacity handed out to all pages. With 480000 already given, one more step
    // of 20000 reaches 500000, and the step after that is refused.
    if (m_totalCapacity + kLabelGrowStep > kLabelTotalLimit) {
      m_dropped = 1;
      Message(u"Too many labels!", u"KrMapLabels Error:");
      return;  // dropped: the full array keeps its anchors as they are
    }
    m_totalCapacity += kLabelGrowStep;
    const size_t bytes = static_cast<size_t>(page->capacity + kLabelGrowStep) * sizeof(LabelAnchor);
    auto* grown = static_cast<LabelAnchor*>(std::realloc(page->anchors, bytes));
    if (!grown) {
      // The allocation is tried once more after the heap is compacted.
      CompactHeapMemory();
      grown = static_cast<LabelAnchor*>(std::realloc(page->anchors, bytes));
    }
    if (!grown) {
      m_dropped = 1;
      Message(u"Memory low!", u"KrMapLabels Error:");
      // A failed realloc leaves the old block valid, so it is freed here and the page loses all
      // its anchors, not just the new one.
      std::free(page->anchors);
      page->anchors = nullptr;
      page->capacity = 0;
      page->count = 0;
      m_pWriteCursor = m_pReadCursor = nullptr;
      return;
    }
    page->anchors = grown;
    page->capacity += kLabelGrowStep;
    // The read cursor keeps its offset into the moved block, so a reader in the middle of the page
    // continues at the same anchor.
    m_pReadCursor = page->anchors + (m_pReadCursor ? m_pReadCursor - page->anchors : 0);
  }
  // The coordinates are stored as 16 bits. AddLabelAnchor only passes values inside 0..m_width and
  // 0..m_height.
  page->anchors[page->count] = LabelAnchor{static_cast<uint16_t>(x), static_cast<uint16_t>(y), object};
  page->count += 1;
  m_pWriteCursor = page->anchors + page->count;
}

void CEKrMapLabels::Reset() {
  if (m_pages)
    for (int32_t i = 0; i < m_pageCount; ++i) m_pages[i].count = 0;
  // This clears exactly the columns × rows bytes that AllocateLists allocated.
  if (m_grid) std::memset(m_grid, 0, static_cast<size_t>(m_gridColumns) * static_cast<size_t>(m_gridRows));
  m_pCurrentPage = nullptr;
  m_pWriteCursor = m_pReadCursor = nullptr;
  m_dropped = 0;
}

CEKrMapLabels::CellSpan CEKrMapLabels::CellsOf(int32_t left, int32_t right, int32_t top, int32_t bottom) const {
  CellSpan s;
  // A negative left starts at column 0, and the right and bottom ends are capped at the grid size.
  // For example, left -10 and right 30 give columns [0, 4). A negative top shifts to a negative
  // row, which std::max raises to 0.
  s.c0 = left < 0 ? 0 : left >> kLabelCellShift;
  s.c1 = std::min(m_gridColumns, (right >> kLabelCellShift) + 1);
  s.r0 = std::max(0, top >> kLabelCellShift);
  s.r1 = std::min(m_gridRows, (bottom >> kLabelCellShift) + 1);
  return s;
}

bool CEKrMapLabels::CellTaken(int32_t column, int32_t row) const {
  if (!m_grid || column < 0 || row < 0 || column >= m_gridColumns || row >= m_gridRows) return false;
  return m_grid[static_cast<size_t>(row) * m_gridColumns + column] != 0;
}

bool CEKrMapLabels::Reserve(const CellSpan& s) {
  if (!m_grid) return false;
  // The whole span is checked before anything is marked, so a refused label leaves the grid
  // unchanged.
  for (int32_t r = s.r0; r < s.r1; ++r)
    for (int32_t c = s.c0; c < s.c1; ++c)
      if (m_grid[static_cast<size_t>(r) * m_gridColumns + c]) return false;
  // Each row's span is set with one memset. An empty span (c1 ≤ c0) writes no bytes.
  for (int32_t r = s.r0; r < s.r1; ++r)
    std::memset(m_grid + static_cast<size_t>(r) * m_gridColumns + std::max(s.c0, 0), 1,
                static_cast<size_t>(std::max(0, s.c1 - s.c0)));
  return true;
}
