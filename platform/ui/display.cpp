// The screen: composing the windows' surfaces, reading it, saving it.
#include "platform/ui/display.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/imaging/imaging.h"
#include "platform/shell/system_params.h"
#include "platform/ui/detail/display_backend.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/input_panel.h"

using namespace quen::ui::detail;

namespace {

constexpr uint32_t kDesktop = 0x000000;         // nothing shows below the windows
constexpr uint32_t kInputPanel = 0xC8C8C8;      // the panel's face (0x00RRGGBB)
constexpr uint32_t kInputPanelEdge = 0x606060;

std::atomic<quen::ui::DisplayKind> g_kind{quen::ui::DisplayKind::Offscreen};
std::atomic<bool> g_offscreenUser{false};

uint32_t* Row(const quen::gdi::PixelAccess& a, int y) { return reinterpret_cast<uint32_t*>(a.top + y * a.pitch); }

// Fills a rectangle given in logical units.
void Fill(const quen::gdi::PixelAccess& screen, RECT r, uint32_t colour) {
  const int s = screen.scale;
  r = RECT{r.left * s, r.top * s, r.right * s, r.bottom * s};
  RECT bounds{0, 0, screen.width, screen.height};
  if (!IntersectRect(&r, &r, &bounds)) return;
  for (int y = r.top; y < r.bottom; ++y) std::fill(Row(screen, y) + r.left, Row(screen, y) + r.right, colour);
}

// Copies the visible part of a window and then, inside its client area, its
// children. Rectangles are logical; surfaces and the screen have the same
// device pixels per unit.
void ComposeWindow(const quen::gdi::PixelAccess& screen, HWND window, RECT clip) {
  WindowState* w = Find(window);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return;
  const RECT onScreen = ScreenRect(*w);
  RECT visible;
  if (!IntersectRect(&visible, &onScreen, &clip)) return;
  quen::gdi::PixelAccess surface;
  if (w->surface && quen::gdi::GetPixelAccess(w->surface, &surface) && surface.scale == screen.scale) {
    const int s = screen.scale;
    const int left = visible.left * s, fromLeft = (visible.left - onScreen.left) * s;
    const int width = std::min<int>(RectWidth(visible) * s, surface.width - fromLeft);
    for (int y = visible.top * s; y < visible.bottom * s; ++y) {
      const int sy = y - onScreen.top * s;
      if (sy >= surface.height || width <= 0) break;
      std::memcpy(Row(screen, y) + left, Row(surface, sy) + fromLeft, static_cast<size_t>(width) * 4);
    }
  }
  const POINT origin = ClientOrigin(*w);
  const RECT client = ClientArea(*w);
  RECT clientOnScreen{origin.x, origin.y, origin.x + RectWidth(client), origin.y + RectHeight(client)};
  RECT childClip;
  if (!IntersectRect(&childClip, &clientOnScreen, &visible)) return;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) ComposeWindow(screen, *it, childClip);
}

}  // namespace

namespace quen::ui::detail {

void SetDisplayKind(quen::ui::DisplayKind kind) { g_kind = kind; }

void SelectDisplayFromEnvironment() {
  const char* display = std::getenv("QUENLO_DISPLAY");
  if (!display || std::strcmp(display, "sdl") != 0) return;
  std::string error;
  if (!quen::ui::UseSdlDisplay(&error))
    std::fprintf(stderr, "QUENLO_DISPLAY=sdl: %s; the screen stays offscreen\n", error.c_str());
}

}  // namespace quen::ui::detail

