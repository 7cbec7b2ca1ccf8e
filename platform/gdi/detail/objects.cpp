/*
 * Keeps the objects given to Register in one process-wide table keyed by their own address, which
 * serves as the handle; stock objects are made once by Stock, flagged stock, and stay in the table
 * even when Unregister is asked to drop them. Bitmaps come in two kinds: plain 32-bit surfaces
 * enlarged by a scale, and DIB sections whose palette or channel masks and row order are read from
 * a BITMAPINFO; both are size-capped and zero-filled. A DC's effective clip is cached until
 * m_clipStale is set, and ResetDC selects the stock pen, brush, font and palette.
 */
#include "platform/gdi/detail/objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace quen::gdi::detail {

namespace {

// Bitmaps larger than this are refused, as a device would run out of memory.
constexpr int kMaxDimension = 32767;
// The byte products are formed in 64 bits and tested against this cap, so a 32767 by 32767 bitmap
// at 32 bpp (about 4 GiB) is refused rather than overflowing.
constexpr uint64_t kMaxBitmapBytes = uint64_t{256} << 20;

std::mutex& TableLock() {
  static std::mutex m;
  return m;
}
// Allocated and never deleted, so the map is not destroyed during static destruction.
std::unordered_map<const void*, std::shared_ptr<Object>>& Table() {
  static auto* t = new std::unordered_map<const void*, std::shared_ptr<Object>>();
  return *t;
}

// Rows are padded to whole 32-bit words, for example width 3 at 24 bpp gives 72 bits, rounded up
// to 96 bits, which is 12 bytes.
uint64_t RowBytes(int width, int bpp) { return ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4; }

// A mask is valid when its set bits form one unbroken run: 0x07E0 plus its low bit 0x20 gives
// 0x0800, a single bit; 0x0500 gives 0x0600 and is refused; 0xFF000000 wraps to 0, which also
// passes.
bool ValidMask(uint32_t m) {
  if (m == 0) return false;
  uint32_t low = m & (~m + 1);  // lowest set bit
  uint32_t run = m + low;       // contiguous masks become a single bit (or 0 at the top)
  return (run & (run - 1)) == 0;
}

}  // namespace

// Clears the bitmap's back-pointer only when it still names this DC, so the bitmap never points at
// a destroyed one.
DCObj::~DCObj() {
  if (bitmap && bitmap->selectedIn == this) bitmap->selectedIn = nullptr;
}

// The base is the selected bitmap's bounds (empty without one), cut by the visible rectangle; each
// clip rectangle is then cut by that base, empty results dropped, and m_box becomes the union of
// the survivors.
const std::vector<RECT>& DCObj::EffectiveClip() {
  if (!m_clipStale) return m_effective;
  m_clipStale = false;
  m_effective.clear();
  RECT base{0, 0, 0, 0};
  if (bitmap) base = RECT{0, 0, bitmap->surface.width, bitmap->surface.height};
  if (hasVisible) IntersectRect(&base, &base, &visible);
  if (!IsRectEmpty(&base)) {
    if (hasClip) {
      for (const RECT& r : clip) {
        RECT c;
        if (IntersectRect(&c, &r, &base)) m_effective.push_back(c);
      }
    } else {
      m_effective.push_back(base);
    }
  }
  m_box = RECT{0, 0, 0, 0};
  for (const RECT& r : m_effective) UnionRect(&m_box, &m_box, &r);
  return m_effective;
}

// Calls EffectiveClip first so that m_box is refreshed when the clip is stale.
RECT DCObj::EffectiveClipBox() {
  EffectiveClip();
  return m_box;
}

// The handle is the object's address, so registering the same object again replaces its own entry.
void* Register(std::shared_ptr<Object> object) {
  void* h = object.get();
  std::lock_guard<std::mutex> lock(TableLock());
  Table()[h] = std::move(object);
  return h;
}

std::shared_ptr<Object> Lookup(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(TableLock());
  auto it = Table().find(handle);
  return it == Table().end() ? nullptr : it->second;
}

