#include "map/link_address.h"

#include "map/address_index.h"
#include "map/map_view.h"

namespace {

// The page of a link (any page with data) and its index there, or null.
const MapPage* PageOfLink(CEKrMap* map, int32_t link, int32_t& index) {
  const MapPage* page = nullptr;
  index = 0;
  if (!map || link < 0 || !map->FindPageForLink(link, page, index, 0)) return nullptr;
  return page;
}

}  // namespace

void GetAddressForLink(CEKrMap* map, int32_t link, int32_t side, int32_t percent, CString& city, CString& zip,
                       CString& street, CString& street2, CString& street3, CString& house) {
  for (CString* s : {&city, &zip, &street, &street2, &street3, &house}) s->Empty();
  int32_t index = 0;
  if (const MapPage* page = PageOfLink(map, link, index))
    map->GetAddressAtLinkPoint(page, index, side, percent, city, zip, street, street2, street3, house);
}

void GetAddressRangesForLink(CEKrMap* map, int32_t link, CString& city1, CString& city2, CString& zip1,
                             CString& zip2, CString& street, CString& street2, CString& street3, CString& leftFrom,
                             CString& leftTo, CString& rightFrom, CString& rightTo) {
  for (CString* s :
       {&city1, &city2, &zip1, &zip2, &street, &street2, &street3, &leftFrom, &leftTo, &rightFrom, &rightTo})
    s->Empty();
  int32_t index = 0;
  if (const MapPage* page = PageOfLink(map, link, index))
    map->GetLinkAddressRanges(page, index, city1, city2, zip1, zip2, street, street2, street3, leftFrom, leftTo,
                              rightFrom, rightTo);
}

void AddLinkToCollection(CEKrMapView* view, int32_t collection, int32_t link) {
  if (!view || collection < 0 || collection >= view->m_collectionCount) return;
  int32_t index = 0;
  const MapPage* page = PageOfLink(view, link, index);
  if (!page) return;
  quen::MarkLinkInCollection(*view, view->m_collections[collection], page, index);
}
