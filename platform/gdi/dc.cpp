// Device contexts: creation, selected objects, drawing state, clipping, regions.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/gdi/detail/objects.h"
#include "platform/gdi/detail/paint.h"
#include "platform/gdi/detail/rects.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

using namespace quen::gdi::detail;

namespace {

// A region's object, looked up with its kind checked as Region.
std::shared_ptr<RegionObj> LookupRgn(HRGN r) { return LookupAs<RegionObj>(r, Kind::Region); }

// Moved edges are held to the int range; a rectangle squeezed empty against
// its end is dropped.
RectList Offset(const RectList& rects, int dx, int dy) {
  // Adds in 64 bits and clamps to LONG, so a left edge five below LONG max moved by 10 stops at
  // LONG max.
  auto move = [](LONG v, int d) {
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} + d, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
  };
  RectList out;
  for (const RECT& r : rects) {
    const RECT moved{move(r.left, dx), move(r.top, dy), move(r.right, dx), move(r.bottom, dy)};
    // A rectangle with both edges clamped to the same end is empty and left out.
    if (!IsRectEmpty(&moved)) out.push_back(moved);
  }
  return out;
}

// A region's rectangles (logical) in device pixels of a DC of this scale.
RectList Scaled(const RectList& rects, int scale) {
  if (scale == 1) return rects;
  // Scale 2 maps 1,2,3,4 to 2,4,6,8; products beyond the LONG range are clamped.
  auto times = [scale](LONG v) {
    return static_cast<LONG>(std::clamp<int64_t>(int64_t{v} * scale, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
  };
  RectList out;
  for (const RECT& r : rects) out.push_back(RECT{times(r.left), times(r.top), times(r.right), times(r.bottom)});
  return out;
}

// The DC's clip area in device coordinates when it has no clip region yet.
RectList WholeDevice(const DCObj& dc) {
  // Without a bitmap the base stays empty, and the result is an empty list.
  RECT base{0, 0, 0, 0};
  if (dc.bitmap) base = RECT{0, 0, dc.bitmap->surface.width, dc.bitmap->surface.height};
  // The visible rectangle, when the DC has one, narrows the bitmap's bounds.
  if (dc.hasVisible) IntersectRect(&base, &base, &dc.visible);
  RectList out;
  if (!IsRectEmpty(&base)) out.push_back(base);
  return out;
}

// Merges the rectangles, stores them as the DC's clip and marks the effective clip for rebuilding;
// returns the complexity of the rebuilt effective clip.
int SetClip(DCObj& dc, RectList rects) {
  Coalesce(rects);
  dc.clip = std::move(rects);
  dc.hasClip = true;
  dc.InvalidateClip();
  return Complexity(dc.EffectiveClip());
}

// Stores `value` and returns the old value, the shape of each Set call below.
template <typename T>
T Swap(T& field, T value) {
  T old = field;
  field = value;
  return old;
}

}  // namespace

// A null reference asks for a DC compatible with the screen; a non-null one that is not a
// registered DC fails.
HDC CreateCompatibleDC(HDC reference) {
  std::shared_ptr<DCObj> ref = reference ? LookupDC(reference) : nullptr;
  if (reference && !ref) return nullptr;
  auto dc = std::make_shared<DCObj>();
  dc->memory = true;
  // A new memory DC starts with the default bitmap selected.
  dc->bitmap = DefaultBitmap();
  // Compatible with the reference, or with the screen.
  dc->referenceScale = ref ? ref->CompatibleScale() : quen::gdi::ScreenScale();
  ResetDC(*dc);
  return reinterpret_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // Frees the bitmap for selection into another memory DC before this DC goes.
  if (dc->bitmap && dc->bitmap->selectedIn == dc.get()) dc->bitmap->selectedIn = nullptr;
  Unregister(hdc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = LookupDC(hdc);
  if (!dc) return 0;
  // Programs see the screen in logical units (see ScreenScale).
  const SIZE screen = quen::gdi::LogicalScreenSize();
  // Describes a 32-bit true-colour raster display at 96 dots per inch; unknown indexes give 0.
  switch (index) {
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case HORZRES:
      return screen.cx;
    case VERTRES:
      return screen.cy;
    case HORZSIZE:
      // 1920 logical pixels give 1920 * 254 / 960 = 508 millimetres.
      return screen.cx * 254 / 960;  // millimetres at 96 dots per inch
    case VERTSIZE:
      return screen.cy * 254 / 960;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // -1 stands for more than 256 colours, as GDI reports for true-colour devices.
      return -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case SIZEPALETTE:
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return 24;
    default:
      return 0;
  }
}

// Returns the previously selected pen, brush, font or bitmap; for a region, the clip complexity
// cast to a handle; null for an unknown DC, object or kind.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = LookupDC(hdc);
  std::shared_ptr<Object> o = Lookup(object);
  if (!dc || !o) return nullptr;
  switch (o->kind) {
    case Kind::Pen:
      return Swap(dc->pen, std::static_pointer_cast<PenObj>(o)).get();
    case Kind::Brush:
      return Swap(dc->brush, std::static_pointer_cast<BrushObj>(o)).get();
    case Kind::Font:
      return Swap(dc->font, std::static_pointer_cast<FontObj>(o)).get();
    case Kind::Bitmap: {
      auto b = std::static_pointer_cast<BitmapObj>(o);
      // Only memory DCs take a selected bitmap.
      if (!dc->memory) return nullptr;
      // Selecting the bitmap already selected returns it without other changes.
      if (b == dc->bitmap) return b.get();
      // A bitmap is drawn through one memory DC at a time.
      if (b->selectedIn && b->selectedIn != dc.get()) return nullptr;
      if (b == quen::gdi::detail::ScreenBitmapObj()) return nullptr;
      std::shared_ptr<BitmapObj> old = dc->bitmap;
      if (old && old->selectedIn == dc.get()) old->selectedIn = nullptr;
      // Stock bitmaps are never marked, so any number of DCs can select them.
      if (!b->stock) b->selectedIn = dc.get();
      dc->bitmap = b;
      // The DC takes the bitmap's scale, and its clip must be rebuilt for the new bitmap's bounds.
      dc->scale = b->scale;
      dc->InvalidateClip();
      return old.get();
    }
    case Kind::Region: {
      int type = SelectClipRgn(hdc, reinterpret_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(type));
    }
    default:
      return nullptr;
  }
}

// Returns the raw handle of the selected object; an unknown type or DC gives null.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->pen.get();
    case OBJ_BRUSH:
      return dc->brush.get();
    case OBJ_FONT:
      return dc->font.get();
    case OBJ_PAL:
      return dc->palette.get();
    case OBJ_BITMAP:
      return dc->bitmap.get();
    default:
      return nullptr;
  }
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  auto dc = LookupDC(hdc);
  auto p = LookupAs<PaletteObj>(palette, Kind::Palette);
  if (!dc || !p) return nullptr;
  // Returns the previous palette, null if none was selected; the background flag is ignored.
  return reinterpret_cast<HPALETTE>(Swap(dc->palette, p).get());
}

