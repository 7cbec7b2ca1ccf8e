// QuenDLL for hosts: the class Quen, its interfaces IQuen (dual) and IQuen2
// (custom, records), its events _IQuenEvents (dispatch) and _IQuenEvents2
// (custom), the records and the result codes. A host needs this header and the
// automation runtime (platform/com/com.h) only.
//
//   CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
//   CLSID clsid;
//   CLSIDFromProgID(u"QuenDLL.Quen", &clsid);
//   IQuen2* quen = nullptr;
//   CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen2, (void**)&quen);
//   LONG result = 0;
//   quen->CreateQuenloWindow(0, &result);
//
// Record layout: each field is aligned to its own size and a record's size is a
// multiple of its largest field (the platform's natural layout): pointers, BSTR
// and SAFEARRAY* fields take 8 bytes, so the offsets below are those of a 64-bit
// host. The static_asserts hold them; the module's type library states the same.
//
// Ownership: every BSTR, SAFEARRAY and VARIANT that the module hands out belongs
// to the host, which frees it (SysFreeString, SafeArrayDestroy, VariantClear).
// What the host passes in stays the host's. Out records are written whole: their
// strings and arrays are new ones or null, never the host's former contents, so
// free those before reusing a record.
//
// A method returns S_OK but for what follows; a failure is told by its result
// code (CommandResult, ErrorCode) or an empty result. A null out pointer or record is refused with
// E_POINTER. A call without a result code whose save fails (AddItemToAddressBook,
// whose book keeps what it held; SetQuenloSettings, whose settings apply but
// are not kept) answers STG_E_WRITEFAULT. Every save that fails, also one
// that a call makes on the way (a route request's previous destinations, the
// saved route at a map switch or the window's close), fires OnQuenloError -10.
#pragma once

#include <cstddef>

#include "platform/com/com.h"

// ---------------------------------------------------------------------------
// Identities

inline constexpr CLSID CLSID_Quen = {0x55CD342E, 0x36E6, 0x4141, {0x8E, 0x43, 0x83, 0xDB, 0x66, 0x41, 0x02, 0x47}};
inline constexpr GUID LIBID_QUENDLLLib = {0x8982C3AA, 0xF935, 0x4B55, {0x89, 0x21, 0x20, 0xF4, 0x9C, 0x13, 0xD3, 0xF2}};
inline constexpr IID IID_IQuen = {0x0FA96C1A, 0x652D, 0x4CE0, {0x84, 0x55, 0x41, 0x0F, 0x02, 0xC3, 0x56, 0x05}};
inline constexpr IID IID_IQuen2 = {0xC8A19849, 0x414E, 0x44FC, {0xB6, 0xBF, 0x3F, 0x76, 0xFF, 0xF4, 0xC7, 0x67}};
inline constexpr IID DIID__IQuenEvents = {0x740159FD, 0x88F0, 0x4FC8, {0x8D, 0xE1, 0xF8, 0xFE, 0x4F, 0xB3, 0xD6, 0x8D}};
inline constexpr IID IID__IQuenEvents2 = {0x5E9427F9, 0x0B15, 0x414D, {0x85, 0x2F, 0x64, 0x4B, 0x2D, 0x4A, 0x2D, 0x59}};

#define QUEN_PROGID u"QuenDLL.Quen"
#define QUEN_PROGID_1 u"QuenDLL.Quen.1"

// ---------------------------------------------------------------------------
// Result codes (CommandResult, and ErrorCode of GetMapImage)

constexpr LONG kQuenDone = 0;
constexpr LONG kQuenFailed = -1;             // port not opened, map not switched, no road, image not made,
                                             // a route search that failed for want of memory or a sound graph
