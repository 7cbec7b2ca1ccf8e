// Glyphs of a skin description drawn through platform/gdi.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/textconv.h"
#include "tools/skin/skin_writer.h"

namespace quen::skin {

namespace {

// Box units to pixels, rounded.
class Scale {
 public:
  // Holds a reference to the glyph, so the glyph must outlive the Scale; the box is copied.
  Scale(const Glyph& g, const RECT& box) : m_g(g), m_box(box) {}
  // Offset from the box's corner in proportion to the glyph's box size: with a boxWidth of 100, a
  // box 50 pixels wide and u = 33, (2*33*50+100)/200 = 17, so 16.5 rounds up.
  int X(int u) const { return m_box.left + Round(u, m_box.right - m_box.left, m_g.boxWidth); }
  int Y(int u) const { return m_box.top + Round(u, m_box.bottom - m_box.top, m_g.boxHeight); }
  // Kept at least one pixel, so thin strokes and small text still show in a small box.
  int Width(int u) const { return std::max(1, Round(u, m_box.right - m_box.left, m_g.boxWidth)); }
  int Height(int u) const { return std::max(1, Round(u, m_box.bottom - m_box.top, m_g.boxHeight)); }
  // Reads the coordinates as x, y pairs starting at `from`; an odd value left at the end is
  // skipped.
  std::vector<POINT> Points(const std::vector<int>& c, size_t from = 0) const {
    std::vector<POINT> points;
    for (size_t i = from; i + 1 < c.size(); i += 2) points.push_back(POINT{X(c[i]), Y(c[i + 1])});
    return points;
  }

 private:
  // Rounds u*pixels/units half up for non-negative values by doubling both sides, and works in 64
  // bits so the product cannot overflow int.
  static int Round(int u, int pixels, int units) {
    return static_cast<int>((2LL * u * pixels + units) / (2LL * units));
  }
  const Glyph& m_g;
  RECT m_box;
};

// Solid pen and brush of the ink (or none) for one shape.
class Tools {
 public:
  // A pen width of 0 selects the null pen, so filled shapes get no outline; fill false selects the
  // null brush, so only the outline is drawn.
  Tools(CDC& dc, COLORREF ink, int penWidth, bool fill) : m_dc(dc) {
    if (penWidth > 0) {
      m_pen.CreatePen(PS_SOLID, penWidth, ink);
    } else {
      m_pen.CreateStockObject(NULL_PEN);
    }
    if (fill) {
      m_brush.CreateSolidBrush(ink);
    } else {
      m_brush.CreateStockObject(NULL_BRUSH);
    }
    m_oldPen = dc.SelectObject(&m_pen);
    m_oldBrush = dc.SelectObject(&m_brush);
  }
  // Puts the previous objects back before the members are destroyed, so the DC never keeps a
  // deleted pen or brush selected.
  ~Tools() {
    m_dc.SelectObject(m_oldPen);
    m_dc.SelectObject(m_oldBrush);
  }
  Tools(const Tools&) = delete;
  Tools& operator=(const Tools&) = delete;

 private:
  CDC& m_dc;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_oldPen;
  CBrush* m_oldBrush;
};

// Draws the text centred on one line in the rectangle of the first four coordinates, then restores
// the background mode, text colour and font in reverse order.
void PaintText(CDC& dc, const Shape& s, const Scale& scale, COLORREF ink) {
  LOGFONTW lf{};
  // A negative height asks for that character height rather than cell height; the shape's width
  // field serves as the font weight.
  lf.lfHeight = -scale.Height(s.height);
  lf.lfWeight = s.width;
  const char16_t face[] = u"DejaVu Sans";
  std::memcpy(lf.lfFaceName, face, sizeof face);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&font);
  const COLORREF oldColour = dc.SetTextColor(ink);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  RECT r{scale.X(s.coords[0]), scale.Y(s.coords[1]), scale.X(s.coords[2]), scale.Y(s.coords[3])};
  const std::u16string text = Utf8ToUtf16(s.text);
  dc.DrawText(text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectObject(old);
}

}  // namespace

// Shapes are drawn in order, and an Ink shape only changes the colour of the shapes after it,
// starting from faceInk.
void PaintGlyph(CDC& dc, const Glyph& glyph, const RECT& box, COLORREF faceInk) {
  const Scale scale(glyph, box);
  COLORREF ink = faceInk;
  for (const Shape& s : glyph.shapes) {
    const auto& c = s.coords;
    switch (s.kind) {
      case Shape::Kind::Ink:
        ink = s.faceInk ? faceInk : s.color;
        break;
      case Shape::Kind::Rect: {
        const int x0 = scale.X(c[0]), y0 = scale.Y(c[1]);
        dc.FillSolidRect(x0, y0, scale.X(c[2]) - x0, scale.Y(c[3]) - y0, ink);
        break;
      }
      case Shape::Kind::Poly: {
        Tools tools(dc, ink, 0, true);
        const std::vector<POINT> points = scale.Points(c);
        dc.Polygon(points.data(), static_cast<int>(points.size()));
        break;
      }
      case Shape::Kind::Line: {
        Tools tools(dc, ink, scale.Width(s.width), false);
        const std::vector<POINT> points = scale.Points(c);
        dc.Polyline(points.data(), static_cast<int>(points.size()));
        break;
      }
      case Shape::Kind::Ellipse: {
        Tools tools(dc, ink, 0, true);
        dc.Ellipse(scale.X(c[0]), scale.Y(c[1]), scale.X(c[2]), scale.Y(c[3]));
        break;
      }
      case Shape::Kind::Ring: {
        Tools tools(dc, ink, scale.Width(s.width), false);
        dc.Ellipse(scale.X(c[0]), scale.Y(c[1]), scale.X(c[2]), scale.Y(c[3]));
        break;
      }
      case Shape::Kind::Text:
        PaintText(dc, s, scale, ink);
        break;
    }
  }
}

}  // namespace quen::skin
