// The pair's map bitmaps. Turning the styles' bitmaps into drawable bitmaps needs
// the drawing layer; until it is built here a pair has no bitmaps, which every
// user of them already handles ("No Bitmaps in map data!").
#include <cstdlib>

#include "map/ekr_map.h"

bool CEKrMap::BuildMapBitmaps(CDC*) {
  if (!m_pEntry || !m_pEntry->pGlobals) return false;
  m_pEntry->pGlobals->bitmapCount = 0;
  m_pEntry->pGlobals->bitmaps = nullptr;
  m_pEntry->bitmapsBuilt = 1;
  return true;
}

void CEKrMap::FreeMapBitmaps() {
  if (!m_pEntry || !m_pEntry->bitmapsBuilt) return;
  m_pEntry->bitmapsBuilt = 0;
  if (MapGlobals* g = m_pEntry->pGlobals) {
    std::free(g->bitmaps);
    g->bitmaps = nullptr;
    g->bitmapCount = 0;
  }
}
