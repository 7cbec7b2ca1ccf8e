// The map object's copy of the tab directory, with the offsets of the entries
// that the system reads made addresses, and the page lists built from it.
#include <cstdlib>
#include <cstring>

#include "map/ekr_map.h"
#include "map/map_messages.h"
#include "map/pages_by_code.h"
#include "map/street_word_store.h"
#include "map/telling_names.h"

void CEKrMap::CopyTabDirectory() {
  // The street words the address search kept, and the names rows tell
  // apart, were read through the tables read before.
  delete m_pStreetWords;
  m_pStreetWords = nullptr;
  delete m_pTellingNames;
  m_pTellingNames = nullptr;
  const BYTE* base = reinterpret_cast<const BYTE*>(m_pTab);
  const DWORD size = m_pEntry->pGlobals->tabSize;
  std::memcpy(m_tabDirectory, base + offsetof(TabHeader, directory), sizeof m_tabDirectory);
  auto word = [this](uint32_t entry, int i = 0) { return m_tabDirectory[TabDirectoryIndex(entry) + i]; };
  // Offsets of the read entries were checked against the file when it opened.
  auto address = [&](uint32_t entry) { return base + word(entry); };
  auto packed = [&](uint32_t entry) { return PackedTable{address(entry), word(entry, 1), word(entry, 2)}; };
  auto array = [&](uint32_t entry, DWORD count, DWORD rowSize) { return TabArray{address(entry), count, rowSize}; };

  m_pTextPool = reinterpret_cast<const char*>(address(kTabTextPool));
  m_cityNames = packed(kTabCityNames);
  m_streetsPerCity = packed(kTabStreetsPerCity);
  m_firstCityStreet = packed(kTabFirstCityStreet);
  m_cityPage = packed(kTabCityPage);
  m_cityObject = packed(kTabCityObject);
  m_cityPageCodes = array(kTabCityPageCodes, word(kTabCityPageCodeCount), 0);
  m_cityCount = m_cityNames.Count;
  m_zipNames = packed(kTabZipNames);
  m_streetsPerZip = packed(kTabStreetsPerZip);
  m_firstZipStreet = packed(kTabFirstZipStreet);
  m_zipPage = packed(kTabZipPage);
  m_zipObject = packed(kTabZipObject);
  m_zipPageCodes = array(kTabZipPageCodes, word(kTabZipPageCodeCount), 0);
  m_zipCount = m_zipNames.Count;
  m_streetGroupLeftCity = packed(kTabStreetGroupLeftCity);
  m_streetGroupRightCity = packed(kTabStreetGroupRightCity);
  m_streetGroupLeftZip = packed(kTabStreetGroupLeftZip);
  m_streetGroupRightZip = packed(kTabStreetGroupRightZip);
  m_streetNames = packed(kTabStreetNames);
  m_streetNamePartRow = packed(kTabStreetNamePartRow);
  m_streetGroup = packed(kTabStreetGroup);
  m_pLinkListStartLow = address(kTabLinkListStartLow);
  m_pLinkListStartHigh = address(kTabLinkListStartHigh);
  m_streetCount = m_streetNames.Count;
  m_secondNames = packed(kTabSecondNames);
  m_secondNamesAlt = packed(kTabSecondNamesAlt);
  m_secondNameCount = m_secondNames.Count;
  m_thirdNames = packed(kTabThirdNames);
  m_thirdNamesAlt1 = packed(kTabThirdNamesAlt1);
  m_thirdNamesAlt2 = packed(kTabThirdNamesAlt2);
  m_nameSuffixes = array(kTabNameSuffixes, word(kTabNameSuffixes, 1), word(kTabNameSuffixes, 2));
  m_namePrefixes = array(kTabNamePrefixes, word(kTabNamePrefixes, 1), word(kTabNamePrefixes, 2));
  m_nameTypes = array(kTabNameTypes, word(kTabNameTypes, 1), word(kTabNameTypes, 2));
  m_cityStreetList = packed(kTabCityStreetList);
  m_zipStreetList = packed(kTabZipStreetList);
  m_linkNameId = packed(kTabLinkNameId);
  m_linkHouseNumbers = packed(kTabLinkHouseNumbers);
  const DWORD linkPages = word(kTabLinkPageCodes, 1);
  m_linkPageCodes = array(kTabLinkPageCodes, linkPages, 0);
  m_linkPageFirst = array(kTabLinkPageFirst, linkPages, 0);
  m_linkPageLast = array(kTabLinkPageLast, linkPages, 0);
  m_linkCount = m_linkNameId.Count;
  m_exitNames = packed(kTabExitNames);
  m_exitLinks = packed(kTabExitLinks);
  // Entries nothing reads keep no address when they point beyond the file.
  m_pUnread320 = word(kTabUnread320) <= size ? address(kTabUnread320) : nullptr;
  m_pUnread32C = word(kTabUnread32C) <= size ? address(kTabUnread32C) : nullptr;
  m_pLeftHouseFlags = address(kTabLeftHouseFlags);
  m_pRightHouseFlags = address(kTabRightHouseFlags);
  m_pLinkListArea = address(kTabLinkListArea);
}

// For each code of `codes`, the page of the pages block with that code and the
// required class (city and zip pages: point objects); when several qualify the
// last wins. A code without its page is reported and fails the open.
bool CEKrMap::BuildPageList(const TabArray& codes, uint8_t pageClass, bool needPointType, const WCHAR* message,
                            const MapPage**& list) {
  list = nullptr;
  if (codes.Count == 0) return true;
  list = static_cast<const MapPage**>(std::calloc(codes.Count, sizeof(MapPage*)));
  if (!list) return false;
  // One pass over the pages, not one per code: both counts come from the files.
  const auto byCode = quen::PagesByCode(m_pPages, m_pHeader->pageCount, pageClass, needPointType);
  for (DWORD i = 0; i < codes.Count; ++i) {
    const auto at = byCode.find(quen::LoadU32(codes.Data + 4 * i));
    const MapPage* found = at == byCode.end() ? nullptr : at->second;
    if (!found) {
      quen::MapMessage(message, u"MakeProjectionSettings:", MB_OK | MB_ICONERROR);
      return false;
    }
    list[i] = found;
  }
  return true;
}
