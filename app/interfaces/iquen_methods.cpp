// IQuen: each method enters the module's state, turns its arguments into the
// API layer's, calls its QuenApi operation and gives back the results as typed
// VARIANTs. Every method answers S_OK; E_POINTER for a null out argument;
// RPC_E_WRONG_THREAD, touching nothing, on another thread than the object's.
#include "app/interfaces/wrapper_values.h"
#include "app/module/module_state.h"
#include "app/module/quen.h"

using quen::app::AnyNull;
using quen::app::ModuleStateScope;
using quen::app::PutArray;
using quen::app::PutI2;
using quen::app::PutI4;
using quen::app::PutR8;
using quen::app::PutText;
using quen::app::TextOf;
using quen::app::VariantArrayOf;
using quen::app::WindowMissing;

namespace {

// Every list given to the host is a SAFEARRAY whose elements are VARIANTs, whatever the element
// type in C++.
constexpr VARTYPE kArray = VT_ARRAY | VT_VARIANT;
// This is the bit of the creation Flag that GetMapImage tests, through m_flag, to choose a VARIANT
// array over a plain byte array for the image.
constexpr LONG kVariantByteArrays = kQuenFlagVariantByteArrays;

// COM's true is VARIANT_TRUE (-1), not 1, so every C++ bool result goes through this function
// before it reaches a VARIANT_BOOL.
VARIANT_BOOL Bool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// An id list: the array (null when the window is missing), its count, the result.
void PutIdList(const std::vector<LONG>& ids, LONG result, VARIANT* array, VARIANT* count, VARIANT* commandResult) {
  // When WindowMissing(result) holds, PutArray is handed null and no array is built from ids. With
  // a window, an array is built from ids even when ids is empty.
  PutArray(array, kArray, WindowMissing(result) ? nullptr : VariantArrayOf(ids));
  // The count is always taken from ids.size() and written whatever the result is.
  PutI4(count, static_cast<LONG>(ids.size()));
  PutI4(commandResult, result);
}

// An array that exists only when the operation produced it.
template <class T>
void PutList(VARIANT* out, bool produced, const std::vector<T>& values) {
  // When produced is false, VariantInit leaves the out argument as VT_EMPTY instead of an array,
  // so an empty list that was produced still gets an array.
  if (produced) {
    PutArray(out, kArray, VariantArrayOf(values));
  } else {
    VariantInit(out);
  }
}

}  // namespace

// Each method checks its thread before its pointers, so a call from another thread gets
// RPC_E_WRONG_THREAD even when it passes null. CreateQuenloWindow stores the Flag and sizes the
// COM-port buffer before the window exists, and it shows the window only when creation finished as
// done.
HRESULT CQuen::CreateQuenloWindow(LONG Flag, LONG* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  // The scope is entered only after both checks pass, and it is held until the method returns, so
  // the API call below runs inside it.
  ModuleStateScope state(this);
  // The Flag is kept for GetMapImage, which reads it on every later call.
  m_flag = Flag;
  m_pComPortData->CreateArray(ComPortDataBuffer::kCapacity, Flag);
  m_api.CreateQuenloWindow(Flag, *CommandResult);
  // Destroyed by the host from an event during the creation: the window is
  // gone once this call returns.
  if (m_destroyPending && *CommandResult == kQuenDone) *CommandResult = kQuenWindowNotStarted;
  // The window is shown only on kQuenDone, and the bool that ShowQuenloWindow returns is ignored
  // here.
  if (*CommandResult == kQuenDone) m_api.ShowQuenloWindow();
  return S_OK;
}

// PTResult is VARIANT_FALSE when WindowAlive fails, which includes a window whose destruction is
// pending.
HRESULT CQuen::ShowQuenloWindow(VARIANT_BOOL* PTResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!PTResult) return E_POINTER;
  ModuleStateScope state(this);
  *PTResult = Bool(m_api.ShowQuenloWindow());
  return S_OK;
}

// HideQuenloWindow also closes the open screen before it hides the window. It answers
// VARIANT_FALSE without a live window.
HRESULT CQuen::HideQuenloWindow(VARIANT_BOOL* PTResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!PTResult) return E_POINTER;
  ModuleStateScope state(this);
  *PTResult = Bool(m_api.HideQuenloWindow());
  return S_OK;
}

