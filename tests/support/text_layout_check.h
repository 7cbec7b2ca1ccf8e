// Records the texts drawn while a window paints and finds those cut off at
// their box, drawn over one another or over a picture, with their letters
// spaced unevenly or an '&' not drawn as written; and finds the boxes (child
// windows) of a screen that stand outside it, over one another or over what
// the screen drew, and the text panels that show a line cut in half.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/gdi/text_record.h"
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "platform/ui/window.h"
#include "platform/ui/window_dc.h"

namespace quen::test {

inline std::string DescribeRect(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

inline bool RectInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

inline bool RectsOverlap(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Pixels of a picture that differ from its commonest colour: a plain fill has none.
inline int PixelNoise(std::vector<COLORREF> pixels) {
  if (pixels.empty()) return 0;
  std::sort(pixels.begin(), pixels.end());
  size_t most = 0;
  for (size_t i = 0, j = 0; i < pixels.size(); i = j) {
    while (j < pixels.size() && pixels[j] == pixels[i]) ++j;
    most = std::max(most, j - i);
  }
  return static_cast<int>(pixels.size() - most);
}

// More than a stray pixel or two of a neighbour's edge: something drawn there.
inline bool Busy(int noise, int area) { return noise > 2 && noise * 50 > area; }

class TextLayoutRecorder {
 public:
  TextLayoutRecorder() {
    quen::gdi::SetTextRecorder([this](const quen::gdi::DrawnText& t) {
      if (m_divert) {
        m_divert->push_back(t);
      } else if (!m_paused) {
        m_texts.push_back(t);
      }
    });
  }
  ~TextLayoutRecorder() { quen::gdi::SetTextRecorder(nullptr); }
  TextLayoutRecorder(const TextLayoutRecorder&) = delete;
  TextLayoutRecorder& operator=(const TextLayoutRecorder&) = delete;

  void Clear() { m_texts.clear(); }
  // While diverted, what is drawn goes to `to` instead (null: back here).
  void Divert(std::vector<quen::gdi::DrawnText>* to) { m_divert = to; }
  // While paused nothing is recorded (a map drawn again only for a picture).
  void Pause(bool paused) { m_paused = paused; }
  const std::vector<quen::gdi::DrawnText>& Texts() const { return m_texts; }
  // Moves the texts drawn on any picture that a text of `like` was drawn on to `to`.
  void MoveTextsOnSurfacesOf(const std::vector<quen::gdi::DrawnText>& like, std::vector<quen::gdi::DrawnText>& to) {
    std::vector<const void*> surfaces;
    for (const quen::gdi::DrawnText& t : like) surfaces.push_back(t.surface);
    auto on = [&](const quen::gdi::DrawnText& t) {
      return std::find(surfaces.begin(), surfaces.end(), t.surface) != surfaces.end();
    };
    std::copy_if(m_texts.begin(), m_texts.end(), std::back_inserter(to), on);
    m_texts.erase(std::remove_if(m_texts.begin(), m_texts.end(), on), m_texts.end());
  }

  // One line for each text whose lines reach past its box (unless drawn
  // unclipped, where the box only places it) or past the picture drawn on,
  // whose glyphs (the marks above capitals among them) reach above or below
  // where drawing lands (sideways a glyph may overhang its pen by a pixel, as in
  // any font), each pair of texts on one picture whose lines cover the same pixels,
  // and each text laid over a picture that was there before it. A text drawn
  // unclipped is a label placed on a point of a drawing (a map's names, a sky
  // view's satellites) and may stand over it. A text drawn again in the same
  // place (a repaint) is no fault. Drawn finer than one pixel a unit, the
  // letters of a word keep the gaps the font gives them at one pixel a unit,
  // give or take a unit: a wider gap reads as a blank ("Contacts .").
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    std::vector<const quen::gdi::DrawnText*> seen;
    for (const quen::gdi::DrawnText& t : m_texts) {
      if (t.text.find_first_not_of(u" ") == std::u16string::npos) continue;
      const bool again = std::any_of(seen.begin(), seen.end(), [&](const quen::gdi::DrawnText* s) {
        return s->surface == t.surface && s->text == t.text && Same(s->ink, t.ink);
      });
      if (again) continue;
      const bool unclipped = (t.format & DT_NOCLIP) != 0;
      const bool hasGlyphs = t.glyphs.right > t.glyphs.left;
      if (!unclipped && !RectInside(t.ink, t.box)) {
        faults.push_back("cut: " + Describe(t));
      } else if (!RectInside(t.ink, RECT{0, 0, t.surfaceSize.cx, t.surfaceSize.cy})) {
        faults.push_back("cut by the picture's edge: " + Describe(t));
      } else if (hasGlyphs && (t.glyphs.top < t.visible.top || t.glyphs.bottom > t.visible.bottom)) {
        faults.push_back("glyphs cut: " + Describe(t) + ", glyphs " + DescribeRect(t.glyphs) + " where " +
                         DescribeRect(t.visible) + " shows");
      }
      // A name is drawn as written: its '&' is a letter, not the mark of the next one.
      const auto ampersands = std::count(t.text.begin(), t.text.end(), u'&');
      const auto drawnAmpersands = std::count_if(t.letters.begin(), t.letters.end(),
                                                 [](const quen::gdi::DrawnLetter& l) { return l.character == U'&'; });
      if (drawnAmpersands < ampersands) faults.push_back("not as written (an '&' taken for a mark): " + Describe(t));
      for (size_t i = 1; i < t.letters.size(); ++i) {
        const quen::gdi::DrawnLetter &a = t.letters[i - 1], &b = t.letters[i];
        if (b.wordStart) continue;
        const LONG drawn = b.left - a.right, font = b.unscaledLeft - a.unscaledRight;
        if (std::abs(drawn - font) > t.scale) {
          faults.push_back("uneven letters: " + Describe(t) + ", " + std::to_string(drawn) + " pixels between " +
                           Utf32(a.character) + " and " + Utf32(b.character) + " where the font leaves " +
                           std::to_string(font));
          break;
        }
      }
      bool overText = false;
      for (const quen::gdi::DrawnText* s : seen) {
        if (s->surface == t.surface && RectsOverlap(s->ink, t.ink)) {
          faults.push_back("over: " + Describe(t) + " on " + Describe(*s));
          overText = true;
        }
      }
      if (!overText && !unclipped && Busy(t.underneathNoise, t.underneathArea)) {
        faults.push_back("over a picture: " + Describe(t) + ", " + std::to_string(t.underneathNoise) + " of " +
                         std::to_string(t.underneathArea) + " pixels under it were drawn");
      }
      seen.push_back(&t);
    }
    return faults;
  }

 private:
  static bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  static std::string Utf32(char32_t c) { return "'" + quen::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(c))) + "'"; }
  static std::string Describe(const quen::gdi::DrawnText& t) {
    return "\"" + quen::Utf16ToUtf8(t.text) + "\" " + DescribeRect(t.ink) + " in " + DescribeRect(t.box);
  }

