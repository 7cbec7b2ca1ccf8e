// The proxies of IQuen and IQuen2: a thread that got the object's interface
// through CoGetInterfaceAndReleaseStream calls them, and each call runs on the
// object's own thread (platform/com/proxy.h).
#include "app/interfaces/quen_proxies.h"

#include "app/interfaces/quendll.h"
#include "app/module/module_state.h"
#include "platform/com/proxy.h"

namespace {

// Adds no state of its own and takes its constructors from DispatchProxyOf<IQuen>. Each method
// wraps exactly one call to the IQuen method of the same name in Forward, passes the parameters in
// their declared order and returns Forward's HRESULT unchanged.
class QuenProxy final : public quen::com::DispatchProxyOf<IQuen> {
 public:
  using DispatchProxyOf::DispatchProxyOf;
  // [&] captures the parameters by reference, out-pointers included, so the lambda reads them from
  // this call's frame. Forward has to run the lambda before it returns, or those references would
  // dangle.
  HRESULT CreateQuenloWindow(LONG Flag, LONG* CommandResult) override {
    return Forward([&](IQuen* t) { return t->CreateQuenloWindow(Flag, CommandResult); });
  }
  // The target writes the VARIANT_BOOL through the caller's pointer. IQuen2's ShowQuenloWindow has
  // a LONG* in this place, and the proxy converts neither way.
  HRESULT ShowQuenloWindow(VARIANT_BOOL* PTResult) override {
    return Forward([&](IQuen* t) { return t->ShowQuenloWindow(PTResult); });
  }
  HRESULT HideQuenloWindow(VARIANT_BOOL* PTResult) override {
    return Forward([&](IQuen* t) { return t->HideQuenloWindow(PTResult); });
  }
  HRESULT ShowCurrentRoute(VARIANT_BOOL* PTResult) override {
    return Forward([&](IQuen* t) { return t->ShowCurrentRoute(PTResult); });
  }
  // The lambda hands the BSTR on unchanged and makes no copy, so the caller's string has to stay
  // valid until Forward returns. The two DOUBLEs go through in longitude-then-latitude order.
  HRESULT CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                      VARIANT* CommandResult) override {
    return Forward(
        [&](IQuen* t) { return t->CalculateRouteToCoordinates(Longitude, Latitude, Description, CommandResult); });
  }
  // Array, amount and result are three separate outputs. The proxy reads none of them, so keeping
  // the amount in line with the array is left to the target.
  HRESULT GetArrayOfCitiesID(VARIANT* CitiesIDArray, VARIANT* AmountOfCities, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->GetArrayOfCitiesID(CitiesIDArray, AmountOfCities, CommandResult); });
  }
  // The ID is a LONG value. The name comes back through a VARIANT rather than IQuen2's BSTR*, and
  // the proxy leaves both outputs as the target sets them.
  HRESULT GetCityNameFromID(LONG CityID, VARIANT* CityName, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->GetCityNameFromID(CityID, CityName, CommandResult); });
  }
  HRESULT GetArrayOfZipCodesID(VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->GetArrayOfZipCodesID(ZipCodesIDArray, AmountOfZipCodes, CommandResult); });
  }
  HRESULT GetZipCodeFromID(LONG ZipCodeID, VARIANT* ZipCode, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->GetZipCodeFromID(ZipCodeID, ZipCode, CommandResult); });
  }
  HRESULT GetArrayOfStreetsID(VARIANT* StreetsIDArray, VARIANT* AmountOfStreets, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->GetArrayOfStreetsID(StreetsIDArray, AmountOfStreets, CommandResult); });
  }
  HRESULT GetStreetNameFromID(LONG StreetID, VARIANT* StreetName, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->GetStreetNameFromID(StreetID, StreetName, CommandResult); });
  }
  // Same shape as the unfiltered list calls, with one leading LONG key. The key is passed on as
  // is, so what an unknown ID yields is up to the target.
  HRESULT GetArrayOfStreetsIDForCity(LONG CityID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                     VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) {
      return t->GetArrayOfStreetsIDForCity(CityID, StreetsIDArray, AmountOfStreets, CommandResult);
    });
  }
  HRESULT GetArrayOfStreetsIDForZip(LONG ZipID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                    VARIANT* CommandResult) override {
    return Forward(
        [&](IQuen* t) { return t->GetArrayOfStreetsIDForZip(ZipID, StreetsIDArray, AmountOfStreets, CommandResult); });
  }
  // The street-filtered lookups put StreetID first and the amount after the array, the same output
  // order as GetArrayOfCitiesID.
  HRESULT GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, VARIANT* CitiesIDArray, VARIANT* AmountOfCities,
                                              VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) {
      return t->GetArrayOfCitiesIDForSelectedStreet(StreetID, CitiesIDArray, AmountOfCities, CommandResult);
    });
  }
  HRESULT GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes,
                                                VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) {
      return t->GetArrayOfZipCodesIDForSelectedStreet(StreetID, ZipCodesIDArray, AmountOfZipCodes, CommandResult);
    });
  }
  // No inputs at all: the target fills the three outputs, with MapsList and LegendsList passed in
  // that order.
  HRESULT GetMapsList(VARIANT* MapsList, VARIANT* LegendsList, VARIANT* AmountOfMaps) override {
    return Forward([&](IQuen* t) { return t->GetMapsList(MapsList, LegendsList, AmountOfMaps); });
  }
  // All eight parameters have type VARIANT*, so swapping two of them in the lambda would still
  // compile. The order here must follow the declaration exactly: min before max, and longitude
  // before latitude.
  HRESULT GetCurrentMapInfo(VARIANT* MapName, VARIANT* MapLegend, VARIANT* MinLongitude, VARIANT* MaxLongitude,
                            VARIANT* MinLatitude, VARIANT* MaxLatitude, VARIANT* StartLongitude,
                            VARIANT* StartLatitude) override {
    return Forward([&](IQuen* t) {
      return t->GetCurrentMapInfo(MapName, MapLegend, MinLongitude, MaxLongitude, MinLatitude, MaxLatitude,
                                  StartLongitude, StartLatitude);
    });
  }
  // MapName is an input BSTR handed on unchanged. The outcome of the swap comes back only through
  // CommandResult and the HRESULT.
  HRESULT SwapMaps(BSTR MapName, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->SwapMaps(MapName, CommandResult); });
  }
  // Four VARIANT* parameters, forwarded in the order longitude, latitude, angle, scale.
  HRESULT GetCurrentMapState(VARIANT* Longitude, VARIANT* Latitude, VARIANT* Angle, VARIANT* Scale) override {
    return Forward([&](IQuen* t) { return t->GetCurrentMapState(Longitude, Latitude, Angle, Scale); });
  }
  HRESULT GetCurrentCarPosition(VARIANT* Longitude, VARIANT* Latitude) override {
    return Forward([&](IQuen* t) { return t->GetCurrentCarPosition(Longitude, Latitude); });
  }
  // Thirteen VARIANT* parameters. As with GetCurrentMapInfo, the compiler cannot catch a
  // reordering, so the lambda's list must match the declaration name for name.
  HRESULT GetGPSData(VARIANT* Longitude, VARIANT* Latitude, VARIANT* EastVelocity, VARIANT* NorthVelocity,
                     VARIANT* Year, VARIANT* Month, VARIANT* Day, VARIANT* Hour, VARIANT* Minute, VARIANT* Second,
                     VARIANT* N_Satellites, VARIANT* PositionQuality, VARIANT* TimeQuality) override {
    return Forward([&](IQuen* t) {
      return t->GetGPSData(Longitude, Latitude, EastVelocity, NorthVelocity, Year, Month, Day, Hour, Minute, Second,
                           N_Satellites, PositionQuality, TimeQuality);
    });
  }
  // Twelve VARIANT* parameters followed by IsPath, the only VARIANT_BOOL* in this call. IsPath
  // must stay last in the lambda too.
  HRESULT GetRouteInfo(VARIANT* Name, VARIANT* Comment, VARIANT* City, VARIANT* Street, VARIANT* Zip, VARIANT* House,
                       VARIANT* StartLongitude, VARIANT* StartLatitude, VARIANT* FinishLongitude,
                       VARIANT* FinishLatitude, VARIANT* TimeInSec, VARIANT* DistanceInMeters,
                       VARIANT_BOOL* IsPath) override {
    return Forward([&](IQuen* t) {
      return t->GetRouteInfo(Name, Comment, City, Street, Zip, House, StartLongitude, StartLatitude, FinishLongitude,
                             FinishLatitude, TimeInSec, DistanceInMeters, IsPath);
    });
  }
  // Get takes the eight settings as VARIANT* parameters, while SetQuenloSettings below takes the
  // same eight names as LONG values. Both keep the same order, from CarManual through
  // RecalculationPrompt.
  HRESULT GetQuenloSettings(VARIANT* CarManual, VARIANT* DayNight, VARIANT* AutoZoom, VARIANT* HeadingUpNorth,
                            VARIANT* QuickestShortest, VARIANT* KilometersMiles, VARIANT* OverSpeedLimitPrompt,
                            VARIANT* RecalculationPrompt) override {
    return Forward([&](IQuen* t) {
      return t->GetQuenloSettings(CarManual, DayNight, AutoZoom, HeadingUpNorth, QuickestShortest, KilometersMiles,
                                  OverSpeedLimitPrompt, RecalculationPrompt);
    });
  }
  // The eight LONGs are captured by reference to this call's own by-value copies, and those copies
  // live until Forward returns.
  HRESULT SetQuenloSettings(LONG CarManual, LONG DayNight, LONG AutoZoom, LONG HeadingUpNorth, LONG QuickestShortest,
                            LONG KilometersMiles, LONG OverSpeedLimitPrompt, LONG RecalculationPrompt) override {
    return Forward([&](IQuen* t) {
      return t->SetQuenloSettings(CarManual, DayNight, AutoZoom, HeadingUpNorth, QuickestShortest, KilometersMiles,
                                  OverSpeedLimitPrompt, RecalculationPrompt);
    });
  }
  // Five BSTRs of the same type, so the order City, Street, House, Zip, Description is kept only
  // by writing it the same way each time. GetCoordinatesFromAddress uses the same first four.
  HRESULT CalculateRouteToAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, BSTR Description,
                                  VARIANT* CommandResult) override {
    return Forward(
        [&](IQuen* t) { return t->CalculateRouteToAddress(City, Street, House, Zip, Description, CommandResult); });
  }
  HRESULT ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->ShowDesiredPosition(Longitude, Latitude, Description, CommandResult); });
  }
  // The address parameters follow the same City, Street, House, Zip order that the address inputs
  // use in the calls around it.
  HRESULT GetReverseGeoCoding(DOUBLE Longitude, DOUBLE Latitude, VARIANT* City, VARIANT* Street, VARIANT* House,
                              VARIANT* Zip, VARIANT* CommandResult) override {
    return Forward(
        [&](IQuen* t) { return t->GetReverseGeoCoding(Longitude, Latitude, City, Street, House, Zip, CommandResult); });
  }
  // No output and no CommandResult, so the HRESULT is the only outcome. XDeg and YDeg go through
  // in that order.
  HRESULT AddItemToAddressBook(DOUBLE XDeg, DOUBLE YDeg, BSTR ItemName) override {
    return Forward([&](IQuen* t) { return t->AddItemToAddressBook(XDeg, YDeg, ItemName); });
  }
  HRESULT GetCoordinatesFromAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, VARIANT* XDeg, VARIANT* YDeg,
                                    VARIANT* CommandResult) override {
    return Forward(
        [&](IQuen* t) { return t->GetCoordinatesFromAddress(City, Street, House, Zip, XDeg, YDeg, CommandResult); });
  }
  // Only CommandResult comes back; CloseCOMPort below has no parameters at all.
  HRESULT OpenCOMPort(VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) { return t->OpenCOMPort(CommandResult); });
  }
  // These parameterless calls capture nothing, and their HRESULT is the whole result. In IQuen2,
  // ReturnToMainQuenloWindow and DestroyQuenloWindow take a LONG* CommandResult instead.
  HRESULT CloseCOMPort() override {
    return Forward([&](IQuen* t) { return t->CloseCOMPort(); });
  }
  HRESULT ReturnToMainQuenloWindow() override {
    return Forward([&](IQuen* t) { return t->ReturnToMainQuenloWindow(); });
  }
  HRESULT DestroyQuenloWindow() override {
    return Forward([&](IQuen* t) { return t->DestroyQuenloWindow(); });
  }
  // Description comes first here, before the three IDs, while in CalculateRouteToCoordinates it
  // follows the coordinates.
  HRESULT CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                             VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) {
      return t->CalculateRouteToStreetIntersection(Description, CityID, Street1ID, Street2ID, CommandResult);
    });
  }
  // The same three IDs as above, in the same order, with the point returned through XDeg and YDeg.
  HRESULT GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID, VARIANT* XDeg, VARIANT* YDeg,
                                             VARIANT* CommandResult) override {
    return Forward([&](IQuen* t) {
      return t->GetCoordinatesOfStreetIntersection(CityID, Street1ID, Street2ID, XDeg, YDeg, CommandResult);
    });
  }
  // The amount comes first, then the three arrays in declared order.
  HRESULT GetManeuverInfo(VARIANT* AmountOfManeuvers, VARIANT* ManeuverIDArray, VARIANT* StreetNameArray,
                          VARIANT* DistanceArray) override {
    return Forward([&](IQuen* t) {
      return t->GetManeuverInfo(AmountOfManeuvers, ManeuverIDArray, StreetNameArray, DistanceArray);
    });
  }
  // Seven parameters: the amount first, then the three code arrays and the three name arrays, in
  // declared order.
  HRESULT GetPoiKeyInfo(VARIANT* AmountOfItems, VARIANT* PoiCodeArray, VARIANT* PoiSubCodeArray,
                        VARIANT* PoiSubFoodArray, VARIANT* CodeNameArray, VARIANT* SubCodeNameArray,
                        VARIANT* SubFoodNameArray) override {
    return Forward([&](IQuen* t) {
      return t->GetPoiKeyInfo(AmountOfItems, PoiCodeArray, PoiSubCodeArray, PoiSubFoodArray, CodeNameArray,
                              SubCodeNameArray, SubFoodNameArray);
    });
  }
  // Six inputs, then nine VARIANT* parameters. The inputs mix LONG and DOUBLE, and the order of
  // the nine pointers is held only by the text of the lambda.
  HRESULT GetPoiListForKey(LONG Code, LONG SubCode, LONG SubFood, DOUBLE Longitude, DOUBLE Latitude,
                           LONG RadiusInMeters, VARIANT* NumberOfPoi, VARIANT* XPoi, VARIANT* YPoi, VARIANT* Name,
                           VARIANT* Address, VARIANT* House, VARIANT* StreetName, VARIANT* CityName,
                           VARIANT* Phone) override {
    return Forward([&](IQuen* t) {
      return t->GetPoiListForKey(Code, SubCode, SubFood, Longitude, Latitude, RadiusInMeters, NumberOfPoi, XPoi, YPoi,
                                 Name, Address, House, StreetName, CityName, Phone);
    });
  }
  // Get returns the view through a VARIANT, while SetViewState below takes a plain LONG, the same
  // as IQuen2's setter.
  HRESULT GetViewState(VARIANT* View3D2D) override {
    return Forward([&](IQuen* t) { return t->GetViewState(View3D2D); });
  }
  HRESULT SetViewState(LONG View3D2D) override {
    return Forward([&](IQuen* t) { return t->SetViewState(View3D2D); });
  }
  HRESULT CancelCurrentRoute() override {
    return Forward([&](IQuen* t) { return t->CancelCurrentRoute(); });
  }
  // Here the amount comes last, unlike GetManeuverInfo and GetPoiKeyInfo, where it comes first.
  HRESULT GetAddressBookList(VARIANT* XDegArray, VARIANT* YDegArray, VARIANT* ItemNameArray,
                             VARIANT* AmountOfItems) override {
    return Forward([&](IQuen* t) { return t->GetAddressBookList(XDegArray, YDegArray, ItemNameArray, AmountOfItems); });
  }
  // Scale is a VARIANT* placed among the inputs, and ErrorCode is a plain LONG* rather than a
  // VARIANT. All ten parameters go through in the declared order.
  HRESULT GetMapImage(DOUBLE Longitude, DOUBLE Latitude, LONG Width, LONG Height, VARIANT* Scale, LONG ImageType,
                      VARIANT* MapCos, VARIANT* pImage, VARIANT* ImageSize, LONG* ErrorCode) override {
    return Forward([&](IQuen* t) {
      return t->GetMapImage(Longitude, Latitude, Width, Height, Scale, ImageType, MapCos, pImage, ImageSize, ErrorCode);
    });
  }
};