// PTResult is VARIANT_FALSE when there is no started window or the navigation context has no route
// items.
HRESULT CQuen::ShowCurrentRoute(VARIANT_BOOL* PTResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!PTResult) return E_POINTER;
  ModuleStateScope state(this);
  *PTResult = Bool(m_api.ShowCurrentRoute());
  return S_OK;
}

HRESULT CQuen::CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                           VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(this);
  // The API's window check always writes the result first (kQuenDone, then any failure code), so
  // this starting 0 does not reach the host.
  LONG result = 0;
  // The API bounds the description to kMaxDescriptionText before storing it.
  m_api.CalculateRouteToPoint(Longitude, Latitude, TextOf(Description), result);
  PutI4(CommandResult, result);
  return S_OK;
}

// The five ID-list methods below share one pattern: the API fills a vector and a result, and
// PutIdList turns them into the array, the count and the result.
HRESULT CQuen::GetArrayOfCitiesID(VARIANT* CitiesIDArray, VARIANT* AmountOfCities, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CitiesIDArray, AmountOfCities, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfCitiesID(ids, result);
  PutIdList(ids, result, CitiesIDArray, AmountOfCities, CommandResult);
  return S_OK;
}

HRESULT CQuen::GetCityNameFromID(LONG CityID, VARIANT* CityName, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CityName, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  // The name starts as an empty optional, and PutText receives it as the API left it.
  OptionalText name;
  LONG result = 0;
  m_api.GetCityNameFromID(CityID, name, result);
  PutText(CityName, name);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::GetArrayOfZipCodesID(VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(ZipCodesIDArray, AmountOfZipCodes, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfZipCodesID(ids, result);
  PutIdList(ids, result, ZipCodesIDArray, AmountOfZipCodes, CommandResult);
  return S_OK;
}

HRESULT CQuen::GetZipCodeFromID(LONG ZipCodeID, VARIANT* ZipCode, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(ZipCode, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  OptionalText name;
  LONG result = 0;
  m_api.GetZipCodeFromID(ZipCodeID, name, result);
  PutText(ZipCode, name);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::GetArrayOfStreetsID(VARIANT* StreetsIDArray, VARIANT* AmountOfStreets, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetsIDArray, AmountOfStreets, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfStreetsID(ids, result);
  PutIdList(ids, result, StreetsIDArray, AmountOfStreets, CommandResult);
  return S_OK;
}

HRESULT CQuen::GetStreetNameFromID(LONG StreetID, VARIANT* StreetName, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetName, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  OptionalText name;
  LONG result = 0;
  m_api.GetStreetNameFromID(StreetID, name, result);
  PutText(StreetName, name);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::GetArrayOfStreetsIDForCity(LONG CityID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                          VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetsIDArray, AmountOfStreets, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfStreetsIDForCity(CityID, ids, result);
  PutIdList(ids, result, StreetsIDArray, AmountOfStreets, CommandResult);
  return S_OK;
}

HRESULT CQuen::GetArrayOfStreetsIDForZip(LONG ZipID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                         VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(StreetsIDArray, AmountOfStreets, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfStreetsIDForZip(ZipID, ids, result);
  PutIdList(ids, result, StreetsIDArray, AmountOfStreets, CommandResult);
  return S_OK;
}

HRESULT CQuen::GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, VARIANT* CitiesIDArray, VARIANT* AmountOfCities,
                                                   VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CitiesIDArray, AmountOfCities, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfCitiesIDForSelectedStreet(StreetID, ids, result);
  PutIdList(ids, result, CitiesIDArray, AmountOfCities, CommandResult);
  return S_OK;
}

HRESULT CQuen::GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes,
                                                     VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(ZipCodesIDArray, AmountOfZipCodes, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<LONG> ids;
  LONG result = 0;
  m_api.GetArrayOfZipCodesIDForSelectedStreet(StreetID, ids, result);
  PutIdList(ids, result, ZipCodesIDArray, AmountOfZipCodes, CommandResult);
  return S_OK;
}

// GetMapsList has no command result. Both arrays exist only when there is at least one map name,
// and both counts come from names, so legends is written whenever names is non-empty.
HRESULT CQuen::GetMapsList(VARIANT* MapsList, VARIANT* LegendsList, VARIANT* AmountOfMaps) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(MapsList, LegendsList, AmountOfMaps)) return E_POINTER;
  ModuleStateScope state(this);
  std::vector<CString> names, legends;
  m_api.GetMapsList(names, legends);
  PutList(MapsList, !names.empty(), names);
  PutList(LegendsList, !names.empty(), legends);
  PutI4(AmountOfMaps, static_cast<LONG>(names.size()));
  return S_OK;
}

HRESULT CQuen::GetCurrentMapInfo(VARIANT* MapName, VARIANT* MapLegend, VARIANT* MinLongitude, VARIANT* MaxLongitude,
                                 VARIANT* MinLatitude, VARIANT* MaxLatitude, VARIANT* StartLongitude,
                                 VARIANT* StartLatitude) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(MapName, MapLegend, MinLongitude, MaxLongitude, MinLatitude, MaxLatitude, StartLongitude,
              StartLatitude)) {
    return E_POINTER;
  }
  ModuleStateScope state(this);
  // Every field is written to the host whether or not the API filled it.
  ApiMapInfo info;
  m_api.GetCurrentMapInfo(info);
  PutText(MapName, info.MapName);
  PutText(MapLegend, info.MapLegend);
  PutR8(MinLongitude, info.MinLongitude);
  PutR8(MaxLongitude, info.MaxLongitude);
  PutR8(MinLatitude, info.MinLatitude);
  PutR8(MaxLatitude, info.MaxLatitude);
  PutR8(StartLongitude, info.StartLongitude);
  PutR8(StartLatitude, info.StartLatitude);
  return S_OK;
}

HRESULT CQuen::SwapMaps(BSTR MapName, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(this);
  // The open screen is closed before the swap is tried, whatever the outcome.
  m_api.CloseChildDialog();
  LONG result = 0;
  m_api.SwapMaps(TextOf(MapName), result);
  PutI4(CommandResult, result);
  // The event fires only on kQuenDone, after the result has been stored, and it carries the host's
  // own BSTR rather than TextOf's copy.
  if (result == kQuenDone) FireOnSwapMap(MapName);
  return S_OK;
}

HRESULT CQuen::GetCurrentMapState(VARIANT* Longitude, VARIANT* Latitude, VARIANT* Angle, VARIANT* Scale) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Longitude, Latitude, Angle, Scale)) return E_POINTER;
  ModuleStateScope state(this);
  // Because the struct is value-initialised, any field the API leaves untouched reaches the host
  // as 0.0.
  QUENAPIMAPSTATE map{};
  m_api.GetCurrentMapState(map);
  PutR8(Longitude, map.Longitude);
  PutR8(Latitude, map.Latitude);
  PutR8(Angle, map.Angle);
  PutR8(Scale, map.Scale);
  return S_OK;
}