constexpr LONG kQuenNoWindowObject = -2;     // the main window object does not exist
constexpr LONG kQuenStartNotOnRoad = -3;     // the route's start is not on a road of the map
constexpr LONG kQuenNotFound = -4;           // destination, address or intersection not found
constexpr LONG kQuenNoRouteFound = -5;       // no route between start and destination
constexpr LONG kQuenOutsideMap = -6;         // the point lies outside the current map
constexpr LONG kQuenNoWindow = -7;           // the window object exists, its window does not
constexpr LONG kQuenBadScale = -8;           // the image scale is not positive
constexpr LONG kQuenBadImageType = -9;       // the image type is not an IMAGE_TYPE
constexpr LONG kQuenOtherMapChosen = -10;    // start-up failed and another map was chosen; as an event
                                             // also a save that failed (settings, destinations, route),
                                             // the window's close among them
constexpr LONG kQuenWindowNotStarted = -11;  // the window was not created or its start-up failed
constexpr LONG kQuenNoRouteToShow = -12;     // IQuen2::ShowCurrentRoute without a route

// Bit values of CreateQuenloWindow's Flag, each tested on its own.
constexpr LONG kQuenFlagHideOnClose = 2;        // a normal close hides the window before OnCloseMainQuenloWindow
constexpr LONG kQuenFlagVariantByteArrays = 4;  // IQuen byte arrays as arrays of VT_UI1 VARIANTs

// ---------------------------------------------------------------------------
// Records

enum IMAGE_TYPE : LONG { IMAGE_BMP = 0, IMAGE_JPEG = 1, IMAGE_PNG = 2 };

struct QUENAPIPOINT {
  DOUBLE Longitude;  // degrees, east positive
  DOUBLE Latitude;   // degrees, north positive
};

struct QUENAPIADDRESS {
  BSTR Zip;
  BSTR City;
  BSTR Street;
  BSTR House;
};

struct QUENAPIGPSDATA {
  DOUBLE Longitude;
  DOUBLE Latitude;
  DOUBLE EastVelocity;   // m/s
  DOUBLE NorthVelocity;  // m/s
  SHORT Year;            // date and time of the last fix
  SHORT Month;
  SHORT Day;
  SHORT Hour;
  SHORT Minute;
  SHORT Second;
  LONG N_Satellites;     // satellites used
  LONG PositionQuality;  // 1: a fresh, stable fix
  LONG TimeQuality;      // minutes since the last stable fix
};

// Each setting is 0 or 1, with the same meaning in GetQuenloSettings and
// SetQuenloSettings, so that a record of 0s and 1s reads back unchanged.
// SetQuenloSettings takes any value other than 1 as 0 for DayNight, AutoZoom,
// HeadingUpNorth and the two prompts. CarManual, QuickestShortest and
// KilometersMiles are stored as given (the settings file keeps them), and
// read back as 0 or 1: CarManual 1 alone is car mode (2, -1 or 7 read back
// as 0), any other nonzero QuickestShortest or KilometersMiles reads back as 1.
struct QUENAPIMAINSETTINGS {
  LONG CarManual;             // 1 car mode (the map follows the GPS), 0 browse mode
  LONG DayNight;              // 1 day colours, 0 night colours
  LONG AutoZoom;              // 1 on
  LONG HeadingUpNorth;        // 1 heading up, 0 north up
  LONG QuickestShortest;      // 0 quickest routes, 1 shortest routes
  LONG KilometersMiles;       // 0 kilometres and metres, 1 miles and yards
  LONG OverSpeedLimitPrompt;  // 1 the over-speed warning is on
  LONG RecalculationPrompt;   // 1 the prompt on leaving the route is on
};

struct QUENAPIIDARRAY {
  LONG Count;
  SAFEARRAY* IDArray;  // of VT_I4, Count elements
};

struct QUENAPIMAPLIST {
  LONG Count;
  SAFEARRAY* MapName;    // of VT_BSTR
  SAFEARRAY* MapLegend;  // of VT_BSTR
};

struct QUENAPIMAPINFO {
  BSTR MapName;
  BSTR MapLegend;
  DOUBLE MinLongitude;
  DOUBLE MaxLongitude;
  DOUBLE MinLatitude;
  DOUBLE MaxLatitude;
  DOUBLE StartLongitude;
  DOUBLE StartLatitude;
};

