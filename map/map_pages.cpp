// Pages by code, link numbers to their page and back, road blocks and grid
// blocks of a link.
#include "map/ekr_map.h"
#include "map/map_messages.h"
#include "map/road_block.h"

namespace {

int32_t LinkNumberAt(const TabArray& table, int64_t i) {
  // Entry i is a 4-byte value read unaligned.
  return static_cast<int32_t>(quen::LoadU32(table.Data + 4 * i));
}

}  // namespace

// Binary search over m_pPages in ascending code order. A missing code shows a message and returns
// 0, so callers get the first page, not an error value. With no pages, hi is -1 and the message
// comes at once.
int CEKrMap::FindPageIndex(DWORD code) {
  int64_t lo = 0, hi = static_cast<int64_t>(PageCount()) - 1;
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    const DWORD c = m_pPages[mid].code;
    if (c == code) return static_cast<int>(mid);
    if (code < c)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  quen::MapMessage(u"Page code not found!", u"Draw Map Error:");
  return 0;
}

bool CEKrMap::SetCurrentLinkPageInTable(const MapPage* page) {
  // The same page as last time keeps the cached range without a search.
  if (page && page == m_pCachedPage) return true;
  int64_t lo = 0, hi = static_cast<int64_t>(m_linkPageCodes.Count) - 1;
  // The link-page code table is searched in ascending order, with the first and last tables in
  // step with it.
  while (page && lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    const DWORD c = quen::LoadU32(m_linkPageCodes.Data + 4 * mid);
    if (c == page->code) {
      m_pCachedPage = page;
      // The tables hold 1-based link numbers, so the cache stores them 0-based. For example,
      // 101..150 is cached as 100..149.
      m_cachedFirst = LinkNumberAt(m_linkPageFirst, mid) - 1;
      m_cachedLast = LinkNumberAt(m_linkPageLast, mid) - 1;
      return true;
    }
    if (page->code < c)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // A null page or an unlisted code ends here.
  quen::MapMessage(u"Page not found!", u"SetCurrentLinkPageInTable Error:");
  return false;
}

bool CEKrMap::FindPageForLink(int32_t link, const MapPage*& page, int32_t& index, uint8_t roadFlagRequired) {
  // With roadFlagRequired the page needs kRoadPageFlag. Without it, any non-zero flags will do.
  auto passes = [roadFlagRequired](const MapPage* p) {
    return p && (roadFlagRequired ? (p->flags & kRoadPageFlag) != 0 : p->flags != 0);
  };
  page = nullptr;
  index = 0;
  if (!m_isOpen || link < 0) return false;
  // Within the cached range the index is the link's distance from the range start.
  if (m_pCachedPage && m_cachedFirst <= link && link <= m_cachedLast && passes(m_pCachedPage)) {
    page = m_pCachedPage;
    index = link - m_cachedFirst;
    return true;
  }
  // The search works in 1-based numbers over ascending, non-overlapping ranges. Link 120 in the
  // range 101..150 gives n1 121 and index 20, the same as the cached path's 120 - 100.
  const int64_t n1 = static_cast<int64_t>(link) + 1;
  int64_t lo = 0, hi = static_cast<int64_t>(m_linkPageCodes.Count) - 1;
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    const int64_t first = quen::LoadU32(m_linkPageFirst.Data + 4 * mid);
    const int64_t last = quen::LoadU32(m_linkPageLast.Data + 4 * mid);
    if (n1 < first) {
      hi = mid - 1;
    } else if (last >= n1) {
      const MapPage* p = m_pLinkPages[mid];
      // A page that fails the filter is neither returned nor cached.
      if (!passes(p)) return false;
      page = p;
      index = static_cast<int32_t>(n1 - first);
      m_pCachedPage = p;
      m_cachedFirst = static_cast<int32_t>(first - 1);
      m_cachedLast = static_cast<int32_t>(last - 1);
      return true;
    } else {
      lo = mid + 1;
    }
  }
  return false;
}

// Descriptors are 32 bytes with the first link at byte 4. Reading descriptor mid + 1 needs one
// descriptor after the last block, which bounds the final block.
int CEKrMap::FindDescForLink(int32_t index, const RoadBlockDesc* descs, int32_t blockCount) {
  const auto* bytes = reinterpret_cast<const BYTE*>(descs);
  auto firstLink = [bytes](int64_t i) { return static_cast<int32_t>(quen::LoadU32(bytes + 32 * i + 4)); };
  int64_t lo = 0, hi = static_cast<int64_t>(blockCount) - 1;
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    if (index < firstLink(mid))
      hi = mid - 1;
    else if (index >= firstLink(mid + 1))
      lo = mid + 1;
    else
      return static_cast<int>(mid);
  }
  quen::MapMessage(u"Descriptor for link not found!", u"FindDescForLink Error:");
  return -1;
}

// As for the road blocks, entry mid + 1 is read, so the table needs an entry after entryCount - 1.
int CEKrMap::FindXIndexForLink(int32_t index, const XIndexEntry* xindex, int32_t entryCount) {
  int64_t lo = 0, hi = static_cast<int64_t>(entryCount) - 1;
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    if (index < quen::XIndexFirstLink(xindex[mid]))
      hi = mid - 1;
    else if (index >= quen::XIndexFirstLink(xindex[mid + 1]))
      lo = mid + 1;
    else
      return static_cast<int>(mid);
  }
  quen::MapMessage(u"XIndex for link not found!", u"FindXIndexForLink Error:");
  return -1;
}