HRESULT CQuen::GetCurrentCarPosition(VARIANT* Longitude, VARIANT* Latitude) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Longitude, Latitude)) return E_POINTER;
  ModuleStateScope state(this);
  // With no position from the API, the host gets 0.0, 0.0.
  QUENAPIPOINT position{};
  m_api.GetCurrentCarPosition(position);
  PutR8(Longitude, position.Longitude);
  PutR8(Latitude, position.Latitude);
  return S_OK;
}

HRESULT CQuen::GetGPSData(VARIANT* Longitude, VARIANT* Latitude, VARIANT* EastVelocity, VARIANT* NorthVelocity,
                          VARIANT* Year, VARIANT* Month, VARIANT* Day, VARIANT* Hour, VARIANT* Minute, VARIANT* Second,
                          VARIANT* N_Satellites, VARIANT* PositionQuality, VARIANT* TimeQuality) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Longitude, Latitude, EastVelocity, NorthVelocity, Year, Month, Day, Hour, Minute, Second, N_Satellites,
              PositionQuality, TimeQuality)) {
    return E_POINTER;
  }
  ModuleStateScope state(this);
  // Date and time parts go out as VT_I2 through PutI2, while the satellite count and the two
  // quality values go out as VT_I4.
  QUENAPIGPSDATA gps{};
  m_api.GetGPSData(gps);
  PutR8(Longitude, gps.Longitude);
  PutR8(Latitude, gps.Latitude);
  PutR8(EastVelocity, gps.EastVelocity);
  PutR8(NorthVelocity, gps.NorthVelocity);
  PutI2(Year, gps.Year);
  PutI2(Month, gps.Month);
  PutI2(Day, gps.Day);
  PutI2(Hour, gps.Hour);
  PutI2(Minute, gps.Minute);
  PutI2(Second, gps.Second);
  PutI4(N_Satellites, gps.N_Satellites);
  PutI4(PositionQuality, gps.PositionQuality);
  PutI4(TimeQuality, gps.TimeQuality);
  return S_OK;
}

