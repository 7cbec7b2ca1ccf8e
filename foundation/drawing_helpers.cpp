#include "foundation/drawing_helpers.h"

#include <algorithm>
#include <vector>

#include "foundation/interface/interface_fonts.h"
#include "foundation/text_fit.h"
#include "platform/sync/sync.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

namespace {

// Selects the font of a kind for a scope, when that font exists.
class KindFont {
 public:
  KindFont(CDC* dc, CFont* font) : m_dc(dc), m_old(font ? dc->SelectObject(font) : nullptr), m_selected(font) {}
  ~KindFont() {
    if (m_selected && m_old) m_dc->SelectObject(m_old);
  }
  KindFont(const KindFont&) = delete;
  KindFont& operator=(const KindFont&) = delete;

 private:
  CDC* m_dc;
  CFont* m_old;
  CFont* m_selected;
};

CFont* FontOfKind(int kind) { return kind == kManeuverBigFontKind ? GetManeuverBigFont() : GetApplicationFont(); }

// Text colour and transparent background for a scope.
class TextColours {
 public:
  TextColours(CDC* dc, COLORREF color)
      : m_dc(dc), m_color(dc->SetTextColor(color)), m_mode(dc->SetBkMode(TRANSPARENT)) {}
  ~TextColours() {
    m_dc->SetBkMode(m_mode);
    m_dc->SetTextColor(m_color);
  }
  TextColours(const TextColours&) = delete;
  TextColours& operator=(const TextColours&) = delete;

 private:
  CDC* m_dc;
  COLORREF m_color;
  int m_mode;
};

// Rectangle arithmetic is done in 64 bits and held to the 32-bit range, so that
// a box anywhere in the coordinates (a host's window, a caller's) is drawn in.
RECT Inset(const RECT& r, int left, int top, int right, int bottom) {
  return RECT{ClampToLong(int64_t{r.left} + left), ClampToLong(int64_t{r.top} + top),
              ClampToLong(int64_t{r.right} - right), ClampToLong(int64_t{r.bottom} - bottom)};
}

// The top of a line `height` high centred between `top` and `bottom`.
LONG CentredTop(LONG top, LONG bottom, LONG height) {
  return ClampToLong((int64_t{top} + bottom - height) / 2);
}

}  // namespace

BOOL DrawTransparentImage(CDC* dest, int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                          int widthSource, int heightSource, COLORREF transparent) {
  if (!dest || !source) return FALSE;
  return TransparentImage(dest->GetSafeHdc(), x, y, width, height, source->GetSafeHdc(), xSource, ySource, widthSource,
                          heightSource, transparent);
}

