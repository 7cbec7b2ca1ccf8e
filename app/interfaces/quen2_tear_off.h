// Quen2TearOff answers for IQuen2: its identity and life are its owner's
// (QueryInterface, AddRef and Release go to CQuen), and its methods call the
// owner's QuenApi with the records taken apart and put together again.
#pragma once

#include "app/interfaces/quendll.h"

// Declares Quen2TearOff, the class that implements IQuen2 for a CQuen it is given at construction.
// CQuen is only forward-declared, so this header can be included without CQuen's definition. Apart
// from the constructor, the methods are declared without bodies, and the one piece of state they
// share is the owner pointer.
class CQuen;

// final, so nothing can derive from it and override these methods again; the IUnknown and IQuen2
// methods all come in as overrides of IQuen2's virtuals.
class Quen2TearOff final : public IQuen2 {
 public:
  // explicit stops a CQuen* from turning into a Quen2TearOff by implicit conversion. The pointer
  // is stored as given, with no null check, and CQuen is incomplete here, so the constructor calls
  // nothing on it.
  explicit Quen2TearOff(CQuen* owner) : m_owner(owner) {}

  // IUnknown's three methods are pure virtual in COM, so a class implementing IQuen2 must provide
  // them itself; a caller holding only this IQuen2 pointer manages its lifetime through them.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IQuen2 operations report their outcome through a LONG* out-parameter, where the IQuen forms in
  // quen_proxies.cpp use VARIANT or VARIANT_BOOL.
  HRESULT CreateQuenloWindow(LONG Flag, LONG* CommandResult) override;
  HRESULT ShowQuenloWindow(LONG* CommandResult) override;
  HRESULT HideQuenloWindow(LONG* CommandResult) override;
  HRESULT ShowCurrentRoute(LONG* CommandResult) override;
  HRESULT CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                      LONG* CommandResult) override;
  // The address comes as one QUENAPIADDRESS pointer, where IQuen's form of this call takes City,
  // Street, House and Zip as four separate BSTRs.
  HRESULT CalculateRouteToAddress(QUENAPIADDRESS* Address, BSTR Description, LONG* CommandResult) override;
  // One QUENAPIGPSDATA record here; IQuen's GetGPSData has thirteen separate VARIANT parameters
  // instead.
  HRESULT GetGPSData(QUENAPIGPSDATA* pGPSData) override;
  HRESULT GetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) override;
  // Takes the settings as a record pointer, where IQuen's SetQuenloSettings takes eight LONG
  // values.
  HRESULT SetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) override;
  HRESULT ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, LONG* CommandResult) override;
  HRESULT CancelCurrentRoute(LONG* CommandResult) override;
  HRESULT GetViewState(LONG* View3D2D) override;
  HRESULT SetViewState(LONG View3D2D) override;
  HRESULT ReturnToMainQuenloWindow(LONG* CommandResult) override;
  HRESULT DestroyQuenloWindow(LONG* CommandResult) override;
  HRESULT OpenCOMPort(LONG* CommandResult) override;
  // Apart from AddRef and Release, the only method here with no parameters, so its HRESULT is its
  // only result.
  HRESULT CloseCOMPort() override;
  // One QUENAPIIDARRAY parameter, where IQuen's form has separate VARIANTs for the array and its
  // amount.
  HRESULT GetArrayOfCitiesID(QUENAPIIDARRAY* CitiesIDArray, LONG* CommandResult) override;
  HRESULT GetArrayOfZipCodesID(QUENAPIIDARRAY* ZipCodesIDArray, LONG* CommandResult) override;
  HRESULT GetArrayOfStreetsID(QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) override;
  HRESULT GetCityNameFromID(LONG CityID, BSTR* CityName, LONG* CommandResult) override;
  HRESULT GetZipCodeFromID(LONG ZipCodeID, BSTR* ZipCode, LONG* CommandResult) override;
  HRESULT GetStreetNameFromID(LONG StreetID, BSTR* StreetName, LONG* CommandResult) override;
  HRESULT GetArrayOfStreetsIDForCity(LONG CityID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) override;
  HRESULT GetArrayOfStreetsIDForZip(LONG ZipID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) override;
  HRESULT GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* CitiesIDArray,
                                              LONG* CommandResult) override;
  HRESULT GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* ZipCodesIDArray,
                                                LONG* CommandResult) override;
  HRESULT GetMapsList(QUENAPIMAPLIST* MapsList) override;
  HRESULT GetCurrentMapInfo(QUENAPIMAPINFO* MapInfo) override;
  HRESULT SwapMaps(BSTR MapName, LONG* CommandResult) override;
  HRESULT GetCurrentMapState(QUENAPIMAPSTATE* MapState) override;
  HRESULT GetCurrentCarPosition(QUENAPIPOINT* Position) override;
  HRESULT GetRouteInfo(QUENAPIROUTEINFO* RouteInfo) override;
  HRESULT GetReverseGeoCoding(QUENAPIPOINT* Position, QUENAPIADDRESS* Address, LONG* CommandResult) override;
  HRESULT AddItemToAddressBook(QUENAPIPOINT* Position, BSTR ItemName) override;
  HRESULT GetCoordinatesFromAddress(QUENAPIADDRESS* Address, QUENAPIPOINT* Position, LONG* CommandResult) override;
  HRESULT CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                             LONG* CommandResult) override;
  HRESULT GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID, QUENAPIPOINT* Position,
                                             LONG* CommandResult) override;
  HRESULT GetManeuverInfo(QUENAPIMANEUVERINFO* ManeuverInfo) override;
  HRESULT GetAddressBookList(QUENAPIADDRESSBOOKDATA* AddressBookData) override;
  HRESULT GetPoiKeyInfo(QUENAPIPOIKEYINFO* PoiKeyInfo) override;
  HRESULT GetPoiListForKey(QUENAPIPOILISTREQUEST* Request, QUENAPIPOILIST* POIList) override;
  // Reports through ErrorCode rather than a CommandResult, with the request and the image data
  // each passed as one record.
  HRESULT GetMapImage(QUENAPIIMAGEREQUEST* Request, QUENAPIIMAGEDATA* ImageData, LONG* ErrorCode) override;

 private:
  // Plain pointer to the owner; the class declares no destructor or copy operations, so copies
  // share the same owner and destroying a tear-off leaves the owner as it was.
  CQuen* m_owner;
};
