// The application framework's drawing classes: device-context and drawing-object
// wrappers over the handles of platform/gdi/gdi.h.
//
// As in the framework the system was written for, a wrapper owns the handle it
// holds (its destructor deletes it), and FromHandle gives the wrapper attached to
// a handle or, for a handle that has none (stock objects, handles made without a
// wrapper), a wrapper kept by this layer that never deletes the handle.
// Window device contexts (client and paint DCs) belong to the window framework.
#pragma once

#include "platform/base/cstring.h"
#include "platform/gdi/gdi.h"

// Wraps one drawing-object handle in m_hObject. A handle taken with Attach is deleted by the
// destructor; one set on a wrapper the layer made through FromHandle is not.
class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  // Copying is removed so that two wrappers never delete the same handle.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // Null when the wrapper holds nothing; Attach sets it and Detach clears it.
  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }  // NOLINT: as in the framework
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Returns the wrapper attached to the handle or one kept by the layer; the caller must not
  // delete it.
  static CGdiObject* FromHandle(HGDIOBJ handle);
  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  // Attaches the stock object for `index`, failing when there is none.
  BOOL CreateStockObject(int index);
  int GetObject(int size, void* buffer) const;
  UINT GetObjectType() const;
};

class CBitmap;

class CPen : public CGdiObject {
 public:
  CPen() = default;
  // A failed creation leaves m_hObject null; a constructor gives no other sign of it.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* pen);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }  // NOLINT
  static CPen* FromHandle(HPEN handle) { return static_cast<CPen*>(CGdiObject::FromHandle(handle)); }
  // Fills `pen` and returns the bytes written, or 0 on failure.
  int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  // explicit, so a bare COLORREF does not become a brush by conversion.
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
  explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatch, COLORREF color);
  BOOL CreatePatternBrush(CBitmap* bitmap);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush);
  // Makes a new solid brush of the system colour `index`, owned by this wrapper.
  BOOL CreateSysColorBrush(int index);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
  static CBrush* FromHandle(HBRUSH handle) { return static_cast<CBrush*>(CGdiObject::FromHandle(handle)); }
  int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* font);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }  // NOLINT
  // The cast relies on the handle being a font; the table makes wrappers whose class matches the
  // object's type.
  static CFont* FromHandle(HFONT handle) { return static_cast<CFont*>(CGdiObject::FromHandle(handle)); }
  int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
};

class CDC;

class CBitmap : public CGdiObject {
 public:
  // A null `dc` passes a null DC handle to the call.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
  static CBitmap* FromHandle(HBITMAP handle) { return static_cast<CBitmap*>(CGdiObject::FromHandle(handle)); }
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
};

class CPalette : public CGdiObject {
 public:
  BOOL CreatePalette(const LOGPALETTE* palette);
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
  static CPalette* FromHandle(HPALETTE handle) { return static_cast<CPalette*>(CGdiObject::FromHandle(handle)); }
  // Number of entries in the palette, or 0 when it cannot be read.
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT first, UINT count, PALETTEENTRY* entries) const;
  UINT SetPaletteEntries(UINT first, UINT count, const PALETTEENTRY* entries);
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  // Sets this region to `a` combined with `b` by `mode`; returns the region's complexity or ERROR.
  int CombineRgn(CRgn* a, CRgn* b, int mode);
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }  // NOLINT
  static CRgn* FromHandle(HRGN handle) { return static_cast<CRgn*>(CGdiObject::FromHandle(handle)); }
};

// Wraps one device-context handle in m_hDC with the same ownership rule as CGdiObject: an attached
// DC is deleted by the destructor, a wrapper from FromHandle leaves its DC alone.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // Null when the wrapper holds no DC; the drawing calls pass it on unchecked.
  HDC m_hDC = nullptr;

  operator HDC() const { return m_hDC; }  // NOLINT
  HDC GetSafeHdc() const { return m_hDC; }
  // Returns the wrapper for a DC, attached or kept by the layer; the caller does not own it.
  static CDC* FromHandle(HDC dc);
  // Fails for a null DC or when this wrapper already holds one.
  BOOL Attach(HDC dc);
  HDC Detach();
  BOOL DeleteDC();
  // A memory DC compatible with `reference` (the screen when null).
  BOOL CreateCompatibleDC(CDC* reference);

  // Objects
  CPen* SelectObject(CPen* pen);
  // Each object overload returns the wrapper of the object it replaced, or null.
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  CGdiObject* SelectObject(CGdiObject* object);
  // Returns the clip's complexity, not a previous object.
  int SelectObject(CRgn* region);
  // Returns the wrapper of the object the stock object replaced.
  CGdiObject* SelectStockObject(int index);
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();
  // Wrappers of the objects currently selected, made by the layer for objects that were never
  // attached.
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  // State
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
  UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // Clipping
  int IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
  }
  // `r` must not be null; its edges are read directly.
  int IntersectClipRect(const RECT* r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int left, int top, int right, int bottom) {
    return ::ExcludeClipRect(m_hDC, left, top, right, bottom);
  }
  // A null region removes the clip.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
  int GetClipBox(RECT* box) const { return ::GetClipBox(m_hDC, box); }

  // Lines and figures
  POINT MoveTo(int x, int y);
  // Returns the previous current position.
  POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  BOOL Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
  BOOL Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) {
    return ::RoundRect(m_hDC, left, top, right, bottom, width, height);
  }
  // `corner` gives the width and height of the ellipse used for the corners.
  BOOL RoundRect(const RECT* r, POINT corner) {
    return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
  }
  BOOL Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
  BOOL Ellipse(const RECT* r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
  // A null brush is passed on as a null brush handle.
  void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  // Fills with a colour through the background colour, which it leaves set to
  // that colour, as the framework does.
  void FillSolidRect(const RECT* r, COLORREF color);
  void FillSolidRect(int x, int y, int width, int height, COLORREF color);
  void FrameRect(const RECT* r, CBrush* brush) {
    ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  // With BF_ADJUST in `flags` the call shrinks `r`, hence the non-const pointer.
  BOOL DrawEdge(RECT* r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
  COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

  // Bit blocks
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop) {
    // A null source passes a null DC, which only raster operations without a source can use.
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource, rop);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int widthSource,
                  int heightSource, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource,
                        widthSource, heightSource, rop);
  }
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

  // Text
  int DrawText(const WCHAR* text, int count, RECT* r, UINT format) { return ::DrawTextW(m_hDC, text, count, r, format); }
  int DrawText(const CString& text, RECT* r, UINT format) {
    return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), r, format);
  }
  BOOL TextOut(int x, int y, const WCHAR* text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) {
    return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength());
  }
  // `dx`, when not null, gives the advance for each character.
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* r, const WCHAR* text, UINT count, const int* dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, r, text, count, dx);
  }
  SIZE GetTextExtent(const WCHAR* text, int count) const;
  SIZE GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
  // Metrics of the font selected in the DC.
  BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
};