  std::vector<quen::gdi::DrawnText> m_texts;
  std::vector<quen::gdi::DrawnText>* m_divert = nullptr;
  bool m_paused = false;
};

// The line of a multi-line text panel that its bottom cuts in half, as "line 4
// of 4 ..."; empty when every line with text that it shows shows whole.
inline std::string LineCutByPanel(CEdit& panel) {
  if (!(panel.GetStyle() & ES_MULTILINE)) return {};
  CClientDC dc(&panel);
  CFont* old = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(panel.SendMessage(WM_GETFONT))) old = dc.SelectObject(CFont::FromHandle(font));
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  if (old) dc.SelectObject(old);
  RECT format{};
  panel.GetRect(&format);
  const int lines = panel.GetLineCount(), first = panel.GetFirstVisibleLine();
  for (int i = first; i < lines; ++i) {
    const LONG top = format.top + (i - first) * metrics.tmHeight, bottom = top + metrics.tmHeight;
    if (top < format.bottom && bottom > format.bottom && panel.LineLength(panel.LineIndex(i)) > 0)
      return "line " + std::to_string(i + 1) + " of " + std::to_string(lines) + " from " + std::to_string(top) + " to " +
             std::to_string(bottom) + " where the panel ends at " + std::to_string(format.bottom);
  }
  return {};
}

// One line for each shown box (child window) of `screen` that reaches outside
// its client area, that lies over another shown box, or that covers something
// the screen drew itself beyond a plain fill, except within `maps`: the map a
// screen shows is meant to have its buttons over it; and each text panel that
// cuts a line of its text in half. Client coordinates; none while the screen
// is not shown.
inline std::vector<std::string> BoxFaults(HWND screen, const std::vector<RECT>& maps = {}) {
  std::vector<std::string> faults;
  if (!::IsWindowVisible(screen)) return faults;  // a screen that did not open shows no boxes
  RECT client{};
  ::GetClientRect(screen, &client);
  struct Box {
    HWND window;
    RECT rect;
    std::string name;
  };
  std::vector<Box> boxes;
  for (HWND child = ::GetWindow(screen, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::MapWindowPoints(nullptr, screen, corners, 2);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (r.right <= r.left || r.bottom <= r.top) continue;
    WCHAR text[64] = {};
    ::GetWindowTextW(child, text, 64);
    boxes.push_back(Box{child, r, "box \"" + quen::Utf16ToUtf8(text) + "\" " + DescribeRect(r)});
  }
  const CWnd* window = CWnd::FromHandle(screen);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    if (!RectInside(b.rect, client)) faults.push_back(b.name + " reaches outside its screen " + DescribeRect(client));
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (RectsOverlap(b.rect, boxes[j].rect)) faults.push_back(b.name + " lies over " + boxes[j].name);
    // Within its outermost pixels: the frame of a neighbour may touch a box.
    std::vector<COLORREF> under;
    for (LONG y = std::max(b.rect.top + 1, client.top); y < std::min(b.rect.bottom - 1, client.bottom); ++y) {
      for (LONG x = std::max(b.rect.left + 1, client.left); x < std::min(b.rect.right - 1, client.right); ++x) {
        const POINT p{x, y};
        if (std::any_of(maps.begin(), maps.end(), [&](const RECT& m) { return PtInRect(&m, p); })) continue;
        under.push_back(quen::ui::WindowPixel(window, x, y));
      }
    }
    if (auto* panel = dynamic_cast<CEdit*>(CWnd::FromHandle(b.window))) {
      const std::string cut = LineCutByPanel(*panel);
      if (!cut.empty()) faults.push_back(b.name + " cuts its " + cut);
    }
    const int noise = PixelNoise(under);
    if (Busy(noise, static_cast<int>(under.size())))
      faults.push_back(b.name + " covers a drawing of its screen (" + std::to_string(noise) + " of " +
                       std::to_string(under.size()) + " pixels)");
  }
  return faults;
}

}  // namespace quen::test