struct QUENAPIMAPSTATE {
  DOUBLE Longitude;
  DOUBLE Latitude;
  DOUBLE Angle;
  DOUBLE Scale;
};

struct QUENAPIROUTEINFO {
  BSTR Name;
  BSTR Comment;
  QUENAPIADDRESS DestinationAddress;
  DOUBLE StartLongitude;
  DOUBLE StartLatitude;
  DOUBLE FinishLongitude;
  DOUBLE FinishLatitude;
  LONG TimeInSec;
  LONG DistanceInMeters;
  VARIANT_BOOL IsPath;
};

struct QUENAPIMANEUVERINFO {
  LONG Count;
  SAFEARRAY* ManeuverID;  // of VT_I4
  SAFEARRAY* StreetName;  // of VT_BSTR
  SAFEARRAY* Distance;    // of VT_I4
};

struct QUENAPIADDRESSBOOKDATA {
  LONG Count;
  SAFEARRAY* Longitude;  // of VT_R8
  SAFEARRAY* Latitude;   // of VT_R8
  SAFEARRAY* ItemName;   // of VT_BSTR
};

struct QUENAPIPOIKEYINFO {
  LONG Count;
  SAFEARRAY* Code;         // of VT_I4
  SAFEARRAY* SubCode;      // of VT_I4
  SAFEARRAY* SubFood;      // of VT_I4
  SAFEARRAY* CodeName;     // of VT_BSTR
  SAFEARRAY* SubCodeName;  // of VT_BSTR
  SAFEARRAY* SubFoodName;  // of VT_BSTR
};

struct QUENAPIPOIKEY {
  LONG Code;
  LONG SubCode;  // -1: any
  LONG SubFood;  // -1: any
};

struct QUENAPIPOILISTREQUEST {
  QUENAPIPOIKEY POIKey;
  QUENAPIPOINT StrobeCenter;
  LONG StrobeRadius;  // metres
};

struct QUENAPIPOILIST {
  LONG Count;
  SAFEARRAY* Longitude;  // of VT_R8
  SAFEARRAY* Latitude;   // of VT_R8
  SAFEARRAY* Name;       // of VT_BSTR, and so on
  SAFEARRAY* Address;
  SAFEARRAY* House;
  SAFEARRAY* Street;
  SAFEARRAY* City;
  SAFEARRAY* Phone;
};

struct QUENAPIIMAGEREQUEST {
  QUENAPIPOINT Position;  // the image centre
  LONG ImageWidth;        // pixels
  LONG ImageHeight;
  IMAGE_TYPE ImageType;
  DOUBLE Scale;
};

struct QUENAPIIMAGEDATA {
  LONG ImageSize;  // bytes of the encoded image
  IMAGE_TYPE ImageType;
  LONG ImageWidth;
  LONG ImageHeight;
  DOUBLE Scale;
  DOUBLE MapCos;
  SAFEARRAY* Image;  // of VT_UI1, ImageSize elements
};

