#include "foundation/canvas.h"

#include "platform/ui/messagebox.h"

bool CreateCanvas(Canvas* canvas, CDC* reference, int width, int height, COLORREF fill) {
  if (!canvas) return false;
  ReleaseCanvas(canvas);
  CDC* dc = new CDC;
  CBitmap* bitmap = nullptr;
  if (dc->CreateCompatibleDC(reference)) {
    bitmap = new CBitmap;
    CDC* caps = reference ? reference : dc;
    int w = width < 2 ? caps->GetDeviceCaps(HORZRES) : width;
    int h = height < 2 ? caps->GetDeviceCaps(VERTRES) : height;
    bool made = bitmap->CreateCompatibleBitmap(caps, w, h);
    if (!made) {
      // Too large for the memory at hand: the screen's size still serves.
      w = caps->GetDeviceCaps(HORZRES);
      h = caps->GetDeviceCaps(VERTRES);
      made = bitmap->CreateCompatibleBitmap(caps, w, h);
    }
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
  delete dc;
  delete bitmap;
  canvas->pDC = nullptr;
  canvas->pBitmap = nullptr;
  return false;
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
  canvas->pDC->SelectObject(canvas->pOldBitmap);
  delete canvas->pBitmap;
  canvas->pBitmap = nullptr;
  delete canvas->pDC;
  canvas->pDC = nullptr;
}