namespace quen::ui {

DisplayKind CurrentDisplayKind() { return g_kind; }

bool DisplayHasUser() { return g_kind == DisplayKind::Sdl || g_offscreenUser; }

void SetOffscreenUser(bool present) { g_offscreenUser = present; }

HBITMAP ComposeScreen() {
  HBITMAP bitmap = quen::gdi::ScreenBitmap();
  quen::gdi::PixelAccess screen;
  if (!quen::gdi::GetPixelAccess(bitmap, &screen) || screen.bitsPerPixel != 32) return bitmap;
  for (int y = 0; y < screen.height; ++y) std::fill(Row(screen, y), Row(screen, y) + screen.width, kDesktop);
  const SIZE logical = quen::gdi::LogicalScreenSize();
  const RECT all{0, 0, logical.cx, logical.cy};
  const std::vector<HWND> tops = TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) ComposeWindow(screen, *it, all);
  SIPINFO sip{};
  sip.cbSize = sizeof(SIPINFO);
  // The keyboard is a window of its own; a panel shown from a thread without
  // windows is the panel's bare area.
  if (!IsInputPanelWindowOpen() && SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0) && (sip.fdwFlags & SIPF_ON)) {
    Fill(screen, sip.rcSipRect, kInputPanel);
    Fill(screen, RECT{sip.rcSipRect.left, sip.rcSipRect.top, sip.rcSipRect.right, sip.rcSipRect.top + 1},
         kInputPanelEdge);
  }
  return bitmap;
}

void ShowScreenNow() {
  if (g_kind == DisplayKind::Sdl && PresentSdlNow()) return;
  ComposeScreen();
}

COLORREF DisplayPixel(int x, int y) {
  quen::gdi::PixelAccess screen;
  if (!quen::gdi::GetPixelAccess(quen::gdi::ScreenBitmap(), &screen)) return CLR_INVALID;
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return CLR_INVALID;
  const uint32_t p = Row(screen, y)[x];
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

COLORREF ScreenPixel(int x, int y) {
  const SIZE logical = quen::gdi::LogicalScreenSize();
  if (x < 0 || y < 0 || x >= logical.cx || y >= logical.cy) return CLR_INVALID;
  const int s = quen::gdi::ScreenScale();
  return DisplayPixel(x * s, y * s);
}

COLORREF WindowPixel(const CWnd* window, int x, int y) {
  WindowState* w = window ? Find(window->m_hWnd) : nullptr;
  quen::gdi::PixelAccess surface;
  if (!w || !w->surface || !quen::gdi::GetPixelAccess(w->surface, &surface)) return CLR_INVALID;
  const RECT client = ClientArea(*w);
  if (x < 0 || y < 0 || x >= RectWidth(client) || y >= RectHeight(client)) return CLR_INVALID;
  const int s = surface.scale;
  const uint32_t p = Row(surface, (y + client.top) * s)[(x + client.left) * s];
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

POINT ScreenPointAtPixel(POINT pixel) {
  const int s = quen::gdi::ScreenScale();
  auto floorDiv = [s](LONG v) { return (v < 0 ? v - (s - 1) : v) / s; };  // a pixel left of the screen stays left
  return POINT{floorDiv(pixel.x), floorDiv(pixel.y)};
}

bool CaptureScreen(quen::imaging::Image* image) {
  quen::gdi::PixelAccess screen;
  if (!image || !quen::gdi::GetPixelAccess(ComposeScreen(), &screen)) return false;
  if (!image->Create(screen.width, screen.height)) return false;
  for (int y = 0; y < screen.height; ++y) {
    const uint32_t* from = Row(screen, y);
    uint8_t* to = image->Row(y);
    for (int x = 0; x < screen.width; ++x) {
      to[3 * x] = static_cast<uint8_t>(from[x] >> 16);
      to[3 * x + 1] = static_cast<uint8_t>(from[x] >> 8);
      to[3 * x + 2] = static_cast<uint8_t>(from[x]);
    }
  }
  return true;
}

bool SaveScreenPng(const std::string& path) {
  quen::imaging::Image image;
  std::vector<uint8_t> png;
  return CaptureScreen(&image) && quen::imaging::EncodePng(image, &png) && quen::imaging::WriteImageFile(path, png);
}

void SetScreenSize(int width, int height) {
  quen::gdi::SetScreenSize(width, height);
}

}  // namespace quen::ui
