// The drive's trip: where the car starts and the address it is sent to, both
// found by name through the module's address search.
#pragma once

#include <string>

#include "host/demo/api_values.h"
#include "host/demo/trip_table.h"

namespace quen::demo {

struct Place {
  AddressText asked;
  AddressText found;  // the address the map gives at the position
  QUENAPIPOINT point{};
};

// Finds an address by name (geocoding, which forgives misspelt names) and the
// address the map gives for the position found (reverse geocoding).
bool FindPlace(IQuen2* quen, const AddressText& address, Place& place, std::string& error);

// What a trip picked on a map the table does not know must allow.
struct TripChoice {
  std::u16string mapFolder;  // device path of the map folder, for the route checks
  double metres = 3000.0;    // about this far apart, as the crow flies
  double detourAfter = -1.0;  // the drive's detour, which the route must allow
  double detourSeconds = 20.0;
};

// For a map the table does not know: a street of one city and a street of
// another, about `metres` apart, both on the map's main road network (each
// reaches the map's start position and is reached from it) and with a route
// between them that allows the drive's detour; pairs are tried nearest the
// distance first.
bool ChooseTrip(IQuen2* quen, const TripChoice& choice, Trip& trip, std::string& error);

double DistanceMetres(const QUENAPIPOINT& a, const QUENAPIPOINT& b);

}  // namespace quen::demo
