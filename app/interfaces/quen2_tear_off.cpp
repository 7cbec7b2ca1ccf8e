// IQuen2: each method enters the module's state, takes its in records apart,
// calls its QuenApi operation and writes its out records whole (zeroed first:
// strings and arrays the operation does not fill are null). Every method
// answers S_OK; E_POINTER for a null record or out pointer; RPC_E_WRONG_THREAD,
// touching nothing, on another thread than the object's.
#include "app/interfaces/quen2_tear_off.h"

#include "app/interfaces/wrapper_values.h"
#include "app/module/module_state.h"
#include "app/module/quen.h"

using quen::app::AnyNull;
using quen::app::ModuleStateScope;
using quen::app::NewBstr;
using quen::app::TextOf;
using quen::app::TypedArrayOf;
using quen::app::WindowMissing;

namespace {

// Turns the four wire strings of an address into the text form that QuenApi address calls take.
// The brace order must follow ApiAddressTexts's member order (City, Street, House, Zip), while
// QUENAPIADDRESS records built elsewhere in this file are filled Zip first, so the two orders must
// not be mixed up when fields change.
ApiAddressTexts TextsOf(const QUENAPIADDRESS& address) {
  return {TextOf(address.City), TextOf(address.Street), TextOf(address.House), TextOf(address.Zip)};
}

// Count is always written from ids.size(). IDArray is built from ids whenever
// WindowMissing(result) is false, even if ids is empty, and is null otherwise. Only these two
// fields of the record are written here.
void PutIdList(const std::vector<LONG>& ids, LONG result, QUENAPIIDARRAY& list) {
  list.Count = static_cast<LONG>(ids.size());
  list.IDArray = WindowMissing(result) ? nullptr : TypedArrayOf(ids);
}

// The array is built only when produced is true, and null is returned otherwise. Produced is a
// flag separate from emptiness, so an operation can report an empty list as produced and still
// hand back an array.
template <class T>
SAFEARRAY* ListOf(bool produced, const std::vector<T>& values) {
  return produced ? TypedArrayOf(values) : nullptr;
}

}  // namespace

// The three IUnknown calls go to the owner, so the tear-off shares the owner's identity and
// reference count. A reference taken through this interface keeps the owner alive. These three
// calls do no thread check.
HRESULT Quen2TearOff::QueryInterface(REFIID riid, void** object) { return m_owner->QueryInterface(riid, object); }
ULONG Quen2TearOff::AddRef() { return m_owner->AddRef(); }
ULONG Quen2TearOff::Release() { return m_owner->Release(); }

// Only the thread check happens here. There is no null check of CommandResult and no
// ModuleStateScope before forwarding, and the owner's HRESULT is returned unchanged.
HRESULT Quen2TearOff::CreateQuenloWindow(LONG Flag, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  return m_owner->CreateQuenloWindow(Flag, CommandResult);
}

HRESULT Quen2TearOff::ShowQuenloWindow(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  // CheckMainWindow takes *CommandResult by reference and its bool gates the show call. The code
  // it writes is what the caller receives, because nothing later in this method changes it.
  if (m_owner->api().CheckMainWindow(*CommandResult)) m_owner->api().ShowQuenloWindow();
  return S_OK;
}

HRESULT Quen2TearOff::HideQuenloWindow(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  if (m_owner->api().CheckMainWindow(*CommandResult)) m_owner->api().HideQuenloWindow();
  return S_OK;
}

HRESULT Quen2TearOff::ShowCurrentRoute(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The && short-circuits, so ShowCurrentRoute runs only after the started-window check passes. If
  // the check fails, its own code stays in *CommandResult. If it passes but ShowCurrentRoute
  // answers false, the code is replaced by kQuenNoRouteToShow.
  if (m_owner->api().CheckStartedWindow(*CommandResult) && !m_owner->api().ShowCurrentRoute()) {
    *CommandResult = kQuenNoRouteToShow;
  }
  return S_OK;
}

