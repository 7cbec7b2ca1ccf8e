// The open map's files are read in place through their memory maps, and a
// file cut short under them faults (SIGBUS) where it is read past its new end.
// Before a message from outside reads the map (a tap, key or command to any
// window of the thread, the window's paint, a tick that will draw, a screen's
// tick, the end of a screen's run, an operation that reads map data), the
// window looks at each open file once: one size query each, the map and tab
// pair once however many map objects share it. A change closes the map as a
// damaged one; what would have read it does not run.
#include <mutex>

#include "app/window/navdlg.h"
#include "app/window/screen_run.h"
#include "map/map_view.h"
#include "map/poi/ekr_poi.h"
#include "platform/ui/message_loop.h"
#include "screens/frame/screen_frame.h"

namespace {

// The started windows of this thread, linked through m_nextWatched (a window
// lives on its thread). Nothing here needs destroying at the thread's end,
// which would keep the module from being unloaded.
thread_local NavDlg* t_watched = nullptr;
// The windows of all threads; the gate is installed while there are any.
std::mutex g_watchLock;
int g_watchedWindows = 0;

}  // namespace

bool NavDlg::LookBeforeInput(HWND, UINT) {
  bool closed = false;
  for (NavDlg* window = t_watched; window; window = window->m_nextWatched)
    closed = window->CloseMapWhenFilesResized() || closed;
  return !closed;
}

void NavDlg::WatchMapFiles(bool watch) {
  NavDlg** link = &t_watched;
  while (*link && *link != this) link = &(*link)->m_nextWatched;
  const bool watched = *link != nullptr;
  if (watch == watched) return;
  if (watch) {
    m_nextWatched = t_watched;
    t_watched = this;
  } else {
    *link = m_nextWatched;
    m_nextWatched = nullptr;
  }
  std::lock_guard<std::mutex> guard(g_watchLock);
  g_watchedWindows += watch ? 1 : -1;
  quen::ui::SetInputGate(g_watchedWindows > 0 ? &LookBeforeInput : nullptr);
}

bool NavDlg::CloseMapWhenFilesResized() {
  if (m_initFailed) return false;
  const uint64_t message = quen::ui::OutsideMessageCount();
  if (m_filesLookedAt == message) return false;
  m_filesLookedAt = message;
  const bool resized = m_navContext.MapFilesResized() || (m_pPoiDatabase && m_pPoiDatabase->FileResized());
  if (!resized) return false;
  // A view of a file cut short faults past its new end: from here on nothing
  // reads the old map. The objects stay (screens still point at them) until
  // the host destroys the window.
  m_initFailed = 1;
  KillTimer(kNavigationTimer);
  if (m_pMapView) m_pMapView->m_active = 0;  // renders, paints and conversions do nothing
  CloseOpenScreen();
  // Screens open under the open one (the settings screen under the arrival's)
  // go too, their results dropped.
  for (ScreenRun* run = m_pScreenRun; run; run = run->outer) {
    run->closedByHost = true;
    if (run->screen && ::IsWindow(run->screen->GetSafeHwnd())) run->screen->SendMessage(WM_CLOSE);
  }
  m_exitCode = kExitMapDamaged;
  PostMessage(WM_CLOSE);
  return true;
}

bool NavDlg::MapFilesDamaged() {
  CloseMapWhenFilesResized();
  return MapClosedAsDamaged();
}
