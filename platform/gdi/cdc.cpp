/*
 * Keeps, for each kind of wrapper, one process-wide table from handle to wrapper. Wrappers that
 * Attach a handle register themselves, and FromHandle falls back to a wrapper the table makes and
 * owns for a handle that has none. Made wrappers are kept with the object type their handle had,
 * and are dropped on an Attach, on a change of type, in a sweep once more than 256 are kept, or by
 * ReleaseWrappersOfDeletedHandles. A dropped wrapper is detached from its handle before deletion,
 * so dropping never deletes the handle. The remaining methods forward to the GDI call of the same
 * name on the held handle.
 */
#include "platform/gdi/cdc.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/caches.h"

namespace {

// Wrappers attached to handles, and the wrappers this layer made for handles
// that had none. Made wrappers of dead handles are dropped now and then.
template <typename Wrapper>
class HandleMap {
 public:
  // Registers `w` for `handle`, replacing any earlier attached wrapper, and drops a made wrapper
  // for the same handle so FromHandle returns `w` from now on.
  void Attach(const void* handle, Wrapper* w) {
    std::vector<Made> dropped;  // let go after the lock: a made wrapper detaches through it
    // `dropped` is declared before the guard, so the guard unlocks first; Release calls Detach,
    // which takes this same non-recursive mutex again.
    std::lock_guard<std::mutex> lock(m_lock);
    m_attached[handle] = w;
    Drop(m_made.find(handle), &dropped);
  }
  // Removes the entry only if it still points at `w`: a made wrapper, which is never in
  // m_attached, or a wrapper replaced by a later Attach removes nothing.
  void Detach(const void* handle, Wrapper* w) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_attached.find(handle);
    if (it != m_attached.end() && it->second == w) m_attached.erase(it);
  }
  // Drops each made wrapper whose handle `alive` reports dead; attached wrappers are left alone.
  template <typename Alive>
  void SweepNow(Alive alive) {
    std::vector<Made> dropped;  // let go after the lock: a made wrapper detaches through it
    std::lock_guard<std::mutex> lock(m_lock);
    Sweep(alive, &dropped);
  }
  // Returns the attached wrapper first, else a made one whose recorded kind still matches, else a
  // new one from `make`. A made wrapper's pointer stays valid only until its entry is dropped. A
  // null handle, or `make` returning null, gives null.
  template <typename Make, typename Alive, typename Kind>
  Wrapper* Find(const void* handle, Make make, Alive alive, Kind kind) {
    if (!handle) return nullptr;
    std::vector<Made> dropped;  // let go after the lock: a made wrapper detaches through it
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_attached.find(handle);
    if (it != m_attached.end()) return it->second;
    auto made = m_made.find(handle);
    // A different kind means the handle value now names another object, or none (kind 0), so the
    // kept wrapper may be of the wrong class.
    if (made != m_made.end() && made->second.kind == kind(handle)) return made->second.wrapper.get();
    Drop(made, &dropped);
    // Sweeping only past 256 entries bounds the table without testing handles on every lookup;
    // with 257 kept, each is tested before the new one is added.
    if (m_made.size() > 256) Sweep(alive, &dropped);
    std::unique_ptr<Wrapper> w = make(handle);
    if (!w) return nullptr;
    Wrapper* raw = w.get();
    m_made[handle] = Made{std::move(w), kind(handle)};
    return raw;
  }

 private:
  // A wrapper this layer made, with the object type its handle had when it was made.
  struct Made {
    // The wrapper lets go of its handle before it is destroyed: it never owned it.
    struct Release {
      void operator()(Wrapper* w) const {
        // Detach empties the handle first, so the wrapper's destructor, which deletes a held
        // handle, finds none.
        w->Detach();
        delete w;
      }
    };
    std::unique_ptr<Wrapper, Release> wrapper;
    DWORD kind = 0;
    Made() = default;
    Made(std::unique_ptr<Wrapper> w, DWORD k) : wrapper(w.release()), kind(k) {}
  };
  // Moves the entry out instead of destroying it here, because destruction has to wait until the
  // lock is released.
  void Drop(typename std::unordered_map<const void*, Made>::iterator it, std::vector<Made>* dropped) {
    if (it == m_made.end()) return;
    dropped->push_back(std::move(it->second));
    m_made.erase(it);
  }
  template <typename Alive>
  void Sweep(Alive alive, std::vector<Made>* dropped) {
    for (auto it = m_made.begin(); it != m_made.end();) {
      // Taken before Drop, because erasing invalidates `it`.
      auto next = std::next(it);
      if (!alive(it->first)) Drop(it, dropped);
      it = next;
    }
  }

  std::mutex m_lock;
  // Wrappers that hold their handles through Attach; the map does not own them.
  std::unordered_map<const void*, Wrapper*> m_attached;
  // Wrappers this layer made and owns.
  std::unordered_map<const void*, Made> m_made;
};

HandleMap<CGdiObject>& ObjectMap() {
  // Allocated and never deleted, so the table is still usable by wrappers destroyed during static
  // destruction.
  static auto* m = new HandleMap<CGdiObject>();
  return *m;
}
HandleMap<CDC>& DCMap() {
  static auto* m = new HandleMap<CDC>();
  return *m;
}

