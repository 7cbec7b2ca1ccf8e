#include "map/ekr_map.h"

#include <cstdlib>
#include <cstring>

#include "map/street_word_store.h"
#include "map/telling_names.h"

CEKrMap::CEKrMap()
    : m_isOpen(0),
      m_pEntry(nullptr),
      m_ownsPoints(0),
      m_bitmapKey(-1),
      m_bitmapTransparent(0),
      m_pBitmapDC(nullptr),
      m_pBitmap(nullptr),
      m_bitmapWidth(0),
      m_bitmapHeight(0),
      m_pPoints(nullptr),
      m_useCellIndex(1),
      m_cellWindow{0, 0, 0, 0},
      m_cutWideCount(0),
      m_cutNarrowCount(0),
      m_cutValue(0),
      m_pntCount(0),
      m_pCutWide(nullptr),
      m_pCutNarrow(nullptr),
      m_pPntPoints(nullptr),
      m_pStreetWords(nullptr),
      m_pTellingNames(nullptr) {
  m_pCityPages = nullptr;
  m_pZipPages = nullptr;
  m_pLinkPages = nullptr;
  ResetProjectionAndTables();
}

CEKrMap::~CEKrMap() {
  MapClose();
  // Side files may have been loaded while no pair was open.
  std::free(m_pCutWide);
  std::free(m_pCutNarrow);
  std::free(m_pPntPoints);
}

void CEKrMap::ResetProjectionAndTables() {
  m_pHeader = nullptr;
  m_pScales = nullptr;
  m_pPages = nullptr;
  m_pTab = nullptr;
  m_cosRefLat = m_dotsPerDegLon = m_dotsPerDegLat = m_degPerDotLon = m_degPerDotLat = 0.0;
  m_extentX = m_extentY = 0;
  m_useLimitRect = 0;
  for (double& d : m_limitDeg) d = 0.0;
  for (DWORD& d : m_limitDots) d = 0;
  std::memset(m_tabDirectory, 0, sizeof m_tabDirectory);
  const PackedTable none{nullptr, 0, 0};
  const TabArray noArray{nullptr, 0, 0};
  m_pTextPool = nullptr;
  m_cityNames = m_streetsPerCity = m_firstCityStreet = m_cityPage = m_cityObject = none;
  m_zipNames = m_streetsPerZip = m_firstZipStreet = m_zipPage = m_zipObject = none;
  m_streetGroupLeftCity = m_streetGroupRightCity = m_streetGroupLeftZip = m_streetGroupRightZip = none;
  m_streetNames = m_streetNamePartRow = m_streetGroup = none;
  m_secondNames = m_secondNamesAlt = m_thirdNames = m_thirdNamesAlt1 = m_thirdNamesAlt2 = none;
  m_cityStreetList = m_zipStreetList = m_linkNameId = m_linkHouseNumbers = m_exitNames = m_exitLinks = none;
  m_cityPageCodes = m_zipPageCodes = m_nameSuffixes = m_namePrefixes = m_nameTypes = noArray;
  m_linkPageCodes = m_linkPageFirst = m_linkPageLast = noArray;
  m_pLinkListStartLow = m_pLinkListStartHigh = nullptr;
  m_pUnread320 = m_pUnread32C = m_pLeftHouseFlags = m_pRightHouseFlags = m_pLinkListArea = nullptr;
  m_cityCount = m_zipCount = m_streetCount = m_secondNameCount = m_linkCount = 0;
  std::free(m_pCityPages);
  std::free(m_pZipPages);
  std::free(m_pLinkPages);
  m_pCityPages = m_pZipPages = m_pLinkPages = nullptr;
  m_pCachedPage = nullptr;
  m_cachedFirst = m_cachedLast = -1;
  delete m_pStreetWords;
  m_pStreetWords = nullptr;
  delete m_pTellingNames;
  m_pTellingNames = nullptr;
}

bool CEKrMap::MapHolds(const void* p, size_t bytes) const {
  if (!m_isOpen || !m_pEntry || !m_pEntry->pGlobals || !p) return false;
  const MapGlobals& g = *m_pEntry->pGlobals;
  const auto* b = static_cast<const BYTE*>(p);
  if (b < g.mapView || b > g.mapView + g.mapSize) return false;
  return bytes <= static_cast<size_t>(g.mapView + g.mapSize - b);
}

bool CEKrMap::TabHolds(const void* p, size_t bytes) const {
  if (!m_isOpen || !m_pEntry || !m_pEntry->pGlobals || !p) return false;
  const MapGlobals& g = *m_pEntry->pGlobals;
  const auto* b = static_cast<const BYTE*>(p);
  if (b < g.tabView || b > g.tabView + g.tabSize) return false;
  return bytes <= static_cast<size_t>(g.tabView + g.tabSize - b);
}
