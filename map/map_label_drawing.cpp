// The label pass's drawing of one page: each recorded anchor's name, placed only
// where no earlier label holds a cell of the occupancy grid.
#include <algorithm>
#include <cstring>

#include "foundation/packed_table.h"
#include "map/map_view.h"

namespace {

struct Name {
  const char* text = nullptr;
  size_t available = 0;  // bytes up to the end of the tab file
};

}  // namespace

void CEKrMapView::DrawPageLabels(const MapPage* page, const LabelStyle* style) {
  if (!m_pLabels || !m_pLabels->m_pCurrentPage || !m_pEntry || !m_pEntry->pGlobals) return;
  const bool roadPage = page->pageClass == kPageClassLink;
  const int32_t e = page->coarseShift;
  const bool coarse = roadPage && e > 0 && e + m_zoom + 7 < 1;
  int64_t firstLink = 0;
  if (roadPage && !coarse) {
    if (page->objectCount == 0 || !SetCurrentLinkPageInTable(page)) return;
    firstLink = m_cachedFirst;
  } else if (coarse ? page->coarseCount == 0 : page->objectCount == 0) {
    return;
  }

  const MapGlobals& g = *m_pEntry->pGlobals;
  const BYTE* tabEnd = g.tabView + g.tabSize;
  // The text at a 1-based offset of the text pool.
  auto text = [&](uint32_t offset) {
    Name n;
    if (offset == 0 || !m_pTextPool) return n;
    const auto* t = reinterpret_cast<const BYTE*>(m_pTextPool) + (offset - 1);
    if (t < g.tabView || t >= tabEnd) return n;
    n.text = reinterpret_cast<const char*>(t);
    n.available = static_cast<size_t>(tabEnd - t);
    return n;
  };
  auto packed = [](const PackedTable& table, uint32_t index, uint32_t& value) {
    if (!table.Data || index >= table.Count) return false;
    value = GetPackedValue(index, table.Width, table.Data);
    return true;
  };
  // The name of an anchor's object, as the page kind says.
  auto nameOf = [&](uint32_t object) {
    if (coarse) return text(object);
    if (roadPage) {
      uint32_t id = 0;
      if (!packed(m_linkNameId, static_cast<uint32_t>(firstLink + object), id) || id == 0) return Name{};
      const uint32_t s = m_streetCount;
      if (id > s) {
        const uint32_t m = m_secondNameCount;
        uint32_t street = 0;
        const bool nearView = m_scale < 1001;
        const bool found = id - s > m ? packed(nearView ? m_thirdNames : m_thirdNamesAlt2, id - s - m - 1, street)
                                      : packed(nearView ? m_secondNames : m_secondNamesAlt, id - s - 1, street);
        if (!found) return Name{};
        id = street;
      }
      uint32_t offset = 0;
      if (id == 0 || !packed(m_streetNames, id - 1, offset)) return Name{};
      return text(offset);
    }
    // The name tables of drawing pages were checked at the open; a road page
    // that is not a link page has had no such check.
    const BYTE* pages = PagesBlock();
    if (object >= page->objectCount || !MapHolds(pages + page->labelHighOffset + object, 1) ||
        !MapHolds(pages + page->labelLowOffset + 2 * static_cast<size_t>(object), 2))
      return Name{};
    const uint32_t ref = static_cast<uint32_t>(pages[page->labelHighOffset + object]) << 16 |
                         quen::LoadU16(pages + page->labelLowOffset + 2 * static_cast<size_t>(object));
    if (ref == 0) return Name{};
    if (page->pageClass == kPageClassCity) {
      uint32_t offset = 0;
      return packed(m_cityNames, ref - 1, offset) ? text(offset) : Name{};
    }
    return text(ref);
  };

  CDC* dc = m_pCanvasDC;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc->SetTextColor(style->textColor);
  LOGFONTW lf = m_labelFont;
  lf.lfHeight = CanvasSize(style->fontHeight);
  lf.lfWidth = 0;
  lf.lfWeight = style->fontWeight;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc->SelectObject(&font);

  RECT measured{0, 0, 0, 0};
  dc->DrawText(u"TESTLength", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
  const int32_t wT = measured.right - measured.left + 1;
  const int32_t hT = measured.bottom - measured.top;
  // Gaps of a pixel at one pixel a unit.
  const int32_t k = m_pixelScale;
  const int32_t D = hT + k;

  LabelPage& lp = *m_pLabels->m_pCurrentPage;
  CString label;
  for (int32_t i = 0; i < lp.count; ++i) {
    const LabelAnchor a = lp.anchors[i];
    m_pLabels->m_pReadCursor = lp.anchors + i + 1;
    const Name name = nameOf(a.object);
    if (!name.text) continue;
    const size_t len = strnlen(name.text, name.available);
    if (roadPage && len >= 4 && (std::memcmp(name.text, "Entr", 4) == 0 || std::memcmp(name.text, "Exit", 4) == 0))
      continue;
    const uint32_t u = static_cast<uint32_t>(wT) * static_cast<uint32_t>(len + 1) / 10 + 1;
    const int32_t x = a.x, y = a.y;
    const int32_t left = x - static_cast<int32_t>(u >> 1), right = left + static_cast<int32_t>(u);
    if (!m_pLabels->Reserve(m_pLabels->CellsOf(left, right, y - D, y + hT + 2 * k))) continue;
    // Centred at x, its middle D/2 above the anchor: the rectangle is centred on
    // that line, and a single line keeps the vertical centring in force.
    AnsiToString(name.text, name.available, label);
    RECT r{x - 1, y - (D >> 1) - 1, x + 1, y - (D >> 1) + 1};
    dc->DrawText(label, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  }

  dc->SelectObject(oldFont);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
}
