/*
 * Builds the single dispatch table for IQuen that calls by name and the type library read. Each
 * entry binds an IQuen vtable method to its name, its dispatch id and its parameter names. In,
 * Out, InOut and RetVal give each parameter's direction and VARTYPE, and RetVal marks the last
 * parameter as the call's result. The descriptors must follow the order and types of the C++
 * method's parameters. The name list has one name per descriptor, the result's name included:
 * GetRouteInfo has twelve Out descriptors and one RetVal, and so thirteen names.
 */
#include "app/interfaces/iquen_dispatch_table.h"

#include "app/interfaces/quendll.h"

using quen::com::In;
using quen::com::InOut;
using quen::com::Method;
using quen::com::Out;
using quen::com::RetVal;

// The dispatch ids here run from 1 to 43 in list order, so each id equals the entry's position. A
// host that stored an id reaches whatever method now holds it, so moving or renumbering an entry
// changes what that host calls. An entry added at the end with the next number keeps every
// existing id.
const quen::com::DispatchTable& IQuenDispatchTable() {
  // The table is a function-local static, so it is built once, on the first call, and kept until
  // the module unloads; C++ runs that initialisation once even with concurrent callers. Result
  // types follow the C++ signatures: CreateQuenloWindow and GetMapImage return a LONG (VT_I4), the
  // show and hide calls and GetRouteInfo a VARIANT_BOOL, and most others a VARIANT.
  // SetQuenloSettings and AddItemToAddressBook have no result parameter and report failure only
  // through their HRESULT. GetMapImage's Scale is InOut because that method both reads it and
  // replaces it.
  static const quen::com::DispatchTable table({
      Method<&IQuen::CreateQuenloWindow, In<VT_I4>, RetVal<VT_I4>>(u"CreateQuenloWindow", 1,
                                                                   {u"Flag", u"CommandResult"}),
      Method<&IQuen::ShowQuenloWindow, RetVal<VT_BOOL>>(u"ShowQuenloWindow", 2, {u"PTResult"}),
      Method<&IQuen::HideQuenloWindow, RetVal<VT_BOOL>>(u"HideQuenloWindow", 3, {u"PTResult"}),
      Method<&IQuen::ShowCurrentRoute, RetVal<VT_BOOL>>(u"ShowCurrentRoute", 4, {u"PTResult"}),
      Method<&IQuen::CalculateRouteToCoordinates, In<VT_R8>, In<VT_R8>, In<VT_BSTR>, RetVal<VT_VARIANT>>(
          u"CalculateRouteToCoordinates", 5, {u"Longitude", u"Latitude", u"Description", u"CommandResult"}),
      Method<&IQuen::GetArrayOfCitiesID, Out<VT_VARIANT>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetArrayOfCitiesID", 6, {u"CitiesIDArray", u"AmountOfCities", u"CommandResult"}),
      Method<&IQuen::GetCityNameFromID, In<VT_I4>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetCityNameFromID", 7, {u"CityID", u"CityName", u"CommandResult"}),
      Method<&IQuen::GetArrayOfZipCodesID, Out<VT_VARIANT>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetArrayOfZipCodesID", 8, {u"ZipCodesIDArray", u"AmountOfZipCodes", u"CommandResult"}),
      Method<&IQuen::GetZipCodeFromID, In<VT_I4>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetZipCodeFromID", 9, {u"ZipCodeID", u"ZipCode", u"CommandResult"}),
      Method<&IQuen::GetArrayOfStreetsID, Out<VT_VARIANT>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetArrayOfStreetsID", 10, {u"StreetsIDArray", u"AmountOfStreets", u"CommandResult"}),
      Method<&IQuen::GetStreetNameFromID, In<VT_I4>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetStreetNameFromID", 11, {u"StreetID", u"StreetName", u"CommandResult"}),
      Method<&IQuen::GetArrayOfStreetsIDForCity, In<VT_I4>, Out<VT_VARIANT>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetArrayOfStreetsIDForCity", 12, {u"CityID", u"StreetsIDArray", u"AmountOfStreets", u"CommandResult"}),
      Method<&IQuen::GetArrayOfStreetsIDForZip, In<VT_I4>, Out<VT_VARIANT>, Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetArrayOfStreetsIDForZip", 13, {u"ZipID", u"StreetsIDArray", u"AmountOfStreets", u"CommandResult"}),
      Method<&IQuen::GetArrayOfCitiesIDForSelectedStreet, In<VT_I4>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             RetVal<VT_VARIANT>>(u"GetArrayOfCitiesIDForSelectedStreet", 14,
                                 {u"StreetID", u"CitiesIDArray", u"AmountOfCities", u"CommandResult"}),
      Method<&IQuen::GetArrayOfZipCodesIDForSelectedStreet, In<VT_I4>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             RetVal<VT_VARIANT>>(u"GetArrayOfZipCodesIDForSelectedStreet", 15,
                                 {u"StreetID", u"ZipCodesIDArray", u"AmountOfZipCodes", u"CommandResult"}),
      Method<&IQuen::GetMapsList, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetMapsList", 16, {u"MapsList", u"LegendsList", u"AmountOfMaps"}),
      Method<&IQuen::GetCurrentMapInfo, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetCurrentMapInfo", 17,
          {u"MapName", u"MapLegend", u"MinLongitude", u"MaxLongitude", u"MinLatitude", u"MaxLatitude",
           u"StartLongitude", u"StartLatitude"}),
      Method<&IQuen::SwapMaps, In<VT_BSTR>, RetVal<VT_VARIANT>>(u"SwapMaps", 18, {u"MapName", u"CommandResult"}),
      Method<&IQuen::GetCurrentMapState, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetCurrentMapState", 19, {u"Longitude", u"Latitude", u"Angle", u"Scale"}),
      Method<&IQuen::GetCurrentCarPosition, Out<VT_VARIANT>, Out<VT_VARIANT>>(u"GetCurrentCarPosition", 20,
                                                                              {u"Longitude", u"Latitude"}),
      Method<&IQuen::GetGPSData, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetGPSData", 21,
          {u"Longitude", u"Latitude", u"EastVelocity", u"NorthVelocity", u"Year", u"Month", u"Day", u"Hour", u"Minute",
           u"Second", u"N_Satellites", u"PositionQuality", u"TimeQuality"}),
      Method<&IQuen::GetRouteInfo, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, RetVal<VT_BOOL>>(
          u"GetRouteInfo", 22,
          {u"Name", u"Comment", u"City", u"Street", u"Zip", u"House", u"StartLongitude", u"StartLatitude",
           u"FinishLongitude", u"FinishLatitude", u"TimeInSec", u"DistanceInMeters", u"IsPath"}),
      Method<&IQuen::GetQuenloSettings, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetQuenloSettings", 23,
          {u"CarManual", u"DayNight", u"AutoZoom", u"HeadingUpNorth", u"QuickestShortest", u"KilometersMiles",
           u"OverSpeedLimitPrompt", u"RecalculationPrompt"}),
      Method<&IQuen::SetQuenloSettings, In<VT_I4>, In<VT_I4>, In<VT_I4>, In<VT_I4>, In<VT_I4>, In<VT_I4>, In<VT_I4>,
             In<VT_I4>>(u"SetQuenloSettings", 24,
                        {u"CarManual", u"DayNight", u"AutoZoom", u"HeadingUpNorth", u"QuickestShortest",
                         u"KilometersMiles", u"OverSpeedLimitPrompt", u"RecalculationPrompt"}),
      Method<&IQuen::CalculateRouteToAddress, In<VT_BSTR>, In<VT_BSTR>, In<VT_BSTR>, In<VT_BSTR>, In<VT_BSTR>,
             RetVal<VT_VARIANT>>(u"CalculateRouteToAddress", 25,
                                 {u"City", u"Street", u"House", u"Zip", u"Description", u"CommandResult"}),
      Method<&IQuen::ShowDesiredPosition, In<VT_R8>, In<VT_R8>, In<VT_BSTR>, RetVal<VT_VARIANT>>(
          u"ShowDesiredPosition", 26, {u"Longitude", u"Latitude", u"Description", u"CommandResult"}),
      Method<&IQuen::GetReverseGeoCoding, In<VT_R8>, In<VT_R8>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetReverseGeoCoding", 27,
          {u"Longitude", u"Latitude", u"City", u"Street", u"House", u"Zip", u"CommandResult"}),
      Method<&IQuen::AddItemToAddressBook, In<VT_R8>, In<VT_R8>, In<VT_BSTR>>(u"AddItemToAddressBook", 28,
                                                                              {u"XDeg", u"YDeg", u"ItemName"}),
      Method<&IQuen::GetCoordinatesFromAddress, In<VT_BSTR>, In<VT_BSTR>, In<VT_BSTR>, In<VT_BSTR>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetCoordinatesFromAddress", 29, {u"City", u"Street", u"House", u"Zip", u"XDeg", u"YDeg", u"CommandResult"}),
      Method<&IQuen::OpenCOMPort, RetVal<VT_VARIANT>>(u"OpenCOMPort", 30, {u"CommandResult"}),
      Method<&IQuen::CloseCOMPort>(u"CloseCOMPort", 31, {}),
      Method<&IQuen::ReturnToMainQuenloWindow>(u"ReturnToMainQuenloWindow", 32, {}),
      Method<&IQuen::DestroyQuenloWindow>(u"DestroyQuenloWindow", 33, {}),
      Method<&IQuen::CalculateRouteToStreetIntersection, In<VT_BSTR>, In<VT_I4>, In<VT_I4>, In<VT_I4>,
             RetVal<VT_VARIANT>>(u"CalculateRouteToStreetIntersection", 34,
                                 {u"Description", u"CityID", u"Street1ID", u"Street2ID", u"CommandResult"}),
      Method<&IQuen::GetCoordinatesOfStreetIntersection, In<VT_I4>, In<VT_I4>, In<VT_I4>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, RetVal<VT_VARIANT>>(
          u"GetCoordinatesOfStreetIntersection", 35,
          {u"CityID", u"Street1ID", u"Street2ID", u"XDeg", u"YDeg", u"CommandResult"}),
      Method<&IQuen::GetManeuverInfo, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetManeuverInfo", 36, {u"AmountOfManeuvers", u"ManeuverIDArray", u"StreetNameArray", u"DistanceArray"}),
      Method<&IQuen::GetPoiKeyInfo, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetPoiKeyInfo", 37,
          {u"AmountOfItems", u"PoiCodeArray", u"PoiSubCodeArray", u"PoiSubFoodArray", u"CodeNameArray",
           u"SubCodeNameArray", u"SubFoodNameArray"}),
      Method<&IQuen::GetPoiListForKey, In<VT_I4>, In<VT_I4>, In<VT_I4>, In<VT_R8>, In<VT_R8>, In<VT_I4>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetPoiListForKey", 38,
          {u"Code", u"SubCode", u"SubFood", u"Longitude", u"Latitude", u"RadiusInMeters", u"NumberOfPoi", u"XPoi",
           u"YPoi", u"Name", u"Address", u"House", u"StreetName", u"CityName", u"Phone"}),
      Method<&IQuen::GetViewState, Out<VT_VARIANT>>(u"GetViewState", 39, {u"View3D2D"}),
      Method<&IQuen::SetViewState, In<VT_I4>>(u"SetViewState", 40, {u"View3D2D"}),
      Method<&IQuen::CancelCurrentRoute>(u"CancelCurrentRoute", 41, {}),
      Method<&IQuen::GetAddressBookList, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>>(
          u"GetAddressBookList", 42, {u"XDegArray", u"YDegArray", u"ItemNameArray", u"AmountOfItems"}),
      Method<&IQuen::GetMapImage, In<VT_R8>, In<VT_R8>, In<VT_I4>, In<VT_I4>, InOut<VT_VARIANT>, In<VT_I4>,
             Out<VT_VARIANT>, Out<VT_VARIANT>, Out<VT_VARIANT>, RetVal<VT_I4>>(
          u"GetMapImage", 43,
          {u"Longitude", u"Latitude", u"Width", u"Height", u"Scale", u"ImageType", u"MapCos", u"pImage", u"ImageSize",
           u"ErrorCode"}),
  });
  // Every call returns a reference to the same static object. Entries without parameters, such as
  // CloseCOMPort, pass an empty name list.
  return table;
}
