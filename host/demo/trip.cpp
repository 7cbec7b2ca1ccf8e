#include "host/demo/trip.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "map/projection.h"
#include "tools/gpssim/route_plan.h"

namespace quen::demo {

namespace {

// Streets tried in each city (its middle one first), and cities tried.
constexpr size_t kStreetsPerCity = 3;
constexpr size_t kMostPlaces = 60;

bool RouteExists(const std::u16string& mapFolder, const QUENAPIPOINT& from, const QUENAPIPOINT& to,
                 double detourAfter = -1.0, double detourSeconds = 20.0) {
  gpssim::RouteRequest request;
  request.mapFolder = mapFolder;
  request.fromLongitude = from.Longitude;
  request.fromLatitude = from.Latitude;
  request.toLongitude = to.Longitude;
  request.toLatitude = to.Latitude;
  request.detourAfter = detourAfter;
  request.detourSeconds = detourSeconds;
  gpssim::RoutePath path;
  std::string ignored;
  return gpssim::PlanRoute(request, path, ignored);
}

// The streets of a city to try: the middle one, then those a quarter either side.
std::vector<LONG> StreetsToTry(const std::vector<LONG>& streets) {
  std::vector<LONG> picked;
  for (size_t at : {streets.size() / 2, streets.size() / 4, streets.size() * 3 / 4}) {
    if (at < streets.size() && std::find(picked.begin(), picked.end(), streets[at]) == picked.end())
      picked.push_back(streets[at]);
    if (picked.size() == kStreetsPerCity) break;
  }
  return picked;
}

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

bool ChooseTrip(IQuen2* quen, const TripChoice& choice, Trip& trip, std::string& error) {
  // The map's start position lies on its main road network: a place that
  // reaches it and is reached from it lies there too.
  QUENAPIMAPINFO info{};
  quen->GetCurrentMapInfo(&info);
  TakeText(info.MapName);
  TakeText(info.MapLegend);
  const QUENAPIPOINT start{info.StartLongitude, info.StartLatitude};

  QUENAPIIDARRAY cities{};
  LONG result = 0;
  quen->GetArrayOfCitiesID(&cities, &result);
  const std::vector<LONG> cityIds = quen::com::TakeVector<LONG>(cities.IDArray);
  std::vector<Place> places;
  for (LONG city : cityIds) {
    if (places.size() >= kMostPlaces) break;
    QUENAPIIDARRAY streets{};
    quen->GetArrayOfStreetsIDForCity(city, &streets, &result);
    const std::vector<LONG> streetIds = quen::com::TakeVector<LONG>(streets.IDArray);
    BSTR cityName = nullptr;
    quen->GetCityNameFromID(city, &cityName, &result);
    const std::string cityText = TakeText(cityName);
    if (cityText.empty()) continue;
    for (LONG street : StreetsToTry(streetIds)) {
      BSTR streetName = nullptr;
      quen->GetStreetNameFromID(street, &streetName, &result);
      const AddressText address{cityText, TakeText(streetName), "", ""};
      Place place;
      std::string ignored;
      if (address.street.empty() || !FindPlace(quen, address, place, ignored)) continue;
      if (RouteExists(choice.mapFolder, place.point, start) && RouteExists(choice.mapFolder, start, place.point)) {
        places.push_back(place);
        break;  // one street of each city on the main network
      }
    }
  }
  // Every pair of two cities, the nearest to the distance first.
  std::vector<std::tuple<double, size_t, size_t>> pairs;
  for (size_t i = 0; i < places.size(); ++i) {
    for (size_t j = 0; j < places.size(); ++j) {
      if (i == j || places[i].asked.city == places[j].asked.city) continue;
      pairs.emplace_back(std::fabs(DistanceMetres(places[i].point, places[j].point) - choice.metres), i, j);
    }
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [off, i, j] : pairs) {
    if (!RouteExists(choice.mapFolder, places[i].point, places[j].point, choice.detourAfter, choice.detourSeconds))
      continue;
    trip = Trip{places[i].asked, places[j].asked};
    return true;
  }
  error = places.size() < 2 ? "the map has no two cities with streets on its main road network"
                            : "no two cities' streets on the map are joined by a route the drive can take";
  return false;
}

}  // namespace quen::demo
