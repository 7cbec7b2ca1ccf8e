/*
 * Makes and frees the memory DC and bitmap of a Canvas. Both creators go through Create, which
 * first releases the old contents. It then makes a compatible DC, sizes the bitmap (with the
 * screen's size as a fallback), selects it and fills it. On failure it reports in a message box
 * and leaves the canvas empty.
 */
#include "foundation/canvas.h"

#include "platform/gdi/surface.h"
#include "platform/ui/messagebox.h"

namespace {

// The canvas's bitmap: compatible with `caps`, or (pixels) one device pixel
// per unit whatever the screen's scale.
bool MakeBitmap(CBitmap* bitmap, CDC* caps, bool pixels, int width, int height) {
  if (!pixels) return bitmap->CreateCompatibleBitmap(caps, width, height);
  HBITMAP made = quen::gdi::CreateScaledBitmap(width, height, 1);
  return made && bitmap->Attach(made);
}

bool Create(Canvas* canvas, CDC* reference, int width, int height, COLORREF fill, bool pixels) {
  if (!canvas) return false;
  // Releasing first lets a canvas be made again in place. This relies on pDC being zeroed before
  // the first use.
  ReleaseCanvas(canvas);
  CDC* dc = new CDC;
  CBitmap* bitmap = nullptr;
  if (dc->CreateCompatibleDC(reference)) {
    bitmap = new CBitmap;
    // Without a reference, the new DC itself answers the device caps.
    CDC* caps = reference ? reference : dc;
    // The screen's size: in logical units, or in device pixels.
    const SIZE screen = pixels ? quen::gdi::ScreenSize()
                               : SIZE{caps->GetDeviceCaps(HORZRES), caps->GetDeviceCaps(VERTRES)};
    // For example, a width of 1 on a screen 1024 wide gives 1024.
    int w = width < 2 ? screen.cx : width;
    int h = height < 2 ? screen.cy : height;
    bool made = MakeBitmap(bitmap, caps, pixels, w, h);
    if (!made) {
      // Too large for the memory at hand: the screen's size still serves.
      w = screen.cx;
      h = screen.cy;
      made = MakeBitmap(bitmap, caps, pixels, w, h);
    }
    // The size is stored even when both attempts fail.
    canvas->width = w;
    canvas->height = h;
    if (made) {
      canvas->pDC = dc;
      canvas->pBitmap = bitmap;
      canvas->pOldBitmap = dc->SelectObject(bitmap);
      dc->FillSolidRect(0, 0, w, h, fill);
      return true;
    }
  }
  MessageBoxW(nullptr, u"Compatible canvas can't be created!", u"CreateCanvas Error:", MB_OK | MB_ICONERROR);
  // Deleting null does nothing, so this also covers a failure before any bitmap was allocated.
  delete dc;
  delete bitmap;
  canvas->pDC = nullptr;
  canvas->pBitmap = nullptr;
  return false;
}

}  // namespace

bool CreateCanvas(Canvas* canvas, CDC* reference, int width, int height, COLORREF fill) {
  return Create(canvas, reference, width, height, fill, false);
}

bool CreatePixelCanvas(Canvas* canvas, int width, int height, COLORREF fill) {
  return Create(canvas, nullptr, width, height, fill, true);
}

void WithWindowDC(HWND window, const std::function<void(CDC*)>& use) {
  CDC windowDC;
  windowDC.Attach(GetDC(window));
  use(&windowDC);
  ReleaseDC(window, windowDC.Detach());
}

bool CreateWindowCanvas(Canvas* canvas, HWND window, int width, int height, COLORREF fill) {
  bool ok = false;
  WithWindowDC(window, [&](CDC* dc) { ok = CreateCanvas(canvas, dc, width, height, fill); });
  return ok;
}

void ReleaseCanvas(Canvas* canvas) {
  if (!canvas || !canvas->pDC) return;
  // The previous bitmap goes back into the DC first, so the canvas's bitmap is no longer selected
  // when it is deleted.
  canvas->pDC->SelectObject(canvas->pOldBitmap);
  delete canvas->pBitmap;
  canvas->pBitmap = nullptr;
  delete canvas->pDC;
  canvas->pDC = nullptr;
}