// The layout, stated: (record, field, offset) and (record, size).
#define QUEN_FIELD_AT(record, field, offset) static_assert(offsetof(record, field) == (offset), #record "." #field)
#define QUEN_RECORD_SIZE(record, size) static_assert(sizeof(record) == (size), #record " size")
QUEN_FIELD_AT(QUENAPIPOINT, Latitude, 8);
QUEN_RECORD_SIZE(QUENAPIPOINT, 16);
QUEN_FIELD_AT(QUENAPIADDRESS, City, 8);
QUEN_FIELD_AT(QUENAPIADDRESS, Street, 16);
QUEN_FIELD_AT(QUENAPIADDRESS, House, 24);
QUEN_RECORD_SIZE(QUENAPIADDRESS, 32);
QUEN_FIELD_AT(QUENAPIGPSDATA, Year, 32);
QUEN_FIELD_AT(QUENAPIGPSDATA, Second, 42);
QUEN_FIELD_AT(QUENAPIGPSDATA, N_Satellites, 44);
QUEN_FIELD_AT(QUENAPIGPSDATA, TimeQuality, 52);
QUEN_RECORD_SIZE(QUENAPIGPSDATA, 56);
QUEN_FIELD_AT(QUENAPIMAINSETTINGS, RecalculationPrompt, 28);
QUEN_RECORD_SIZE(QUENAPIMAINSETTINGS, 32);
QUEN_FIELD_AT(QUENAPIIDARRAY, IDArray, 8);
QUEN_RECORD_SIZE(QUENAPIIDARRAY, 16);
QUEN_FIELD_AT(QUENAPIMAPLIST, MapName, 8);
QUEN_FIELD_AT(QUENAPIMAPLIST, MapLegend, 16);
QUEN_RECORD_SIZE(QUENAPIMAPLIST, 24);
QUEN_FIELD_AT(QUENAPIMAPINFO, MinLongitude, 16);
QUEN_FIELD_AT(QUENAPIMAPINFO, StartLatitude, 56);
QUEN_RECORD_SIZE(QUENAPIMAPINFO, 64);
QUEN_FIELD_AT(QUENAPIMAPSTATE, Scale, 24);
QUEN_RECORD_SIZE(QUENAPIMAPSTATE, 32);
QUEN_FIELD_AT(QUENAPIROUTEINFO, DestinationAddress, 16);
QUEN_FIELD_AT(QUENAPIROUTEINFO, StartLongitude, 48);
QUEN_FIELD_AT(QUENAPIROUTEINFO, FinishLatitude, 72);
QUEN_FIELD_AT(QUENAPIROUTEINFO, TimeInSec, 80);
QUEN_FIELD_AT(QUENAPIROUTEINFO, DistanceInMeters, 84);
QUEN_FIELD_AT(QUENAPIROUTEINFO, IsPath, 88);
QUEN_RECORD_SIZE(QUENAPIROUTEINFO, 96);
QUEN_FIELD_AT(QUENAPIMANEUVERINFO, ManeuverID, 8);
QUEN_FIELD_AT(QUENAPIMANEUVERINFO, Distance, 24);
QUEN_RECORD_SIZE(QUENAPIMANEUVERINFO, 32);
QUEN_FIELD_AT(QUENAPIADDRESSBOOKDATA, Longitude, 8);
QUEN_FIELD_AT(QUENAPIADDRESSBOOKDATA, ItemName, 24);
QUEN_RECORD_SIZE(QUENAPIADDRESSBOOKDATA, 32);
QUEN_FIELD_AT(QUENAPIPOIKEYINFO, Code, 8);
QUEN_FIELD_AT(QUENAPIPOIKEYINFO, SubFoodName, 48);
QUEN_RECORD_SIZE(QUENAPIPOIKEYINFO, 56);
QUEN_FIELD_AT(QUENAPIPOIKEY, SubFood, 8);
QUEN_RECORD_SIZE(QUENAPIPOIKEY, 12);
QUEN_FIELD_AT(QUENAPIPOILISTREQUEST, StrobeCenter, 16);
QUEN_FIELD_AT(QUENAPIPOILISTREQUEST, StrobeRadius, 32);
QUEN_RECORD_SIZE(QUENAPIPOILISTREQUEST, 40);
QUEN_FIELD_AT(QUENAPIPOILIST, Longitude, 8);
QUEN_FIELD_AT(QUENAPIPOILIST, Phone, 64);
QUEN_RECORD_SIZE(QUENAPIPOILIST, 72);
QUEN_FIELD_AT(QUENAPIIMAGEREQUEST, ImageWidth, 16);
QUEN_FIELD_AT(QUENAPIIMAGEREQUEST, ImageType, 24);
QUEN_FIELD_AT(QUENAPIIMAGEREQUEST, Scale, 32);
QUEN_RECORD_SIZE(QUENAPIIMAGEREQUEST, 40);
QUEN_FIELD_AT(QUENAPIIMAGEDATA, ImageType, 4);
QUEN_FIELD_AT(QUENAPIIMAGEDATA, Scale, 16);
QUEN_FIELD_AT(QUENAPIIMAGEDATA, MapCos, 24);
QUEN_FIELD_AT(QUENAPIIMAGEDATA, Image, 32);
QUEN_RECORD_SIZE(QUENAPIIMAGEDATA, 40);
#undef QUEN_FIELD_AT
#undef QUEN_RECORD_SIZE
static_assert(sizeof(IMAGE_TYPE) == 4);

