// The locate screen's text about a road link: its house numbers (ranges, or on
// arrival the numbers at the reached point), street names, cities and zip
// codes, one line each; and the position text used when there is no address.
#pragma once

#include "platform/base/cstring.h"

// The address texts of a link, left and right of its direction.
struct LinkAddressTexts {
  CString city1{}, city2{}, zip1{}, zip2{};  // left, right
  CString street{}, street2{}, street3{};
  CString leftFrom{}, leftTo{}, rightFrom{}, rightTo{};
  CString leftHouse{}, rightHouse{};  // at the point
};

// Reads the link's ranges and the numbers at `percent` (to its end) on both sides.
class CEKrMap;
LinkAddressTexts ReadLinkAddressTexts(CEKrMap* map, int32_t link, int32_t percent);

// The same texts seen travelling against the link: left and right exchange,
// and each side's range runs the other way.
void TurnLinkAddressTexts(LinkAddressTexts& texts);

// The lines of the description, each ending in "\r\n"; empty when the link has
// no address data. `arrival`: the numbers at the point instead of the ranges.
CString ComposeLocateDescription(const LinkAddressTexts& texts, bool arrival);

// "Position" heading and the longitude and latitude with their hemispheres
// (a value of exactly 0 counts as west or south).
CString ComposePositionText(double longitude, double latitude);