HRESULT CQuen::GetRouteInfo(VARIANT* Name, VARIANT* Comment, VARIANT* City, VARIANT* Street, VARIANT* Zip,
                            VARIANT* House, VARIANT* StartLongitude, VARIANT* StartLatitude, VARIANT* FinishLongitude,
                            VARIANT* FinishLatitude, VARIANT* TimeInSec, VARIANT* DistanceInMeters,
                            VARIANT_BOOL* IsPath) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Name, Comment, City, Street, Zip, House, StartLongitude, StartLatitude, FinishLongitude, FinishLatitude,
              TimeInSec, DistanceInMeters, IsPath)) {
    return E_POINTER;
  }
  ModuleStateScope state(this);
  ApiRouteInfo route;
  m_api.GetRouteInfo(route);
  PutText(Name, route.Name);
  PutText(Comment, route.Comment);
  PutText(City, route.City);
  PutText(Street, route.Street);
  PutText(Zip, route.Zip);
  PutText(House, route.House);
  PutR8(StartLongitude, route.StartLongitude);
  PutR8(StartLatitude, route.StartLatitude);
  PutR8(FinishLongitude, route.FinishLongitude);
  PutR8(FinishLatitude, route.FinishLatitude);
  PutI4(TimeInSec, route.TimeInSec);
  PutI4(DistanceInMeters, route.DistanceInMeters);
  *IsPath = Bool(route.IsPath);
  return S_OK;
}

HRESULT CQuen::GetQuenloSettings(VARIANT* CarManual, VARIANT* DayNight, VARIANT* AutoZoom, VARIANT* HeadingUpNorth,
                                 VARIANT* QuickestShortest, VARIANT* KilometersMiles, VARIANT* OverSpeedLimitPrompt,
                                 VARIANT* RecalculationPrompt) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(CarManual, DayNight, AutoZoom, HeadingUpNorth, QuickestShortest, KilometersMiles, OverSpeedLimitPrompt,
              RecalculationPrompt)) {
    return E_POINTER;
  }
  ModuleStateScope state(this);
  // Both this line and the API zero the struct, so without a started window all eight outputs are
  // 0.
  QUENAPIMAINSETTINGS s{};
  m_api.GetQuenloSettings(s);
  PutI4(CarManual, s.CarManual);
  PutI4(DayNight, s.DayNight);
  PutI4(AutoZoom, s.AutoZoom);
  PutI4(HeadingUpNorth, s.HeadingUpNorth);
  PutI4(QuickestShortest, s.QuickestShortest);
  PutI4(KilometersMiles, s.KilometersMiles);
  PutI4(OverSpeedLimitPrompt, s.OverSpeedLimitPrompt);
  PutI4(RecalculationPrompt, s.RecalculationPrompt);
  return S_OK;
}

HRESULT CQuen::SetQuenloSettings(LONG CarManual, LONG DayNight, LONG AutoZoom, LONG HeadingUpNorth,
                                 LONG QuickestShortest, LONG KilometersMiles, LONG OverSpeedLimitPrompt,
                                 LONG RecalculationPrompt) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  // There are no pointer checks because every argument is input. A call without a started window
  // makes the API return true, so the host sees S_OK.
  ModuleStateScope state(this);
  m_api.CloseChildDialog();
  // The API counts failed saves before and after the settings command, so any new save failure
  // makes kept false.
  const bool kept = m_api.SetQuenloSettings(QUENAPIMAINSETTINGS{
      CarManual, DayNight, AutoZoom, HeadingUpNorth, QuickestShortest, KilometersMiles, OverSpeedLimitPrompt,
      RecalculationPrompt});
  return kept ? S_OK : STG_E_WRITEFAULT;
}

