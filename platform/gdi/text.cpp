// Text: measuring, drawing, DrawText's layout, and the installed font families.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/detail/font_engine.h"
#include "platform/gdi/detail/objects.h"
#include "platform/gdi/detail/paint.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text_record.h"

using namespace quen::gdi::detail;

namespace {

// The font at the DC's scale: drawn from a face of that many times its height,
// so that text stays sharp, and measuring as at scale 1 times the scale.
std::shared_ptr<FontInstance> FontOf(DCObj& dc) {
  // Instances are cached per scale in slot scale - 1 of the font object, and built from its
  // LOGFONT on first use. A DC scale outside 1..kMaxScale is clamped so the index stays in range.
  if (!dc.font) return nullptr;
  const int scale = std::clamp(dc.scale, 1, kMaxScale);
  std::shared_ptr<FontInstance>& instance = dc.font->instances[scale - 1];
  if (!instance) instance = FontInstance::ForLogFont(dc.font->log, scale);
  return instance;
}

// The same font at scale 1.
std::shared_ptr<FontInstance> UnscaledFontOf(DCObj& dc) {
  if (!dc.font) return nullptr;
  std::shared_ptr<FontInstance>& instance = dc.font->instances[0];
  if (!instance) instance = FontInstance::ForLogFont(dc.font->log, 1);
  return instance;
}

// Metrics of the font at the DC's scale in logical units (the font's device
// measures are whole multiples of the scale; rounded up all the same).
TEXTMETRICW LogicalMetrics(const TEXTMETRICW& device, int scale) {
  // Each measure is rounded up separately. tmDescent is then recomputed so height still equals
  // ascent plus descent: device height 34 and ascent 28 at scale 2 give 17 and 14, so descent is
  // 3.
  if (scale == 1) return device;
  auto up = [scale](LONG v) { return static_cast<LONG>(CeilDiv(v, scale)); };
  TEXTMETRICW tm = device;
  tm.tmHeight = up(device.tmHeight);
  tm.tmAscent = up(device.tmAscent);
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = up(device.tmInternalLeading);
  tm.tmExternalLeading = up(device.tmExternalLeading);
  tm.tmAveCharWidth = up(device.tmAveCharWidth);
  tm.tmMaxCharWidth = up(device.tmMaxCharWidth);
  tm.tmOverhang = up(device.tmOverhang);
  return tm;
}

// units keeps how many UTF-16 units a character took (2 for a surrogate pair or an escaped "&&"),
// so per-unit arrays such as dx can be walked alongside.
struct Char {
  char32_t cp;
  int units;  // UTF-16 units it came from
  bool underline = false;
};

// A valid high/low pair becomes one code point: D83D DE00 gives 0x1F600 with units 2. A lone
// surrogate passes through as its own value. With prefixes, "&&" yields one '&', "&F" yields an
// underlined F, and a trailing '&' yields nothing.
std::vector<Char> Decode(const WCHAR* text, size_t count, bool prefixes) {
  std::vector<Char> out;
  out.reserve(count);
  bool underlineNext = false;
  for (size_t i = 0; i < count;) {
    char32_t c = text[i];
    int units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    i += units;
    if (prefixes && c == u'&') {
      if (i < count && text[i] == u'&') {
        out.push_back(Char{u'&', 2, false});
        ++i;
      } else {
        underlineNext = true;  // '&' marks the next character and is not shown
      }
      continue;
    }
    out.push_back(Char{c, units, underlineNext});
    underlineNext = false;
  }
  return out;
}

size_t Length(const WCHAR* text, int count) {
  // A negative count means the text is NUL-terminated and its length is counted here.
  if (count >= 0) return static_cast<size_t>(count);
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

// Paints glyph coverage in the text colour, blending partial coverage.
class GlyphPainter {
 public:
  // The clip rectangles are the DC's effective clip, each cut to `extra` when given. Rectangles
  // that miss `extra` are dropped, so a glyph outside every one paints nothing.
  GlyphPainter(DCObj& dc, const RECT* extra) : m_surface(dc.bitmap->surface) {
    m_text = m_surface.format.FromColor(dc.textColor);
    m_textColor = dc.textColor;
    for (const RECT& r : dc.EffectiveClip()) {
      RECT c = r;
      if (extra && !IntersectRect(&c, &r, extra)) continue;
      m_rects.push_back(c);
    }
  }

  // The glyph box starts g.left right of the pen and g.top above the baseline. It is cut to each
  // clip rectangle, and only pixels with nonzero coverage are touched.
  void Glyph(const FontInstance::Glyph& g, int64_t penX, int64_t baseline) {
    const int64_t gx = penX + g.left, gy = baseline - g.top;
    for (const RECT& r : m_rects) {
      const int64_t x0 = std::max<int64_t>(gx, r.left), x1 = std::min<int64_t>(gx + g.width, r.right);
      const int64_t y0 = std::max<int64_t>(gy, r.top), y1 = std::min<int64_t>(gy + g.height, r.bottom);
      for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
        for (int64_t x = x0; x < x1; ++x) {
          const uint8_t c = row[x - gx];
          if (c) Blend(static_cast<int>(x), static_cast<int>(y), c);
        }
      }
    }
  }

  // The bar is painted as solid text-colour spans, one row at a time, within each clip rectangle.
  // It is used for prefix underlines, whole-run underlines and strikeouts.
  void Bar(int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    for (const RECT& r : m_rects) {
      const int64_t a = std::max<int64_t>(x0, r.left), b = std::min<int64_t>(x1, r.right);
      for (int64_t y = std::max<int64_t>(y0, r.top); y < std::min<int64_t>(y1, r.bottom); ++y) {
        if (a < b) m_surface.Span(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b), m_text, R2_COPYPEN);
      }
    }
  }

