/*
 * Keeps one process-wide record of the input panel flags, the external idle time-out and two
 * callbacks, and answers SystemParametersInfoW and SHSipInfo from it. The work area is always the
 * whole logical screen, and the panel's rectangle is worked out from it on each query rather than
 * stored. Setting the panel state stores the flags and calls the panel-changed handler only when
 * the on state flips. QueryClientRect lets the query installed by SetClientRectQuery answer, and
 * otherwise reports the screen size.
 */
#include "platform/shell/system_params.h"

#include <mutex>

#include "platform/gdi/surface.h"

namespace quen::shell {
namespace {

// Every field is guarded by `lock`; the two callbacks are copied out under the lock and called
// after it is released.
struct State {
  std::mutex lock;
  DWORD sipFlags = SIPF_OFF;
  DWORD externalIdleTimeout = 0;
  std::function<void()> panelChanged;
  ClientRectQuery clientRect;
};

State& S() {
  // Allocated once and never freed, so calls made while static objects are being destroyed still
  // find the state.
  static State* s = new State;  // lives past static destructors
  return *s;
}

// The screen in the logical units that programs see.
RECT WorkArea() {
  const SIZE s = quen::gdi::LogicalScreenSize();
  return RECT{0, 0, s.cx, s.cy};
}

void FillSipInfo(SIPINFO* info, DWORD flags) {
  const RECT work = WorkArea();
  info->fdwFlags = flags;
  // The panel sits along the bottom edge. With a 240x320 screen and a panel height of 80,
  // rcSipRect is (0, 240, 240, 320), and while SIPF_ON is set the visible desktop ends at 240
  // instead of 320.
  info->rcSipRect = RECT{0, work.bottom - kInputPanelHeight, work.right, work.bottom};
  info->rcVisibleDesktop = work;
  if (flags & SIPF_ON) info->rcVisibleDesktop.bottom -= kInputPanelHeight;
  info->dwImDataSize = 0;
  info->pvImData = nullptr;
}

}  // namespace

void SetInputPanelChangedHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> guard(S().lock);
  S().panelChanged = std::move(handler);
}

void SetClientRectQuery(ClientRectQuery query) {
  std::lock_guard<std::mutex> guard(S().lock);
  S().clientRect = std::move(query);
}

bool QueryClientRect(HWND window, RECT* rect) {
  if (!rect) return false;
  ClientRectQuery query;
  {
    std::lock_guard<std::mutex> guard(S().lock);
    query = S().clientRect;
  }
  // The query runs on a copy taken under the lock, so it may call back into this file without
  // deadlocking.
  if (query) return query(window, rect);
  const RECT work = WorkArea();
  *rect = RECT{0, 0, work.right - work.left, work.bottom - work.top};
  return true;
}

}  // namespace quen::shell

using namespace quen::shell;

BOOL SystemParametersInfoW(UINT action, UINT param, void* pv, UINT winIni) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) break;
      *static_cast<RECT*>(pv) = WorkArea();
      return TRUE;
    case SPI_GETEXTERNALIDLETIMEOUT: {
      if (!pv) break;
      std::lock_guard<std::mutex> guard(S().lock);
      *static_cast<DWORD*>(pv) = S().externalIdleTimeout;
      return TRUE;
    }
    case SPI_SETEXTERNALIDLETIMEOUT: {
      std::lock_guard<std::mutex> guard(S().lock);
      S().externalIdleTimeout = param;
      return TRUE;
    }
    case SPI_GETSIPINFO:
    case SPI_SETSIPINFO:
      return SHSipInfo(action, param, pv, winIni);
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL SHSipInfo(UINT action, UINT param, void* pv, UINT winIni) {
  auto* info = static_cast<SIPINFO*>(pv);
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (action == SPI_GETSIPINFO) {
    DWORD flags;
    {
      std::lock_guard<std::mutex> guard(S().lock);
      flags = S().sipFlags;
    }
    FillSipInfo(info, flags);
    return TRUE;
  }
  if (action != SPI_SETSIPINFO) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::function<void()> changed;
  {
    std::lock_guard<std::mutex> guard(S().lock);
    const bool wasOn = (S().sipFlags & SIPF_ON) != 0;
    // Only the on, docked and locked bits are kept; any other bit the caller sets is dropped.
    S().sipFlags = info->fdwFlags & (SIPF_ON | SIPF_DOCKED | SIPF_LOCKED);
    if (wasOn != ((S().sipFlags & SIPF_ON) != 0)) changed = S().panelChanged;
  }
  // Outside the lock: the handler lays windows out and may ask again.
  if (changed) changed();
  return TRUE;
}