HRESULT CQuen::CalculateRouteToAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, BSTR Description,
                                       VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(this);
  // The screen is closed before the API's window check, and CloseChildDialog does nothing without
  // a window object.
  m_api.CloseChildDialog();
  LONG result = 0;
  // The braces build ApiAddressTexts in the order City, Street, House, Zip. That order must match
  // the struct's fields.
  m_api.CalculateRouteToAddress({TextOf(City), TextOf(Street), TextOf(House), TextOf(Zip)}, TextOf(Description),
                                result);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(this);
  LONG result = 0;
  // A point outside the current map's bounds, or NaN, answers kQuenOutsideMap and leaves the view
  // untouched.
  m_api.ShowDesiredPosition(Longitude, Latitude, TextOf(Description), result);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::GetReverseGeoCoding(DOUBLE Longitude, DOUBLE Latitude, VARIANT* City, VARIANT* Street, VARIANT* House,
                                   VARIANT* Zip, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(City, Street, House, Zip, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  std::optional<ApiAddressTexts> address;
  LONG result = 0;
  m_api.GetReverseGeoCoding(Longitude, Latitude, address, result);
  // When the API gives no address, each of the four texts goes to PutText as an empty optional.
  PutText(City, address ? OptionalText(address->City) : std::nullopt);
  PutText(Street, address ? OptionalText(address->Street) : std::nullopt);
  PutText(House, address ? OptionalText(address->House) : std::nullopt);
  PutText(Zip, address ? OptionalText(address->Zip) : std::nullopt);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::AddItemToAddressBook(DOUBLE XDeg, DOUBLE YDeg, BSTR ItemName) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(this);
  m_api.CloseChildDialog();
  // This method has no command result: a false from the API becomes STG_E_WRITEFAULT. XDeg is the
  // longitude and YDeg the latitude, as in GetCoordinatesFromAddress.
  return m_api.AddItemToAddressBook(XDeg, YDeg, TextOf(ItemName)) ? S_OK : STG_E_WRITEFAULT;
}

HRESULT CQuen::GetCoordinatesFromAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, VARIANT* XDeg, VARIANT* YDeg,
                                         VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(XDeg, YDeg, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  // Both coordinates are written even when the address is not found, so the host then receives 0.0
  // unless the API wrote them.
  double longitude = 0.0, latitude = 0.0;
  LONG result = 0;
  m_api.GetCoordinatesFromAddress({TextOf(City), TextOf(Street), TextOf(House), TextOf(Zip)}, longitude, latitude,
                                  result);
  PutR8(XDeg, longitude);
  PutR8(YDeg, latitude);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::OpenCOMPort(VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(this);
  LONG result = 0;
  m_api.OpenCOMPort(result);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::CloseCOMPort() {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(this);
  m_api.CloseCOMPort();
  return S_OK;
}

HRESULT CQuen::ReturnToMainQuenloWindow() {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(this);
  // Only the open screen is closed here. The call gives no result and always answers S_OK on the
  // right thread.
  m_api.CloseChildDialog();
  return S_OK;
}

HRESULT CQuen::DestroyQuenloWindow() {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(this);
  // The window is taken down through DestroyWindowWhenUnwound. While that destruction is pending,
  // WindowAlive already treats the window as gone.
  DestroyWindowWhenUnwound();
  return S_OK;
}

HRESULT CQuen::CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                                  VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!CommandResult) return E_POINTER;
  ModuleStateScope state(this);
  LONG result = 0;
  // The API looks up the intersection first and routes only when that lookup ends as kQuenDone.
  // Otherwise the host gets the lookup's result.
  m_api.CalculateRouteToStreetIntersection(TextOf(Description), CityID, Street1ID, Street2ID, result);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID, VARIANT* XDeg,
                                                  VARIANT* YDeg, VARIANT* CommandResult) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(XDeg, YDeg, CommandResult)) return E_POINTER;
  ModuleStateScope state(this);
  double longitude = 0.0, latitude = 0.0;
  LONG result = 0;
  // The coordinates stay 0.0 when the lookup fails, and they are written out regardless.
  m_api.GetCoordinatesOfStreetIntersection(CityID, Street1ID, Street2ID, longitude, latitude, result);
  PutR8(XDeg, longitude);
  PutR8(YDeg, latitude);
  PutI4(CommandResult, result);
  return S_OK;
}

