// System parameters of the handheld: the work area, the soft input panel and the
// external-power idle time-out.
//
// The work area is the whole screen of the drawing layer (QUENLO_SCREEN, no
// task bar). The input panel is a flag
// with its panel rectangle at the bottom of the screen; the window framework
// installs a handler that lays windows out again when it changes
// (WM_WININICHANGE), and a client-rectangle query for its windows.
#pragma once

#include <functional>

#include "platform/base/types.h"

constexpr UINT SPI_GETWORKAREA = 48;
constexpr UINT SPI_SETSIPINFO = 224;
constexpr UINT SPI_GETSIPINFO = 225;
constexpr UINT SPI_SETEXTERNALIDLETIMEOUT = 253;
constexpr UINT SPI_GETEXTERNALIDLETIMEOUT = 254;
constexpr UINT SPIF_UPDATEINIFILE = 0x1;
constexpr UINT SPIF_SENDCHANGE = 0x2;

constexpr DWORD SIPF_OFF = 0x0;
constexpr DWORD SIPF_ON = 0x1;
constexpr DWORD SIPF_DOCKED = 0x2;
constexpr DWORD SIPF_LOCKED = 0x4;

struct SIPINFO {
  DWORD cbSize;  // sizeof(SIPINFO)
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};

// SPI_GETWORKAREA (pv: RECT*), SPI_GETEXTERNALIDLETIMEOUT (pv: DWORD*),
// SPI_SETEXTERNALIDLETIMEOUT (param: seconds), and the input panel actions.
BOOL SystemParametersInfoW(UINT action, UINT param, void* pv, UINT winIni);
// SPI_GETSIPINFO and SPI_SETSIPINFO with a SIPINFO whose cbSize is set.
BOOL SHSipInfo(UINT action, UINT param, void* pv, UINT winIni);

namespace quen::shell {

// Height of the input panel at the bottom of the screen.
constexpr LONG kInputPanelHeight = 80;

// Called after the input panel was shown or hidden (the window framework sends
// WM_WININICHANGE from it). Empty: nothing is called.
void SetInputPanelChangedHandler(std::function<void()> handler);

// The client rectangle of a window (left and top 0). Until the window framework
// installs its own query, every window is a full-screen popup and gets the work area's size.
using ClientRectQuery = std::function<bool(HWND, RECT*)>;
void SetClientRectQuery(ClientRectQuery query);
bool QueryClientRect(HWND window, RECT* rect);

}  // namespace quen::shell