// True-colour surfaces have no hardware palette to realise.
UINT RealizePalette(HDC hdc) { return LookupDC(hdc) ? 0 : static_cast<UINT>(GDI_ERROR); }

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  auto dc = LookupDC(hdc);
  // The top byte is masked off, so the stored colour is plain RGB.
  return dc ? Swap(dc->textColor, color & 0x00FFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto dc = LookupDC(hdc);
  return dc ? Swap(dc->bkColor, color & 0x00FFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  // Any other mode is refused with 0, and the old mode stays.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return Swap(dc->bkMode, mode);
}
int GetBkMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->bkMode : 0;
}
int SetROP2(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  // Mixing modes run from R2_BLACK to R2_WHITE; values outside that range fail with 0.
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return Swap(dc->rop2, mode);
}
int GetROP2(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->rop2 : 0;
}
int SetPolyFillMode(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return Swap(dc->fillMode, mode);
}
int GetPolyFillMode(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->fillMode : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
  auto dc = LookupDC(hdc);
  // Modes outside BLACKONWHITE to HALFTONE fail with 0.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap(dc->stretchMode, mode);
}
UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = LookupDC(hdc);
  return dc ? Swap(dc->textAlign, align) : static_cast<UINT>(GDI_ERROR);
}
UINT GetTextAlign(HDC hdc) {
  auto dc = LookupDC(hdc);
  return dc ? dc->textAlign : static_cast<UINT>(GDI_ERROR);
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // `previous` is optional.
  if (previous) *previous = dc->brushOrigin;
  dc->brushOrigin = POINT{x, y};
  return TRUE;
}

