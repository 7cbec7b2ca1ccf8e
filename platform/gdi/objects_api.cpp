// Creating, describing and deleting drawing objects.
#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/detail/objects.h"
#include "platform/gdi/gdi.h"

using namespace quen::gdi::detail;

namespace {

// Registers the object in the live-object table, so that later lookups accept it, and casts the
// result to the handle type that the caller returns.
template <typename T>
T* HandleOf(const std::shared_ptr<Object>& o) {
  return reinterpret_cast<T*>(Register(o));
}

}  // namespace

// Stock objects are handed out by their own address, with no call to Register here; an unknown
// `which` gives null.
HGDIOBJ GetStockObject(int which) {
  std::shared_ptr<Object> o = Stock(which);
  return o ? o.get() : nullptr;
}

// Unknown handles and DCs are both refused with ERROR_INVALID_HANDLE. For any other object, the
// result is whether Unregister removed it from the table.
BOOL DeleteObject(HGDIOBJ object) {
  std::shared_ptr<Object> o = Lookup(object);
  if (!o || o->kind == Kind::DC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A DC that still holds the object keeps drawing with it until it lets go.
  return Unregister(object) ? TRUE : FALSE;
}

// Kinds other than DCs are returned as their numeric value, so this relies on each Kind enumerator
// having the same value as its OBJ_ constant. DCs are split by their memory flag.
DWORD GetObjectType(HGDIOBJ object) {
  std::shared_ptr<Object> o = Lookup(object);
  if (!o) return 0;
  if (o->kind == Kind::DC) return std::static_pointer_cast<DCObj>(o)->memory ? OBJ_MEMDC : OBJ_DC;
  return static_cast<DWORD>(o->kind);
}

// A negative size or a dead handle gives 0. The `give` helper returns the full size for a null
// buffer, returns 0 without copying when the buffer is too short, and otherwise copies exactly the
// full record.
int GetObjectW(HGDIOBJ object, int size, void* buffer) {
  std::shared_ptr<Object> o = Lookup(object);
  if (!o || size < 0) return 0;
  auto give = [&](const void* data, int full) {
    if (!buffer) return full;
    if (size < full) return 0;
    std::memcpy(buffer, data, static_cast<size_t>(full));
    return full;
  };
  switch (o->kind) {
    case Kind::Pen:
      return give(&std::static_pointer_cast<PenObj>(o)->log, sizeof(LOGPEN));
    case Kind::Brush:
      return give(&std::static_pointer_cast<BrushObj>(o)->log, sizeof(LOGBRUSH));
    case Kind::Font:
      return give(&std::static_pointer_cast<FontObj>(o)->log, sizeof(LOGFONTW));
    case Kind::Palette: {
      WORD n = static_cast<WORD>(std::static_pointer_cast<PaletteObj>(o)->entries.size());
      return give(&n, sizeof(WORD));
    }
    case Kind::Bitmap: {
      auto b = std::static_pointer_cast<BitmapObj>(o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      // For example, a surface 480 pixels wide at scale 2 reports 240. bmWidthBytes stays in
      // surface bytes and is made positive even when the pitch is negative.
      ds.dsBm.bmWidth = b->surface.width / b->scale;  // logical units
      ds.dsBm.bmHeight = b->surface.height / b->scale;
      ds.dsBm.bmWidthBytes = static_cast<LONG>(std::abs(b->surface.pitch));
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->surface.format.bpp());
      ds.dsBm.bmBits = b->dibSection ? b->memory.get() : nullptr;
      if (b->dibSection) {
        ds.dsBmih = b->header;
        std::memcpy(ds.dsBitfields, b->bitfields, sizeof(ds.dsBitfields));
        // A DIB section reports a DIBSECTION only for a size query or a buffer large enough to
        // hold one. With a shorter buffer it falls through to the BITMAP part alone.
        if (!buffer || size >= static_cast<int>(sizeof(DIBSECTION))) return give(&ds, sizeof(DIBSECTION));
      }
      return give(&ds.dsBm, sizeof(BITMAP));
    }
    default:
      return 0;
  }
}

// The width goes into lopnWidth.x; the y member is left at 0.
HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN log{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&log);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  auto p = std::make_shared<PenObj>();
  p->log = *pen;
  // Only the style nibble is kept, and nibble values from 7 to 15 become PS_SOLID. A negative
  // width is made positive; LONG's minimum cannot be negated, so it saturates to the maximum. The
  // colour's top byte is cleared.
  p->log.lopnStyle &= PS_STYLE_MASK;
  if (p->log.lopnStyle > PS_INSIDEFRAME) p->log.lopnStyle = PS_SOLID;
  if (p->log.lopnWidth.x < 0) {
    p->log.lopnWidth.x = p->log.lopnWidth.x == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max()
                                                                                : -p->log.lopnWidth.x;
  }
  p->log.lopnColor &= 0x00FFFFFF;
  return HandleOf<HPEN__>(p);
}

