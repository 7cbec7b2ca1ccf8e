// The pair's map bitmaps: the fill patterns and icons that the styles of the
// scales block carry, made into device-dependent bitmaps once per open pair and
// shared by every map object of the pair.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "map/ekr_map.h"
#include "map/map_messages.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/surface.h"

namespace {

constexpr const WCHAR* kCaption = u"MapOpen Error:";

// A bitmap's side times a scale, held to an int (the file gives the side).
int Times(int32_t side, int scale) {
  return static_cast<int>(std::min<int64_t>(int64_t{side} * scale, INT32_MAX));
}

struct BitmapKey {
  int32_t key;
  int32_t bitmapOffset;
  uint8_t transparent;
  bool skipped;  // reported and left without a bitmap
};

// Releases one built entry: the previous bitmap back into its context, then the
// context and the bitmap objects.
void ReleaseEntry(MapBitmap& e) {
  if (e.pDC && e.pPreviousBitmap) e.pDC->SelectObject(e.pPreviousBitmap);
  delete e.pDC;
  delete e.pBitmap;
  e.pDC = nullptr;
  e.pPreviousBitmap = nullptr;
  e.pBitmap = nullptr;
}

// The keys in the order the layers name them. A key smaller than the one
// before it breaks the ascending order that the lookup relies on: it is
// reported and kept without a bitmap, in its sorted place.
bool CollectKeys(const CEKrMap& map, std::vector<BitmapKey>& keys) {
  const BYTE* scales = map.ScalesBlock();
  const BYTE* last = nullptr;
  auto add = [&](uint32_t offset, int32_t bitmapOffset, uint8_t transparent) {
    const auto key = static_cast<int32_t>(offset);
    auto at = std::lower_bound(keys.begin(), keys.end(), key, [](const BitmapKey& k, int32_t v) { return k.key < v; });
    if (at != keys.end() && at->key == key) return;
    const bool outOfOrder = last && key < static_cast<int32_t>(last - scales);
    if (outOfOrder) quen::MapMessage(u"Bad Bitmaps order!", kCaption);
    keys.insert(at, BitmapKey{key, bitmapOffset, transparent, outOfOrder});
    if (!outOfOrder) last = scales + offset;
  };
  const MapHeader& h = *map.m_pHeader;
  for (uint32_t s = 0; s < h.scaleCount; ++s) {
    const MapScale& scale = map.m_pScales[s];
    const auto* layers = reinterpret_cast<const MapLayer*>(scales + scale.layerListOffset);
    for (uint32_t i = 0; i < scale.layerCount; ++i) {
      if (!layers[i].drawObjects) continue;
      for (uint32_t offset : {layers[i].dayObjectStyle, layers[i].nightObjectStyle}) {
        const auto* st = reinterpret_cast<const ObjectStyle*>(scales + offset);
        if (st->hasBitmap != 0) add(offset, sizeof(ObjectStyle), st->transparent != 0);
      }
    }
    for (uint32_t i = 0; i < scale.layerCount; ++i) {
      if (!layers[i].drawLabels) continue;
      for (uint32_t offset : {layers[i].dayLabelStyle, layers[i].nightLabelStyle}) {
        const auto* st = reinterpret_cast<const LabelStyle*>(scales + offset);
        if (st->hasIcon != 0) add(offset, sizeof(LabelStyle), st->iconTransparent > 0);
      }
    }
  }
  return true;
}

// Makes one entry's bitmap from the file's pixels, one pixel at a time.
bool MakeEntryBitmap(const CEKrMap& map, MapBitmap& e, CDC* pDC) {
  const BYTE* at = map.ScalesBlock() + e.key + e.bitmapOffset;
  if (!map.MapHolds(at, 8)) return false;
  const int32_t w = static_cast<int32_t>(quen::LoadU32(at));
  const int32_t h = static_cast<int32_t>(quen::LoadU32(at + 4));
  const uint64_t row = (3ull * static_cast<uint32_t>(w) + 3) / 4 * 4;
  if (w <= 0 || h <= 0 || !map.MapHolds(at + 8, row * static_cast<uint64_t>(h))) return false;
  e.width = w;
  e.height = h;
  e.pDC = new (std::nothrow) CDC;
  e.pBitmap = new (std::nothrow) CBitmap;
  if (!e.pDC || !e.pBitmap || !e.pDC->CreateCompatibleDC(pDC) ||
      !e.pBitmap->CreateCompatibleBitmap(pDC ? pDC : e.pDC, w, h)) {
    ReleaseEntry(e);
    quen::MapMessage(u"No memory for Bitmaps creation!", kCaption);
    return true;  // reported; the entry stays without a bitmap
  }
  e.pPreviousBitmap = e.pDC->SelectObject(e.pBitmap);
  const BYTE* p = at + 8;
  for (int32_t y = 0; y < h; ++y, p += row)
    for (int32_t x = 0; x < w; ++x) e.pDC->SetPixel(x, y, RGB(p[3 * x], p[3 * x + 1], p[3 * x + 2]));
  return true;
}

}  // namespace