// Chooses the wrapper class from the live object's type; any other type, including 0 for a handle
// naming no object, gives null. The handle is set directly rather than through Attach, so it stays
// out of the attached table.
std::unique_ptr<CGdiObject> MakeObjectWrapper(const void* handle) {
  std::unique_ptr<CGdiObject> w;
  switch (::GetObjectType(const_cast<void*>(handle))) {
    case OBJ_PEN:
      w = std::make_unique<CPen>();
      break;
    case OBJ_BRUSH:
      w = std::make_unique<CBrush>();
      break;
    case OBJ_FONT:
      w = std::make_unique<CFont>();
      break;
    case OBJ_BITMAP:
      w = std::make_unique<CBitmap>();
      break;
    case OBJ_PAL:
      w = std::make_unique<CPalette>();
      break;
    case OBJ_REGION:
      w = std::make_unique<CRgn>();
      break;
    default:
      return nullptr;
  }
  w->m_hObject = const_cast<void*>(handle);
  return w;
}

DWORD KindOf(const void* handle) { return ::GetObjectType(const_cast<void*>(handle)); }
// A handle whose object type reads as 0 counts as deleted.
bool Alive(const void* handle) { return KindOf(handle) != 0; }

}  // namespace

// DC wrappers are swept with the same test, because DC handles are also checked by object type.
void quen::gdi::ReleaseWrappersOfDeletedHandles() {
  ObjectMap().SweepNow(Alive);
  DCMap().SweepNow(Alive);
}

// ---- CGdiObject ----------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
  return ObjectMap().Find(handle, MakeObjectWrapper, Alive, KindOf);
}

// Fails for a null handle, which is how a failed creation call reaches the Create methods below,
// and for a wrapper that already holds a handle.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (!handle || m_hObject) return FALSE;
  m_hObject = handle;
  ObjectMap().Attach(handle, this);
  return TRUE;
}

// Leaves the handle alive and hands it to the caller.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) ObjectMap().Detach(h, this);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach runs first, so the table no longer lists this wrapper when the handle is freed.
  return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
  HGDIOBJ h = ::GetStockObject(index);
  // The stock handle is attached like any other, so this wrapper then holds it as its own.
  return h ? Attach(h) : FALSE;
}

int CGdiObject::GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }

UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }

BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CPen::CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
BOOL CBrush::CreateSysColorBrush(int index) {
  // The system's brush is shared: this wrapper gets a brush of its own colour.
  return Attach(::CreateSolidBrush(::GetSysColor(index)));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
// A palette's object data begins with its entry count as a WORD, so reading sizeof(WORD) bytes
// gets just that; 0 when GetObject fails.
int CPalette::GetEntryCount() const {
  WORD n = 0;
  return GetObject(sizeof(WORD), &n) ? n : 0;
}
UINT CPalette::GetPaletteEntries(UINT first, UINT count, PALETTEENTRY* entries) const {
  return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), first, count, entries);
}
UINT CPalette::SetPaletteEntries(UINT first, UINT count, const PALETTEENTRY* entries) {
  return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), first, count, entries);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  return Attach(::CreateRectRgn(left, top, right, bottom));
}
BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }
// Null operands are passed on as null handles.
int CRgn::CombineRgn(CRgn* a, CRgn* b, int mode) {
  return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(*a) : nullptr,
                      b ? static_cast<HRGN>(*b) : nullptr, mode);
}

// ---- CDC -------------------------------------------------------------------------

CDC::~CDC() {
  // Detach removes the table entry before the DC itself is deleted.
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC dc) {
  // Sets the handle without Attach, as MakeObjectWrapper does, so Release's Detach later leaves
  // the DC alive.
  auto make = [](const void* h) {
    auto w = std::make_unique<CDC>();
    w->m_hDC = static_cast<HDC>(const_cast<void*>(h));
    return w;
  };
  auto kind = [](const void* h) { return ::GetObjectType(const_cast<void*>(h)); };
  auto alive = [](const void* h) { return ::GetObjectType(const_cast<void*>(h)) != 0; };
  return DCMap().Find(dc, make, alive, kind);
}

BOOL CDC::Attach(HDC dc) {
  if (!dc || m_hDC) return FALSE;
  m_hDC = dc;
  DCMap().Attach(dc, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) DCMap().Detach(h, this);
  m_hDC = nullptr;
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* reference) {
  return Attach(::CreateCompatibleDC(reference ? reference->m_hDC : nullptr));
}

// Returns the wrapper of the object it replaced, which may be one the table made and owns; null
// for a null argument or a failed selection.
CPen* CDC::SelectObject(CPen* pen) {
  return pen ? static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pen->m_hObject))) : nullptr;
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return brush ? static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, brush->m_hObject))) : nullptr;
}
CFont* CDC::SelectObject(CFont* font) {
  return font ? static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, font->m_hObject))) : nullptr;
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return bitmap ? static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, bitmap->m_hObject)))
                : nullptr;
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return object ? CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject)) : nullptr;
}
// A region is applied as the clip rather than swapped in, so this overload returns the clip
// complexity instead of a previous object.
int CDC::SelectObject(CRgn* region) {
  return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  if (!palette) return nullptr;
  return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(*palette), forceBackground));
}
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

CPen* CDC::GetCurrentPen() const { return static_cast<CPen*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return static_cast<CBrush*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
  return static_cast<CFont*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
  return static_cast<CBitmap*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// If the call fails, the result stays at 0,0.
POINT CDC::MoveTo(int x, int y) {
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return previous;
}

// With ETO_OPAQUE and no text, the call only fills `r` with the background colour.
void CDC::FillSolidRect(const RECT* r, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
  // Width and height become the right and bottom edges; 10,20,30,5 gives 10,20,40,25.
  RECT r{x, y, x + width, y + height};
  FillSolidRect(&r, color);
}

SIZE CDC::GetTextExtent(const WCHAR* text, int count) const {
  // 0,0 is returned if measuring fails.
  SIZE size{0, 0};
  ::GetTextExtentPoint32W(m_hDC, text, count, &size);
  return size;
}