HRESULT Quen2TearOff::CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                                  LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The operation writes *CommandResult itself; this method adds no window check of its own before
  // routing.
  m_owner->api().CalculateRouteToPoint(Longitude, Latitude, TextOf(Description), *CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::CalculateRouteToAddress(QUENAPIADDRESS* Address, BSTR Description, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  // Address is dereferenced for its strings, so it is checked for null together with the result
  // pointer before any module state is entered.
  if (AnyNull(Address, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().CalculateRouteToAddress(TextsOf(*Address), TextOf(Description), *CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::GetGPSData(QUENAPIGPSDATA* pGPSData) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!pGPSData) return E_POINTER;
  ModuleStateScope state(m_owner);
  *pGPSData = QUENAPIGPSDATA{};
  m_owner->api().GetGPSData(*pGPSData);
  return S_OK;
}

HRESULT Quen2TearOff::GetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!pQuenloSettings) return E_POINTER;
  ModuleStateScope state(m_owner);
  *pQuenloSettings = QUENAPIMAINSETTINGS{};
  m_owner->api().GetQuenloSettings(*pQuenloSettings);
  return S_OK;
}

HRESULT Quen2TearOff::SetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!pQuenloSettings) return E_POINTER;
  ModuleStateScope state(m_owner);
  // A false answer from SetQuenloSettings becomes STG_E_WRITEFAULT. This method has no
  // CommandResult, so the HRESULT is its only failure signal.
  return m_owner->api().SetQuenloSettings(*pQuenloSettings) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT Quen2TearOff::ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().ShowDesiredPosition(Longitude, Latitude, TextOf(Description), *CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::CancelCurrentRoute(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The pattern is the same as in ShowCurrentRoute without a replacement code: if the
  // started-window check fails, its code is returned and no cancel happens.
  if (m_owner->api().CheckStartedWindow(*CommandResult)) m_owner->api().CancelCurrentRoute();
  return S_OK;
}

HRESULT Quen2TearOff::GetViewState(LONG* View3D2D) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!View3D2D) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().GetViewState(*View3D2D);
  return S_OK;
}

// No result channel exists here, so View3D2D passes through without a range check and S_OK comes
// back whatever the operation did with it.
HRESULT Quen2TearOff::SetViewState(LONG View3D2D) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(m_owner);
  m_owner->api().SetViewState(View3D2D);
  return S_OK;
}

