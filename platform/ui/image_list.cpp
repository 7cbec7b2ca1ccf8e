// Image lists: images of one size in a strip. Each image keeps a key colour that
// none of its visible pixels has; its transparent pixels hold the key, so every
// image draws with one colour-keyed transfer.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/gdi/cdc.h"
#include "platform/gdi/surface.h"
#include "platform/ui/controls.h"

// One image list. Slot i of the strip begins at x = i*cx. The size of keys is the image count,
// which may be smaller than capacity.
struct IMAGELIST_Impl {
  int cx = 16;
  int cy = 16;
  UINT flags = 0;
  HBITMAP strip = nullptr;  // cx * capacity by cy
  int capacity = 0;
  std::vector<COLORREF> keys;  // one per image
};

namespace {

// Guards the registry of live lists that Alive checks every handle against.
std::mutex& ListsLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<HIMAGELIST>& Lists() {
  // Allocated once and never deleted.
  static auto* lists = new std::unordered_set<HIMAGELIST>;
  return *lists;
}

// Null, or a handle not in the registry, counts as dead. Only membership is checked under the
// lock.
bool Alive(HIMAGELIST list) {
  std::lock_guard<std::mutex> guard(ListsLock());
  return list && Lists().count(list) != 0;
}

// pitch is the byte length of a row, so this points at the first pixel of row y.
uint32_t* Row(const quen::gdi::PixelAccess& a, int y) { return reinterpret_cast<uint32_t*>(a.top + y * a.pitch); }

// The pixels of a bitmap as 0x00RRGGBB, whatever its format.
bool ReadPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  BITMAP info{};
  // A negative bmHeight (a top-down bitmap) is made positive for the row count.
  if (!bitmap || !GetObjectW(bitmap, sizeof(BITMAP), &info)) return false;
  *width = info.bmWidth;
  *height = std::abs(info.bmHeight);
  pixels->assign(static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
  quen::gdi::PixelAccess a;
  // Rows read directly only where a pixel is a unit (a bitmap drawn at the
  // screen's scale is read unit by unit below).
  if (quen::gdi::GetPixelAccess(bitmap, &a) && a.bitsPerPixel == 32 && a.scale == 1) {
    for (int y = 0; y < *height; ++y)
      std::memcpy(pixels->data() + static_cast<size_t>(y) * *width, Row(a, y), static_cast<size_t>(*width) * 4);
    // Clearing the top byte lets pixels compare equal to Native() values whatever the alpha byte
    // held.
    for (auto& p : *pixels) p &= 0x00FFFFFF;
    return true;
  }
  // Fallback for other formats or scales: each pixel is read through a memory DC, and the COLORREF
  // byte order is swapped into 0x00RRGGBB.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // If the bitmap cannot be selected, the DC is freed and the read fails.
  if (!old) {
    DeleteDC(dc);
    return false;
  }
  for (int y = 0; y < *height; ++y) {
    for (int x = 0; x < *width; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      (*pixels)[static_cast<size_t>(y) * *width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return true;
}

// Converts COLORREF's 0x00BBGGRR into the strip's 0x00RRGGBB: RGB(255,0,200) is 0x00C800FF and
// becomes 0x00FF00C8.
uint32_t Native(COLORREF c) { return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Tries colours with green 0, red from 255 downward and blue from 255 down to 201, and returns the
// first that no visible pixel uses. If the visible pixels include RGB(255,0,255), the result is
// RGB(255,0,254).
COLORREF KeyAbsentFrom(const std::vector<uint32_t>& visible) {
  std::unordered_set<uint32_t> used(visible.begin(), visible.end());
  for (uint32_t r = 255;; --r) {
    for (uint32_t b = 255; b > 200; --b) {
      const COLORREF key = RGB(static_cast<BYTE>(r), 0, static_cast<BYTE>(b));
      if (!used.count(Native(key))) return key;
    }
  }
}

// Grows at least to double plus four: capacity 0 needing 1 becomes 4, and 4 needing 5 becomes 12.
// If the new bitmap cannot be made, the list keeps its old strip.
bool Grow(HIMAGELIST list, int needed) {
  if (needed <= list->capacity) return true;
  const int capacity = std::max(needed, list->capacity * 2 + 4);
  HBITMAP strip = CreateCompatibleBitmap(nullptr, list->cx * capacity, list->cy);
  if (!strip) return false;
  quen::gdi::PixelAccess to, from;
  if (list->strip && quen::gdi::GetPixelAccess(strip, &to) && quen::gdi::GetPixelAccess(list->strip, &from)) {
    // Copies each old row, from.width pixels, into the left part of the wider strip, so existing
    // slots keep their positions.
    for (int y = 0; y < list->cy; ++y) std::memcpy(Row(to, y), Row(from, y), static_cast<size_t>(from.width) * 4);
  }
  if (list->strip) DeleteObject(list->strip);
  list->strip = strip;
  list->capacity = capacity;
  return true;
}

// Puts `pixels` (cx by cy, `opaque` marking the visible ones) into slot `index`.
void Store(HIMAGELIST list, int index, const std::vector<uint32_t>& pixels, const std::vector<bool>& opaque) {
  // Only visible pixels constrain the key; transparent ones are overwritten with it below.
  std::vector<uint32_t> visible;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (opaque[i]) visible.push_back(pixels[i]);
  }
  const COLORREF key = KeyAbsentFrom(visible);
  quen::gdi::PixelAccess a;
  // Without direct pixel access nothing is written and no key is recorded for the slot.
  if (!quen::gdi::GetPixelAccess(list->strip, &a)) return;
  for (int y = 0; y < list->cy; ++y) {
    uint32_t* row = Row(a, y) + index * list->cx;
    for (int x = 0; x < list->cx; ++x) {
      const size_t i = static_cast<size_t>(y) * list->cx + x;
      row[x] = opaque[i] ? pixels[i] : Native(key);
    }
  }
  // Writing past the current count raises the image count to index + 1.
  if (index >= static_cast<int>(list->keys.size())) list->keys.resize(static_cast<size_t>(index) + 1);
  list->keys[static_cast<size_t>(index)] = key;
}

// Splits `image` into images of the list's size; a pixel is transparent where
// the mask bitmap is white or where it has the mask colour.
int AddImages(HIMAGELIST list, HBITMAP image, HBITMAP mask, COLORREF maskColour, int replaceAt) {
  if (!Alive(list)) return -1;
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!ReadPixels(image, &w, &h, &pixels)) return -1;
  int mw = 0, mh = 0;
  std::vector<uint32_t> maskPixels;
  if (mask && !ReadPixels(mask, &mw, &mh, &maskPixels)) return -1;
  // Adding cuts w/cx images and drops the leftover columns, but makes at least one: a 50-wide
  // bitmap with cx 16 gives 3 images, and a 10-wide one gives 1.
  const int count = replaceAt >= 0 ? 1 : std::max(1, w / list->cx);
  // New images are appended after the current last one.
  const int first = replaceAt >= 0 ? replaceAt : static_cast<int>(list->keys.size());
  if (!Grow(list, first + count)) return -1;
  for (int n = 0; n < count; ++n) {
    std::vector<uint32_t> cut(static_cast<size_t>(list->cx) * list->cy, 0);
    std::vector<bool> opaque(cut.size(), false);
    for (int y = 0; y < list->cy; ++y) {
      for (int x = 0; x < list->cx; ++x) {
        const int sx = n * list->cx + x;
        // Pixels beyond the source bitmap stay 0 and not opaque, so they end up holding the key
        // and draw as transparent.
        if (sx >= w || y >= h) continue;
        const size_t i = static_cast<size_t>(y) * list->cx + x;
        cut[i] = pixels[static_cast<size_t>(y) * w + sx];
        bool visible = true;
        // A white mask pixel hides the image pixel. Where the mask is smaller than the image,
        // pixels stay visible.
        if (mask && sx < mw && y < mh) visible = (maskPixels[static_cast<size_t>(y) * mw + sx] & 0xFFFFFF) != 0xFFFFFF;
        // The mask bitmap and the mask colour both apply; matching either one hides the pixel.
        if (maskColour != CLR_NONE && cut[i] == Native(maskColour)) visible = false;
        opaque[i] = visible;
      }
    }
    Store(list, first + n, cut, opaque);
  }
  // Returns the index of the first stored image, or -1 on any failure.
  return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
  // Each side must be between 1 and 1024. An initial size of zero or less still reserves one slot.
  if (cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) return nullptr;
  auto* list = new IMAGELIST_Impl;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  if (!Grow(list, std::max(1, initial))) {
    delete list;
    return nullptr;
  }
  // The list is registered only after its strip exists, so a failed create never becomes visible
  // to Alive.
  std::lock_guard<std::mutex> guard(ListsLock());
  Lists().insert(list);
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  {
    std::lock_guard<std::mutex> guard(ListsLock());
    // The lookup and the removal happen under one lock, so destroying the same handle a second
    // time returns FALSE.
    if (!list || !Lists().erase(list)) return FALSE;
  }
  if (list->strip) DeleteObject(list->strip);
  delete list;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) { return AddImages(list, image, mask, CLR_NONE, -1); }

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColour) {
  // The top byte is cleared so the colour compares in its plain RGB form.
  return AddImages(list, image, nullptr, maskColour & 0x00FFFFFF, -1);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  // Only an existing image can be replaced; this never appends.
  if (!Alive(list) || index < 0 || index >= static_cast<int>(list->keys.size())) return FALSE;
  return AddImages(list, image, mask, CLR_NONE, index) >= 0;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!Alive(list)) return FALSE;
  const int count = static_cast<int>(list->keys.size());
  // An index of -1 empties the list but keeps the strip and its capacity.
  if (index == -1) {
    list->keys.clear();
    return TRUE;
  }
  if (index < 0 || index >= count) return FALSE;
  quen::gdi::PixelAccess a;
  if (quen::gdi::GetPixelAccess(list->strip, &a)) {
    for (int y = 0; y < list->cy; ++y) {
      uint32_t* row = Row(a, y);
      // Slides every later image one slot to the left in each row. The old last slot keeps its
      // pixels, but it now lies beyond the count.
      std::memmove(row + index * list->cx, row + (index + 1) * list->cx,
                   static_cast<size_t>((count - index - 1) * list->cx) * 4);
    }
  }
  list->keys.erase(list->keys.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return Alive(list) ? static_cast<int>(list->keys.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Alive(list)) return FALSE;
  if (cx) *cx = list->cx;
  if (cy) *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  if (!Alive(list) || index < 0 || index >= static_cast<int>(list->keys.size())) return FALSE;
  // ILD_MASK draws nothing and still reports success.
  if (style & ILD_MASK) return TRUE;
  // Draws the slot starting at x = index*cx, skipping the pixels that hold that image's own key.
  return TransparentImage(dc, x, y, list->cx, list->cy, list->strip, index * list->cx, 0, list->cx, list->cy,
                          list->keys[static_cast<size_t>(index)]);
}

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // Any list already held is destroyed first, even if the new create then fails.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList() {
  // Returns FALSE only when no list is held.
  if (!m_hImageList) return FALSE;
  ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return TRUE;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  return ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr,
                       mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColour) {
  return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, maskColour);
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask) {
  return ImageList_Replace(m_hImageList, index, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr,
                           mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

BOOL CImageList::Remove(int index) { return ImageList_Remove(m_hImageList, index); }
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
  // A null DC gives FALSE without drawing.
  return dc ? ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style) : FALSE;
}
