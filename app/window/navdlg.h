// NavDlg, the full-screen navigation window: the moving map with its bar of
// buttons, the two menu pages, the manoeuvre panel, the status line and the GPS
// box, and the host of every screen. It owns the engine objects of the current
// map, the position tracker and the navigation context.
//
// The members live here, in one place; each job has its own file:
//   navdlg.cpp            construction, creation events, OnOK
//   navdlg_startup.cpp    the first paint, the start-up and its failure path
//   navdlg_map_open.cpp   opening the current map's engine objects
//   map_files_watch.cpp   the open map's files looked at before a message reads them
//   navdlg_shutdown.cpp   WM_CLOSE with its exit codes, SaveModes, DestroyWindow
//   navdlg_window_proc.cpp the message switch, port data, taps, list notices
//   navdlg_keys.cpp       the hardware keys, the 2-D/3-D switch, view turns
//   navdlg_layout.cpp     map area, status row and panel rectangles, RefreshScreen
//   navdlg_buttons.cpp    the bar buttons, the menu pages, the list control
//   navdlg_paint.cpp      map, panel, status line, GPS box and bar background
//   navdlg_tick.cpp       timer 670
//   navdlg_commands.cpp   the command dispatcher
//   navdlg_route.cpp      route replacement and the saved route
//
// For the automation object (app/module/quen.h): WindowProc opens a
// quen::app::ModuleStateScope on m_pComObject for every message; WM_CREATE
// fires OnCreateQuenloWindow; OnInitDialog attaches the window to the port
// data and records it as the object's main window; DestroyWindow detaches it
// and stops the GPS reader (deleting the tracker) before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/window/guidance_rules.h"
#include "app/window/route_arrival.h"
#include "foundation/canvas.h"
#include "foundation/error_report.h"
#include "foundation/ini_settings.h"
#include "navigation/context/navigation_context.h"
#include "navigation/maneuver_types.h"
#include "navigation/matched_position.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/base/cstring.h"
#include "platform/gdi/cdc.h"
#include "platform/sync/sync.h"
#include "platform/ui/dialog.h"
#include "screens/frame/screen_ids.h"

class CEKrMap;
class CEKrMapView;
class CEKrPoi;
class CManeuverListWnd;
class CQuen;
class CStdButton;
class ScreenFrame;
struct SavedRoute;
struct ScreenRun;
class GPSSensor;
class RoadGraph;

// The navigation timer's period (its id, kNavigationTimer, the screens know too).
constexpr int kNavigationTimerPeriod = 400;
// The manoeuvre list control: child id and the message it sends its parent.
constexpr int kManeuverListControlId = 202;
constexpr UINT kManeuverListNotify = 1226;
// Exit codes: normal close, failed start-up, another map chosen or a failed reload.
constexpr int kExitNormal = 50;
constexpr int kExitStartupFailed = 52;
constexpr int kExitOtherMap = 60;
// The open map's files were written over in place: reported as a map that is
// not open (OnQuenloError -11).
constexpr int kExitMapDamaged = kErrorMapNotOpen;
// The fill of the bar, the canvases and the screens.
constexpr COLORREF kBarFill = 0xC00000;

// The settings that SetQuenloSettings hands to the SETTINGS_LONG command: a
// value in memory, in this order.
struct ApiSettingsRecord {
  int32_t CarManual;
  int32_t DayNight;
  int32_t AutoZoom;
  int32_t HeadingUpNorth;
  int32_t QuickestShortest;
  int32_t KilometersMiles;
  int32_t OverSpeedLimitPrompt;
  int32_t RecalculationPrompt;
};

// The bar buttons, in m_barButtons.
enum BarButton { kBarMenu, kBarCityStreet, kBarItem, kBarZoomIn, kBarZoomOut, kBarNavyMode, kBarToggle, kBarButtonCount };
// The menu buttons, in m_menuButtons: the main page, then the destination page.
constexpr int kMenuButtonCount = 21;

class NavDlg : public CDialog, public MapFilesWatch {
 public:
  explicit NavDlg(CWnd* parent = nullptr);
  ~NavDlg() override;

  // Creates the window modeless from the empty dialog template and sends it
  // WM_PAINT, which runs the whole start-up; FALSE when no window was made.
  // Every creation starts from the state of a new object.
  BOOL CreateMainWindow();

