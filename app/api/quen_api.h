// QuenApi: the API layer behind IQuen and IQuen2. Each operation exists once
// here and reaches the main window, its engine objects and the settings through
// m_pMainWnd. The wrappers (app/interfaces) turn the hosts' arguments into
// these and the results back; a result that an operation does not produce
// (std::nullopt, an empty list with `produced` false) becomes a null BSTR or a
// null array for the host.
//
// Every operation that needs the window first runs CheckMainWindow and stops
// there with its empty results when the window object or its window is missing.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/interfaces/quendll.h"
#include "foundation/error_report.h"
#include "platform/base/cstring.h"

class NavDlg;

using OptionalText = std::optional<CString>;

struct ApiAddressTexts {
  CString City;
  CString Street;
  CString House;
  CString Zip;
};

struct ApiMapInfo {
  OptionalText MapName;
  OptionalText MapLegend;
  double MinLongitude = 0.0;
  double MaxLongitude = 0.0;
  double MinLatitude = 0.0;
  double MaxLatitude = 0.0;
  double StartLongitude = 0.0;
  double StartLatitude = 0.0;
};

struct ApiRouteInfo {
  OptionalText Name;
  OptionalText Comment;
  OptionalText City;
  OptionalText Street;
  OptionalText Zip;
  OptionalText House;
  double StartLongitude = 0.0;
  double StartLatitude = 0.0;
  double FinishLongitude = 0.0;
  double FinishLatitude = 0.0;
  LONG TimeInSec = 0;
  LONG DistanceInMeters = 0;
  bool IsPath = false;
};

// Lists of one count: `produced` says whether the arrays exist (of Count
// elements) or are left out.
struct ApiManeuvers {
  LONG Count = 0;  // -1 without a route
  bool produced = false;
  std::vector<LONG> ManeuverID;
  std::vector<CString> StreetName;
  std::vector<LONG> Distance;
};

struct ApiPoiKeys {
  bool produced = false;
  std::vector<LONG> Code;
  std::vector<LONG> SubCode;
  std::vector<LONG> SubFood;
  std::vector<CString> CodeName;
  std::vector<CString> SubCodeName;
  std::vector<CString> SubFoodName;
};

struct ApiPoiList {
  bool produced = false;
  std::vector<double> Longitude;
  std::vector<double> Latitude;
  std::vector<CString> Name;
  std::vector<CString> Address;
  std::vector<CString> House;
  std::vector<CString> Street;
  std::vector<CString> City;
  std::vector<CString> Phone;
};

struct ApiAddressBook {
  bool produced = false;
  std::vector<double> Longitude;
  std::vector<double> Latitude;
  std::vector<CString> ItemName;
};

struct ApiMapImage {
  std::vector<BYTE> Image;  // the encoded image; empty when none was made
  double MapCos = 0.0;
};

class QuenApi {
 public:
  virtual ~QuenApi();

  NavDlg* m_pMainWnd = nullptr;

  // Helpers. CheckMainWindow: CommandResult 0 and true when the window object
  // exists and its window is alive (and not on its way out: destroyed by the
  // host, it goes once the window's code below the call has returned); else
  // -7 (object without window) or -2.
  bool CheckMainWindow(LONG& commandResult);
  // The same for the operations that work on the engine objects: a window
  // whose start-up failed (or whose map reloads) has none, and answers -7 as
  // a missing window does. An operation that reads the map's files has them
  // looked at first (once per call; a damaged map is closed and answers -7);
  // one that reads only what the window holds in memory does not.
  enum MapUse { kReadsMap, kReadsNoMap };
  bool CheckStartedWindow(LONG& commandResult, MapUse use = kReadsMap);
  // Ends the message boxes up over the window and the open screen (WM_CLOSE),
  // each as closing it answers.
  void CloseChildDialog();
  // IQuen2's ReturnToMainQuenloWindow: CheckMainWindow, then the open screen
  // closed; -7 once the map was closed as damaged (no map to return to).
  void ReturnToMap(LONG& commandResult);

  // Window control.
  void CreateQuenloWindow(LONG flag, LONG& commandResult);
  bool ShowQuenloWindow();
  // Closes the open screen (as ReturnToMap), then hides the window.
  bool HideQuenloWindow();
  // The window destroyed; then what its close could not do (save the
  // settings or the route) reaches the host, with what `unwound` kept of the
  // window's code that returned between the host's call and the destroy.
  void DestroyQuenloWindow(std::unique_ptr<quen::ReportsWhileClosing> unwound = nullptr);

