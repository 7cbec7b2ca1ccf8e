#include "map/symbol_bitmaps.h"

#include "platform/gdi/surface.h"

namespace quen {

namespace {

constexpr COLORREF kSymbolKey = RGB(255, 0, 255);

struct SymbolShape {
  int resource;
  int width, height;
  COLORREF fill;
};

constexpr SymbolShape kShapes[] = {
    {229, 24, 24, RGB(220, 0, 0)},    // car, first choice (3-D)
    {230, 24, 24, RGB(0, 150, 255)},  // car, second choice (3-D): lighter than the 3-D view's dark roads
    {231, 24, 24, RGB(0, 160, 0)},    // pedestrian (2-D)
    {232, 24, 24, RGB(220, 0, 0)},    // car, first choice (2-D)
    {233, 24, 24, RGB(0, 0, 220)},    // car, second choice (2-D)
    {234, 16, 24, RGB(220, 0, 0)},    // destination flag (3-D)
    {236, 24, 24, RGB(0, 160, 0)},    // manual mode (3-D)
};

}  // namespace

void MakeSymbolBitmap(int resource, CBitmap& bitmap) {
  bitmap.DeleteObject();
  const SymbolShape* shape = nullptr;
  for (const SymbolShape& s : kShapes)
    if (s.resource == resource) shape = &s;
  if (!shape) return;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  bitmap.CreateCompatibleBitmap(&dc, shape->width, shape->height);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, shape->width, shape->height, kSymbolKey);
  CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
  CPen halo(PS_SOLID, 5, RGB(255, 255, 255));
  CBrush brush(shape->fill);
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  const POINT head[] = {{12, 2}, {21, 21}, {12, 16}, {3, 21}};  // an arrowhead pointing up
  if (resource == 231 || resource == 236) {
    dc.Ellipse(4, 4, 20, 20);  // a ring
  } else if (resource == 234) {
    dc.MoveTo(2, 23);  // a pole with a pennant
    dc.LineTo(2, 1);
    const POINT pennant[] = {{3, 1}, {14, 5}, {3, 10}};
    dc.Polygon(pennant, 3);
  } else {
    // The 3-D cars stand on roads of any colour, dark blue among them: a white
    // rim around the outline keeps them apart from what is under them.
    if (resource == 229 || resource == 230) {
      dc.SelectObject(&halo);
      dc.Polygon(head, 4);
      dc.SelectObject(&pen);
    }
    dc.Polygon(head, 4);
  }
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.SelectObject(old);
}

COLORREF SymbolKeyColour(const CBitmap& bitmap) {
  gdi::PixelAccess a;
  if (!gdi::GetPixelAccess(bitmap, &a) || a.bitsPerPixel != 32 || a.width < 1 || a.height < 1) return kSymbolKey;
  const uint32_t p = *reinterpret_cast<const uint32_t*>(a.top);  // 0x00RRGGBB
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void SymbolBitmap::Load(int resource) {
  MakeSymbolBitmap(resource, bitmap);
  BITMAP info{};
  if (bitmap.GetSafeHandle()) bitmap.GetBitmap(&info);
  width = info.bmWidth;
  height = info.bmHeight;
  halfWidth = width / 2;
  halfHeight = height / 2;
}

void SymbolBitmap::DrawTransparent(CDC* dc, int x, int y) const {
  if (!dc || !bitmap.GetSafeHandle()) return;
  ::TransparentImage(dc->m_hDC, x, y, width, height, bitmap.GetSafeHandle(), 0, 0, width, height,
                     SymbolKeyColour(bitmap));
}

}  // namespace quen