  // --- Window and life cycle (navdlg.cpp, navdlg_startup.cpp, navdlg_shutdown.cpp) ---
  BOOL OnInitDialog() override;
  void OnOK() override;
  int OnCreate(LPCREATESTRUCT create) override;
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void DoDataExchange(CDataExchange* dx) override;
  // The start-up: 1 when it failed, 0 when it succeeded; the same in m_initFailed.
  int Initialize();
  // Opens the query map, road graph, map view and point-of-interest database of
  // the current map folder and applies the view settings; false when the map,
  // tab or graph file is missing or does not open (what was made stays for
  // DestroyWindow). `dc` is the window DC the map view is made with;
  // `progress` (may be empty) hears 20, 30 and 40 as the objects open.
  bool OpenMapObjects(CDC* dc, const std::function<void(int)>& progress);
  // When a file of the open map (map, tab, graph, points of interest) no longer
  // has the size it was mapped with, closes the map as a damaged one before
  // anything reads it again: the window stops as a failed one (no ticks,
  // commands or API calls), open screens close with their results dropped, and
  // WM_CLOSE hides the window and reports exit code kExitMapDamaged. True when
  // it closed the map. The files are looked at once per message from outside
  // (quen::ui::OutsideMessageCount), where that message is about to read the
  // map (map_files_watch.cpp).
  bool CloseMapWhenFilesResized();
  // MapFilesWatch, for the screens: the same look; true once the map was
  // closed as damaged.
  bool MapFilesDamaged() override;
  bool MapClosedAsDamaged() const { return m_initFailed && m_exitCode == kExitMapDamaged; }
  void SaveModes();
  BOOL DestroyWindow() override;
  // Whether this window is its automation object's main window (from
  // OnInitDialog to DestroyWindow): the error report fires only meanwhile.
  bool IsRecordedMainWindow() const { return m_recordedMainWindow; }
  // Whether the window has gone, or goes as soon as its code running now has
  // returned (the host destroyed it meanwhile): what that code would still do
  // to it (save its modes, draw it) is left to the close.
  bool Going() const;

  // --- Messages and keys (navdlg_window_proc.cpp, navdlg_keys.cpp) ---
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void SetView3D(bool set, BYTE value);
  void FlushKeyMessages();

  // --- Timer and commands (navdlg_tick.cpp, navdlg_commands.cpp) ---
  void OnTimer(UINT_PTR id) override;
  // -1 while m_initFailed is set, else 0; -1 too for a settings record with
  // a value other than 0 or 1, which applies nothing.
  int ExecuteCommand(UINT id, const ApiSettingsRecord* record);
  // The settings record of the API: each value into its setting, the prompts
  // saved, then OnModesChanged.
  void ApplyApiSettings(const ApiSettingsRecord& record);
  // After the car mode or the settings changed: rotation, guidance state and
  // the manual zoom forgotten, the modes saved, the screen laid out and redrawn.
  void OnModesChanged();
  void UpdateMenuButtons();

  // --- The screen protocol (navdlg_screens.cpp) ---
  // Runs a destination screen, constructed with this window as parent, on a
  // copy of the context: the timer stops, the copy is made (with a route array
  // of its own) and located, the screen runs as m_pOpenDialog, the view comes
  // back, and a chosen destination is routed to on the copy and taken over
  // (added to the previous destinations with `addToHistory`). A failed search
  // keeps the old route. Returns the navigate flag. The caller runs the tail.
  bool RunDestinationScreen(ScreenFrame& screen, int addToHistory);
  // The host closes the open screen before it acts: the message boxes up over
  // the window and its screens are answered as closing them answers (No,
  // Cancel), the screens' loops end as soon as they have control again, the
  // screen's view is given back at once, so that what the host sets next
  // stays, and the screen's destination is dropped (the host's call came
  // after it).
  void CloseOpenScreen();
  // The screens the commands open. Those whose screen class is not built yet
  // do nothing; each one is the place where its screen is constructed, given
  // its inputs and run (RunDestinationScreen or the live-context form).
  void OpenLocateScreen();
  void OpenRouteSummaryScreen();
  void OpenStreetCityScreen();
  void OpenCityStreetScreen();
  void OpenZipStreetScreen();
  void OpenStreetZipScreen();
  void OpenIntersectionScreen();
  void OpenMapCursorScreen();
  void OpenPoiScreen();
  void OpenAddressBookScreen();
  void OpenPreviousHistoryScreen();
  void OpenContactsScreen();
  // True when the user applied the screen's values (HOME); any other way out
  // leaves the modes and the stored settings as they were.
  bool OpenSettingsScreen();
  void OpenTrackScreen();
  void OpenGpsStatusScreen();
  // SWITCH_MAP: the choose-map screen and the map switch; true when the
  // command ends without the common tail (a map switched or failed).
  bool SwitchMapCommand();
  // HELP: the help page of the installation folder in the desktop's opener;
  // without one a flash message says so.
  void ShowHelp();