bool Unregister(const void* handle) {
  // Declared before the lock_guard, so it is destroyed after the lock is released and the object's
  // destructor runs outside TableLock.
  std::shared_ptr<Object> doomed;  // released outside the lock
  std::lock_guard<std::mutex> lock(TableLock());
  auto it = Table().find(handle);
  if (it == Table().end()) return false;
  // Stock objects report success but remain registered, so their handles keep resolving.
  if (it->second->stock) return true;
  doomed = std::move(it->second);
  Table().erase(it);
  return true;
}

// Counts only non-stock objects, which are the ones a caller must free.
size_t LiveCount() {
  std::lock_guard<std::mutex> lock(TableLock());
  size_t n = 0;
  for (const auto& [h, o] : Table()) {
    if (!o->stock) ++n;
  }
  return n;
}

namespace {

// Builds one stock object and registers it; an unknown index yields null, which Stock does not
// store, so it is tried again on each request.
std::shared_ptr<Object> MakeStock(int which) {
  auto solidBrush = [](COLORREF c) {
    auto b = std::make_shared<BrushObj>();
    b->log = LOGBRUSH{BS_SOLID, c, 0};
    return b;
  };
  auto pen = [](UINT style, COLORREF c) {
    auto p = std::make_shared<PenObj>();
    // Stock pens are one pixel wide.
    p->log = LOGPEN{style, POINT{1, 0}, c};
    return p;
  };
  std::shared_ptr<Object> o;
  switch (which) {
    case WHITE_BRUSH:
      o = solidBrush(RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      o = solidBrush(RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      o = solidBrush(RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      o = solidBrush(RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      o = solidBrush(RGB(0, 0, 0));
      break;
    case NULL_BRUSH: {
      auto b = std::make_shared<BrushObj>();
      b->log = LOGBRUSH{BS_NULL, 0, 0};
      o = b;
      break;
    }
    case WHITE_PEN:
      o = pen(PS_SOLID, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      o = pen(PS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      o = pen(PS_NULL, 0);
      break;
    case SYSTEM_FONT: {
      auto f = std::make_shared<FontObj>();
      f->log.lfHeight = -12;
      f->log.lfWeight = FW_NORMAL;
      f->log.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      const char16_t face[] = u"Tahoma";
      std::memcpy(f->log.lfFaceName, face, sizeof(face));
      o = f;
      break;
    }
    case DEFAULT_PALETTE: {
      // The twenty colours every palette device keeps.
      static const BYTE kColours[20][3] = {
          {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
          {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
          {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      auto p = std::make_shared<PaletteObj>();
      for (const auto& c : kColours) p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      o = p;
      break;
    }
    default:
      return nullptr;
  }
  o->stock = true;
  Register(o);
  return o;
}

}  // namespace

// Each index is built at most once under this mutex; MakeStock takes TableLock while it is held,
// so the order is always this mutex first, then TableLock.
std::shared_ptr<Object> Stock(int which) {
  static std::mutex m;
  static std::unordered_map<int, std::shared_ptr<Object>> made;
  std::lock_guard<std::mutex> lock(m);
  auto it = made.find(which);
  if (it != made.end()) return it->second;
  std::shared_ptr<Object> o = MakeStock(which);
  if (o) made[which] = o;
  return o;
}

std::shared_ptr<BitmapObj> NewSurfaceBitmap(int width, int height, int scale) {
  if (scale < 1 || scale > kMaxScale) return nullptr;
  // The limit is divided by the scale before multiplying, so scale 2 allows at most 16383 per side
  // and the scaled size stays within kMaxDimension.
  if (width <= 0 || height <= 0 || width > kMaxDimension / scale || height > kMaxDimension / scale) return nullptr;
  width *= scale;
  height *= scale;
  uint64_t stride = RowBytes(width, 32);
  uint64_t bytes = stride * static_cast<uint64_t>(height);
  if (bytes > kMaxBitmapBytes) return nullptr;
  auto b = std::make_shared<BitmapObj>();
  // The trailing parentheses zero the pixels; nothrow turns an allocation failure into a null
  // return.
  b->memory.reset(new (std::nothrow) uint8_t[bytes]());
  if (!b->memory) return nullptr;
  b->memorySize = bytes;
  b->surface.width = width;
  b->surface.height = height;
  b->surface.top = b->memory.get();
  b->surface.pitch = static_cast<ptrdiff_t>(stride);
  b->surface.format = PixelFormat::Bgrx32();
  b->scale = scale;
  return b;
}

std::shared_ptr<BitmapObj> NewDibSection(const BITMAPINFO* info) {
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return nullptr;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) {
    return nullptr;
  }
  const int64_t width = h.biWidth;
  // A negative biHeight marks a top-down bitmap; only the magnitude is used for the size.
  const int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return nullptr;
  const uint64_t stride = RowBytes(static_cast<int>(width), bpp);
  const uint64_t bytes = stride * static_cast<uint64_t>(height);
  if (bytes > kMaxBitmapBytes) return nullptr;

  // The colour table or the three channel masks follow the header at biSize bytes, whatever the
  // header's size.
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  auto b = std::make_shared<BitmapObj>();
  b->dibSection = true;
  b->header = h;
  b->header.biSize = sizeof(BITMAPINFOHEADER);
  b->header.biSizeImage = static_cast<DWORD>(bytes);
  if (bpp <= 8) {
    // The table holds 2^bpp entries unless biClrUsed names fewer, so 8 bpp with biClrUsed 16
    // copies 16 entries.
    size_t count = size_t{1} << bpp;
    if (h.biClrUsed != 0 && h.biClrUsed < count) count = h.biClrUsed;
    std::vector<RGBQUAD> colours(count);
    std::memcpy(colours.data(), table, count * sizeof(RGBQUAD));
    b->header.biClrUsed = static_cast<DWORD>(count);
    b->surface.format = PixelFormat::Indexed(bpp, std::move(colours));
  } else if (bpp == 24) {
    b->surface.format = PixelFormat::Rgb24();
  } else {
    uint32_t masks[3];
    if (h.biCompression == BI_BITFIELDS) {
      std::memcpy(masks, table, sizeof(masks));
      // Each mask must be one contiguous run, fit 16 bits at 16 bpp, and share no bit with the
      // other two.
      for (uint32_t m : masks) {
        if (!ValidMask(m) || (bpp == 16 && m > 0xFFFF)) return nullptr;
      }
      if ((masks[0] & masks[1]) || (masks[0] & masks[2]) || (masks[1] & masks[2])) return nullptr;
    } else if (bpp == 16) {
      // Without BI_BITFIELDS, 16 bpp is read as 5-5-5 and 32 bpp as 8-8-8.
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    std::memcpy(b->bitfields, masks, sizeof(masks));
    b->surface.format = PixelFormat::Masked(bpp, masks[0], masks[1], masks[2]);
  }
  b->memory.reset(new (std::nothrow) uint8_t[bytes]());
  if (!b->memory) return nullptr;
  b->memorySize = bytes;
  b->surface.width = static_cast<int>(width);
  b->surface.height = static_cast<int>(height);
  // With height 10 and stride 40, top is memory plus 360 and pitch is -40, so row 0 is always the
  // visible top row.
  if (h.biHeight > 0) {  // bottom-up: the first row in memory is the bottom one
    b->surface.top = b->memory.get() + (height - 1) * stride;
    b->surface.pitch = -static_cast<ptrdiff_t>(stride);
  } else {
    b->surface.top = b->memory.get();
    b->surface.pitch = static_cast<ptrdiff_t>(stride);
  }
  return b;
}

// A 1 by 1 surface, made once and flagged stock so that it is never removed from the table.
std::shared_ptr<BitmapObj> DefaultBitmap() {
  static std::shared_ptr<BitmapObj> b = [] {
    auto d = NewSurfaceBitmap(1, 1);
    d->stock = true;
    Register(d);
    return d;
  }();
  return b;
}

// Only the four selected objects are replaced; the bitmap and the clip state are left as they are.
void ResetDC(DCObj& dc) {
  dc.pen = std::static_pointer_cast<PenObj>(Stock(BLACK_PEN));
  dc.brush = std::static_pointer_cast<BrushObj>(Stock(WHITE_BRUSH));
  dc.font = std::static_pointer_cast<FontObj>(Stock(SYSTEM_FONT));
  dc.palette = std::static_pointer_cast<PaletteObj>(Stock(DEFAULT_PALETTE));
}

}  // namespace quen::gdi::detail
