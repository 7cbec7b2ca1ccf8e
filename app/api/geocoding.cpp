// The API layer's address index and geocoding operations. They work on the
// main window's query map, which the window makes at its start-up; without a
// window they stop at the window check with their empty results.
#include "app/api/quen_api.h"

namespace {

void IdList(QuenApi& api, std::vector<LONG>& ids, LONG& commandResult) {
  ids.clear();
  api.CheckStartedWindow(commandResult);
}

void Name(QuenApi& api, OptionalText& name, LONG& commandResult) {
  name.reset();
  api.CheckStartedWindow(commandResult);
}

}  // namespace

void QuenApi::GetArrayOfCitiesID(std::vector<LONG>& ids, LONG& commandResult) { IdList(*this, ids, commandResult); }

void QuenApi::GetArrayOfZipCodesID(std::vector<LONG>& ids, LONG& commandResult) { IdList(*this, ids, commandResult); }

void QuenApi::GetArrayOfStreetsID(std::vector<LONG>& ids, LONG& commandResult) { IdList(*this, ids, commandResult); }

void QuenApi::GetArrayOfStreetsIDForCity(LONG, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult);
}

void QuenApi::GetArrayOfStreetsIDForZip(LONG, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult);
}

void QuenApi::GetArrayOfCitiesIDForSelectedStreet(LONG, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult);
}

void QuenApi::GetArrayOfZipCodesIDForSelectedStreet(LONG, std::vector<LONG>& ids, LONG& commandResult) {
  IdList(*this, ids, commandResult);
}

void QuenApi::GetCityNameFromID(LONG, OptionalText& name, LONG& commandResult) { Name(*this, name, commandResult); }

void QuenApi::GetZipCodeFromID(LONG, OptionalText& name, LONG& commandResult) { Name(*this, name, commandResult); }

void QuenApi::GetStreetNameFromID(LONG, OptionalText& name, LONG& commandResult) { Name(*this, name, commandResult); }

void QuenApi::GetCoordinatesFromAddress(const ApiAddressTexts&, double&, double&, LONG& commandResult) {
  CheckStartedWindow(commandResult);
}

void QuenApi::GetReverseGeoCoding(double, double, std::optional<ApiAddressTexts>& address, LONG& commandResult) {
  address.reset();
  CheckStartedWindow(commandResult);
}

void QuenApi::GetCoordinatesOfStreetIntersection(LONG, LONG, LONG, double& longitude, double& latitude,
                                                 LONG& commandResult) {
  longitude = latitude = -1e20;  // stays when no point is found
  CheckStartedWindow(commandResult);
}
