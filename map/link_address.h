// The address texts of a road link given by its link number (a graph line
// number): the address at a point of one side, the ranges of both sides, and
// the link highlighted in a marked collection of a map view. The locate and
// map cursor screens and the automation interface's reverse geocoding use them,
// with or without a screen.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

class CEKrMap;
class CEKrMapView;

// The address at `percent` (to the link's end: 100 is its first point, held to
// 0..100) on `side` (-1 left, 1 right of the link's direction) of link `link`:
// its city and zip code (the other side's when this side has none), its street
// and further names, and the house number interpolated in the side's range.
// Every output is emptied first; without a map or an unknown link they stay
// empty, and a side other than -1 and 1 gives only the names.
void GetAddressForLink(CEKrMap* map, int32_t link, int32_t side, int32_t percent, CString& city, CString& zip,
                       CString& street, CString& street2, CString& street3, CString& house);

// The address of a position (reverse geocoding): that of the nearest road
// link at the point nearest to the position; when that link has no name (a
// service road, a driveway), the nearest named street's within
// kNamedStreetReach metres, with the first link's city and zip where the
// street's are empty. False when no link is found (the texts stay empty).
inline constexpr double kNamedStreetReach = 50.0;
bool GetAddressAtPosition(CEKrMap* map, double longitude, double latitude, CString& city, CString& zip,
                          CString& street, CString& house);

// The link's cities and zip codes on both sides, its names and the house-number
// ranges of each side that has numbers ("%d"); all empty for an unknown link.
void GetAddressRangesForLink(CEKrMap* map, int32_t link, CString& city1, CString& city2, CString& zip1,
                             CString& zip2, CString& street, CString& street2, CString& street3, CString& leftFrom,
                             CString& leftTo, CString& rightFrom, CString& rightTo);

// Adds link `link` to the view's marked collection `collection` and widens the
// collection's box by the link's; nothing for an unknown link or collection.
void AddLinkToCollection(CEKrMapView* view, int32_t collection, int32_t link);