// The colour's top byte is cleared before the brush is built.
HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH log{BS_SOLID, color & 0x00FFFFFF, 0};
  return CreateBrushIndirect(&log);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // The hatch is checked here so that an out-of-range hatch returns null before any LOGBRUSH is
  // built. CreateBrushIndirect checks it again for direct callers.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  LOGBRUSH log{BS_HATCHED, color & 0x00FFFFFF, static_cast<uintptr_t>(hatch)};
  return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  LOGBRUSH log{BS_PATTERN, 0, reinterpret_cast<uintptr_t>(bitmap)};
  return CreateBrushIndirect(&log);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  auto b = std::make_shared<BrushObj>();
  b->log = *brush;
  // Any style other than the four listed is rejected with null. A rejected brush is never
  // registered and is freed when `b` goes out of scope.
  switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
      break;
    case BS_HATCHED:
      if (brush->lbHatch > static_cast<uintptr_t>(HS_DIAGCROSS)) return nullptr;
      break;
    case BS_PATTERN: {
      auto bm = LookupBitmap(reinterpret_cast<void*>(brush->lbHatch));
      if (!bm) return nullptr;
      // The pattern in logical units: a DC of another scale draws it scaled.
      const Surface& s = bm->surface;
      // One pixel is sampled per logical unit, at the top-left of each k×k block. For example, a
      // 16×16 surface at scale 2 gives an 8×8 pattern read from columns and rows 0, 2, 4 and
      // onward. After this the brush no longer needs the bitmap.
      const int k = bm->scale, w = s.width / k, h = s.height / k;
      b->patternWidth = w;
      b->patternHeight = h;
      // The product is taken in size_t so that it cannot overflow int.
      b->pattern.resize(static_cast<size_t>(w) * h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) b->pattern[static_cast<size_t>(y) * w + x] = s.format.ToColor(s.Read(x * k, y * k));
      }
      b->log.lbHatch = 0;  // the brush does not keep the bitmap
      break;
    }
    default:
      return nullptr;
  }
  return HandleOf<HBRUSH__>(b);
}

// There is one brush per index, created on first use under the mutex, marked stock and registered.
// Later calls return the same handle. The flag bit is stripped first, so an index with
// SYS_COLOR_INDEX_FLAG set shares the brush of the plain index.
HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  static std::unordered_map<int, std::shared_ptr<BrushObj>> brushes;
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index > COLOR_STATICTEXT) return nullptr;
  std::lock_guard<std::mutex> lock(m);
  auto& b = brushes[index];
  if (!b) {
    b = std::make_shared<BrushObj>();
    b->log = LOGBRUSH{BS_SOLID, GetSysColor(index), 0};
    b->stock = true;
    Register(b);
  }
  return reinterpret_cast<HBRUSH>(b.get());
}