  // --- Route (navdlg_route.cpp) ---
  // Replaces the route as a whole. With a copy of the context whose route was
  // calculated (its route-requested flag set; a screen's or the API's), the
  // copy becomes the window's context and, with `addToHistory`, its
  // destination goes into the previous destinations; without a copy the
  // context's route stays as it is. Either way the guidance starts afresh and
  // the manoeuvre list is rebuilt for the route (replaced under m_routeLock),
  // and a route there is saved at once (SaveLastPathForMap), so that a crash
  // leaves the next start the route the window had. A copy whose flag is
  // clear changes nothing but the route index.
  void SetNewRoute(NavigationContext* copy, int addToHistory);
  // No route any more: the highlight, the manoeuvre list (under m_routeLock)
  // and the route items go, then SetNewRoute(nullptr, 1).
  void ClearRoute();
  // The route ended on purpose (cancelled, arrived at): its saved file goes,
  // so that no later start brings it back, and it is cleared.
  void EndRoute();
  // The route has ended but stays, for the arrival's event: its saved file
  // goes, and nothing saves it again (m_routeEnded).
  void MarkRouteEnded();
  // A new route from the car's position to the destination after the car left
  // the route: back into the old route where it can, else searched afresh; no
  // route found keeps the old one.
  void RecalculateRoute();
  // Runs a route search with the map's buffers given up meanwhile and reloaded
  // for the window after it.
  RouteItem* SearchWithMapBuffersReleased(const std::function<RouteItem*()>& search);
  // The window's route items, manoeuvre list (under m_routeLock) and highlight
  // go; `items` and `summary` go into `target` (the window's context, or the
  // copy that replaces it next) and are marked and shown on the map.
  void InstallRoute(NavigationContext& target, RouteItem* items, const RouteSummary& summary);
  // The saved route "\Path.DAT" of the open map: read back when the map
  // opens, taken only when it fits this map and road graph, and left on disk;
  // replaced whole with each route set, at a map switch and at shutdown,
  // deleted when the route ends and there when the window has no route (or
  // only the one just arrived at). Only the file this window read back is written or
  // deleted: a window whose map never opened (another map made current by a
  // failed start-up) leaves every map's file as it is. A write that fails
  // leaves the file as it was and is reported (OnQuenloError -10).
  void SaveLastPathForMap();
  void RestoreLastPathForMap();
  // The window's route in the file's form; false without one.
  bool RouteAsSaved(SavedRoute& route) const;
  // A route read back (or kept through a failed switch) becomes the window's.
  void InstallSavedRoute(const SavedRoute& saved);

  // --- Map switching (navdlg_map_switch.cpp) ---
  // Makes the installed map `name` (any letter case) current: 0 switched or
  // already current, 1 the start-up failed or no map is installed, 2 not an
  // installed map, 3 the map did not open (the old map stays current).
  int SwitchToMap(const WCHAR* name);
  // Rebuilds every map object from the current map folder: 1 done, 0 when the
  // new map did not open, in which case the old map's objects are back.
  int ReloadMap();
  // SWITCH_MAP: the choose-map screen, then the switch to the chosen map.
  void OpenChooseMapScreen();

