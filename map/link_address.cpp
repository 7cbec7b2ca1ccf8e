/*
 * Resolves a link number to its map page and index, then hands the work to the CEKrMap method that
 * reads addresses from that page. Every function empties its outputs first, so a missing map or an
 * unknown link leaves them empty. GetAddressAtPosition finds the nearest link. When that link has
 * no street name, it takes the names and house number of the nearest named link, but keeps the
 * first link's city and zip unless the named link has its own.
 */
#include "map/link_address.h"

#include "map/address_index.h"
#include "map/map_view.h"
#include "map/nearest_link.h"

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
  // The address is filled only when the link resolves to a page.
  if (const MapPage* page = PageOfLink(map, link, index))
    map->GetAddressAtLinkPoint(page, index, side, percent, city, zip, street, street2, street3, house);
}

bool GetAddressAtPosition(CEKrMap* map, double longitude, double latitude, CString& city, CString& zip,
                          CString& street, CString& house) {
  for (CString* s : {&city, &zip, &street, &house}) s->Empty();
  int32_t link = -1, percent = 0, side = 0;
  double lineLongitude = 0.0, lineLatitude = 0.0;
  if (!map || !FindNearestLinkNumber(*map, longitude, latitude, link, percent, side, lineLongitude, lineLatitude, true))
    return false;
  CString street2, street3;
  GetAddressForLink(map, link, side, percent, city, zip, street, street2, street3, house);
  // The first link's address is kept when it has a street, or when no named link lies within
  // reach.
  if (!street.IsEmpty() || !FindNearestNamedLinkNumber(*map, longitude, latitude, kNamedStreetReach, link, percent, side))
    return true;
  CString namedCity, namedZip;
  // Street, further names and house are overwritten by the named link's values. City and zip are
  // replaced only where the named link has them.
  GetAddressForLink(map, link, side, percent, namedCity, namedZip, street, street2, street3, house);
  if (!namedCity.IsEmpty()) city = namedCity;
  if (!namedZip.IsEmpty()) zip = namedZip;
  return true;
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
  // The view is passed as the map whose pages it looks up.
  const MapPage* page = PageOfLink(view, link, index);
  if (!page) return;
  quen::MarkLinkInCollection(*view, view->m_collections[collection], page, index);
}