COLORREF GetSysColor(int index) {
  // The classic grey scheme.
  static const COLORREF kColours[] = {
      RGB(192, 192, 192),  // COLOR_SCROLLBAR
      RGB(0, 128, 128),    // COLOR_BACKGROUND
      RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
      RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
      RGB(192, 192, 192),  // COLOR_MENU
      RGB(255, 255, 255),  // COLOR_WINDOW
      RGB(0, 0, 0),        // COLOR_WINDOWFRAME
      RGB(0, 0, 0),        // COLOR_MENUTEXT
      RGB(0, 0, 0),        // COLOR_WINDOWTEXT
      RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
      RGB(128, 128, 128),  // COLOR_APPWORKSPACE
      RGB(0, 0, 128),      // COLOR_HIGHLIGHT
      RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),  // COLOR_BTNFACE
      RGB(128, 128, 128),  // COLOR_BTNSHADOW
      RGB(128, 128, 128),  // COLOR_GRAYTEXT
      RGB(0, 0, 0),        // COLOR_BTNTEXT
      RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
      RGB(0, 0, 0),        // COLOR_3DDKSHADOW
      RGB(223, 223, 223),  // COLOR_3DLIGHT
      RGB(0, 0, 0),        // COLOR_INFOTEXT
      RGB(255, 255, 225),  // COLOR_INFOBK
      RGB(192, 192, 192),  // COLOR_STATIC
      RGB(0, 0, 0),        // COLOR_STATICTEXT
  };
  // The table is ordered by the COLOR_ indices 0 to 26. An index outside that range returns 0,
  // which cannot be told apart from the black entries.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= static_cast<int>(sizeof(kColours) / sizeof(kColours[0]))) return 0;
  return kColours[index];
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<FontObj>();
  f->log = *font;
  // The last WCHAR is always overwritten, so the face name is terminated. A name that fills all 32
  // slots keeps 31 characters.
  f->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return HandleOf<HFONT__>(f);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // A palette with zero entries is refused. palNumEntries entries are copied from the caller's
  // trailing array, which must really be that long.
  if (!palette || palette->palNumEntries == 0) return nullptr;
  auto p = std::make_shared<PaletteObj>();
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return HandleOf<HPALETTE__>(p);
}

// A null `entries` asks for the palette's size. A `first` past the end gives 0. `count` is clipped
// to what remains: with 16 entries, first 10 and count 20, 6 entries are copied.
UINT GetPaletteEntries(HPALETTE palette, UINT first, UINT count, PALETTEENTRY* entries) {
  auto p = LookupAs<PaletteObj>(palette, Kind::Palette);
  if (!p) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  if (!entries) return size;
  if (first >= size) return 0;
  const UINT n = std::min(count, size - first);
  std::copy_n(p->entries.begin() + first, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT first, UINT count, const PALETTEENTRY* entries) {
  auto p = LookupAs<PaletteObj>(palette, Kind::Palette);
  // Stock palettes are never changed.
  if (!p || !entries || p->stock) return 0;
  const UINT size = static_cast<UINT>(p->entries.size());
  if (first >= size) return 0;
  const UINT n = std::min(count, size - first);
  std::copy_n(entries, n, p->entries.begin() + first);
  return n;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  // A non-null handle that is not a live DC fails. A null handle falls back to scale 1.
  std::shared_ptr<DCObj> d = dc ? LookupDC(dc) : nullptr;
  if (dc && !d) return nullptr;
  // At the scale of what the DC draws on: a back buffer of a window draws as
  // finely as the window. Without a DC, one pixel per unit.
  auto b = NewSurfaceBitmap(width, height, d ? d->CompatibleScale() : 1);
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return HandleOf<HBITMAP__>(b);
}

// The DC and the offset are not used. *bits is cleared first, so a failed call leaves it null.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  // Only DIB_RGB_COLORS without a section handle is accepted; anything else fails with
  // ERROR_NOT_SUPPORTED.
  if (usage != DIB_RGB_COLORS || section) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto b = NewDibSection(info);
  if (!b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (bits) *bits = b->memory.get();
  return HandleOf<HBITMAP__>(b);
}

HBITMAP CreateTopDownRgb565Dib(LONG width, LONG height, void** bits) {
  // The three masks sit directly after the header, where BITMAPINFO's colour table would be, which
  // is where BI_BITFIELDS expects them.
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A negative height asks for rows stored top-down.
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  // This is two bytes per pixel: a 100×50 image gives 10000.
  info.header.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 2;
  info.masks[0] = kRgb565RedMask;
  info.masks[1] = kRgb565GreenMask;
  info.masks[2] = kRgb565BlueMask;
  return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}
