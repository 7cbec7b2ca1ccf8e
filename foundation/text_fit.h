// A text made to fit its box: drawn in the DC's own font when it fits, else in
// that font shrunk step by step, first on one line, then word-wrapped; only
// when the smallest size still does not fit is the text cut with "...". The
// boxes of the screens are made for their texts, so that cutting stays the
// last resort for names longer than any box.
#pragma once

#include "foundation/address_line.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/gdi/cdc.h"

// How a text that does not fit is made to: shrunk on one line; shrunk, then
// word-wrapped; word-wrapped at its size, then shrunk (texts of one kind that
// should look alike, such as captions under pictures); or kept at its size on
// one line and cut with "..." (the rows of a list, all of one size).
enum class FitRule { kShrink, kShrinkThenWrap, kWrap, kCut };

class FittedText {
 public:
  // Fits `text` into `box` (its width and height) on the DC; `wrap` allows
  // word-wrapping onto more lines. The chosen font stays selected into the DC
  // for this object's life.
  FittedText(CDC* dc, const CString& text, const RECT& box, bool wrap)
      : FittedText(dc, text, box, wrap ? FitRule::kShrinkThenWrap : FitRule::kShrink) {}
  // An address (`line` holds its street) gives way as an address line does;
  // another text is cut at its end.
  FittedText(CDC* dc, const CString& text, const RECT& box, FitRule rule, const AddressLine& line = {});
  ~FittedText();
  FittedText(const FittedText&) = delete;
  FittedText& operator=(const FittedText&) = delete;

  // The text to draw: as given, or cut with "..." as a last resort.
  const CString& Text() const { return m_text; }
  // Whether it needs more than one line (draw it with DT_WORDBREAK).
  bool Wrapped() const { return m_wrapped; }
  // The shrunk font's description; false when the DC's own font is kept.
  bool ShrunkFont(LOGFONTW* font) const;

 private:
  bool Fits(const CString& text, bool wrap) const;
  bool UseHeight(LONG height);
  void CutToFit(bool wrap, bool ownLines, const AddressLine& line);

  CDC* m_dc;
  CString m_text;
  LONG m_width, m_height;
  LOGFONTW m_logFont{};
  CFont m_font;
  HGDIOBJ m_original = nullptr;
  bool m_wrapped = false;
};

// `text` with each word (between blanks and line ends) wider than `width` in
// the DC's font cut with "..." to fit it, so that word-wrapping never runs a
// long name through the edge of its box; the text as given when every word fits.
CString CutWordsWiderThan(CDC* dc, const CString& text, LONG width);

class CWnd;

// A label (static control) in the application font, shrunk so that its text
// fits the label; `font` holds the shrunk font while the label uses it. A text
// that fits keeps the application font.
void FitLabelFont(CWnd& label, CFont& font);