  // --- Layout and painting (navdlg_layout.cpp, navdlg_buttons.cpp, navdlg_paint.cpp) ---
  void LayoutMapArea();
  // How far the heading-up viewport reaches below m_mapRect: half the map's
  // height, at most half its width.
  int HeadingUpExtraHeight() const;
  // The GPS box and the status line for the view shown (m_view3D), measured
  // from the text "12" in the application font.
  void LayoutStatusRow();
  void LayoutManeuverPanel();
  void LayoutBarButtons();
  void ShowBarButtons(int showCommand);
  void CreateBarButtons();
  void CreateMenuButtons();
  void HideMenu();
  // Shows the buttons of one menu page (0 main, 1 destination).
  void ShowMenuPage(int page);
  // The cells of a menu page without a button (beside MANEUVER_LIST on the
  // main page), as wide as the right-hand column; client coordinates.
  std::vector<RECT> EmptyMenuCells(int page) const;
  void InvalidateEmptyMenuCells();
  // Fills the empty cells of the page shown as the bar is filled: otherwise the
  // map shows through the menu in a piece (its scale label cut by the buttons).
  void DrawEmptyMenuCells(CDC* dc);
  // Shows a menu page with its buttons' states and notes when it opened.
  void OpenMenuPage(int page);
  // MENU, when pressed, released and repainted.
  void ReleaseMenuButton();
  void RefreshScreen();
  // Takes the screens' keyboard away (the map alone, a damaged map, the close).
  void HideInputPanel();
  void DrawMap(CDC* dc, bool forced);
  void DrawManeuverPanel(CDC* dc);
  void DrawStatusLine(CDC* dc);
  void DrawGpsStatus(CDC* dc);
  void DrawBarBackground(CDC* dc);
  // The width of a bar button (MENU's is Wm); 0 while it does not exist.
  int BarButtonWidth(int button) const;
  // The manoeuvre list control: made hidden at start-up; whether it exists and
  // is visible; its selection back to the first row with the current one forgotten.
  void CreateManeuverListControl();
  void DeleteManeuverListControl();
  bool ManeuverListVisible() const;
  void ResetManeuverListSelection();
  void RepositionManeuverList();
  // The receiver, or null when the tracker has none.
  GPSSensor* Receiver() const;

  // --- Members ---------------------------------------------------------------------
  CCriticalSection m_routeLock;  // guards the route items and m_maneuverList
  BYTE m_initFailed = 1;         // start-up not succeeded, failed, or a map reload runs
  int m_exitCode = 0;            // 50 normal close, 52 start-up failed, 60 another map chosen
  int m_timerPeriod = kNavigationTimerPeriod;
  int m_manualZoomTick = 0;  // tick of the last manual zoom in car mode; 0 none
  CString m_chosenMapName;   // chosen after a failed start-up or during a map switch
  CString m_openMapName;     // the folder of the map objects the window holds; empty: none
  CString m_savedRoutePath;  // the saved route this window read back when its map opened; empty: none
  // OnQuenloError values of what the last close could not do (save the
  // settings), for the host once the window is gone.
  std::vector<LONG> m_closingErrors;

  CStdButton* m_barButtons[kBarButtonCount] = {};
  CStdButton* m_menuButtons[kMenuButtonCount] = {};
  CBitmap* m_pPlayBitmap = nullptr;
  CBitmap* m_pRecordBitmap = nullptr;
  int m_playBitmapExtra[2] = {};  // the two values of each standard bitmap's record
  int m_recordBitmapExtra[2] = {};

  ManeuverList m_maneuverList;
  CManeuverListWnd* m_pManeuverListCtrl = nullptr;
  CDC* m_pWindowDC = nullptr;  // the window's own DC, from start-up to DestroyWindow
  CDC m_memDC;

  RECT m_clientRect{};
  RECT m_gpsBoxRect{};
  RECT m_statusLineRect{};
  RECT m_mapRect{};
  RECT m_listRect{};
  RECT m_panelRect{};
  RECT m_pictogramBox{};
  RECT m_distanceBox{};
  RECT m_streetBox{};
  int m_panStep = 0;
  int m_viewExtraHeight = 0;  // pixels the map viewport reaches below m_mapRect
  Canvas* m_pPanelCanvas = nullptr;
  Canvas* m_pMapCanvas = nullptr;
  BYTE m_panelShown = 0;
  CString m_statusText;

  // Guidance state.
  int m_currentManeuver = -1;
  int m_lastDrawnManeuver = -1;
  double m_distToManeuver = -1.0;
  double m_lastDrawnDistance = -1.0;
  double m_remainingLength = -1.0;
  double m_remainingTime = -1.0;
  CString m_roadName;
  CString m_wavFolder;
  int m_menuOpenTick = 0;
  CDialog* m_pOpenDialog = nullptr;  // the modal screen running, null when none
  ScreenRun* m_pScreenRun = nullptr; // its copy of the context and saved view, when it has one
  unsigned m_routeGeneration = 0;    // counts the routes taken over (SetNewRoute)
  // The route is one that ended (MarkRouteEnded); the next route taken over,
  // or none, clears it.
  bool m_routeEnded = false;
  int m_overSpeedCount = 0;
  int m_overSpeedLine = -1;
  int m_lastOverSpeedTick = 0;
  BYTE m_firstPaintPending = 1;
  BYTE m_startupDone = 0;
  BYTE m_view3D = 0;  // 1: the 3-D perspective view

