// The objects behind the drawing handles, the table of live handles, and the
// device-context state.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/detail/pixels.h"
#include "platform/gdi/gdi.h"

namespace quen::gdi::detail {

class FontInstance;
struct DCObj;

enum class Kind : uint8_t { Pen = 1, Brush = 2, DC = 3, Palette = 5, Font = 6, Bitmap = 7, Region = 8 };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct PenObj : Object {
  PenObj() : Object(Kind::Pen) {}
  LOGPEN log{};
};

struct BrushObj : Object {
  BrushObj() : Object(Kind::Brush) {}
  LOGBRUSH log{};
  // BS_PATTERN: the pattern's colours, row by row from the top.
  int patternWidth = 0;
  int patternHeight = 0;
  std::vector<COLORREF> pattern;
};

// Logical units are this many device pixels at most (see ScreenScale).
constexpr int kMaxScale = 4;

struct FontObj : Object {
  FontObj() : Object(Kind::Font) {}
  LOGFONTW log{};
  // The rendering face and size for each scale (index scale - 1); resolved on
  // first use.
  std::shared_ptr<FontInstance> instances[kMaxScale];
};

struct PaletteObj : Object {
  PaletteObj() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionObj : Object {
  RegionObj() : Object(Kind::Region) {}
  std::vector<RECT> rects;  // disjoint, none empty
};

struct BitmapObj : Object {
  BitmapObj() : Object(Kind::Bitmap) {}
  Surface surface;  // device pixels: the logical size times `scale`
  int scale = 1;    // device pixels per logical unit (DIB sections: 1)
  std::unique_ptr<uint8_t[]> memory;
  size_t memorySize = 0;
  bool dibSection = false;
  BITMAPINFOHEADER header{};  // DIB sections: the header as given (height sign kept)
  DWORD bitfields[3] = {0, 0, 0};
  const DCObj* selectedIn = nullptr;  // the memory DC that holds it (stock bitmaps: none)
};

struct DCObj : Object {
  DCObj() : Object(Kind::DC) {}
  ~DCObj() override;

  bool memory = true;  // a memory DC: bitmaps can be selected
  std::shared_ptr<BitmapObj> bitmap;
  // Device pixels per logical unit: the selected bitmap's.
  int scale = 1;
  // The scale of what a memory DC was made compatible with (the screen's when
  // nothing), for its compatible bitmaps while no bitmap of its own is selected.
  int referenceScale = 1;
  // The scale of the bitmaps CreateCompatibleBitmap makes for this DC: that of
  // its bitmap, as a compatible bitmap takes the selected bitmap's format.
  int CompatibleScale() const { return bitmap && !(memory && bitmap->stock) ? bitmap->scale : referenceScale; }
  POINT origin{0, 0};  // device position of logical (0, 0)
  bool hasVisible = false;
  RECT visible{};  // device coordinates

  std::shared_ptr<PenObj> pen;
  std::shared_ptr<BrushObj> brush;
  std::shared_ptr<FontObj> font;
  std::shared_ptr<PaletteObj> palette;

  bool hasClip = false;
  std::vector<RECT> clip;  // device coordinates

  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = 0;
  POINT current{0, 0};
  POINT brushOrigin{0, 0};

  // The clip rectangles in device coordinates: surface, visible part and clip region.
  const std::vector<RECT>& EffectiveClip();
  RECT EffectiveClipBox();
  void InvalidateClip() { m_clipStale = true; }

 private:
  bool m_clipStale = true;
  std::vector<RECT> m_effective;
  RECT m_box{};
};

// ---- Handle table ---------------------------------------------------------

// Registers a new object; its address is its handle.
void* Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(const void* handle);
// Removes a live handle; false when it is not live. Stock objects stay.
bool Unregister(const void* handle);

template <typename T>
std::shared_ptr<T> LookupAs(const void* handle, Kind kind) {
  std::shared_ptr<Object> o = Lookup(handle);
  if (!o || o->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(std::move(o));
}
inline std::shared_ptr<DCObj> LookupDC(HDC dc) { return LookupAs<DCObj>(dc, Kind::DC); }
inline std::shared_ptr<BitmapObj> LookupBitmap(const void* h) { return LookupAs<BitmapObj>(h, Kind::Bitmap); }

// Stock objects (created once, never freed).
std::shared_ptr<Object> Stock(int which);
std::shared_ptr<BitmapObj> DefaultBitmap();  // the 1 x 1 bitmap of a fresh memory DC

// Bitmap creation with size checks (the logical size; `scale` device pixels
// per unit); null when the size is unusable.
std::shared_ptr<BitmapObj> NewSurfaceBitmap(int width, int height, int scale = 1);
std::shared_ptr<BitmapObj> NewDibSection(const BITMAPINFO* info);

// The screen surface.
std::shared_ptr<BitmapObj> ScreenBitmapObj();
void ResetDC(DCObj& dc);

size_t LiveCount();

}  // namespace quen::gdi::detail
