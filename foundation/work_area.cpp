/*
 * Caches the device work area and re-reads it lazily: the next client-rect query after a refresh
 * request fetches it again. It also reads and changes the soft input panel's state through
 * SHSipInfo.
 */
#include "foundation/work_area.h"

#include "platform/shell/system_params.h"

namespace {
RECT g_workArea{0, 0, 0, 0};
bool g_refreshWorkArea = true;

// Zeroes the structure and sets cbSize before the query; returns false when the query fails.
bool ReadSipInfo(SIPINFO* info) {
  *info = SIPINFO{};
  info->cbSize = sizeof(SIPINFO);
  return SHSipInfo(SPI_GETSIPINFO, 0, info, 0) != FALSE;
}
}  // namespace

void GetClientRectAndWorkArea(RECT* rect, HWND window) {
  if (rect) {
    *rect = RECT{0, 0, 0, 0};
    quen::shell::QueryClientRect(window, rect);
  }
  if (g_refreshWorkArea) {
    g_refreshWorkArea = false;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &g_workArea, 0);
  }
}

void RequestWorkAreaRefresh() { g_refreshWorkArea = true; }

// Both give 0 until the first GetClientRectAndWorkArea fills the cache.
int GetWorkAreaWidth() { return g_workArea.right - g_workArea.left; }
int GetWorkAreaHeight() { return g_workArea.bottom - g_workArea.top; }

bool IsInputPanelVisible() {
  SIPINFO info;
  return ReadSipInfo(&info) && (info.fdwFlags & SIPF_ON) != 0;
}

void ShowInputPanel(bool show, HWND window) {
  SIPINFO info;
  ReadSipInfo(&info);
  if (show) {
    info.fdwFlags |= SIPF_ON;
  } else {
    info.fdwFlags = 0;
  }
  SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}