 private:
  // Full coverage writes the text colour straight away. Partial coverage mixes each channel with
  // rounding: coverage 128 of 255 over 0 gives (255*128 + 127) / 255 = 128.
  void Blend(int x, int y, uint8_t c) {
    if (c == 255) {
      m_surface.Write(x, y, m_text);
      return;
    }
    const COLORREF under = m_surface.format.ToColor(m_surface.Read(x, y));
    auto mix = [c](uint32_t fg, uint32_t bg) { return (fg * c + bg * (255u - c) + 127) / 255; };
    const COLORREF blended = RGB(static_cast<BYTE>(mix(GetRValue(m_textColor), GetRValue(under))),
                                 static_cast<BYTE>(mix(GetGValue(m_textColor), GetGValue(under))),
                                 static_cast<BYTE>(mix(GetBValue(m_textColor), GetBValue(under))));
    m_surface.Write(x, y, m_surface.format.FromColor(blended));
  }

  Surface& m_surface;
  uint32_t m_text = 0;
  COLORREF m_textColor = 0;
  std::vector<RECT> m_rects;
};

// The background is filled row by row with a solid bkColor paint. The cell is limited to the
// painter's clip box, which includes `extra` when given. Nothing is filled when the clip is empty
// or misses the cell.
void FillBackground(DCObj& dc, RECT cell, const RECT* extra) {
  const Paint bk = SolidPaint(dc, dc.bkColor, R2_COPYPEN);
  Painter painter = extra ? Painter(dc, bk, *extra) : Painter(dc, bk);
  if (painter.Empty()) return;
  RECT c;
  const RECT& box = painter.ClipBox();
  if (!IntersectRect(&c, &cell, &box)) return;
  for (int y = c.top; y < c.bottom; ++y) painter.Span(y, c.left, c.right);
}