HRESULT CQuen::GetManeuverInfo(VARIANT* AmountOfManeuvers, VARIANT* ManeuverIDArray, VARIANT* StreetNameArray,
                               VARIANT* DistanceArray) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(AmountOfManeuvers, ManeuverIDArray, StreetNameArray, DistanceArray)) return E_POINTER;
  ModuleStateScope state(this);
  ApiManeuvers maneuvers;
  m_api.GetManeuverInfo(maneuvers);
  // Unlike the other lists, the count here comes from maneuvers.Count, not from any vector's size.
  PutI4(AmountOfManeuvers, maneuvers.Count);
  PutList(ManeuverIDArray, maneuvers.produced, maneuvers.ManeuverID);
  PutList(StreetNameArray, maneuvers.produced, maneuvers.StreetName);
  PutList(DistanceArray, maneuvers.produced, maneuvers.Distance);
  return S_OK;
}

HRESULT CQuen::GetPoiKeyInfo(VARIANT* AmountOfItems, VARIANT* PoiCodeArray, VARIANT* PoiSubCodeArray,
                             VARIANT* PoiSubFoodArray, VARIANT* CodeNameArray, VARIANT* SubCodeNameArray,
                             VARIANT* SubFoodNameArray) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(AmountOfItems, PoiCodeArray, PoiSubCodeArray, PoiSubFoodArray, CodeNameArray, SubCodeNameArray,
              SubFoodNameArray)) {
    return E_POINTER;
  }
  ModuleStateScope state(this);
  ApiPoiKeys keys;
  m_api.GetPoiKeyInfo(keys);
  // The count is taken from Code.size(), and the other five arrays are written with the same
  // produced flag.
  PutI4(AmountOfItems, static_cast<LONG>(keys.Code.size()));
  PutList(PoiCodeArray, keys.produced, keys.Code);
  PutList(PoiSubCodeArray, keys.produced, keys.SubCode);
  PutList(PoiSubFoodArray, keys.produced, keys.SubFood);
  PutList(CodeNameArray, keys.produced, keys.CodeName);
  PutList(SubCodeNameArray, keys.produced, keys.SubCodeName);
  PutList(SubFoodNameArray, keys.produced, keys.SubFoodName);
  return S_OK;
}

HRESULT CQuen::GetPoiListForKey(LONG Code, LONG SubCode, LONG SubFood, DOUBLE Longitude, DOUBLE Latitude,
                                LONG RadiusInMeters, VARIANT* NumberOfPoi, VARIANT* XPoi, VARIANT* YPoi, VARIANT* Name,
                                VARIANT* Address, VARIANT* House, VARIANT* StreetName, VARIANT* CityName,
                                VARIANT* Phone) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(NumberOfPoi, XPoi, YPoi, Name, Address, House, StreetName, CityName, Phone)) return E_POINTER;
  ModuleStateScope state(this);
  ApiPoiList list;
  // Code, SubCode and SubFood are packed into one key in that order.
  m_api.GetPoiListForKey(QUENAPIPOIKEY{Code, SubCode, SubFood}, Longitude, Latitude, RadiusInMeters, list);
  // The POI count is the number of longitudes returned.
  PutI4(NumberOfPoi, static_cast<LONG>(list.Longitude.size()));
  PutList(XPoi, list.produced, list.Longitude);
  PutList(YPoi, list.produced, list.Latitude);
  PutList(Name, list.produced, list.Name);
  PutList(Address, list.produced, list.Address);
  PutList(House, list.produced, list.House);
  PutList(StreetName, list.produced, list.Street);
  PutList(CityName, list.produced, list.City);
  PutList(Phone, list.produced, list.Phone);
  return S_OK;
}

