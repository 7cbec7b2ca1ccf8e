// The drive's trip: where the car starts and the address it is sent to, both
// found by name through the module's address search.
#pragma once

#include <optional>
#include <string>

#include "host/demo/api_values.h"

namespace quen::demo {

struct Trip {
  AddressText from, to;
};

struct Place {
  AddressText asked;
  AddressText found;  // the address the map gives at the position
  QUENAPIPOINT point{};
};

// Finds an address by name (geocoding, which forgives misspelt names) and the
// address the map gives for the position found (reverse geocoding).
bool FindPlace(IQuen2* quen, const AddressText& address, Place& place, std::string& error);

// The trip of a sample map: a start and a destination typed as a user would
// (one of them misspelt), a few kilometres apart.
std::optional<Trip> KnownTrip(const std::string& mapName);

// For another map: a street of one city and a street of another, picked
// through the address index so that they lie about `metres` apart.
bool ChooseTrip(IQuen2* quen, double metres, Trip& trip, std::string& error);

double DistanceMetres(const QUENAPIPOINT& a, const QUENAPIPOINT& b);

}  // namespace quen::demo