// Saturates 64-bit device positions into LONG range instead of wrapping.
LONG Clamp32(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Draws characters from pen position x with the cell's top at `top` (device).
void DrawChars(DCObj& dc, FontInstance& font, const Char* chars, size_t n, const std::vector<int>& advances,
               int64_t x, int64_t top, const RECT* extra) {
  // Characters below 0x20 draw no glyph but still advance the pen. A prefix underline spans just
  // its own advance. The font's underline and strikeout spans run from the first pen position to
  // the last.
  GlyphPainter painter(dc, extra);
  const TEXTMETRICW& tm = font.Metrics();
  const int64_t baseline = top + tm.tmAscent;
  int64_t pen = x;
  const int64_t start = x;
  for (size_t i = 0; i < n; ++i) {
    if (chars[i].cp >= 0x20) painter.Glyph(font.GlyphOf(chars[i].cp), pen, baseline);
    if (chars[i].underline) {
      const int64_t y = baseline + font.UnderlineOffset();
      painter.Bar(pen, pen + advances[i], y, y + font.LineThickness());
    }
    pen += advances[i];
  }
  if (tm.tmUnderlined) {
    const int64_t y = baseline + font.UnderlineOffset();
    painter.Bar(start, pen, y, y + font.LineThickness());
  }
  if (tm.tmStruckOut) {
    const int64_t y = baseline - font.StrikeOffset();
    painter.Bar(start, pen, y, y + font.LineThickness());
  }
}

bool IsBlank(char32_t c) { return c == u' ' || c == u'\t'; }

// The pixels that characters drawn from pen position x with the cell's top at
// `top` cover (device), grown into `ink`.
void AddGlyphInk(FontInstance& font, const Char* chars, size_t n, const std::vector<int>& advances, int64_t x,
                 int64_t top, RECT& ink) {
  // Only glyphs with a nonempty box grow `ink`. Blanks and control characters advance the pen
  // without adding to it.
  const int64_t baseline = top + font.Metrics().tmAscent;
  int64_t pen = x;
  for (size_t i = 0; i < n; ++i) {
    if (chars[i].cp >= 0x20) {
      const FontInstance::Glyph& g = font.GlyphOf(chars[i].cp);
      if (g.width > 0 && g.height > 0) {
        const RECT r{Clamp32(pen + g.left), Clamp32(baseline - g.top), Clamp32(pen + g.left + g.width),
                     Clamp32(baseline - g.top + g.height)};
        UnionRect(&ink, &ink, &r);
      }
    }
    pen += advances[i];
  }
}

// For the test hook: the glyphs with pixels of characters drawn from pen
// position x, as drawn and as the scale-1 font places them.
void AddLetters(FontInstance& font, FontInstance& unscaled, int scale, const Char* chars, size_t n,
                const std::vector<int>& advances, int64_t x, std::vector<quen::gdi::DrawnLetter>& letters) {
  // wordStart is true at the run's start and after any space or tab, and is cleared by the first
  // glyph with ink. The second pair of positions scales the scale-1 glyph's placement: left 1 and
  // width 5 at scale 2 give pen + 2 to pen + 12.
  int64_t pen = x;
  bool wordStart = true;
  for (size_t i = 0; i < n; ++i) {
    if (IsBlank(chars[i].cp)) {
      wordStart = true;
    } else if (chars[i].cp >= 0x20) {
      const FontInstance::Glyph& g = font.GlyphOf(chars[i].cp);
      const FontInstance::Glyph& u = unscaled.GlyphOf(chars[i].cp);
      if (std::any_of(g.coverage.begin(), g.coverage.end(), [](uint8_t c) { return c != 0; })) {
        letters.push_back(quen::gdi::DrawnLetter{chars[i].cp, Clamp32(pen + g.left), Clamp32(pen + g.left + g.width),
                                                 Clamp32(pen + int64_t{u.left} * scale),
                                                 Clamp32(pen + int64_t{u.left + u.width} * scale), wordStart});
        wordStart = false;
      }
    }
    pen += advances[i];
  }
}

// How many pixels of `area` differ from the commonest colour in it.
int Noise(Surface& surface, const RECT& area) {
  // The pixels are sorted so that equal values sit in runs, and the longest run gives the
  // commonest colour. Ten pixels with seven alike give 3.
  std::vector<uint32_t> seen;
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) seen.push_back(surface.Read(x, y));
  if (seen.empty()) return 0;
  std::sort(seen.begin(), seen.end());
  size_t most = 0;
  for (size_t i = 0, j = 0; i < seen.size(); i = j) {
    while (j < seen.size() && seen[j] == seen[i]) ++j;
    most = std::max(most, j - i);
  }
  return static_cast<int>(seen.size() - most);
}

}  // namespace