  // The engine objects of the current map.
  CEKrMapView* m_pMapView = nullptr;
  CEKrMap* m_pMapData = nullptr;
  RoadGraph* m_pRoadGraph = nullptr;
  CEKrPoi* m_pPoiDatabase = nullptr;  // null when the map has none
  NavigationContext m_navContext;
  IniSettings m_settings;
  CEKrAutoDriver* m_pAutoDriver = nullptr;

  // Outputs of the last tracking step.
  double m_speed = 0.0;
  double m_eastVelocity = 0.0;
  double m_northVelocity = 0.0;
  int m_routeIndex = -1;
  // The route item the car was last found on, where the next tick's lookup
  // starts; -1 until it is found on the route the window holds.
  int m_routeProgress = -1;
  // The car's progress along the route and its arrival, from every tick's fix and match.
  RouteArrival m_arrival;
  MatchedPosition m_matched;
  BYTE m_onRoad = 0;
  double m_fixLon = 0.0;
  double m_fixLat = 0.0;

  // Ticks never nest: none runs inside a tick, nor inside a command that
  // stopped timer 670 (a flash or a box keeps the loop delivering timers).
  BYTE m_inTick = 0;
  int m_tickHolds = 0;  // commands that stopped timer 670 and are still running

  // Off-route rule.
  BYTE m_recalculating = 0;
  BYTE m_offRouteTiming = 0;
  int m_lastOnRouteTick = 0;
  int m_offRouteCount = 0;
  double m_lastOnRouteLon = 0.0;
  double m_lastOnRouteLat = 0.0;

  // A point given by the API for the map cursor screen; shown (ShowDesiredPosition):
  // the screen opens centred on it.
  BYTE m_apiPointPending = 0;
  BYTE m_apiPointShown = 0;
  double m_apiLon = 0.0;
  double m_apiLat = 0.0;
  CString m_apiDescription;

  CQuen* m_pComObject = nullptr;  // the owning automation object, set by it
  int m_createFlags = 0;          // Flag of the CreateQuenloWindow that created the window
  HICON m_hIcon = nullptr;

  // Kept per window rather than per process, so that a second automation
  // object's window has its own: the last tap on the map (double-tap test) and
  // the GPS box's call counter (the recording mark's blink).
  DWORD m_lastTapTick = 0;
  unsigned m_gpsStatusCalls = 0;

 private:
  // The state of a new object, for a new creation after DestroyWindow.
  void ResetWindowState();
  // The shutdown without the window's own destruction; it runs once per
  // start-up (DestroyWindow, or WM_DESTROY when the window went another way).
  void ShutDown();
  // The failed start-up inside the first paint: the choose-map screen when one
  // can be offered, the exit code, WM_CLOSE.
  void RunFailedStartup();
  // The choose-map screen after a failed start-up: true with the folder when
  // the user chose another map. Not run where nobody can answer it (the
  // display has no user) unless it chooses by itself (the first-run map);
  // there the first other map that opens is made current instead.
  bool OfferOtherMap(CString& chosenName);
  // The screen has something to offer: the interface loaded and another map
  // is installed.
  bool CanOfferOtherMap() const;
  // One line on standard error, for the host whose display nobody answers:
  // why the start-up failed, and the map made current instead (`chosen`), or
  // that none could be.
  void TellNobodyCanChoose(const CString& current, const CString& chosen);
  // WM_CLOSE: closes the open screen, then the exit code's event.
  void OnCloseWindow();
  void OnKeyDownMessage(UINT key, LPARAM lParam);
  void OnKeyUpMessage(UINT key, LPARAM lParam);
  void OnMapTap(CPoint point);
  void OnManeuverListNotice(WPARAM wParam, LPARAM lParam);
  // The manual zoom rule of car mode: AutoZoom is suspended by a manual zoom.
  void ApplyManualZoomRule();
  // The manoeuvre the list control selected, on the manoeuvre map screen.
  void OpenManeuverMapScreen();
  // Enter: the route summary screen, then the manoeuvre list.
  void ShowRouteSummaryAndList();
  // Shows the manoeuvre list control over the map area (MANEUVER_LIST, Enter).
  void ShowManeuverList();
  // Enter while the list shows: the list goes, the bar comes back.
  void CloseManeuverList();
  void HideManeuverList();
  // A key the list control takes while it shows, sent on unchanged.
  void SendManeuverListKey(UINT message, UINT key, LPARAM lParam);
  // TOGGLE's pressed state follows the view (repainted when it changed).
  void SetToggleButton(int pressed);
  void DeleteButtons();
  void ReleaseCanvases();
  void DeleteEngineObjects();

