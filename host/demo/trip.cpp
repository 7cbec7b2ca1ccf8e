#include "host/demo/trip.h"

#include <cmath>
#include <vector>

#include "map/projection.h"

namespace quen::demo {

namespace {

struct KnownMapTrip {
  const char* map;
  Trip trip;
};

// Addresses of the sample extracts; the first of each trip misspelt on purpose.
const KnownMapTrip kKnownTrips[] = {
    {"Monaco", {{"Monacco", "Boulevard Albert Premier", "", ""}, {"Beausoleil", "Boulevard de la Republique", "", ""}}},
    {"Liechtenstein", {{"Vadz", "Aeulestrasse", "", ""}, {"Schaan", "Zollstrasse", "14", ""}}},
};

}  // namespace

double DistanceMetres(const QUENAPIPOINT& a, const QUENAPIPOINT& b) {
  return FlatDistanceMetres(a.Longitude, a.Latitude, b.Longitude, b.Latitude);
}

bool FindPlace(IQuen2* quen, const AddressText& address, Place& place, std::string& error) {
  place = Place{};
  place.asked = address;
  AddressRecord asked(address);
  LONG result = 0;
  quen->GetCoordinatesFromAddress(asked.get(), &place.point, &result);
  if (result != kQuenDone) {
    error = "address not found: " + address.Describe() + " (code " + std::to_string(result) + ")";
    return false;
  }
  AddressRecord found;
  quen->GetReverseGeoCoding(&place.point, found.get(), &result);
  if (result == kQuenDone) place.found = found.Text();
  return true;
}

std::optional<Trip> KnownTrip(const std::string& mapName) {
  for (const KnownMapTrip& known : kKnownTrips) {
    if (mapName == known.map) return known.trip;
  }
  return std::nullopt;
}

bool ChooseTrip(IQuen2* quen, double metres, Trip& trip, std::string& error) {
  QUENAPIIDARRAY cities{};
  LONG result = 0;
  quen->GetArrayOfCitiesID(&cities, &result);
  const std::vector<LONG> cityIds = quen::com::TakeVector<LONG>(cities.IDArray);
  // One street of each of the first cities, where the search finds it.
  std::vector<Place> places;
  for (LONG city : cityIds) {
    if (places.size() >= 24) break;
    QUENAPIIDARRAY streets{};
    quen->GetArrayOfStreetsIDForCity(city, &streets, &result);
    const std::vector<LONG> streetIds = quen::com::TakeVector<LONG>(streets.IDArray);
    if (streetIds.empty()) continue;
    BSTR cityName = nullptr, streetName = nullptr;
    quen->GetCityNameFromID(city, &cityName, &result);
    quen->GetStreetNameFromID(streetIds[streetIds.size() / 2], &streetName, &result);
    AddressText address{TakeText(cityName), TakeText(streetName), "", ""};
    Place place;
    std::string ignored;
    if (!address.city.empty() && !address.street.empty() && FindPlace(quen, address, place, ignored))
      places.push_back(place);
  }
  double best = -1.0;
  for (size_t i = 0; i < places.size(); ++i) {
    for (size_t j = 0; j < places.size(); ++j) {
      if (i == j || places[i].asked.city == places[j].asked.city) continue;
      const double off = std::fabs(DistanceMetres(places[i].point, places[j].point) - metres);
      if (best < 0 || off < best) {
        best = off;
        trip = Trip{places[i].asked, places[j].asked};
      }
    }
  }
  if (best < 0) error = "the map has no two cities with streets the address search finds";
  return best >= 0;
}

}  // namespace quen::demo
