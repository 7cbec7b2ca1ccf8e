#include "foundation/text_fit.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/interface/interface_fonts.h"
#include "platform/ui/window.h"
#include "platform/ui/window_dc.h"

namespace {

// A font is never shrunk below this many pixels, nor below half its size.
constexpr LONG kSmallestFontPixels = 9;
// Before wrapping, a text may go down to three quarters of its size on one line.
constexpr int kOneLineShrinkPercent = 75;

LONG Magnitude(LONG height) { return std::labs(height); }

}  // namespace

FittedText::FittedText(CDC* dc, const CString& text, const RECT& box, FitRule rule, const AddressLine& line)
    : m_dc(dc), m_text(text), m_width(RectWidth(box)), m_height(RectHeight(box)) {
  if (!m_dc || m_text.IsEmpty() || m_width <= 0 || m_height <= 0) return;
  const bool wrap = rule == FitRule::kShrinkThenWrap || rule == FitRule::kWrap;
  // A text of several lines of its own is never drawn on one.
  const bool ownLines = wrap && m_text.Find(u'\n') >= 0;
  if (Fits(m_text, ownLines)) {
    m_wrapped = ownLines;
    return;
  }
  if (rule == FitRule::kCut) {
    CutToFit(false, false, line);
    return;
  }
  if (rule == FitRule::kWrap && !ownLines && Fits(m_text, true)) {
    m_wrapped = true;
    return;
  }
  HGDIOBJ current = ::GetCurrentObject(m_dc->GetSafeHdc(), OBJ_FONT);
  if (!current || ::GetObject(current, sizeof m_logFont, &m_logFont) < static_cast<int>(sizeof m_logFont)) return;
  const LONG original = m_logFont.lfHeight;
  const LONG size = Magnitude(original);
  if (size == 0) return;
  const LONG sign = original < 0 ? -1 : 1;
  const LONG smallest = std::min(size, std::max(kSmallestFontPixels, size / 2));
  m_original = current;
  // One line, down to three quarters of the size when the text may wrap, else
  // down to the smallest; a text to wrap first has tried that already.
  const LONG oneLineSmallest = wrap ? std::max(smallest, size * kOneLineShrinkPercent / 100) : smallest;
  for (LONG h = size - 1; h >= oneLineSmallest && !ownLines && rule != FitRule::kWrap; --h) {
    if (UseHeight(sign * h) && Fits(m_text, false)) return;
  }
  // Wrapped, from the full size down to the smallest.
  if (wrap) {
    for (LONG h = size; h >= smallest; --h) {
      if (UseHeight(sign * h) && Fits(m_text, true)) {
        m_wrapped = true;
        return;
      }
    }
  }
  // The last resort: the smallest size, cut.
  if (!UseHeight(sign * smallest)) return;
  CutToFit(wrap, ownLines, line);
}

FittedText::~FittedText() {
  if (m_original) ::SelectObject(m_dc->GetSafeHdc(), m_original);
}

bool FittedText::UseHeight(LONG height) {
  LOGFONTW lf = m_logFont;
  lf.lfHeight = height;
  lf.lfWidth = 0;
  CFont font;
  if (!font.CreateFontIndirect(&lf)) return false;
  ::SelectObject(m_dc->GetSafeHdc(), static_cast<HFONT>(font));
  m_font.DeleteObject();
  m_font.Attach(font.Detach());
  return true;
}

bool FittedText::Fits(const CString& text, bool wrap) const {
  RECT r{0, 0, m_width, 0};
  m_dc->DrawText(text, &r, DT_CALCRECT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  return RectWidth(r) <= m_width && RectHeight(r) <= m_height;
}

void FittedText::CutToFit(bool wrap, bool ownLines, const AddressLine& line) {
  // Wrapped only when the box holds more than one line.
  TEXTMETRICW tm{};
  m_dc->GetTextMetrics(&tm);
  m_wrapped = wrap && (ownLines || (tm.tmHeight > 0 && m_height >= 2 * int64_t{tm.tmHeight}));
  const CString address = ShortenAddressLine(m_text, line, [&](const CString& form) { return Fits(form, m_wrapped); });
  if (!address.IsEmpty()) {
    m_text = address;
    return;
  }
  CString kept = m_text;
  kept.TrimRight();
  while (!kept.IsEmpty()) {
    kept = kept.Left(kept.GetLength() - 1);
    kept.TrimRight();
    if (Fits(kept + u"...", m_wrapped)) break;
  }
  m_text = kept + u"...";
}

CString CutWordsWiderThan(CDC* dc, const CString& text, LONG width) {
  if (!dc || width <= 0) return text;
  auto widthOf = [&](const CString& s) {
    RECT r{0, 0, 0, 0};
    dc->DrawText(s, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return RectWidth(r);
  };
  RECT whole{0, 0, width, 0};
  dc->DrawText(text, &whole, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (RectWidth(whole) <= width) return text;  // wrapped, every line fits
  auto isBreak = [](WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  CString result;
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    int end = i;
    while (end < n && isBreak(text[end]) == isBreak(text[i])) ++end;
    CString piece = text.Mid(i, end - i);
    if (!isBreak(text[i]) && widthOf(piece) > width) {
      while (!piece.IsEmpty() && widthOf(piece + u"...") > width) piece = piece.Left(piece.GetLength() - 1);
      piece += u"...";
    }
    result += piece;
    i = end;
  }
  return result;
}

bool FittedText::ShrunkFont(LOGFONTW* font) const {
  if (!m_original || !m_font.m_hObject || !font) return false;
  return m_font.GetLogFont(font) == static_cast<int>(sizeof *font);
}

void FitLabelFont(CWnd& label, CFont& font) {
  if (!label.m_hWnd) return;
  SetApplicationFont(label.m_hWnd);
  CFont* application = GetApplicationFont();
  CString text;
  label.GetWindowText(text);
  RECT client{};
  label.GetClientRect(&client);
  LOGFONTW shrunk{};
  {
    CClientDC dc(&label);
    CFont* old = application ? dc.SelectObject(application) : nullptr;
    bool changed = false;
    {
      const FittedText fitted(&dc, text, client, true);
      changed = fitted.ShrunkFont(&shrunk);
    }
    if (old) dc.SelectObject(old);
    if (!changed) return;
  }
  font.DeleteObject();
  if (font.CreateFontIndirect(&shrunk)) label.SetFont(&font);
}
