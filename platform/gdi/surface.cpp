// The screen surface, window device contexts and pixel access.
#include "platform/gdi/surface.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/gdi/detail/objects.h"

using namespace quen::gdi::detail;

namespace {

std::mutex& ScreenLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<BitmapObj>& ScreenSlot() {
  static std::shared_ptr<BitmapObj> screen;
  return screen;
}

SIZE SizeFromEnvironment() {
  SIZE size{240, 320};
  if (const char* v = std::getenv("QUENLO_SCREEN")) {
    std::string s(v);
    size_t x = s.find_first_of("xX");
    if (x != std::string::npos) {
      int w = std::atoi(s.substr(0, x).c_str());
      int h = std::atoi(s.substr(x + 1).c_str());
      if (w > 0 && h > 0 && w <= 4096 && h <= 4096) size = SIZE{w, h};
    }
  }
  return size;
}

std::shared_ptr<BitmapObj> MakeScreen(int width, int height) {
  auto b = NewSurfaceBitmap(width, height);
  if (!b) b = NewSurfaceBitmap(240, 320);
  b->stock = true;  // never deleted by callers
  Register(b);
  return b;
}

std::mutex& ProviderLock() {
  static std::mutex m;
  return m;
}
quen::gdi::WindowDCProvider& Provider() {
  static quen::gdi::WindowDCProvider p;
  return p;
}

HDC NewSurfaceDC(std::shared_ptr<BitmapObj> surface, POINT origin, const RECT* visible) {
  auto dc = std::make_shared<DCObj>();
  dc->memory = false;
  dc->bitmap = std::move(surface);
  dc->origin = origin;
  if (visible) {
    dc->hasVisible = true;
    dc->visible = *visible;
  }
  ResetDC(*dc);
  return reinterpret_cast<HDC>(Register(dc));
}

}  // namespace

namespace quen::gdi::detail {

std::shared_ptr<BitmapObj> ScreenBitmapObj() {
  std::lock_guard<std::mutex> lock(ScreenLock());
  auto& screen = ScreenSlot();
  if (!screen) {
    SIZE s = SizeFromEnvironment();
    screen = MakeScreen(s.cx, s.cy);
  }
  return screen;
}

}  // namespace quen::gdi::detail

namespace quen::gdi {

SIZE ScreenSize() {
  auto s = ScreenBitmapObj();
  return SIZE{s->surface.width, s->surface.height};
}

void SetScreenSize(int width, int height) {
  std::shared_ptr<BitmapObj> old;
  {
    std::lock_guard<std::mutex> lock(ScreenLock());
    old = ScreenSlot();
    ScreenSlot() = MakeScreen(width, height);
  }
  if (old) {
    old->stock = false;  // DCs on the old screen keep it until they are deleted
    Unregister(old.get());
  }
}

HBITMAP ScreenBitmap() { return reinterpret_cast<HBITMAP>(ScreenBitmapObj().get()); }

HDC CreateSurfaceDC(HBITMAP surface, POINT origin, const RECT* visible) {
  auto b = LookupBitmap(surface);
  if (!b) return nullptr;
  return NewSurfaceDC(b, origin, visible);
}

BOOL SetSurfaceDCPlacement(HDC hdc, POINT origin, const RECT* visible) {
  auto dc = LookupDC(hdc);
  if (!dc || dc->memory) return FALSE;
  dc->origin = origin;
  dc->hasVisible = visible != nullptr;
  if (visible) dc->visible = *visible;
  dc->InvalidateClip();
  return TRUE;
}

WindowDCProvider SetWindowDCProvider(WindowDCProvider provider) {
  std::lock_guard<std::mutex> lock(ProviderLock());
  return std::exchange(Provider(), std::move(provider));
}

bool GetPixelAccess(HBITMAP bitmap, PixelAccess* access) {
  auto b = LookupBitmap(bitmap);
  if (!b || !access) return false;
  access->width = b->surface.width;
  access->height = b->surface.height;
  access->bitsPerPixel = b->surface.format.bpp();
  access->top = b->surface.top;
  access->pitch = b->surface.pitch;
  return true;
}

size_t LiveObjectCount() { return LiveCount(); }

}  // namespace quen::gdi

HDC GetDC(HWND window) {
  if (window) {
    std::function<HDC(HWND)> get;
    {
      std::lock_guard<std::mutex> lock(ProviderLock());
      get = Provider().getDC;
    }
    if (get) return get(window);
  }
  return NewSurfaceDC(ScreenBitmapObj(), POINT{0, 0}, nullptr);
}

int ReleaseDC(HWND window, HDC dc) {
  if (window) {
    std::function<int(HWND, HDC)> release;
    {
      std::lock_guard<std::mutex> lock(ProviderLock());
      release = Provider().releaseDC;
    }
    if (release) return release(window, dc);
  }
  return DeleteDC(dc) ? 1 : 0;
}