// ---- Regions ---------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObj>();
  // Edges are put in order, so 10,0,0,5 becomes 0,0,10,5; an empty rectangle gives a region with
  // no rectangles.
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (!IsRectEmpty(&rc)) r->rects.push_back(rc);
  return reinterpret_cast<HRGN>(Register(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = LookupRgn(region);
  if (!r) return FALSE;
  RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  r->rects.clear();
  if (!IsRectEmpty(&rc)) r->rects.push_back(rc);
  return TRUE;
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
  auto d = LookupRgn(destination);
  auto ra = LookupRgn(a);
  // RGN_COPY reads only `a`, so `b` may be null or invalid for it.
  auto rb = mode == RGN_COPY ? ra : LookupRgn(b);
  if (!d || !ra || !rb) return ERROR;
  switch (mode) {
    case RGN_AND:
      d->rects = Intersect(ra->rects, rb->rects);
      break;
    case RGN_OR:
      d->rects = Unite(ra->rects, rb->rects);
      break;
    case RGN_XOR:
      d->rects = SymmetricDifference(ra->rects, rb->rects);
      break;
    case RGN_DIFF:
      d->rects = Subtract(ra->rects, rb->rects);
      break;
    case RGN_COPY:
      d->rects = ra->rects;
      break;
    default:
      return ERROR;
  }
  return Complexity(d->rects);
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = LookupRgn(region);
  if (!r) return ERROR;
  // Rectangles pushed to the edge of the LONG range collapse and leave the region.
  r->rects = Offset(r->rects, dx, dy);
  return Complexity(r->rects);
}

int GetRgnBox(HRGN region, RECT* box) {
  auto r = LookupRgn(region);
  if (!r || !box) return ERROR;
  *box = BoundingBox(r->rects);
  return Complexity(r->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = LookupRgn(region);
  if (!r) return FALSE;
  // Tested in the region's own coordinates, one rectangle at a time.
  for (const RECT& rc : r->rects) {
    if (PtInRect(&rc, POINT{x, y})) return TRUE;
  }
  return FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = LookupRgn(region);
  if (!r || !rect) return FALSE;
  for (const RECT& rc : r->rects) {
    RECT c;
    // A rectangle that overlaps any part of the region counts.
    if (IntersectRect(&c, &rc, rect)) return TRUE;
  }
  return FALSE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  auto r = LookupRgn(region);
  if (!r || !LookupDC(hdc)) return FALSE;
  for (const RECT& rc : r->rects) {
    // Stops at the first rectangle that fails to fill; the rectangles before it stay drawn.
    if (!FillRect(hdc, &rc, brush)) return FALSE;
  }
  return TRUE;
}

// ---- Clipping ----------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN region) {
  auto dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // With no region the clip is removed, and the effective clip is whatever the DC itself allows.
  if (!region) {
    dc->hasClip = false;
    dc->clip.clear();
    dc->InvalidateClip();
    return Complexity(dc->EffectiveClip());
  }
  auto r = LookupRgn(region);
  if (!r) return ERROR;
  // The region's logical rectangles are scaled to device pixels and moved by the DC origin. The
  // clip is a copy, so later changes to the region leave it unchanged.
  return SetClip(*dc, Offset(Scaled(r->rects, dc->scale), dc->origin.x, dc->origin.y));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // Converted to device coordinates; an empty result cuts everything away.
  RECT r = DevRect(*dc, RECT{left, top, right, bottom});
  RectList cut;
  if (!IsRectEmpty(&r)) cut.push_back(r);
  // With no clip yet, the whole device is the starting area, so the first call narrows the
  // device's own bounds.
  return SetClip(*dc, Intersect(dc->hasClip ? dc->clip : WholeDevice(*dc), cut));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDC(hdc);
  if (!dc) return ERROR;
  RECT r = DevRect(*dc, RECT{left, top, right, bottom});
  RectList cut;
  if (!IsRectEmpty(&r)) cut.push_back(r);
  // Excluding an empty rectangle leaves the starting area as the clip.
  return SetClip(*dc, Subtract(dc->hasClip ? dc->clip : WholeDevice(*dc), cut));
}

int GetClipBox(HDC hdc, RECT* box) {
  auto dc = LookupDC(hdc);
  if (!dc || !box) return ERROR;
  const RectList& eff = dc->EffectiveClip();
  *box = dc->EffectiveClipBox();
  if (!eff.empty()) {
    // Back to logical units: the origin is undone, then scale divides it. At scale 2 with origin
    // 0, a device box 3,3,7,7 gives 1,1,4,4, because left and top floor while right and bottom
    // ceil.
    OffsetRect(box, -dc->origin.x, -dc->origin.y);
    // Every logical unit that the clip touches.
    const int s = dc->scale;
    *box = RECT{static_cast<LONG>(FloorDiv(box->left, s)), static_cast<LONG>(FloorDiv(box->top, s)),
                static_cast<LONG>(CeilDiv(box->right, s)), static_cast<LONG>(CeilDiv(box->bottom, s))};
  }
  // The complexity of the effective clip; when that clip is empty, the box stays as
  // EffectiveClipBox gave it.
  return Complexity(eff);
}