// ---- Measuring ---------------------------------------------------------------

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  auto dc = LookupDC(hdc);
  if (!dc || !metrics) return FALSE;
  auto font = FontOf(*dc);
  if (!font) return FALSE;
  *metrics = LogicalMetrics(font->Metrics(), dc->scale);
  return TRUE;
}

// With no buffer, the result is the length the buffer needs, including the terminator. Otherwise
// at most size - 1 characters are copied and terminated, and the copied count is returned: a
// 6-character name with size 4 copies 3 and returns 3.
int GetTextFaceW(HDC hdc, int size, WCHAR* face) {
  auto dc = LookupDC(hdc);
  if (!dc || !dc->font) return 0;
  const WCHAR* name = dc->font->log.lfFaceName;
  int len = 0;
  while (len < LF_FACESIZE && name[len]) ++len;
  if (!face) return len + 1;
  if (size <= 0) return 0;
  const int n = std::min(len, size - 1);
  std::copy_n(name, n, face);
  face[n] = 0;
  return n;
}

BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* partialExtents,
                           SIZE* size) {
  auto dc = LookupDC(hdc);
  if (!dc || count < 0 || (!text && count > 0)) return FALSE;
  auto font = FontOf(*dc);
  if (!font) return FALSE;
  // Measured in device pixels, given in logical units.
  const int scale = dc->scale;
  // Widths accumulate in device pixels against maxExtent scaled to device. Each extent is
  // converted back with rounding up: at scale 2, advances of 9 and 9 give partial extents 5 and 9.
  const int64_t limit = static_cast<int64_t>(maxExtent) * scale;
  int64_t x = 0;
  int fitted = 0;
  for (int i = 0; i < count;) {
    char32_t c = text[i];
    int units = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    x += font->Advance(c);
    // Both units of a surrogate pair get the same extent and are each counted in fit, so fit and
    // partialExtents are indexed by UTF-16 unit.
    for (int u = 0; u < units; ++u) {
      if (partialExtents) partialExtents[i + u] = Clamp32(CeilDiv(x, scale));
      if (x <= limit) ++fitted;
    }
    i += units;
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{Clamp32(CeilDiv(x, scale)), LogicalMetrics(font->Metrics(), scale).tmHeight};
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size) {
  return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

// ---- Drawing -----------------------------------------------------------------

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx) {
  auto dc = LookupDC(hdc);
  if (!dc || !dc->bitmap || (!text && count > 0)) return FALSE;
  RECT devRect{};
  // The rectangle is converted to device pixels once. ETO_CLIPPED makes it an extra clip.
  // ETO_OPAQUE fills it before the count check, so an empty string still paints the box.
  if (rect) devRect = DevRect(*dc, *rect);
  const RECT* extra = (rect && (options & ETO_CLIPPED)) ? &devRect : nullptr;
  if (rect && (options & ETO_OPAQUE)) FillBackground(*dc, devRect, nullptr);
  if (count == 0) return TRUE;
  auto font = FontOf(*dc);
  if (!font) return FALSE;

  const std::vector<Char> chars = Decode(text, count, false);
  std::vector<int> advances(chars.size());
  int64_t width = 0;
  size_t unit = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    int adv = 0;
    // dx holds logical widths per UTF-16 unit. They are summed over a character's units, then
    // multiplied by the scale to give device pixels.
    if (dx) {
      for (int u = 0; u < chars[i].units; ++u) adv += dx[unit + u];
      adv *= dc->scale;
    } else {
      adv = font->Advance(chars[i].cp);
    }
    unit += chars[i].units;
    advances[i] = adv;
    width += adv;
  }
  // Placed in device pixels from the reference point.
  const TEXTMETRICW& tm = font->Metrics();
  const bool updateCp = (dc->textAlign & TA_UPDATECP) != 0;
  const int64_t px = updateCp ? dc->current.x : x;
  const int64_t py = updateCp ? dc->current.y : y;
  // Masking with TA_CENTER yields TA_LEFT, TA_RIGHT or TA_CENTER, and masking with TA_BASELINE
  // yields top, bottom or baseline. A centred run 40 device pixels wide starts 20 left of the
  // reference point.
  const UINT horizontal = dc->textAlign & TA_CENTER;
  const UINT vertical = dc->textAlign & TA_BASELINE;
  int64_t devLeft = DevX(*dc, px);
  if (horizontal == TA_CENTER) {
    devLeft -= width / 2;
  } else if (horizontal == TA_RIGHT) {
    devLeft -= width;
  }
  int64_t devTop = DevY(*dc, py);
  if (vertical == TA_BASELINE) {
    devTop -= tm.tmAscent;
  } else if (vertical == TA_BOTTOM) {
    devTop -= tm.tmHeight;
  }
  // The current position moves by the logical width rounded up (41 device pixels at scale 2 moves
  // it 21). Centred text leaves it unchanged.
  if (updateCp) {
    const int64_t logicalWidth = CeilDiv(width, dc->scale);
    if (horizontal == TA_LEFT) dc->current.x = Clamp32(px + logicalWidth);
    if (horizontal == TA_RIGHT) dc->current.x = Clamp32(px - logicalWidth);
  }
  // In OPAQUE mode the text cell is filled unless ETO_OPAQUE has already filled the rectangle.
  if (dc->bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    FillBackground(*dc, RECT{Clamp32(devLeft), Clamp32(devTop), Clamp32(devLeft + width), Clamp32(devTop + tm.tmHeight)},
                   extra);
  }
  DrawChars(*dc, *font, chars.data(), chars.size(), advances, devLeft, devTop, extra);
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format) {
  auto dc = LookupDC(hdc);
  if (!dc || !rect || (!text && count != 0)) return 0;
  auto font = FontOf(*dc);
  if (!font) return 0;
  const size_t length = text ? Length(text, count) : 0;
  const std::vector<Char> chars = Decode(text, length, !(format & DT_NOPREFIX));
  const TEXTMETRICW& tm = font->Metrics();
  // Tab stops fall every 8 average character widths, with at least 1 pixel so the division in
  // advanceAt never divides by zero.
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int tabWidth = std::max<int>(1, 8 * tm.tmAveCharWidth);
  const bool expandTabs = (format & DT_EXPANDTABS) != 0;
  // Laid out in device pixels; sizes given back in logical units.
  const int scale = dc->scale;

  // Advance of character i when the line has reached x.
  auto advanceAt = [&](size_t i, int64_t x) -> int64_t {
    // An expanded tab reaches the next stop: at x = 20 with stops every 48 it advances 28, and at
    // x = 48 it advances 48.
    if (chars[i].cp == u'\t' && expandTabs) return (x / tabWidth + 1) * tabWidth - x;
    return font->Advance(chars[i].cp);
  };
  auto widthOf = [&](size_t a, size_t b) {
    int64_t x = 0;
    for (size_t i = a; i < b; ++i) x += advanceAt(i, x);
    return x;
  };

  struct Line {
    size_t start, end;
  };
  std::vector<Line> lines;
  // The wrap width is the box width in device pixels.
  const int64_t maxWidth = (static_cast<int64_t>(rect->right) - rect->left) * scale;
  // Break points are runs of blanks after the line's first character. The line ends before the run
  // and the next line starts after it. Blanks never force a break, and a word with no earlier
  // break point stays whole even when it overflows.
  auto wrap = [&](size_t s, size_t e) {
    if (!(format & DT_WORDBREAK)) {
      lines.push_back(Line{s, e});
      return;
    }
    size_t lineStart = s;
    do {
      int64_t x = 0;
      size_t breakEnd = 0, nextStart = 0;
      bool canBreak = false, broke = false;
      size_t i = lineStart;
      while (i < e) {
        if (IsBlank(chars[i].cp)) {
          size_t j = i;
          while (j < e && IsBlank(chars[j].cp)) x += advanceAt(j++, x);
          if (i > lineStart) {
            canBreak = true;
            breakEnd = i;
            nextStart = j;
          }
          i = j;
          continue;
        }
        const int64_t adv = advanceAt(i, x);
        if (x + adv > maxWidth && canBreak) {
          lines.push_back(Line{lineStart, breakEnd});
          lineStart = nextStart;
          broke = true;
          break;
        }
        x += adv;
        ++i;
      }
      if (!broke) {
        lines.push_back(Line{lineStart, e});
        lineStart = e;
      }
    } while (lineStart < e);
  };

  // In single-line mode, \r and \n stay in the line and draw no glyph. An empty string yields no
  // lines.
  if (format & DT_SINGLELINE) {
    if (!chars.empty()) lines.push_back(Line{0, chars.size()});
  } else {
    size_t s = 0;
    // \r\n counts as one break. Empty paragraphs still become lines and take height, while text
    // ending in a break adds no trailing line.
    for (size_t i = 0; i < chars.size();) {
      if (chars[i].cp == u'\r' || chars[i].cp == u'\n') {
        wrap(s, i);
        i += (chars[i].cp == u'\r' && i + 1 < chars.size() && chars[i + 1].cp == u'\n') ? 2 : 1;
        s = i;
      } else {
        ++i;
      }
    }
    if (s < chars.size()) wrap(s, chars.size());
  }

  int64_t maxLine = 0;
  std::vector<int64_t> widths;
  for (const Line& l : lines) {
    widths.push_back(widthOf(l.start, l.end));
    maxLine = std::max(maxLine, widths.back());
  }
  const int64_t total = static_cast<int64_t>(lines.size()) * lineHeight;

  // DT_CALCRECT only grows the rectangle to the widest line and total height, rounded up to
  // logical units, and draws nothing.
  if (format & DT_CALCRECT) {
    rect->right = Clamp32(static_cast<int64_t>(rect->left) + CeilDiv(maxLine, scale));
    rect->bottom = Clamp32(static_cast<int64_t>(rect->top) + CeilDiv(total, scale));
    return static_cast<int>(CeilDiv(total, scale));
  }
  if (!dc->bitmap) return 0;

  // The box in device pixels (not clamped: the text is placed exactly).
  const int64_t boxLeft = DevX(*dc, rect->left), boxTop = DevY(*dc, rect->top);
  const int64_t boxRight = DevX(*dc, rect->right), boxBottom = DevY(*dc, rect->bottom);
  int64_t top = boxTop;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      top = boxTop + (boxBottom - boxTop - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      top = boxBottom - lineHeight;
    }
  }
  // The box clips drawing unless DT_NOCLIP is set.
  RECT clipRect = DevRect(*dc, *rect);
  const RECT* extra = (format & DT_NOCLIP) ? nullptr : &clipRect;
  // Advances are recomputed from each line's start, so tab stops restart on every line.
  auto lineAdvances = [&](const Line& l) {
    std::vector<int> advances(l.end - l.start);
    int64_t pos = 0;
    for (size_t i = l.start; i < l.end; ++i) {
      advances[i - l.start] = static_cast<int>(advanceAt(i, pos));
      pos += advances[i - l.start];
    }
    return advances;
  };
  auto lineX = [&](size_t k) {
    // Centring uses the box width: a 200-wide box and a 60-wide line start 70 in.
    if (format & DT_CENTER) return boxLeft + (maxWidth - widths[k]) / 2;
    if (format & DT_RIGHT) return boxRight - widths[k];
    return boxLeft;
  };
  // For the test hook: the glyphs' pixels, where drawing lands and what lies
  // under the glyphs before they are drawn.
  RECT glyphs{0, 0, 0, 0}, visible{0, 0, 0, 0};
  int noise = 0, area = 0;
  std::vector<quen::gdi::DrawnLetter> letters;
  // The record is gathered before drawing, so that Noise sees what lay under the glyphs
  // beforehand. Noise is skipped in OPAQUE mode, which fills that area anyway.
  const bool recording = !lines.empty() && quen::gdi::detail::TextRecorderSet();
  if (recording) {
    const std::shared_ptr<FontInstance> unscaled = UnscaledFontOf(*dc);
    for (size_t k = 0; k < lines.size(); ++k) {
      const Char* first = chars.data() + lines[k].start;
      const size_t n = lines[k].end - lines[k].start;
      AddGlyphInk(*font, first, n, lineAdvances(lines[k]), lineX(k), top + static_cast<int64_t>(k) * lineHeight, glyphs);
      if (unscaled) AddLetters(*font, *unscaled, scale, first, n, lineAdvances(lines[k]), lineX(k), letters);
    }
    visible = dc->EffectiveClipBox();
    if (extra) IntersectRect(&visible, &visible, extra);
    RECT under{};
    if (IntersectRect(&under, &glyphs, &visible)) {
      area = (under.right - under.left) * (under.bottom - under.top);
      if (dc->bkMode != OPAQUE) noise = Noise(dc->bitmap->surface, under);
    }
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    const int64_t w = widths[k];
    const int64_t devX = lineX(k), devY = top + static_cast<int64_t>(k) * lineHeight;
    if (dc->bkMode == OPAQUE) {
      FillBackground(*dc, RECT{Clamp32(devX), Clamp32(devY), Clamp32(devX + w), Clamp32(devY + lineHeight)}, extra);
    }
    DrawChars(*dc, *font, chars.data() + l.start, l.end - l.start, lineAdvances(l), devX, devY, extra);
  }
  if (recording) {
    // The recorded ink box is aligned by the widest line and spans every line's height.
    const int64_t firstX = (format & DT_CENTER)  ? boxLeft + (maxWidth - maxLine) / 2
                           : (format & DT_RIGHT) ? boxRight - maxLine
                                                 : boxLeft;
    const RECT ink{Clamp32(firstX), Clamp32(top), Clamp32(firstX + maxLine), Clamp32(top + total)};
    const SIZE surfaceSize{dc->bitmap->surface.width, dc->bitmap->surface.height};
    quen::gdi::detail::RecordDrawnText(quen::gdi::DrawnText{dc->bitmap.get(), std::u16string(text, length), clipRect,
                                                            ink, format, surfaceSize, glyphs, visible, noise, area,
                                                            scale, lineHeight, std::move(letters)});
  }
  // With vertical centring or bottom alignment, the result also counts the offset from the box
  // top: an offset of 35 plus 30 of text at scale 1 returns 65.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
    return static_cast<int>(CeilDiv(top - boxTop + total, scale));
  }
  return static_cast<int>(CeilDiv(total, scale));
}

