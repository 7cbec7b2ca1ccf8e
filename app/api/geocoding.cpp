// The API layer's address index and geocoding operations. They work on the
// main window's query map, which the window makes at its start-up; without a
// window they stop at the window check with their empty results.
#include <cstdlib>

#include "app/api/api_support.h"
#include "app/api/quen_api.h"
#include "app/window/navdlg.h"
#include "map/ekr_map.h"
#include "map/intersections.h"
#include "map/link_address.h"
#include "map/map_view.h"
#include "map/marked_collections.h"

using quen::api::GetMapBounds;
using quen::api::InsideMap;
using quen::api::MapBounds;

namespace {

// Ids are 1-based; a host's 0 or negative id names nothing (0 here as well).
DWORD IdOf(LONG id) { return id > 0 ? static_cast<DWORD>(id) : 0; }

// Takes over a list the map engine made on the C heap.
void TakeIds(int32_t* ids, int32_t kept, const char** names, std::vector<LONG>& out) {
  if (ids && kept > 0) out.assign(ids, ids + kept);
  std::free(ids);
  std::free(names);
}

// The list family: the list is emptied first, then filled from the query map
// of a started window.
template <typename Fill>
void IdList(QuenApi& api, std::vector<LONG>& ids, LONG& commandResult, Fill&& fill) {
  ids.clear();
  if (!api.CheckStartedWindow(commandResult)) return;
  int32_t* list = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  fill(*api.m_pMainWnd->m_pMapData, list, names, total, kept);
  TakeIds(list, kept, names, ids);
}

template <typename Read>
void Name(QuenApi& api, OptionalText& name, LONG& commandResult, Read&& read) {
  name.reset();
  if (!api.CheckStartedWindow(commandResult)) return;
  CString text;
  read(*api.m_pMainWnd->m_pMapData, text);
  name = text;
}

}  // namespace

void QuenApi::GetArrayOfCitiesID(std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult, [](CEKrMap& map, int32_t*& list, const char**& names, int32_t& total,
                                       int32_t& kept) { map.GetAllCitiesOrZips(true, false, list, names, total, kept); });
}

void QuenApi::GetArrayOfZipCodesID(std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult, [](CEKrMap& map, int32_t*& list, const char**& names, int32_t& total,
                                       int32_t& kept) { map.GetAllCitiesOrZips(false, true, list, names, total, kept); });
}

void QuenApi::GetArrayOfStreetsID(std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult,
         [](CEKrMap& map, int32_t*& list, const char**&, int32_t& total, int32_t& kept) {
           map.GetAllStreets(list, total, kept);
         });
}

void QuenApi::GetArrayOfStreetsIDForCity(LONG cityId, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult,
         [cityId](CEKrMap& map, int32_t*& list, const char**&, int32_t& total, int32_t& kept) {
           map.GetStreetsForCityOrZip(true, false, IdOf(cityId), list, total, kept);
         });
}

void QuenApi::GetArrayOfStreetsIDForZip(LONG zipId, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult,
         [zipId](CEKrMap& map, int32_t*& list, const char**&, int32_t& total, int32_t& kept) {
           map.GetStreetsForCityOrZip(false, true, IdOf(zipId), list, total, kept);
         });
}

void QuenApi::GetArrayOfCitiesIDForSelectedStreet(LONG streetId, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult,
         [streetId](CEKrMap& map, int32_t*& list, const char**& names, int32_t& total, int32_t& kept) {
           map.GetCitiesOrZipsForStreet(true, false, IdOf(streetId), list, names, total, kept);
         });
}

void QuenApi::GetArrayOfZipCodesIDForSelectedStreet(LONG streetId, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult,
         [streetId](CEKrMap& map, int32_t*& list, const char**& names, int32_t& total, int32_t& kept) {
           map.GetCitiesOrZipsForStreet(false, true, IdOf(streetId), list, names, total, kept);
         });
}

void QuenApi::GetCityNameFromID(LONG cityId, OptionalText& name, LONG& commandResult) {
  Name(*this, name, commandResult, [cityId](CEKrMap& map, CString& text) { map.GetCityName(IdOf(cityId), text); });
}

void QuenApi::GetZipCodeFromID(LONG zipId, OptionalText& name, LONG& commandResult) {
  Name(*this, name, commandResult, [zipId](CEKrMap& map, CString& text) { map.GetZipName(IdOf(zipId), text); });
}

void QuenApi::GetStreetNameFromID(LONG streetId, OptionalText& name, LONG& commandResult) {
  Name(*this, name, commandResult,
       [streetId](CEKrMap& map, CString& text) { map.MakeStreetName(IdOf(streetId), text); });
}

void QuenApi::GetCoordinatesFromAddress(const ApiAddressTexts& address, double& longitude, double& latitude,
                                        LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  if (!quen::api::LocateHostAddress(*m_pMainWnd->m_pMapData, address, longitude, latitude))
    commandResult = kQuenNotFound;
}

void QuenApi::GetReverseGeoCoding(double longitude, double latitude, std::optional<ApiAddressTexts>& address,
                                  LONG& commandResult) {
  address.reset();
  if (!CheckStartedWindow(commandResult)) return;
  commandResult = kQuenFailed;
  address = ApiAddressTexts{};
  // Only points strictly inside the map are served (NaN is not inside).
  MapBounds bounds;
  if (!GetMapBounds(*m_pMainWnd->m_pMapView, bounds) || !InsideMap(bounds, longitude, latitude)) {
    commandResult = kQuenOutsideMap;
    return;
  }
  if (!GetAddressAtPosition(m_pMainWnd->m_pMapData, longitude, latitude, address->City, address->Zip,
                            address->Street, address->House))
    return;
  commandResult = kQuenDone;
}

void QuenApi::GetCoordinatesOfStreetIntersection(LONG cityId, LONG street1Id, LONG street2Id, double& longitude,
                                                 double& latitude, LONG& commandResult) {
  longitude = latitude = -1e20;  // stays when no point is found
  if (!CheckStartedWindow(commandResult)) return;
  // The streets are marked in collections of the search's own, not in the map
  // view's highlights, which an open screen may be showing.
  CEKrMap& map = *m_pMainWnd->m_pMapData;
  MarkedCollections first, second;
  double lon = 0.0, lat = 0.0;
  // A negative city is no city; 0 means any city.
  if (cityId >= 0) {
    map.MarkStreetLinks(IdOf(cityId), 0, IdOf(street1Id), &first, lon, lat);
    map.MarkStreetLinks(IdOf(cityId), 0, IdOf(street2Id), &second, lon, lat);
  }
  const int code = map.FindStreetIntersection(first, second, longitude, latitude);
  commandResult = code <= kStreetsCrossTwice ? kQuenDone : kQuenNotFound;
}
