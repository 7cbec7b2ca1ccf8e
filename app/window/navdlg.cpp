// NavDlg's object: construction, the window's creation and its two creation
// events, and the plain overrides of the dialog.
#include "app/window/navdlg.h"

#include "app/module/quen.h"
#include "platform/sync/sync.h"

NavDlg::NavDlg(CWnd* parent) : CDialog(kEmptyDialogTemplate, parent) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(128));
  ResetWindowState();
}

NavDlg::~NavDlg() {
  // The owner destroys the window first; a window still alive here goes the
  // same way, so that its engine objects and threads never outlive it.
  if (m_hWnd) DestroyWindow();
  WatchMapFiles(false);
  // The object's end waits for no answer either.
  quen::ReportsWhileClosing closing;
  IniSettings::SaveIniIfLoaded();
}

void NavDlg::ResetWindowState() {
  m_initFailed = 1;
  m_exitCode = 0;
  m_timerPeriod = kNavigationTimerPeriod;
  m_manualZoomTick = 0;
  m_chosenMapName.Empty();
  m_openMapName.Empty();
  m_savedRoutePath.Empty();
  m_clientRect = m_gpsBoxRect = m_statusLineRect = m_mapRect = m_listRect = RECT{};
  m_panelRect = m_pictogramBox = m_distanceBox = m_streetBox = RECT{};
  m_panStep = 0;
  m_viewExtraHeight = 0;
  m_panelShown = 0;
  m_statusText.Empty();
  m_currentManeuver = m_lastDrawnManeuver = -1;
  m_distToManeuver = m_lastDrawnDistance = m_remainingLength = m_remainingTime = -1.0;
  m_roadName.Empty();
  m_wavFolder.Empty();
  m_menuOpenTick = 0;
  m_overSpeedCount = 0;
  m_overSpeedLine = -1;
  m_lastOverSpeedTick = static_cast<int>(GetTickCount());
  m_firstPaintPending = 1;
  m_startupDone = 0;
  m_view3D = 0;
  m_speed = m_eastVelocity = m_northVelocity = 0.0;
  m_routeIndex = -1;
  m_routeEnded = false;
  m_matched = MatchedPosition{};
  m_onRoad = 0;
  m_fixLon = m_fixLat = 0.0;
  m_recalculating = m_offRouteTiming = 0;
  m_lastOnRouteTick = m_offRouteCount = 0;
  m_apiPointPending = 0;
  m_apiDescription.Empty();
  m_lastTapTick = 0;
  m_gpsStatusCalls = 0;
  m_navContext = NavigationContext();
  m_navContext.m_pOwnerWnd = this;
}

BOOL NavDlg::CreateMainWindow() {
  // A window made again after DestroyWindow begins as the first one did: no
  // exit code, chosen map, 3-D view, track speed or guidance of the last one.
  ResetWindowState();
  if (!Create(kEmptyDialogTemplate, nullptr)) return FALSE;
  // The host destroyed the window from its creation event: no start-up for a
  // window that goes as soon as the creation call returns.
  if (m_pComObject && m_pComObject->DestroyPending()) return FALSE;
  SendMessage(WM_PAINT);
  return TRUE;
}

bool NavDlg::Going() const {
  return !::IsWindow(m_hWnd) || (m_pComObject && m_pComObject->DestroyPending());
}

int NavDlg::OnCreate(LPCREATESTRUCT create) {
  if (CDialog::OnCreate(create) == -1) return -1;
  if (m_pComObject) m_pComObject->FireOnCreateQuenloWindow(m_hWnd);
  return 0;
}

BOOL NavDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // This object's main window, not the process's: a second automation object
  // has its own, and the error report fires to the object whose code runs.
  m_recordedMainWindow = true;
  WatchMapFiles(true);
  if (m_pComObject) m_pComObject->AttachPortDataWindow(m_hWnd);
  return TRUE;
}

void NavDlg::OnOK() { PostMessage(WM_CLOSE); }

void NavDlg::OnMouseMove(UINT flags, CPoint point) { CDialog::OnMouseMove(flags, point); }

void NavDlg::DoDataExchange(CDataExchange*) {}
