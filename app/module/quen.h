// CQuen, the automation object of the class Quen: IQuen (dual) and IDispatch,
// IQuen2 (a tear-off made on its first request), its two connection points, the
// API layer with the main window object, and the GPS port-data buffer.
//
// For the rest of the system it is also the receiver's listener and the
// source of the events:
//   - FireOn...: each event to every _IQuenEvents sink, then to every
//     _IQuenEvents2 sink. The main window fires OnCreateQuenloWindow,
//     OnCloseMainQuenloWindow and OnYouHaveArrived, and calls
//     DeliverComPortData on PortDataMessage(); the error report reaches
//     OnQuenloError through quen::AppServices (ReportApplicationError).
//   - quen::AppServices: the GPS receiver hands its raw bytes to
//     AppendComPortData; the lower layers reach this object's main window
//     through the module's installed services (app/module/module_state.h).
//
// A sink may release the host's last reference while an event is delivered:
// the object holds itself while it fires. Code of this object that runs while
// its window's code or one of its calls is on the stack (ModuleStateScope)
// keeps the object alive, and a destruction of the window asked for meanwhile
// waits until the outermost of those has returned.
#pragma once

#include <memory>

#include "app/api/quen_api.h"
#include "app/interfaces/quendll.h"
#include "app/module/com_port_data_buffer.h"
#include "app/module/quen_events.h"
#include "foundation/app_services.h"
#include "foundation/error_report.h"
#include "platform/com/connection_points.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

class NavDlg;
class Quen2TearOff;

class CQuen : public quen::com::DispatchImpl<IQuen>, public quen::AppServices {
 public:
  CQuen();
  ~CQuen() override;
  CQuen(const CQuen&) = delete;
  CQuen& operator=(const CQuen&) = delete;

  // Registration (the module's registration script and type library).
  static HRESULT UpdateRegistry(bool reg);

  // The object's life (quen::com::ComObject).
  HRESULT FindInterface(REFIID riid, void** object);
  HRESULT FinalConstruct();
  void FinalRelease();

  // Type information: the dispatch side of IQuen from the module's type library.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;