// Built on ProxyOf rather than DispatchProxyOf, so a change to one base reaches only one of the
// two proxies. Like QuenProxy, it holds no state and wraps one call to the same-named IQuen2
// method in each of its methods.
class Quen2Proxy final : public quen::com::ProxyOf<IQuen2> {
 public:
  using ProxyOf::ProxyOf;
  // The capture rule is the same as in QuenProxy: the lambda refers to this call's parameters, so
  // Forward must run it before it returns.
  HRESULT CreateQuenloWindow(LONG Flag, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->CreateQuenloWindow(Flag, CommandResult); });
  }
  HRESULT ShowQuenloWindow(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->ShowQuenloWindow(CommandResult); });
  }
  HRESULT HideQuenloWindow(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->HideQuenloWindow(CommandResult); });
  }
  HRESULT ShowCurrentRoute(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->ShowCurrentRoute(CommandResult); });
  }
  HRESULT CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                      LONG* CommandResult) override {
    return Forward(
        [&](IQuen2* t) { return t->CalculateRouteToCoordinates(Longitude, Latitude, Description, CommandResult); });
  }
  // The QUENAPIADDRESS pointer and the BSTR are handed on unchanged; this file reads none of the
  // record's fields.
  HRESULT CalculateRouteToAddress(QUENAPIADDRESS* Address, BSTR Description, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->CalculateRouteToAddress(Address, Description, CommandResult); });
  }
  // One record pointer stands where IQuen has thirteen separate parameters, so there is no
  // argument order to keep here.
  HRESULT GetGPSData(QUENAPIGPSDATA* pGPSData) override {
    return Forward([&](IQuen2* t) { return t->GetGPSData(pGPSData); });
  }
  HRESULT GetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) override {
    return Forward([&](IQuen2* t) { return t->GetQuenloSettings(pQuenloSettings); });
  }
  // Set takes its record through a pointer, just as Get does. Which way the data flows is fixed by
  // the interface, not by anything in the proxy.
  HRESULT SetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) override {
    return Forward([&](IQuen2* t) { return t->SetQuenloSettings(pQuenloSettings); });
  }
  HRESULT ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->ShowDesiredPosition(Longitude, Latitude, Description, CommandResult); });
  }
  HRESULT CancelCurrentRoute(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->CancelCurrentRoute(CommandResult); });
  }
  HRESULT GetViewState(LONG* View3D2D) override {
    return Forward([&](IQuen2* t) { return t->GetViewState(View3D2D); });
  }
  HRESULT SetViewState(LONG View3D2D) override {
    return Forward([&](IQuen2* t) { return t->SetViewState(View3D2D); });
  }
  HRESULT ReturnToMainQuenloWindow(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->ReturnToMainQuenloWindow(CommandResult); });
  }
  HRESULT DestroyQuenloWindow(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->DestroyQuenloWindow(CommandResult); });
  }
  HRESULT OpenCOMPort(LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->OpenCOMPort(CommandResult); });
  }
  // The only method of this class with no parameters; its HRESULT is the whole result.
  HRESULT CloseCOMPort() override {
    return Forward([&](IQuen2* t) { return t->CloseCOMPort(); });
  }
  // One QUENAPIIDARRAY parameter instead of IQuen's separate array and amount VARIANTs.
  HRESULT GetArrayOfCitiesID(QUENAPIIDARRAY* CitiesIDArray, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetArrayOfCitiesID(CitiesIDArray, CommandResult); });
  }
  HRESULT GetArrayOfZipCodesID(QUENAPIIDARRAY* ZipCodesIDArray, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetArrayOfZipCodesID(ZipCodesIDArray, CommandResult); });
  }
  HRESULT GetArrayOfStreetsID(QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetArrayOfStreetsID(StreetsIDArray, CommandResult); });
  }
  // The proxy neither allocates nor frees the BSTR written through CityName; it passes the
  // caller's pointer on.
  HRESULT GetCityNameFromID(LONG CityID, BSTR* CityName, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetCityNameFromID(CityID, CityName, CommandResult); });
  }
  HRESULT GetZipCodeFromID(LONG ZipCodeID, BSTR* ZipCode, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetZipCodeFromID(ZipCodeID, ZipCode, CommandResult); });
  }
  HRESULT GetStreetNameFromID(LONG StreetID, BSTR* StreetName, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetStreetNameFromID(StreetID, StreetName, CommandResult); });
  }
  HRESULT GetArrayOfStreetsIDForCity(LONG CityID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetArrayOfStreetsIDForCity(CityID, StreetsIDArray, CommandResult); });
  }
  HRESULT GetArrayOfStreetsIDForZip(LONG ZipID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetArrayOfStreetsIDForZip(ZipID, StreetsIDArray, CommandResult); });
  }
  HRESULT GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* CitiesIDArray,
                                              LONG* CommandResult) override {
    return Forward(
        [&](IQuen2* t) { return t->GetArrayOfCitiesIDForSelectedStreet(StreetID, CitiesIDArray, CommandResult); });
  }
  HRESULT GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* ZipCodesIDArray,
                                                LONG* CommandResult) override {
    return Forward(
        [&](IQuen2* t) { return t->GetArrayOfZipCodesIDForSelectedStreet(StreetID, ZipCodesIDArray, CommandResult); });
  }
  HRESULT GetMapsList(QUENAPIMAPLIST* MapsList) override {
    return Forward([&](IQuen2* t) { return t->GetMapsList(MapsList); });
  }
  HRESULT GetCurrentMapInfo(QUENAPIMAPINFO* MapInfo) override {
    return Forward([&](IQuen2* t) { return t->GetCurrentMapInfo(MapInfo); });
  }
  HRESULT SwapMaps(BSTR MapName, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->SwapMaps(MapName, CommandResult); });
  }
  HRESULT GetCurrentMapState(QUENAPIMAPSTATE* MapState) override {
    return Forward([&](IQuen2* t) { return t->GetCurrentMapState(MapState); });
  }
  HRESULT GetCurrentCarPosition(QUENAPIPOINT* Position) override {
    return Forward([&](IQuen2* t) { return t->GetCurrentCarPosition(Position); });
  }
  HRESULT GetRouteInfo(QUENAPIROUTEINFO* RouteInfo) override {
    return Forward([&](IQuen2* t) { return t->GetRouteInfo(RouteInfo); });
  }
  // The point and the address are both records passed by pointer, with the LONG result last.
  HRESULT GetReverseGeoCoding(QUENAPIPOINT* Position, QUENAPIADDRESS* Address, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetReverseGeoCoding(Position, Address, CommandResult); });
  }
  HRESULT AddItemToAddressBook(QUENAPIPOINT* Position, BSTR ItemName) override {
    return Forward([&](IQuen2* t) { return t->AddItemToAddressBook(Position, ItemName); });
  }
  HRESULT GetCoordinatesFromAddress(QUENAPIADDRESS* Address, QUENAPIPOINT* Position, LONG* CommandResult) override {
    return Forward([&](IQuen2* t) { return t->GetCoordinatesFromAddress(Address, Position, CommandResult); });
  }
  HRESULT CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                             LONG* CommandResult) override {
    return Forward([&](IQuen2* t) {
      return t->CalculateRouteToStreetIntersection(Description, CityID, Street1ID, Street2ID, CommandResult);
    });
  }
  HRESULT GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID, QUENAPIPOINT* Position,
                                             LONG* CommandResult) override {
    return Forward([&](IQuen2* t) {
      return t->GetCoordinatesOfStreetIntersection(CityID, Street1ID, Street2ID, Position, CommandResult);
    });
  }
  HRESULT GetManeuverInfo(QUENAPIMANEUVERINFO* ManeuverInfo) override {
    return Forward([&](IQuen2* t) { return t->GetManeuverInfo(ManeuverInfo); });
  }
  HRESULT GetAddressBookList(QUENAPIADDRESSBOOKDATA* AddressBookData) override {
    return Forward([&](IQuen2* t) { return t->GetAddressBookList(AddressBookData); });
  }
  HRESULT GetPoiKeyInfo(QUENAPIPOIKEYINFO* PoiKeyInfo) override {
    return Forward([&](IQuen2* t) { return t->GetPoiKeyInfo(PoiKeyInfo); });
  }
  // Request and POIList stand where IQuen's GetPoiListForKey has fifteen separate parameters.
  HRESULT GetPoiListForKey(QUENAPIPOILISTREQUEST* Request, QUENAPIPOILIST* POIList) override {
    return Forward([&](IQuen2* t) { return t->GetPoiListForKey(Request, POIList); });
  }
  // ErrorCode stays a separate LONG*, as in IQuen's GetMapImage.
  HRESULT GetMapImage(QUENAPIIMAGEREQUEST* Request, QUENAPIIMAGEDATA* ImageData, LONG* ErrorCode) override {
    return Forward([&](IQuen2* t) { return t->GetMapImage(Request, ImageData, ErrorCode); });
  }
};

}  // namespace

namespace quen::app {

// A proxy keeps the module loaded: a worker may hold one after the object went
// with its thread's apartment.
void RegisterQuenProxies() {
  // The IID and the factory are separate arguments, so keep each IID next to the proxy class built
  // on that same interface.
  quen::com::RegisterInterfaceProxy(IID_IQuen, &quen::com::MakeProxy<QuenProxy>, &Module());
  // IQuen2 gets its own factory and its own registration, separate from the IQuen one above.
  quen::com::RegisterInterfaceProxy(IID_IQuen2, &quen::com::MakeProxy<Quen2Proxy>, &Module());
}

// Revokes by IID alone, in the same order as registration. Each IID registered above has its line
// here, so any new Register line needs a matching one.
void RevokeQuenProxies() {
  quen::com::RevokeInterfaceProxy(IID_IQuen);
  quen::com::RevokeInterfaceProxy(IID_IQuen2);
}

}  // namespace quen::app
