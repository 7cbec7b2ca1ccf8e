// What the API layer's geocoding and route operations share: the bounds of the
// texts a host hands in, the check of a host's point against the map, and the
// position of an address given as four texts.
#pragma once

#include "app/api/quen_api.h"

class CEKrMap;

namespace quen::api {

// Texts from a host are cut to these lengths before they reach the fuzzy
// search or the history: no name of the address index is longer than the
// search's score row, and a description is one line of the previous
// destinations.
inline constexpr int kMaxAddressText = 127;
inline constexpr int kMaxDescriptionText = 255;

CString BoundedText(const CString& text, int limit);

// The map's limits in degrees; false when the map is not open.
struct MapBounds {
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
};
bool GetMapBounds(CEKrMap& map, MapBounds& bounds);
// Written so that NaN fails both: strictly inside, or inside with the limits.
bool InsideMap(const MapBounds& b, double longitude, double latitude);
bool WithinMap(const MapBounds& b, double longitude, double latitude);

// Searches the four texts (cut to kMaxAddressText) in the address index, as
// the host's address operations do, and gives the position of the best
// candidate: its house, else its street, else its city or zip. False when
// nothing is found or the best candidate has no position.
bool LocateHostAddress(CEKrMap& map, const ApiAddressTexts& address, double& longitude, double& latitude);

}  // namespace quen::api