HRESULT CQuen::GetViewState(VARIANT* View3D2D) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!View3D2D) return E_POINTER;
  ModuleStateScope state(this);
  LONG view = 0;
  // The value is 1 only for the 3-D view. The 2-D view and a missing window both give 0.
  m_api.GetViewState(view);
  PutI4(View3D2D, view);
  return S_OK;
}

HRESULT CQuen::SetViewState(LONG View3D2D) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(this);
  // Any value other than 1 selects the 2-D view, and the view is switched only when it differs
  // from the current one.
  m_api.SetViewState(View3D2D);
  return S_OK;
}

HRESULT CQuen::CancelCurrentRoute() {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  ModuleStateScope state(this);
  m_api.CancelCurrentRoute();
  return S_OK;
}

HRESULT CQuen::GetAddressBookList(VARIANT* XDegArray, VARIANT* YDegArray, VARIANT* ItemNameArray,
                                  VARIANT* AmountOfItems) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(XDegArray, YDegArray, ItemNameArray, AmountOfItems)) return E_POINTER;
  ModuleStateScope state(this);
  // The open screen is closed first, because closing it saves what the user did there (a deleted
  // address-book entry), so the list read next includes that change.
  m_api.CloseChildDialog();
  ApiAddressBook book;
  m_api.GetAddressBookList(book);
  PutList(XDegArray, book.produced, book.Longitude);
  PutList(YDegArray, book.produced, book.Latitude);
  PutList(ItemNameArray, book.produced, book.ItemName);
  // The count is the number of item names and is written whether or not the arrays were produced.
  PutI4(AmountOfItems, static_cast<LONG>(book.ItemName.size()));
  return S_OK;
}

HRESULT CQuen::GetMapImage(DOUBLE Longitude, DOUBLE Latitude, LONG Width, LONG Height, VARIANT* Scale, LONG ImageType,
                           VARIANT* MapCos, VARIANT* pImage, VARIANT* ImageSize, LONG* ErrorCode) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (AnyNull(Scale, MapCos, pImage, ImageSize, ErrorCode)) return E_POINTER;
  ModuleStateScope state(this);
  // A scale that is no number is no positive scale.
  VARIANT asNumber;
  VariantInit(&asNumber);
  // A Scale that cannot be converted to VT_R8 becomes 0.0, which is no positive scale. A string
  // "2.5" converts to 2.5, while a string "abc" fails and gives 0.0.
  double scale = SUCCEEDED(VariantChangeType(&asNumber, Scale, 0, VT_R8)) ? asNumber.dblVal : 0.0;
  ApiMapImage image;
  m_api.GetMapImage(Longitude, Latitude, Width, Height, scale, ImageType, image, *ErrorCode);
  // Scale is both input and output: VariantClear frees whatever the caller put there, such as a
  // BSTR, before PutR8 writes the number over it.
  VariantClear(Scale);  // in and out: the caller's value is replaced
  // The scale written back is the local value as it stands after the API call.
  PutR8(Scale, scale);
  PutR8(MapCos, image.MapCos);
  // Only kQuenDone counts as an image. For any other code, pImage is left VT_EMPTY and ImageSize
  // is 0.
  const bool made = *ErrorCode == kQuenDone;
  // The bit comes from the Flag given to CreateQuenloWindow. When it is set, each byte travels as
  // a VARIANT element; otherwise the image is a VT_UI1 SAFEARRAY.
  const bool variants = (m_flag & kVariantByteArrays) != 0;
  // On any error the image stays empty.
  VariantInit(pImage);
  if (made)
    PutArray(pImage, VT_ARRAY | (variants ? VT_VARIANT : VT_UI1),
             variants ? VariantArrayOf(image.Image) : quen::app::TypedArrayOf(image.Image));
  // The size is the image's byte count, taken from image.Image.size(), even when the bytes travel
  // as VARIANTs.
  PutI4(ImageSize, made ? static_cast<LONG>(image.Image.size()) : 0);
  return S_OK;
}