  // IQuen (app/interfaces/iquen_methods.cpp).
  HRESULT CreateQuenloWindow(LONG Flag, LONG* CommandResult) override;
  HRESULT ShowQuenloWindow(VARIANT_BOOL* PTResult) override;
  HRESULT HideQuenloWindow(VARIANT_BOOL* PTResult) override;
  HRESULT ShowCurrentRoute(VARIANT_BOOL* PTResult) override;
  HRESULT CalculateRouteToCoordinates(DOUBLE Longitude, DOUBLE Latitude, BSTR Description,
                                      VARIANT* CommandResult) override;
  HRESULT GetArrayOfCitiesID(VARIANT* CitiesIDArray, VARIANT* AmountOfCities, VARIANT* CommandResult) override;
  HRESULT GetCityNameFromID(LONG CityID, VARIANT* CityName, VARIANT* CommandResult) override;
  HRESULT GetArrayOfZipCodesID(VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes, VARIANT* CommandResult) override;
  HRESULT GetZipCodeFromID(LONG ZipCodeID, VARIANT* ZipCode, VARIANT* CommandResult) override;
  HRESULT GetArrayOfStreetsID(VARIANT* StreetsIDArray, VARIANT* AmountOfStreets, VARIANT* CommandResult) override;
  HRESULT GetStreetNameFromID(LONG StreetID, VARIANT* StreetName, VARIANT* CommandResult) override;
  HRESULT GetArrayOfStreetsIDForCity(LONG CityID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                     VARIANT* CommandResult) override;
  HRESULT GetArrayOfStreetsIDForZip(LONG ZipID, VARIANT* StreetsIDArray, VARIANT* AmountOfStreets,
                                    VARIANT* CommandResult) override;
  HRESULT GetArrayOfCitiesIDForSelectedStreet(LONG StreetID, VARIANT* CitiesIDArray, VARIANT* AmountOfCities,
                                              VARIANT* CommandResult) override;
  HRESULT GetArrayOfZipCodesIDForSelectedStreet(LONG StreetID, VARIANT* ZipCodesIDArray, VARIANT* AmountOfZipCodes,
                                                VARIANT* CommandResult) override;
  HRESULT GetMapsList(VARIANT* MapsList, VARIANT* LegendsList, VARIANT* AmountOfMaps) override;
  HRESULT GetCurrentMapInfo(VARIANT* MapName, VARIANT* MapLegend, VARIANT* MinLongitude, VARIANT* MaxLongitude,
                            VARIANT* MinLatitude, VARIANT* MaxLatitude, VARIANT* StartLongitude,
                            VARIANT* StartLatitude) override;
  HRESULT SwapMaps(BSTR MapName, VARIANT* CommandResult) override;
  HRESULT GetCurrentMapState(VARIANT* Longitude, VARIANT* Latitude, VARIANT* Angle, VARIANT* Scale) override;
  HRESULT GetCurrentCarPosition(VARIANT* Longitude, VARIANT* Latitude) override;
  HRESULT GetGPSData(VARIANT* Longitude, VARIANT* Latitude, VARIANT* EastVelocity, VARIANT* NorthVelocity,
                     VARIANT* Year, VARIANT* Month, VARIANT* Day, VARIANT* Hour, VARIANT* Minute, VARIANT* Second,
                     VARIANT* N_Satellites, VARIANT* PositionQuality, VARIANT* TimeQuality) override;
  HRESULT GetRouteInfo(VARIANT* Name, VARIANT* Comment, VARIANT* City, VARIANT* Street, VARIANT* Zip, VARIANT* House,
                       VARIANT* StartLongitude, VARIANT* StartLatitude, VARIANT* FinishLongitude,
                       VARIANT* FinishLatitude, VARIANT* TimeInSec, VARIANT* DistanceInMeters,
                       VARIANT_BOOL* IsPath) override;
  HRESULT GetQuenloSettings(VARIANT* CarManual, VARIANT* DayNight, VARIANT* AutoZoom, VARIANT* HeadingUpNorth,
                            VARIANT* QuickestShortest, VARIANT* KilometersMiles, VARIANT* OverSpeedLimitPrompt,
                            VARIANT* RecalculationPrompt) override;
  HRESULT SetQuenloSettings(LONG CarManual, LONG DayNight, LONG AutoZoom, LONG HeadingUpNorth, LONG QuickestShortest,
                            LONG KilometersMiles, LONG OverSpeedLimitPrompt, LONG RecalculationPrompt) override;
  HRESULT CalculateRouteToAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, BSTR Description,
                                  VARIANT* CommandResult) override;
  HRESULT ShowDesiredPosition(DOUBLE Longitude, DOUBLE Latitude, BSTR Description, VARIANT* CommandResult) override;
  HRESULT GetReverseGeoCoding(DOUBLE Longitude, DOUBLE Latitude, VARIANT* City, VARIANT* Street, VARIANT* House,
                              VARIANT* Zip, VARIANT* CommandResult) override;
  HRESULT AddItemToAddressBook(DOUBLE XDeg, DOUBLE YDeg, BSTR ItemName) override;
  HRESULT GetCoordinatesFromAddress(BSTR City, BSTR Street, BSTR House, BSTR Zip, VARIANT* XDeg, VARIANT* YDeg,
                                    VARIANT* CommandResult) override;
  HRESULT OpenCOMPort(VARIANT* CommandResult) override;
  HRESULT CloseCOMPort() override;
  HRESULT ReturnToMainQuenloWindow() override;
  HRESULT DestroyQuenloWindow() override;
  HRESULT CalculateRouteToStreetIntersection(BSTR Description, LONG CityID, LONG Street1ID, LONG Street2ID,
                                             VARIANT* CommandResult) override;
  HRESULT GetCoordinatesOfStreetIntersection(LONG CityID, LONG Street1ID, LONG Street2ID, VARIANT* XDeg, VARIANT* YDeg,
                                             VARIANT* CommandResult) override;
  HRESULT GetManeuverInfo(VARIANT* AmountOfManeuvers, VARIANT* ManeuverIDArray, VARIANT* StreetNameArray,
                          VARIANT* DistanceArray) override;
  HRESULT GetPoiKeyInfo(VARIANT* AmountOfItems, VARIANT* PoiCodeArray, VARIANT* PoiSubCodeArray,
                        VARIANT* PoiSubFoodArray, VARIANT* CodeNameArray, VARIANT* SubCodeNameArray,
                        VARIANT* SubFoodNameArray) override;
  HRESULT GetPoiListForKey(LONG Code, LONG SubCode, LONG SubFood, DOUBLE Longitude, DOUBLE Latitude,
                           LONG RadiusInMeters, VARIANT* NumberOfPoi, VARIANT* XPoi, VARIANT* YPoi, VARIANT* Name,
                           VARIANT* Address, VARIANT* House, VARIANT* StreetName, VARIANT* CityName,
                           VARIANT* Phone) override;
  HRESULT GetViewState(VARIANT* View3D2D) override;
  HRESULT SetViewState(LONG View3D2D) override;
  HRESULT CancelCurrentRoute() override;
  HRESULT GetAddressBookList(VARIANT* XDegArray, VARIANT* YDegArray, VARIANT* ItemNameArray,
                             VARIANT* AmountOfItems) override;
  HRESULT GetMapImage(DOUBLE Longitude, DOUBLE Latitude, LONG Width, LONG Height, VARIANT* Scale, LONG ImageType,
                      VARIANT* MapCos, VARIANT* pImage, VARIANT* ImageSize, LONG* ErrorCode) override;

  // Events, each to the dispatch sinks first, then to the custom sinks.
  void FireOnCloseMainQuenloWindow();
  void FireOnQuenloError(LONG value);
  void FireOnYouHaveArrived();
  void FireOnCreateQuenloWindow(HWND window);
  void FireOnSwapMap(BSTR mapName);

  // The port data: the registered message's id, the window it is posted to
  // (the main window attaches itself, and null when it goes), and the handling
  // of the message: OnGetDataFromCOMPort with the bytes waiting.
  UINT PortDataMessage() const { return m_comPortMessage; }
  void AttachPortDataWindow(HWND window);
  void DeliverComPortData();

  // quen::AppServices
  bool HasMainWindow() override;
  void FireQuenEventsOnQuenloError(LONG value) override;
  void FireQuenEvents2OnQuenloError(LONG value) override;
  void EnterRouteLock() override;
  void LeaveRouteLock() override;
  DWORD AppendComPortData(const BYTE* data, DWORD count) override;

  // Calls of this object that are running on the stack (ModuleStateScope).
  void EnterCall();
  void LeaveCall();
  // DestroyQuenloWindow: at once, or when the outermost running call returns.
  void DestroyWindowWhenUnwound();
  // A DestroyQuenloWindow waits for the running calls to return.
  bool DestroyPending() const { return m_destroyPending; }

  QuenApi& api() { return m_api; }
  ComPortDataBuffer* portData() { return m_pComPortData; }
  LONG flag() const { return m_flag; }

 private:
  // Members, in order.
  quen::com::ConnectionPointContainer m_container;
  QuenEventsProxy m_dispatchEvents;
  QuenEvents2Proxy m_customEvents;
  Quen2TearOff* m_pTearOff = nullptr;
  QuenApi m_api;
  NavDlg* m_pMainWnd = nullptr;
  UINT m_comPortMessage = 0;
  LONG m_flag = 0;
  ComPortDataBuffer* m_pComPortData = nullptr;

  int m_callDepth = 0;
  bool m_destroyPending = false;
  // From the host's destroy to the window's end: what the window's code
  // returning meanwhile cannot do asks nobody (a screen's last save).
  std::unique_ptr<quen::ReportsWhileClosing> m_pendingCloseReports;
};

// The class factory's creation function of the class Quen.
HRESULT CreateQuenObject(IUnknown* outer, REFIID riid, void** object);