bool CEKrMap::BuildMapBitmaps(CDC* pDC) {
  if (!m_pEntry || !m_pEntry->pGlobals) return false;
  MapGlobals& g = *m_pEntry->pGlobals;
  if (!m_pHeader) {
    // Called by the open before the projection settings: the views are mapped.
    m_pHeader = reinterpret_cast<const MapHeader*>(g.mapView);
    m_pScales = reinterpret_cast<const MapScale*>(g.mapView + m_pHeader->scalesOffset + kBlockTextSize);
    m_pPages = reinterpret_cast<const MapPage*>(g.mapView + m_pHeader->pagesOffset + kBlockTextSize);
  }
  std::vector<BitmapKey> keys;
  try {
    CollectKeys(*this, keys);
  } catch (const std::bad_alloc&) {
    quen::MapMessage(u"No memory for Bitmaps ordering!", kCaption);
    return false;
  }
  g.bitmapCount = 0;
  g.bitmaps = nullptr;
  if (keys.empty()) {
    m_pEntry->bitmapsBuilt = 1;
    return true;
  }
  auto* entries = static_cast<MapBitmap*>(std::calloc(keys.size(), sizeof(MapBitmap)));
  if (!entries) {
    quen::MapMessage(u"No memory for Bitmaps arrangement!", kCaption);
    return false;
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    MapBitmap& e = entries[i];
    e.key = keys[i].key;
    e.bitmapOffset = keys[i].bitmapOffset;
    e.transparent = keys[i].transparent;
    if (keys[i].skipped) continue;
    // A bitmap that does not fit the file is reported and left out.
    if (!MakeEntryBitmap(*this, e, pDC)) quen::MapMessage(u"Bad bitmap in map data!", kCaption);
  }
  g.bitmaps = entries;
  g.bitmapCount = static_cast<int32_t>(keys.size());
  m_pEntry->bitmapsBuilt = 1;
  return true;
}

void CEKrMap::FreeMapBitmaps() {
  if (!m_pEntry || !m_pEntry->bitmapsBuilt) return;
  m_pEntry->bitmapsBuilt = 0;
  if (MapGlobals* g = m_pEntry->pGlobals) {
    for (int32_t i = 0; i < g->bitmapCount; ++i) ReleaseEntry(g->bitmaps[i]);
    std::free(g->bitmaps);
    g->bitmaps = nullptr;
    g->bitmapCount = 0;
  }
}

bool CEKrMap::SelectMapBitmap(int32_t key, CDC* pDC) {
  if (!IsOpen()) return false;
  // A failed build is reported by the build; the map stays open (the renderer
  // may be in the middle of a pass over it).
  if (!m_pEntry->bitmapsBuilt && !BuildMapBitmaps(pDC)) return false;
  const MapGlobals& g = *m_pEntry->pGlobals;
  if (g.bitmapCount == 0) {
    quen::MapMessage(u"No Bitmaps in map data!", u"MapOpen Error:");
    return false;
  }
  const MapBitmap* begin = g.bitmaps;
  const MapBitmap* end = begin + g.bitmapCount;
  const MapBitmap* e = std::lower_bound(begin, end, key, [](const MapBitmap& b, int32_t k) { return b.key < k; });
  if (e == end || e->key != key) {
    quen::MapMessage(u"Error in bitmap address!", u"MapOpen Error:");
    return false;
  }
  m_bitmapKey = e->key;
  m_bitmapTransparent = e->transparent;
  m_pBitmapDC = e->pDC;
  m_pBitmap = e->pBitmap;
  m_bitmapWidth = e->width;
  m_bitmapHeight = e->height;
  return true;
}

void CEKrMap::DrawMapIcon(int32_t key, CDC* pDC, int x, int y, int scale) {
  if (key != m_bitmapKey && !SelectMapBitmap(key, pDC)) return;
  if (!m_pBitmapDC || !pDC) return;  // a style whose bitmap was left out
  const int w = m_bitmapWidth, h = m_bitmapHeight, sw = Times(w, scale), sh = Times(h, scale);
  const int left = x - (sw >> 1), top = y - (sh >> 1);
  if (m_bitmapTransparent) {
    ::TransparentImage(pDC->m_hDC, left, top, sw, sh, m_pBitmapDC->m_hDC, 0, 0, w, h, m_pBitmapDC->GetPixel(0, 0));
  } else {
    ::StretchBlt(pDC->m_hDC, left, top, sw, sh, m_pBitmapDC->m_hDC, 0, 0, w, h, SRCCOPY);
  }
}

void CEKrMap::MakePatternBrush(int32_t key, CBrush* brush, CDC* pDC, int scale) {
  if (!brush) return;
  if (key != m_bitmapKey && !SelectMapBitmap(key, pDC)) return;
  if (!m_pBitmap) return;
  if (scale <= 1) {
    brush->CreatePatternBrush(m_pBitmap);
    return;
  }
  // The pattern stretched into a bitmap of its own, one pixel a unit.
  CBitmap stretched;
  CDC memory;
  const int w = Times(m_bitmapWidth, scale), h = Times(m_bitmapHeight, scale);
  if (!stretched.Attach(quen::gdi::CreateScaledBitmap(w, h, 1)) || !memory.CreateCompatibleDC(pDC)) return;
  CBitmap* old = memory.SelectObject(&stretched);
  memory.StretchBlt(0, 0, w, h, m_pBitmapDC, 0, 0, m_bitmapWidth, m_bitmapHeight, SRCCOPY);
  memory.SelectObject(old);
  brush->CreatePatternBrush(&stretched);
}
