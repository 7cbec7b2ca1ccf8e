// The drawing helpers that screens, the map view and the guidance panel share,
// so that every box has the same one-pixel frame, every text the same insets
// and every transient message the same look. Each works on a device context of
// the caller and leaves its font, pen, text colour and background mode as it
// found them. Texts are drawn as written (DT_NOPREFIX): the names of maps,
// files and users hold '&' ("P&P") as a letter, not as the mark of the next
// one. User-interface thread only.
#pragma once

#include "foundation/address_line.h"
#include "platform/base/types.h"
#include "platform/gdi/cdc.h"

// Font kinds: this one selects the big manoeuvre font, any other value the
// application font; a font that does not exist leaves the DC's current font.
constexpr int kManeuverBigFontKind = 2;
constexpr int kApplicationFontKind = 1;

// Copies the source rectangle (stretched to the destination's) leaving out the
// source pixels of the transparent colour.
BOOL DrawTransparentImage(CDC* dest, int x, int y, int width, int height, CDC* source, int xSource, int ySource,
                          int widthSource, int heightSource, COLORREF transparent);

// The bitmap's width and height; 0 x 0 without one.
SIZE BitmapSize(const CBitmap& bitmap);

// The bitmap with its top left at (x, y), leaving out the pixels of its pixel
// (0, 0)'s colour. Nothing without a bitmap.
void DrawTransparentBitmap(CDC* dc, CBitmap& bitmap, int x, int y);

// The rectangle's outline through its four corners (right and bottom included)
// with the current pen.
void DrawRectOutline(CDC* dc, const RECT& rect);

// Word-wrapped text, 2 pixels in from the left and right, centred vertically.
// A text too big for the rectangle is shrunk to fit, on one line before it
// wraps, and cut with "..." only when the smallest size does not fit. With
// `centreHorizontally` a text narrower than the rectangle is centred in its full
// width; without it the text starts at the left inset.
void DrawCenteredText(CDC* dc, const RECT& rect, const WCHAR* text, bool centreHorizontally, int fontKind);

// DrawText of `text` in `rect` with `format` (one line, or word-wrapped with
// DT_WORDBREAK), in the DC's font shrunk to fit the rectangle when the text is
// too big for it, cut with "..." only when the smallest size does not fit.
int DrawFittedText(CDC* dc, const CString& text, RECT* rect, UINT format);

// DrawText of `text` word-wrapped in `rect` with `format` in the DC's font, so
// that texts of one kind keep one size; shrunk only when even wrapped it does
// not fit, then cut with "..." as above.
int DrawWrappedText(CDC* dc, const CString& text, RECT* rect, UINT format);

// DrawText of `text` on one line in `rect` with `format` in the DC's font,
// cut with "..." when it is too wide: the rows of a list keep one size. An
// address (`line`) gives way as an address line does (its city kept).
int DrawRowText(CDC* dc, const CString& text, RECT* rect, UINT format, const AddressLine& line = {});

// A box filled with `fill`, framed one pixel in `frameColor` (its last row and
// column left as they were) with the text word-wrapped inside, 2 pixels in; a
// word wider than the box is cut with "...".
// Measure-only: nothing is drawn and rect.bottom becomes rect.top + the text's
// height + 4. Returns DrawText's result.
int DrawTextBox(const WCHAR* text, RECT* rect, UINT format, CDC* dc, bool measureOnly, COLORREF fill,
                COLORREF textColor, COLORREF frameColor, int fontKind);

// A box filled with `fill` and outlined with the current pen (its last row and
// column left as they were), the text vertically centred, 2 pixels in from the
// left and right, drawn with `format`, shrunk or cut to fit as above; an
// address (`address`) gives way as an address line does (its city kept). With
// `useApplicationFont` the application font, else the DC's.
void DrawCenteredTextBox(const WCHAR* text, const RECT& rect, CDC* dc, COLORREF fill, COLORREF textColor, UINT format,
                         bool useApplicationFont, const AddressLine& address = {});

// A message drawn straight onto the window (a centred line in a box; a text
// too long for the line is word-wrapped in the same font, its box growing down
// as far as its lines need, within the client area, and drawn on the child
// windows it then covers as well, such as a list), with a warning beep when
// asked, held for `milliseconds`; with `repaint` the box is then invalidated
// (not erased), and the covered windows too, so that they draw again what the
// message covered. During the hold the thread's timers, paints and posted
// messages are handled (the box is drawn again after each), while taps and keys
// wait in the queue until it is over; a window destroyed meanwhile ends it.
void FlashMessage(HWND window, const RECT& rect, const WCHAR* text, bool beep, bool repaint, COLORREF fill,
                  COLORREF textColor, DWORD milliseconds, bool useApplicationFont);

// qsort comparator of array elements that begin with a pointer to a CString
// (such as {CString*, int} pairs): the texts compared without regard to case.
int CompareNamesNoCase(const void* a, const void* b);