// ---------------------------------------------------------------------------
// IQuen: dual; the dispatch id of a method is its position (1 to 43). An out
// argument is a VARIANT* that receives its type and value (0, 0.0 or a null BSTR
// when there is no main window); an "array" is a VT_ARRAY|VT_VARIANT whose
// elements have the type named. The argument named CommandResult, PTResult,
// IsPath or ErrorCode is the result of a call by name.

struct IQuen : IDispatch {
  // 1-5: window control and a route to a point.
  virtual HRESULT CreateQuenloWindow(LONG Flag, LONG* CommandResult) = 0;
  virtual HRESULT ShowQuenloWindow(VARIANT_BOOL* PTResult) = 0;
  virtual HRESULT HideQuenloWindow(VARIANT_BOOL* PTResult) = 0;
  virtual HRESULT ShowCurrentRoute(VARIANT_BOOL* PTResult) = 0;
  virtual HRESULT CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                              VARIANT* CommandResult) = 0;
  // 6-15: the address index (arrays of VT_I4, counts VT_I4, names VT_BSTR).
  virtual HRESULT GetArrayOfCitiesID(VARIANT* CitiesIDArray, VARIANT* AmountOfCities, VARIANT* CommandResult) = 0;
  virtual HRESULT GetCityNameFromID(LONG CityID, VARIANT* CityName, VARIANT* CommandResult) = 0;
  virtual HRESULT GetArrayOfZipCodesID(VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes, VARIANT* CommandResult) = 0;
  virtual HRESULT GetZipCodeFromID(LONG ZipCodeID, VARIANT* ZipCode, VARIANT* CommandResult) = 0;
  virtual HRESULT GetArrayOfStreetsID(VARIANT* StreetsIDArray, VARIANT* AmountOfStreets, VARIANT* CommandResult) = 0;
  virtual HRESULT GetStreetNameFromID(LONG StreetID, VARIANT* StreetName, VARIANT* CommandResult) = 0;
  virtual HRESULT GetArrayOfStreetsIDForCity(LONG CityID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                             VARIANT* CommandResult) = 0;
  virtual HRESULT GetArrayOfStreetsIDForZip(LONG ZipID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                            VARIANT* CommandResult) = 0;
  virtual HRESULT GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, VARIANT* CitiesIDArray, VARIANT* AmountOfCities,
                                                      VARIANT* CommandResult) = 0;
  virtual HRESULT GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, VARIANT* ZipCodesIDArray,
                                                        VARIANT* AmountOfZipCodes, VARIANT* CommandResult) = 0;
  // 16-20: maps and position.
  virtual HRESULT GetMapsList(VARIANT* MapsList, VARIANT* LegendsList, VARIANT* AmountOfMaps) = 0;
  virtual HRESULT GetCurrentMapInfo(VARIANT* MapName, VARIANT* MapLegend, VARIANT* MinLongitude, VARIANT* MaxLongitude,
                                    VARIANT* MinLatitude, VARIANT* MaxLatitude, VARIANT* StartLongitude,
                                    VARIANT* StartLatitude) = 0;
  virtual HRESULT SwapMaps(BSTR MapName, VARIANT* CommandResult) = 0;
  virtual HRESULT GetCurrentMapState(VARIANT* Longitude, VARIANT* Latitude, VARIANT* Angle, VARIANT* Scale) = 0;
  virtual HRESULT GetCurrentCarPosition(VARIANT* Longitude, VARIANT* Latitude) = 0;
  // 21-24: GPS data, the route, settings.
  virtual HRESULT GetGPSData(VARIANT* Longitude, VARIANT* Latitude, VARIANT* EastVelocity, VARIANT* NorthVelocity,
                             VARIANT* Year, VARIANT* Month, VARIANT* Day, VARIANT* Hour, VARIANT* Minute,
                             VARIANT* Second, VARIANT* N_Satellites, VARIANT* PositionQuality,
                             VARIANT* TimeQuality) = 0;
  virtual HRESULT GetRouteInfo(VARIANT* Name, VARIANT* Comment, VARIANT* City, VARIANT* Street, VARIANT* Zip,
                               VARIANT* House, VARIANT* StartLongitude, VARIANT* StartLatitude,
                               VARIANT* FinishLongitude, VARIANT* FinishLatitude, VARIANT* TimeInSec,
                               VARIANT* DistanceInMeters, VARIANT_BOOL* IsPath) = 0;
  virtual HRESULT GetQuenloSettings(VARIANT* CarManual, VARIANT* DayNight, VARIANT* AutoZoom, VARIANT* HeadingUpNorth,
                                    VARIANT* QuickestShortest, VARIANT* KilometersMiles, VARIANT* OverSpeedLimitPrompt,
                                    VARIANT* RecalculationPrompt) = 0;
  virtual HRESULT SetQuenloSettings(LONG CarManual, LONG DayNight, LONG AutoZoom, LONG HeadingUpNorth,
                                    LONG QuickestShortest, LONG KilometersMiles, LONG OverSpeedLimitPrompt,
                                    LONG RecalculationPrompt) = 0;
  // 25-35: addresses, points, the GPS port, window control, intersections.
  virtual HRESULT CalculateRouteToAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, BSTR Description,
                                          VARIANT* CommandResult) = 0;
  virtual HRESULT ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, VARIANT* CommandResult) = 0;
  virtual HRESULT GetReverseGeoCoding(DOUBLE Longitude, DOUBLE Latitude, VARIANT* City, VARIANT* Street, VARIANT* House,
                                      VARIANT* Zip, VARIANT* CommandResult) = 0;
  virtual HRESULT AddItemToAddressBook(DOUBLE XDeg, DOUBLE YDeg, BSTR ItemName) = 0;
  virtual HRESULT GetCoordinatesFromAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, VARIANT* XDeg, VARIANT* YDeg,
                                            VARIANT* CommandResult) = 0;
  virtual HRESULT OpenCOMPort(VARIANT* CommandResult) = 0;
  virtual HRESULT CloseCOMPort() = 0;
  virtual HRESULT ReturnToMainQuenloWindow() = 0;
  virtual HRESULT DestroyQuenloWindow() = 0;
  virtual HRESULT CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                                     VARIANT* CommandResult) = 0;
  virtual HRESULT GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID, VARIANT* XDeg,
                                                     VARIANT* YDeg, VARIANT* CommandResult) = 0;
  // 36-43: manoeuvres, points of interest, the view, the address book, map images.
  virtual HRESULT GetManeuverInfo(VARIANT* AmountOfManeuvers, VARIANT* ManeuverIDArray, VARIANT* StreetNameArray,
                                  VARIANT* DistanceArray) = 0;
  virtual HRESULT GetPoiKeyInfo(VARIANT* AmountOfItems, VARIANT* PoiCodeArray, VARIANT* PoiSubCodeArray,
                                VARIANT* PoiSubFoodArray, VARIANT* CodeNameArray, VARIANT* SubCodeNameArray,
                                VARIANT* SubFoodNameArray) = 0;
  virtual HRESULT GetPoiListForKey(LONG Code, LONG SubCode, LONG SubFood, DOUBLE Longitude, DOUBLE Latitude,
                                   LONG RadiusInMeters, VARIANT* NumberOfPoi, VARIANT* XPoi, VARIANT* YPoi,
                                   VARIANT* Name, VARIANT* Address, VARIANT* House, VARIANT* StreetName,
                                   VARIANT* CityName, VARIANT* Phone) = 0;
  virtual HRESULT GetViewState(VARIANT* View3D2D) = 0;
  virtual HRESULT SetViewState(LONG View3D2D) = 0;
  virtual HRESULT CancelCurrentRoute() = 0;
  virtual HRESULT GetAddressBookList(VARIANT* XDegArray, VARIANT* YDegArray, VARIANT* ItemNameArray,
                                     VARIANT* AmountOfItems) = 0;
  // Scale is read and written (VT_R8); pImage is VT_ARRAY|VT_UI1, or an array of
  // VT_UI1 VARIANTs when the window was created with kQuenFlagVariantByteArrays.
  virtual HRESULT GetMapImage(DOUBLE Longitude, DOUBLE Latitude, LONG Width, LONG Height, VARIANT* Scale,
                              LONG ImageType, VARIANT* MapCos, VARIANT* pImage, VARIANT* ImageSize,
                              LONG* ErrorCode) = 0;
};