HRESULT Quen2TearOff::ReturnToMainQuenloWindow(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The work is served by the operation named ReturnToMap, which fills *CommandResult on its own.
  m_owner->api().ReturnToMap(*CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::DestroyQuenloWindow(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The window is not destroyed through the api. Once CheckMainWindow passes, the owner's
  // DestroyWindowWhenUnwound is called while this method is still inside the module state scope.
  if (m_owner->api().CheckMainWindow(*CommandResult)) m_owner->DestroyWindowWhenUnwound();
  return S_OK;
}

HRESULT Quen2TearOff::OpenCOMPort(LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().OpenCOMPort(*CommandResult);
  return S_OK;
}

// There is no result pointer, so S_OK is answered regardless of what CloseCOMPort did.
HRESULT Quen2TearOff::CloseCOMPort() {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(m_owner);
  m_owner->api().CloseCOMPort();
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfCitiesID(QUENAPIIDARRAY* CitiesIDArray, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CitiesIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfCitiesID(ids, *CommandResult);
  // PutIdList is given the code the operation just wrote, so a missing-window code yields a null
  // array beside the count.
  PutIdList(ids, *CommandResult, *CitiesIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfZipCodesID(QUENAPIIDARRAY* ZipCodesIDArray, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(ZipCodesIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfZipCodesID(ids, *CommandResult);
  PutIdList(ids, *CommandResult, *ZipCodesIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfStreetsID(QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetsIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfStreetsID(ids, *CommandResult);
  PutIdList(ids, *CommandResult, *StreetsIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetCityNameFromID(LONG CityID, BSTR* CityName, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CityName, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  OptionalText name;
  m_owner->api().GetCityNameFromID(CityID, name, *CommandResult);
  *CityName = NewBstr(name);
  return S_OK;
}

HRESULT Quen2TearOff::GetZipCodeFromID(LONG ZipCodeID, BSTR* ZipCode, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(ZipCode, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  OptionalText name;
  m_owner->api().GetZipCodeFromID(ZipCodeID, name, *CommandResult);
  *ZipCode = NewBstr(name);
  return S_OK;
}

HRESULT Quen2TearOff::GetStreetNameFromID(LONG StreetID, BSTR* StreetName, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetName, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  OptionalText name;
  m_owner->api().GetStreetNameFromID(StreetID, name, *CommandResult);
  *StreetName = NewBstr(name);
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfStreetsIDForCity(LONG CityID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetsIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfStreetsIDForCity(CityID, ids, *CommandResult);
  PutIdList(ids, *CommandResult, *StreetsIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfStreetsIDForZip(LONG ZipID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetsIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfStreetsIDForZip(ZipID, ids, *CommandResult);
  PutIdList(ids, *CommandResult, *StreetsIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* CitiesIDArray,
                                                          LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CitiesIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfCitiesIDForSelectedStreet(StreetID, ids, *CommandResult);
  PutIdList(ids, *CommandResult, *CitiesIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* ZipCodesIDArray,
                                                            LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(ZipCodesIDArray, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<LONG> ids;
  m_owner->api().GetArrayOfZipCodesIDForSelectedStreet(StreetID, ids, *CommandResult);
  PutIdList(ids, *CommandResult, *ZipCodesIDArray);
  return S_OK;
}

HRESULT Quen2TearOff::GetMapsList(QUENAPIMAPLIST* MapsList) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!MapsList) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::vector<CString> names, legends;
  // Names and legends come back as parallel vectors. Only the emptiness of names decides whether
  // either array is built, and Count comes from names, so legends must be kept the same length.
  // For example, 3 names give Count 3 and two arrays; 0 names give Count 0 and both arrays null.
  m_owner->api().GetMapsList(names, legends);
  *MapsList = QUENAPIMAPLIST{};
  MapsList->Count = static_cast<LONG>(names.size());
  MapsList->MapName = ListOf(!names.empty(), names);
  MapsList->MapLegend = ListOf(!names.empty(), legends);
  return S_OK;
}

HRESULT Quen2TearOff::GetCurrentMapInfo(QUENAPIMAPINFO* MapInfo) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!MapInfo) return E_POINTER;
  ModuleStateScope state(m_owner);
  ApiMapInfo info;
  m_owner->api().GetCurrentMapInfo(info);
  *MapInfo = QUENAPIMAPINFO{NewBstr(info.MapName), NewBstr(info.MapLegend), info.MinLongitude,   info.MaxLongitude,
                            info.MinLatitude,      info.MaxLatitude,        info.StartLongitude, info.StartLatitude};
  return S_OK;
}

HRESULT Quen2TearOff::SwapMaps(BSTR MapName, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().SwapMaps(TextOf(MapName), *CommandResult);
  // The swap event fires only when the operation reports kQuenDone. It is passed the caller's
  // original BSTR, not the converted text, and it fires before this method returns, still inside
  // the module state scope.
  if (*CommandResult == kQuenDone) m_owner->FireOnSwapMap(MapName);
  return S_OK;
}

HRESULT Quen2TearOff::GetCurrentMapState(QUENAPIMAPSTATE* MapState) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!MapState) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().GetCurrentMapState(*MapState);
  return S_OK;
}

HRESULT Quen2TearOff::GetCurrentCarPosition(QUENAPIPOINT* Position) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!Position) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().GetCurrentCarPosition(*Position);
  return S_OK;
}

HRESULT Quen2TearOff::GetRouteInfo(QUENAPIROUTEINFO* RouteInfo) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!RouteInfo) return E_POINTER;
  ModuleStateScope state(m_owner);
  ApiRouteInfo route;
  m_owner->api().GetRouteInfo(route);
  QUENAPIROUTEINFO& r = *RouteInfo;
  r = QUENAPIROUTEINFO{};
  r.Name = NewBstr(route.Name);
  r.Comment = NewBstr(route.Comment);
  // The brace order is Zip, City, Street, House, matching the QUENAPIADDRESS field order also used
  // in GetReverseGeoCoding.
  r.DestinationAddress = {NewBstr(route.Zip), NewBstr(route.City), NewBstr(route.Street), NewBstr(route.House)};
  r.StartLongitude = route.StartLongitude;
  r.StartLatitude = route.StartLatitude;
  r.FinishLongitude = route.FinishLongitude;
  r.FinishLatitude = route.FinishLatitude;
  r.TimeInSec = route.TimeInSec;
  r.DistanceInMeters = route.DistanceInMeters;
  // VARIANT_BOOL needs VARIANT_TRUE, which is -1. A plain bool conversion would give 1 instead.
  r.IsPath = route.IsPath ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Quen2TearOff::GetReverseGeoCoding(QUENAPIPOINT* Position, QUENAPIADDRESS* Address, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Position, Address, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  std::optional<ApiAddressTexts> found;
  // found stays empty unless the lookup produces an address. On a miss, the cleared record goes
  // back with all four strings null, while *CommandResult carries the lookup's code.
  m_owner->api().GetReverseGeoCoding(Position->Longitude, Position->Latitude, found, *CommandResult);
  *Address = QUENAPIADDRESS{};
  if (found) *Address = {NewBstr(found->Zip), NewBstr(found->City), NewBstr(found->Street), NewBstr(found->House)};
  return S_OK;
}

HRESULT Quen2TearOff::AddItemToAddressBook(QUENAPIPOINT* Position, BSTR ItemName) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!Position) return E_POINTER;
  ModuleStateScope state(m_owner);
  // Any child dialog is closed first, on every call, even when the address book write that follows
  // fails.
  m_owner->api().CloseChildDialog();
  return m_owner->api().AddItemToAddressBook(Position->Longitude, Position->Latitude, TextOf(ItemName))
             ? S_OK
             : STG_E_WRITEFAULT;
}

HRESULT Quen2TearOff::GetCoordinatesFromAddress(QUENAPIADDRESS* Address, QUENAPIPOINT* Position, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Address, Position, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The coordinates are written straight into the caller's Position fields through references.
  // Position is not cleared by this method, so the operation alone decides what they hold on
  // failure.
  m_owner->api().GetCoordinatesFromAddress(TextsOf(*Address), Position->Longitude, Position->Latitude, *CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                                         LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(m_owner);
  m_owner->api().CalculateRouteToStreetIntersection(TextOf(Description), CityID, Street1ID, Street2ID, *CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID,
                                                         QUENAPIPOINT* Position, LONG* CommandResult) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Position, CommandResult)) return E_POINTER;
  ModuleStateScope state(m_owner);
  // The pattern is the same as in GetCoordinatesFromAddress: the intersection's point lands
  // directly in Position's two fields, and the code lands in *CommandResult.
  m_owner->api().GetCoordinatesOfStreetIntersection(CityID, Street1ID, Street2ID, Position->Longitude,
                                                    Position->Latitude, *CommandResult);
  return S_OK;
}

HRESULT Quen2TearOff::GetManeuverInfo(QUENAPIMANEUVERINFO* ManeuverInfo) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!ManeuverInfo) return E_POINTER;
  ModuleStateScope state(m_owner);
  ApiManeuvers maneuvers;
  m_owner->api().GetManeuverInfo(maneuvers);
  *ManeuverInfo = QUENAPIMANEUVERINFO{maneuvers.Count, ListOf(maneuvers.produced, maneuvers.ManeuverID),
                                      ListOf(maneuvers.produced, maneuvers.StreetName),
                                      ListOf(maneuvers.produced, maneuvers.Distance)};
  return S_OK;
}

HRESULT Quen2TearOff::GetAddressBookList(QUENAPIADDRESSBOOKDATA* AddressBookData) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!AddressBookData) return E_POINTER;
  ModuleStateScope state(m_owner);
  ApiAddressBook book;
  m_owner->api().GetAddressBookList(book);
  *AddressBookData =
      QUENAPIADDRESSBOOKDATA{static_cast<LONG>(book.ItemName.size()), ListOf(book.produced, book.Longitude),
                             ListOf(book.produced, book.Latitude), ListOf(book.produced, book.ItemName)};
  return S_OK;
}

HRESULT Quen2TearOff::GetPoiKeyInfo(QUENAPIPOIKEYINFO* PoiKeyInfo) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!PoiKeyInfo) return E_POINTER;
  ModuleStateScope state(m_owner);
  ApiPoiKeys keys;
  m_owner->api().GetPoiKeyInfo(keys);
  *PoiKeyInfo = QUENAPIPOIKEYINFO{static_cast<LONG>(keys.Code.size()),    ListOf(keys.produced, keys.Code),
                                  ListOf(keys.produced, keys.SubCode),    ListOf(keys.produced, keys.SubFood),
                                  ListOf(keys.produced, keys.CodeName),   ListOf(keys.produced, keys.SubCodeName),
                                  ListOf(keys.produced, keys.SubFoodName)};
  return S_OK;
}