SIZE BitmapSize(const CBitmap& bitmap) {
  BITMAP info{};
  if (!bitmap.m_hObject || !bitmap.GetBitmap(&info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

void DrawTransparentBitmap(CDC* dc, CBitmap& bitmap, int x, int y) {
  const SIZE size = BitmapSize(bitmap);
  if (size.cx == 0) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&bitmap);
  DrawTransparentImage(dc, x, y, size.cx, size.cy, &memory, 0, 0, size.cx, size.cy, memory.GetPixel(0, 0));
  memory.SelectObject(old);
}

void DrawRectOutline(CDC* dc, const RECT& r) {
  const POINT points[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  dc->Polyline(points, 5);
}

void DrawCenteredText(CDC* dc, const RECT& rect, const WCHAR* text, bool centreHorizontally, int fontKind) {
  if (!dc || !text) return;
  KindFont font(dc, FontOfKind(fontKind));
  RECT t = Inset(rect, 2, 0, 2, 0);
  const FittedText fitted(dc, CString(text), t, true);
  text = fitted.Text().GetString();
  dc->DrawText(text, -1, &t, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  const LONG height = RectHeight(t);
  if (height < RectHeight(rect)) {
    t.top = CentredTop(rect.top, rect.bottom, height);
    t.bottom = rect.bottom;
    if (centreHorizontally && RectWidth(t) < RectWidth(rect)) {
      t.left = rect.left;
      t.right = rect.right;
    }
  } else {
    t = Inset(rect, 2, 0, 2, 0);
  }
  dc->DrawText(text, -1, &t, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
}

int DrawFittedText(CDC* dc, const CString& text, RECT* rect, UINT format) {
  if (!dc || !rect) return 0;
  const FittedText fitted(dc, text, *rect, (format & DT_WORDBREAK) != 0);
  return dc->DrawText(fitted.Text(), rect, format | DT_NOPREFIX);
}

int DrawWrappedText(CDC* dc, const CString& text, RECT* rect, UINT format) {
  if (!dc || !rect) return 0;
  const FittedText fitted(dc, text, *rect, FitRule::kWrap);
  return dc->DrawText(fitted.Text(), rect, format | DT_WORDBREAK | DT_NOPREFIX);
}

int DrawRowText(CDC* dc, const CString& text, RECT* rect, UINT format, const AddressLine& line) {
  if (!dc || !rect) return 0;
  const FittedText fitted(dc, text, *rect, FitRule::kCut, line);
  return dc->DrawText(fitted.Text(), rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

int DrawTextBox(const WCHAR* text, RECT* rect, UINT format, CDC* dc, bool measureOnly, COLORREF fill,
                COLORREF textColor, COLORREF frameColor, int fontKind) {
  if (!dc || !rect || !text) return 0;
  KindFont font(dc, FontOfKind(fontKind));
  RECT t = Inset(*rect, 2, 0, 2, 0);
  // A word wider than the box (a long one-word name) is cut with "...",
  // measured and drawn alike, rather than cut through a letter at the edge.
  const CString fitted = CutWordsWiderThan(dc, CString(text), RectWidth(t));
  text = fitted.GetString();
  if (measureOnly) {
    const int result = dc->DrawText(text, -1, &t, format | DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    rect->top = t.top;
    rect->bottom = ClampToLong(int64_t{t.bottom} + 4);
    return result;
  }
  t = Inset(t, 0, 2, 0, 2);
  const RECT box = Inset(*rect, 0, 0, 1, 1);
  dc->FillSolidRect(&box, fill);
  CPen pen(PS_SOLID, 1, frameColor);
  CPen* oldPen = dc->SelectObject(&pen);
  DrawRectOutline(dc, box);
  dc->SelectObject(oldPen);
  TextColours colours(dc, textColor);
  return dc->DrawText(text, -1, &t, format | DT_WORDBREAK | DT_NOPREFIX);
}

void DrawCenteredTextBox(const WCHAR* text, const RECT& rect, CDC* dc, COLORREF fill, COLORREF textColor, UINT format,
                         bool useApplicationFont, const AddressLine& address) {
  if (!dc || !text) return;
  KindFont font(dc, useApplicationFont ? GetApplicationFont() : nullptr);
  const RECT box = Inset(rect, 0, 0, 1, 1);
  // Only the width is fitted: the line is centred on the box whatever its height.
  constexpr LONG kAnyHeight = 1 << 20;
  const RECT line = Inset(rect, 2, 0, 2, 0);
  const FittedText fitted(dc, CString(text), RECT{line.left, 0, line.right, kAnyHeight}, FitRule::kShrink, address);
  text = fitted.Text().GetString();
  RECT measured{0, 0, 0, 0};
  dc->DrawText(text, -1, &measured, format | DT_CALCRECT | DT_NOPREFIX);
  const LONG g = RectHeight(measured);
  dc->FillSolidRect(&box, fill);
  DrawRectOutline(dc, box);
  RECT t = line;
  t.bottom = ClampToLong((int64_t{rect.top} + rect.bottom + g) / 2);
  t.top = ClampToLong(int64_t{t.bottom} - g);
  TextColours colours(dc, textColor);
  dc->DrawText(text, -1, &t, format | DT_NOPREFIX);
}

namespace {

// How far down a box that starts at `rect` may grow: to the client area's bottom.
LONG ClientBottom(HWND window, const RECT& rect) {
  RECT client{};
  GetClientRect(window, &client);
  return std::max(rect.bottom, client.bottom);
}

// A message too long for one line of its box at its font: the box keeps its top
// and width and grows down to hold the text word-wrapped at that font (at most
// to `bottom`, where the text is shrunk as a last resort), so that every
// message reads whole in the same font. False when the line fits.
bool GrowFlashBox(CDC* dc, const WCHAR* text, bool useApplicationFont, LONG bottom, RECT& box) {
  KindFont font(dc, useApplicationFont ? GetApplicationFont() : nullptr);
  const RECT line = Inset(box, 2, 0, 2, 0);
  RECT measured{0, 0, 0, 0};
  dc->DrawText(text, -1, &measured, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  if (RectWidth(measured) <= RectWidth(line)) return false;
  measured = RECT{line.left, 0, line.right, 0};
  dc->DrawText(text, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
  box.bottom = std::max(box.bottom, std::min(bottom, ClampToLong(int64_t{box.top} + RectHeight(measured) + 4)));
  return true;
}

// The grown box: filled and outlined as the one-line box, its lines centred.
void DrawWrappedTextBox(CDC* dc, const WCHAR* text, const RECT& rect, COLORREF fill, COLORREF textColor,
                        bool useApplicationFont) {
  KindFont font(dc, useApplicationFont ? GetApplicationFont() : nullptr);
  const RECT box = Inset(rect, 0, 0, 1, 1);
  const RECT area = Inset(rect, 2, 2, 2, 2);
  const FittedText fitted(dc, CString(text), area, FitRule::kWrap);
  RECT measured = area;
  dc->DrawText(fitted.Text(), &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
  dc->FillSolidRect(&box, fill);
  DrawRectOutline(dc, box);
  RECT t = area;
  t.top = std::max(area.top, CentredTop(area.top, area.bottom, RectHeight(measured)));
  TextColours colours(dc, textColor);
  dc->DrawText(fitted.Text(), &t, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
}

// A window under the grown part of a box, with the box in its window's coordinates.
struct CoveredWindow {
  HWND window;
  RECT box;
};

// The shown windows within `window` (its children, theirs, and so on) that lie
// under `grown` (the part of `box` below its first line; client coordinates):
// the box is drawn on them too, so that a message reads whole over a list.
void FindCovered(HWND window, const RECT& box, const RECT& grown, std::vector<CoveredWindow>& covered) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{}, part{};
    GetWindowRect(child, &r);
    OffsetRect(&r, -origin.x, -origin.y);
    if (!IntersectRect(&part, &r, &grown)) continue;
    RECT inChild = box;
    OffsetRect(&inChild, -r.left, -r.top);
    covered.push_back(CoveredWindow{child, inChild});
    RECT childGrown = grown, childBox = box;
    POINT childOrigin{0, 0};
    ClientToScreen(child, &childOrigin);
    OffsetRect(&childGrown, origin.x - childOrigin.x, origin.y - childOrigin.y);
    OffsetRect(&childBox, origin.x - childOrigin.x, origin.y - childOrigin.y);
    FindCovered(child, childBox, childGrown, covered);
  }
}

}  // namespace

void FlashMessage(HWND window, const RECT& rect, const WCHAR* text, bool beep, bool repaint, COLORREF fill,
                  COLORREF textColor, DWORD milliseconds, bool useApplicationFont) {
  if (!text) return;
  RECT box = rect;
  bool wrapped = false;
  if (HDC hdc = GetDC(window)) {
    CDC dc;
    dc.Attach(hdc);
    wrapped = GrowFlashBox(&dc, text, useApplicationFont, ClientBottom(window, rect), box);
    dc.Detach();
    ReleaseDC(window, hdc);
  }
  // A box grown over the window's children (a list below the line) is drawn on them as well.
  std::vector<CoveredWindow> covered;
  if (box.bottom > rect.bottom) FindCovered(window, box, RECT{box.left, rect.bottom, box.right, box.bottom}, covered);
  auto drawOn = [&](HDC hdc, const RECT& where) {
    CDC dc;
    dc.Attach(hdc);
    if (wrapped) {
      DrawWrappedTextBox(&dc, text, where, fill, textColor, useApplicationFont);
    } else {
      DrawCenteredTextBox(text, where, &dc, fill, textColor, DT_SINGLELINE | DT_CENTER, useApplicationFont);
    }
    dc.Detach();
  };
  auto draw = [&] {
    if (HDC hdc = GetDC(window)) {
      drawOn(hdc, wrapped ? box : rect);
      ReleaseDC(window, hdc);
    }
    for (const CoveredWindow& c : covered) {
      HDC hdc = IsWindow(c.window) ? GetWindowDC(c.window) : nullptr;
      if (!hdc) continue;
      drawOn(hdc, c.box);
      ReleaseDC(c.window, hdc);
    }
  };
  draw();
  if (beep) MessageBeep(MB_ICONWARNING);
  // The hold keeps the thread's timers, paints and posted calls going, with the
  // box drawn again over whatever they painted; taps and keys wait until the
  // message is gone. A window destroyed meanwhile ends the hold.
  quen::ui::PumpWithoutInput(milliseconds, [&] {
    if (!IsWindow(window)) return false;
    draw();
    return true;
  });
  if (!repaint || !IsWindow(window)) return;
  InvalidateRect(window, &box, FALSE);
  for (const CoveredWindow& c : covered)
    if (IsWindow(c.window)) InvalidateRect(c.window, nullptr, FALSE);
}

int CompareNamesNoCase(const void* a, const void* b) {
  const CString* na = *static_cast<const CString* const*>(a);
  const CString* nb = *static_cast<const CString* const*>(b);
  return na->CompareNoCase(*nb);
}