// ---------------------------------------------------------------------------
// IQuen2: the same operations through the vtable, in another order, with records.

struct IQuen2 : IUnknown {
  virtual HRESULT CreateQuenloWindow(LONG Flag, LONG* CommandResult) = 0;
  virtual HRESULT ShowQuenloWindow(LONG* CommandResult) = 0;
  virtual HRESULT HideQuenloWindow(LONG* CommandResult) = 0;
  virtual HRESULT ShowCurrentRoute(LONG* CommandResult) = 0;
  virtual HRESULT CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                              LONG* CommandResult) = 0;
  virtual HRESULT CalculateRouteToAddress(QUENAPIADDRESS* Address, BSTR Description, LONG* CommandResult) = 0;
  virtual HRESULT GetGPSData(QUENAPIGPSDATA* pGPSData) = 0;
  virtual HRESULT GetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) = 0;
  virtual HRESULT SetQuenloSettings(QUENAPIMAINSETTINGS* pQuenloSettings) = 0;
  virtual HRESULT ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, LONG* CommandResult) = 0;
  virtual HRESULT CancelCurrentRoute(LONG* CommandResult) = 0;
  virtual HRESULT GetViewState(LONG* View3D2D) = 0;
  virtual HRESULT SetViewState(LONG View3D2D) = 0;
  virtual HRESULT ReturnToMainQuenloWindow(LONG* CommandResult) = 0;
  virtual HRESULT DestroyQuenloWindow(LONG* CommandResult) = 0;
  virtual HRESULT OpenCOMPort(LONG* CommandResult) = 0;
  virtual HRESULT CloseCOMPort() = 0;
  virtual HRESULT GetArrayOfCitiesID(QUENAPIIDARRAY* CitiesIDArray, LONG* CommandResult) = 0;
  virtual HRESULT GetArrayOfZipCodesID(QUENAPIIDARRAY* ZipCodesIDArray, LONG* CommandResult) = 0;
  virtual HRESULT GetArrayOfStreetsID(QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) = 0;
  virtual HRESULT GetCityNameFromID(LONG CityID, BSTR* CityName, LONG* CommandResult) = 0;
  virtual HRESULT GetZipCodeFromID(LONG ZipCodeID, BSTR* ZipCode, LONG* CommandResult) = 0;
  virtual HRESULT GetStreetNameFromID(LONG StreetID, BSTR* StreetName, LONG* CommandResult) = 0;
  virtual HRESULT GetArrayOfStreetsIDForCity(LONG CityID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) = 0;
  virtual HRESULT GetArrayOfStreetsIDForZip(LONG ZipID, QUENAPIIDARRAY* StreetsIDArray, LONG* CommandResult) = 0;
  virtual HRESULT GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* CitiesIDArray,
                                                      LONG* CommandResult) = 0;
  virtual HRESULT GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, QUENAPIIDARRAY* ZipCodesIDArray,
                                                        LONG* CommandResult) = 0;
  virtual HRESULT GetMapsList(QUENAPIMAPLIST* MapsList) = 0;
  virtual HRESULT GetCurrentMapInfo(QUENAPIMAPINFO* MapInfo) = 0;
  virtual HRESULT SwapMaps(BSTR MapName, LONG* CommandResult) = 0;
  virtual HRESULT GetCurrentMapState(QUENAPIMAPSTATE* MapState) = 0;
  virtual HRESULT GetCurrentCarPosition(QUENAPIPOINT* Position) = 0;
  virtual HRESULT GetRouteInfo(QUENAPIROUTEINFO* RouteInfo) = 0;
  virtual HRESULT GetReverseGeoCoding(QUENAPIPOINT* Position, QUENAPIADDRESS* Address, LONG* CommandResult) = 0;
  virtual HRESULT AddItemToAddressBook(QUENAPIPOINT* Position, BSTR ItemName) = 0;
  virtual HRESULT GetCoordinatesFromAddress(QUENAPIADDRESS* Address, QUENAPIPOINT* Position, LONG* CommandResult) = 0;
  virtual HRESULT CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                                     LONG* CommandResult) = 0;
  virtual HRESULT GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID,
                                                     QUENAPIPOINT* Position, LONG* CommandResult) = 0;
  virtual HRESULT GetManeuverInfo(QUENAPIMANEUVERINFO* ManeuverInfo) = 0;
  virtual HRESULT GetAddressBookList(QUENAPIADDRESSBOOKDATA* AddressBookData) = 0;
  virtual HRESULT GetPoiKeyInfo(QUENAPIPOIKEYINFO* PoiKeyInfo) = 0;
  virtual HRESULT GetPoiListForKey(QUENAPIPOILISTREQUEST* Request, QUENAPIPOILIST* POIList) = 0;
  virtual HRESULT GetMapImage(QUENAPIIMAGEREQUEST* Request, QUENAPIIMAGEDATA* ImageData, LONG* ErrorCode) = 0;
};

