// The screen surface, window device contexts and pixel access.
#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/gdi/detail/objects.h"

using namespace quen::gdi::detail;

namespace {

// Function-local statics, so the lock and the slot are built on first use whatever the static
// initialisation order. Every read or replacement of the slot happens under this lock.
std::mutex& ScreenLock() {
  static std::mutex m;
  return m;
}
std::shared_ptr<BitmapObj>& ScreenSlot() {
  static std::shared_ptr<BitmapObj> screen;
  return screen;
}

// Reads QUENLO_SCREEN as WIDTHxHEIGHT with either case of x. "480x640" gives 480 x 640. A missing
// x, non-numbers (atoi gives 0) or a side outside 1..4096 such as "5000x10" keep the 240 x 320
// default.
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

// Screens of at least twice (three times...) 240 x 320 show programs at that
// many pixels per unit, as the handheld showed programs made for 240 x 320 on
// its VGA screens.
int ScaleOf(int width, int height) { return std::clamp(std::min(width / 240, height / 320), 1, kMaxScale); }

// A size that NewSurfaceBitmap refuses falls back to 240 x 320. The scale then comes from the size
// actually made: 480 x 640 gives min(2, 2) = 2, 720 x 640 gives min(3, 2) = 2, and 200 x 300 gives
// 0, clamped up to 1.
std::shared_ptr<BitmapObj> MakeScreen(int width, int height) {
  auto b = NewSurfaceBitmap(width, height);
  if (!b) b = NewSurfaceBitmap(240, 320);
  b->scale = ScaleOf(b->surface.width, b->surface.height);
  b->stock = true;  // never deleted by callers
  // Registration is what lets LookupBitmap, and so CreateSurfaceDC and GetPixelAccess, find the
  // screen through its handle.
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

// Places a surface DC: `origin` and `visible` in the surface's logical units.
void Place(DCObj& dc, POINT origin, const RECT* visible) {
  // Logical values become device pixels by multiplying by the DC's scale, so origin (10, 20) at
  // scale 2 lands at (20, 40). The clip is invalidated so that it is recomputed from the new
  // origin and visible rectangle.
  const int s = dc.scale;
  dc.origin = POINT{origin.x * s, origin.y * s};
  dc.hasVisible = visible != nullptr;
  if (visible) dc.visible = RECT{visible->left * s, visible->top * s, visible->right * s, visible->bottom * s};
  dc.InvalidateClip();
}

// memory = false marks a surface DC, which SetSurfaceDCPlacement requires. The DC takes its scales
// from the bitmap before Place, because Place multiplies by dc.scale. The DC holds the bitmap's
// shared_ptr, so the surface lives as long as the DC.
HDC NewSurfaceDC(std::shared_ptr<BitmapObj> surface, POINT origin, const RECT* visible) {
  auto dc = std::make_shared<DCObj>();
  dc->memory = false;
  dc->bitmap = std::move(surface);
  dc->scale = dc->referenceScale = dc->bitmap->scale;
  Place(*dc, origin, visible);
  ResetDC(*dc);
  return reinterpret_cast<HDC>(Register(dc));
}

}  // namespace

namespace quen::gdi::detail {

// The screen is created lazily under the lock on the first call, at the environment's size.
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

int ScreenScale() { return ScreenBitmapObj()->scale; }

SIZE LogicalScreenSize() {
  auto s = ScreenBitmapObj();
  // Integer division drops any remainder: 500 x 640 at scale 2 reports 250 x 320.
  return SIZE{s->surface.width / s->scale, s->surface.height / s->scale};
}

HBITMAP CreateScaledBitmap(int width, int height, int scale) {
  auto b = NewSurfaceBitmap(width, height, scale);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return reinterpret_cast<HBITMAP>(Register(b));
}

int DCScale(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->scale : 1;
}

// The new screen is swapped in under the lock. The old one is released after the lock is dropped.
// `old`, and every DC holding it, keep the old bitmap alive past Unregister.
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

// The handle is the bitmap's raw pointer. After SetScreenSize, a handle fetched earlier names an
// unregistered bitmap, and lookups of it fail.
HBITMAP ScreenBitmap() { return reinterpret_cast<HBITMAP>(ScreenBitmapObj().get()); }

HDC CreateSurfaceDC(HBITMAP surface, POINT origin, const RECT* visible) {
  auto b = LookupBitmap(surface);
  if (!b) return nullptr;
  return NewSurfaceDC(b, origin, visible);
}

BOOL SetSurfaceDCPlacement(HDC hdc, POINT origin, const RECT* visible) {
  auto dc = LookupDC(hdc);
  // Only surface DCs (memory false) can be moved. Memory DCs are refused with FALSE.
  if (!dc || dc->memory) return FALSE;
  Place(*dc, origin, visible);
  return TRUE;
}

WindowDCProvider SetWindowDCProvider(WindowDCProvider provider) {
  std::lock_guard<std::mutex> lock(ProviderLock());
  // Installs the new provider and hands back the previous one in a single step under the lock.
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
  access->scale = b->scale;
  return true;
}

size_t LiveObjectCount() { return LiveCount(); }

}  // namespace quen::gdi

HDC GetDC(HWND window) {
  if (window) {
    // The callback is copied under the lock and called after it is released. A provider that calls
    // GetDC or SetWindowDCProvider itself therefore does not deadlock on the non-recursive mutex.
    std::function<HDC(HWND)> get;
    {
      std::lock_guard<std::mutex> lock(ProviderLock());
      get = Provider().getDC;
    }
    if (get) return get(window);
  }
  // With a null window or no installed getDC, each call makes a fresh screen DC at (0, 0) covering
  // the whole surface. The caller must release it.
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
  // The default path deletes the DC and reports 1 on success, 0 on failure.
  return DeleteDC(dc) ? 1 : 0;
}