// ---- Font families ------------------------------------------------------------

int EnumFontFamiliesW(HDC hdc, const WCHAR* family, FONTENUMPROCW proc, LPARAM param) {
  // With no family name, each installed family is reported once. With a name, each of its four
  // styles is reported: bit 1 picks bold and bit 0 italic. A callback returning 0 stops
  // enumeration and gives 0. Otherwise the last callback result is returned, or 1 when nothing
  // matched.
  if (!LookupDC(hdc) || !proc) return 0;
  int result = 1;
  for (const FontFamily& f : InstalledFamilies()) {
    const std::u16string name(f.name);
    if (family && name != std::u16string(family)) continue;
    // Without a family name one entry per family; with one, each of its styles.
    const int styles = family ? 4 : 1;
    for (int s = 0; s < styles; ++s) {
      LOGFONTW lf{};
      lf.lfHeight = 16;
      lf.lfWeight = (s & 2) ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = (s & 1) ? 1 : 0;
      lf.lfCharSet = ANSI_CHARSET;
      lf.lfOutPrecision = 3;   // stroke precision, as enumerated outline fonts report
      lf.lfClipPrecision = 2;
      lf.lfQuality = DRAFT_QUALITY;
      lf.lfPitchAndFamily = f.pitchAndFamily;
      // The name is cut to LF_FACESIZE - 1, so the zeroed LOGFONT keeps its terminator.
      std::copy_n(name.begin(), std::min<size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
      auto inst = FontInstance::ForLogFont(lf);
      TEXTMETRICW tm{};
      // If the font cannot be instantiated, the metrics stay zero and lfWidth is 0.
      if (inst) tm = inst->Metrics();
      lf.lfWidth = tm.tmAveCharWidth;
      result = proc(&lf, &tm, TRUETYPE_FONTTYPE, param);
      if (result == 0) return 0;
    }
  }
  return result;
}