  // Map switching (navdlg_map_switch.cpp).
  struct MapObjects {
    CEKrMapView* view;
    CEKrMap* data;
    RoadGraph* graph;
    CEKrPoi* poi;
  };
  MapObjects TakeMapObjects();
  void PutMapObjects(const MapObjects& objects);
  static void DeleteMapObjects(MapObjects& objects);
  // Before a switch: no route, no list, the map drawn without it.
  void ClearRouteForMapSwitch();
  // A screen and the child screens open over it, outermost first.
  static std::vector<CDialog*> ScreenChain(CDialog* screen);
  // The open screen, its children and the screens still closing under it
  // (an API call closed them for the open one) destroyed at once.
  void CloseOpenScreensNow();
  // After a failed switch: the old map's folder, the route it had (`kept`,
  // none when null) and the timer.
  void ReturnToPreviousMap(const CString& name, const SavedRoute* kept);
  // The settings name the map the window has open as the current map again
  // (a switch that was chosen and then given up must not leave another name there).
  void KeepOpenMapCurrent();

  // The route and the tick (navdlg_route.cpp, navdlg_tick.cpp).
  void ResetGuidance();
  void RebuildManeuverList();
  void DriveTick(DWORD now);
  void CloseMenuAfterItsTime(DWORD now);
  void WarnOfOverSpeed(DWORD now);
  int PercentToEndOfRouteLine();
  // On the route: its manoeuvre, the distance to it and the route ahead of the
  // car measured; false when the route item has no manoeuvre to guide to.
  bool MeasureGuidance();
  // The spoken prompt when it is due, on the route.
  void GuideAlongRoute(DWORD now);
  // The route is new to the car: nothing of it driven yet.
  void StartRouteProgress();
  // The route's end as the arrival reads it (see RouteEnd).
  RouteEnd MeasureRouteEnd() const;
  // What this tick observed, for the arrival; `guided`: MeasureGuidance's answer.
  ArrivalObservation ObserveTick(bool guided, DWORD now) const;
  void LeaveRouteWhenGone(DWORD now);
  void ArriveAtDestination();
  void ShowArrivalScreen();
  // The commands' common tail (`timerKilled`: one tick and the timer re-armed).
  int FinishCommand(bool timerKilled);
  void ZoomCommand(bool in);
  // The screen protocol's parts (navdlg_screens.cpp).
  void BeginScreenRun(ScreenRun& run, ScreenFrame& screen);
  bool RunScreen(ScreenRun& run, ScreenFrame& screen);
  // RunDestinationScreen after BeginScreenRun, for an opener that gives the
  // screen inputs that depend on the copy.
  bool FinishDestinationScreen(ScreenRun& run, ScreenFrame& screen, int addToHistory);
  void GiveViewBack(ScreenRun& run);
  void TakeRouteFromCopy(ScreenRun& run, int addToHistory);
  // Queues one voice file of m_wavFolder ("\\name.wav").
  void QueuePrompt(const WCHAR* file);

  // Joins (or leaves) the windows of this thread whose map files are looked
  // at before input reaches any window.
  void WatchMapFiles(bool watch);
  // The gate of the window framework: before a tap, a key or a command
  // reaches any window, each watched window of the thread looks at its files;
  // a map closed now drops the input, which would read it.
  static bool LookBeforeInput(HWND window, UINT message);

  bool m_recordedMainWindow = false;
  // The message from outside at which the map's files were last looked at.
  uint64_t m_filesLookedAt = 0;
  NavDlg* m_nextWatched = nullptr;  // the next window of this thread whose files are watched
};