HRESULT Quen2TearOff::GetPoiListForKey(QUENAPIPOILISTREQUEST* Request, QUENAPIPOILIST* POIList) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Request, POIList)) return E_POINTER;
  ModuleStateScope state(m_owner);
  ApiPoiList list;
  // The request's key, centre point and radius are passed on unchanged; StrobeRadius gets no range
  // check here.
  m_owner->api().GetPoiListForKey(Request->POIKey, Request->StrobeCenter.Longitude, Request->StrobeCenter.Latitude,
                                  Request->StrobeRadius, list);
  // One flag gates all eight columns, and the count comes from Longitude alone, so every other
  // column must match its length.
  const bool p = list.produced;
  *POIList = QUENAPIPOILIST{static_cast<LONG>(list.Longitude.size()),
                            ListOf(p, list.Longitude),
                            ListOf(p, list.Latitude),
                            ListOf(p, list.Name),
                            ListOf(p, list.Address),
                            ListOf(p, list.House),
                            ListOf(p, list.Street),
                            ListOf(p, list.City),
                            ListOf(p, list.Phone)};
  return S_OK;
}

HRESULT Quen2TearOff::GetMapImage(QUENAPIIMAGEREQUEST* Request, QUENAPIIMAGEDATA* ImageData, LONG* ErrorCode) {
  if (!m_owner->OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Request, ImageData, ErrorCode)) return E_POINTER;
  ModuleStateScope state(m_owner);
  QUENAPIIMAGEDATA& data = *ImageData;
  data = QUENAPIIMAGEDATA{};
  // The request's scale, size and type are echoed into the answer before the call. The operation
  // is then handed data.Scale, the echoed copy, rather than Request->Scale.
  data.Scale = Request->Scale;
  data.ImageWidth = Request->ImageWidth;
  data.ImageHeight = Request->ImageHeight;
  data.ImageType = Request->ImageType;
  ApiMapImage image;
  m_owner->api().GetMapImage(Request->Position.Longitude, Request->Position.Latitude, Request->ImageWidth,
                             Request->ImageHeight, data.Scale, Request->ImageType, image, *ErrorCode);
  // MapCos is copied whatever the error code. The image bytes and their size are set only on
  // kQuenDone; otherwise ImageSize stays 0 and Image stays null from the clearing above.
  data.MapCos = image.MapCos;
  // The success test reads the code GetMapImage just wrote through ErrorCode. Any value other than
  // kQuenDone, including a partial result, returns no image at all.
  if (*ErrorCode == kQuenDone) {
    data.ImageSize = static_cast<LONG>(image.Image.size());
    data.Image = TypedArrayOf(image.Image);
  }
  return S_OK;
}