  // The address index and geocoding.
  void GetArrayOfCitiesID(std::vector<LONG>& ids, LONG& commandResult);
  void GetArrayOfZipCodesID(std::vector<LONG>& ids, LONG& commandResult);
  void GetArrayOfStreetsID(std::vector<LONG>& ids, LONG& commandResult);
  void GetArrayOfStreetsIDForCity(LONG cityId, std::vector<LONG>& ids, LONG& commandResult);
  void GetArrayOfStreetsIDForZip(LONG zipId, std::vector<LONG>& ids, LONG& commandResult);
  void GetArrayOfCitiesIDForSelectedStreet(LONG streetId, std::vector<LONG>& ids, LONG& commandResult);
  void GetArrayOfZipCodesIDForSelectedStreet(LONG streetId, std::vector<LONG>& ids, LONG& commandResult);
  void GetCityNameFromID(LONG cityId, OptionalText& name, LONG& commandResult);
  void GetZipCodeFromID(LONG zipId, OptionalText& name, LONG& commandResult);
  void GetStreetNameFromID(LONG streetId, OptionalText& name, LONG& commandResult);
  // The coordinates are written only when the address is found.
  void GetCoordinatesFromAddress(const ApiAddressTexts& address, double& longitude, double& latitude,
                                 LONG& commandResult);
  void GetReverseGeoCoding(double longitude, double latitude, std::optional<ApiAddressTexts>& address,
                           LONG& commandResult);
  void GetCoordinatesOfStreetIntersection(LONG cityId, LONG street1Id, LONG street2Id, double& longitude,
                                          double& latitude, LONG& commandResult);

  // Maps, position, GPS, route, manoeuvres, points of interest, address book.
  // GetMapsList: the arrays exist when the list is not empty.
  void GetMapsList(std::vector<CString>& names, std::vector<CString>& legends);
  void GetCurrentMapInfo(ApiMapInfo& info);
  void SwapMaps(const CString& mapName, LONG& commandResult);
  void GetCurrentMapState(QUENAPIMAPSTATE& state);
  void GetCurrentCarPosition(QUENAPIPOINT& position);
  void GetGPSData(QUENAPIGPSDATA& data);
  void OpenCOMPort(LONG& commandResult);
  void CloseCOMPort();
  void GetRouteInfo(ApiRouteInfo& info);
  void GetManeuverInfo(ApiManeuvers& maneuvers);
  void GetPoiKeyInfo(ApiPoiKeys& keys);
  void GetPoiListForKey(const QUENAPIPOIKEY& key, double longitude, double latitude, LONG radiusInMeters,
                        ApiPoiList& list);
  void GetAddressBookList(ApiAddressBook& book);
  // False when the entry was to be stored and the book could not be written
  // (the book keeps what it held; OnQuenloError -10 follows).
  bool AddItemToAddressBook(double longitude, double latitude, const CString& itemName);

  // The map image: `scale` in and out; ErrorCode 0 when the image was made.
  void GetMapImage(double longitude, double latitude, LONG width, LONG height, double& scale, LONG imageType,
                   ApiMapImage& image, LONG& errorCode);

  // Route, view and settings control.
  void CalculateRouteToPoint(double longitude, double latitude, const CString& description, LONG& commandResult);
  void CalculateRouteToAddress(const ApiAddressTexts& address, const CString& description, LONG& commandResult);
  void CalculateRouteToStreetIntersection(const CString& description, LONG cityId, LONG street1Id, LONG street2Id,
                                          LONG& commandResult);
  void CancelCurrentRoute();
  bool ShowCurrentRoute();
  void ShowDesiredPosition(double longitude, double latitude, const CString& description, LONG& commandResult);
  void GetViewState(LONG& view3D2D);
  void SetViewState(LONG view3D2D);
  void GetQuenloSettings(QUENAPIMAINSETTINGS& settings);
  // False when the settings apply but the settings file could not keep them
  // (reported as every failed save of the settings is).
  bool SetQuenloSettings(const QUENAPIMAINSETTINGS& settings);

 private:
  // The window exists for the host: alive and not on its way out.
  bool WindowAlive() const;
  // CalculateRouteToPoint after its window check and the open screen closed.
  void RouteToPoint(double longitude, double latitude, const CString& description, LONG& commandResult);
};