// ---------------------------------------------------------------------------
// Events. Each goes first to every sink of _IQuenEvents, then to every sink of
// _IQuenEvents2, in the order they were advised.

// _IQuenEvents is dispatch-only: its events are these dispatch ids, with these
// arguments (first to last):
enum QuenEventId : DISPID {
  kOnGetDataFromCOMPort = 1,     // NumberOfBytes (I4), ByteArray (VARIANT: an array of the buffer's size whose
                                 //   first NumberOfBytes elements are the bytes; VT_ARRAY|VT_UI1, or of VT_UI1
                                 //   VARIANTs with kQuenFlagVariantByteArrays). Valid during the call only.
  kOnCloseMainQuenloWindow = 2,  // none
  kOnQuenloError = 3,            // ErrorNotification (I4): kQuenOtherMapChosen or kQuenWindowNotStarted
  kOnYouHaveArrived = 4,         // none
  kOnCreateQuenloWindow = 5,     // hWnd (I4): the window's id
  kOnSwapMap = 6,                // MapName (BSTR)
};

struct _IQuenEvents2 : IUnknown {
  // ByteArray holds NumberOfBytes bytes, valid during the call only.
  virtual void OnGetDataFromCOMPort(LONG NumberOfBytes, BYTE* ByteArray) = 0;
  virtual void OnCloseMainQuenloWindow() = 0;
  virtual void OnQuenloError(LONG ErrorNotification) = 0;
  virtual void OnYouHaveArrived() = 0;
  virtual void OnCreateQuenloWindow(HWND hWnd) = 0;
  virtual void OnSwapMap(BSTR MapName) = 0;
};
