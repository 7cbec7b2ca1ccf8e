// The demo's trips on the sample maps, read from one table (data/trips.txt)
// that the demo, its test and the benchmarks share, so that a trip the address
// search no longer finds fails the tests and not only the demo.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/demo/api_values.h"

namespace quen::demo {

struct Trip {
  AddressText from, to;
};

struct KnownMapTrip {
  std::string map;
  Trip trip;
};

// The table in the repository's data folder.
std::filesystem::path DefaultTripTable();

// Reads a table of lines "MAP | CITY/STREET[/HOUSE[/ZIP]] | CITY/STREET[...]";
// '#' starts a comment. False with `error` naming the file and line when it
// cannot be read or a line is malformed.
bool ReadTripTable(const std::filesystem::path& file, std::vector<KnownMapTrip>& trips, std::string& error);

// The trip of a map in a table read before.
std::optional<Trip> TripForMap(const std::vector<KnownMapTrip>& trips, const std::string& mapName);

// "CITY/STREET[/HOUSE[/ZIP]]" as an address; false when there is no street or
// more than four parts.
bool ParseAddress(const std::string& text, AddressText& address);

}  // namespace quen::demo
