// Fonts, text measuring, DrawText's layout rules and text drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/detail/font_engine.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::test {
namespace {

// The face name is copied without a terminator; the zero-initialised LOGFONTW supplies it, so a
// face must be shorter than LF_FACESIZE characters.
HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::u16string f(face);
  std::copy(f.begin(), f.end(), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// Each test gets a 120 x 80 white surface with a 13-pixel Tahoma selected. m_font is declared
// after m_surface because it is built from m_surface's DC, and it is destroyed first, which
// restores the DC's old font before that DC is deleted.
class GdiText : public ::testing::Test {
 protected:
  GdiText() : m_surface(120, 80), m_font(m_surface.dc(), MakeFont(u"Tahoma", -13)) {
    // The metrics are read once, here, so m_tm keeps describing the base font even while a test
    // has another font selected.
    GetTextMetricsW(dc(), &m_tm);
  }
  HDC dc() { return m_surface.dc(); }
  TestSurface m_surface;
  Selected m_font;
  TEXTMETRICW m_tm{};
};

TEST_F(GdiText, FontHeightsFollowTheirSign) {
  // A negative height asks for the character height, so the cell height minus its internal leading
  // must come back as exactly 13.
  EXPECT_EQ(m_tm.tmHeight - m_tm.tmInternalLeading, 13) << "negative: the character height";
  EXPECT_EQ(m_tm.tmHeight, m_tm.tmAscent + m_tm.tmDescent);
  {
    Selected cell(dc(), MakeFont(u"Tahoma", 20));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 20) << "positive: the cell height";
  }
  SIZE normal{}, bold{};
  GetTextExtentPoint32W(dc(), u"Navigation", 10, &normal);
  {
    Selected heavy(dc(), MakeFont(u"Tahoma", -13, FW_BOLD));
    GetTextExtentPoint32W(dc(), u"Navigation", 10, &bold);
  }
  EXPECT_GT(bold.cx, normal.cx);
  EXPECT_EQ(normal.cy, m_tm.tmHeight);
  // Heights from a damaged interface file are held to a size a screen can show.
  for (LONG height : {INT_MIN, INT_MAX}) {
    Selected huge(dc(), MakeFont(u"Tahoma", height));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc(), &tm));
    EXPECT_GT(tm.tmHeight, 1000) << height;
    EXPECT_LT(tm.tmHeight, 4000) << height;
    EXPECT_TRUE(TextOutW(dc(), 0, 0, u"W", 1));
  }
}

TEST_F(GdiText, InstalledFamiliesIncludeTheInterfaceFaces) {
  std::vector<std::u16string> faces;
  // The captureless lambda converts to the enumeration callback. The vector travels through the
  // LPARAM, and returning 1 keeps the enumeration going over every family.
  EnumFontFamiliesW(
      dc(), nullptr,
      [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) {
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        reinterpret_cast<std::vector<std::u16string>*>(p)->push_back(lf->lfFaceName);
        return 1;
      },
      reinterpret_cast<LPARAM>(&faces));
  EXPECT_NE(std::find(faces.begin(), faces.end(), u"Tahoma"), faces.end());
  EXPECT_NE(std::find(faces.begin(), faces.end(), u"Courier New"), faces.end());
  WCHAR face[LF_FACESIZE];
  GetTextFaceW(dc(), LF_FACESIZE, face);
  EXPECT_EQ(std::u16string(face), u"Tahoma");
}

TEST_F(GdiText, DrawnTextStaysInsideItsMeasuredRectangle) {
  const std::u16string texts[] = {u"Quenlo", u"Turn left in 200 m onto the Avenue", u"Stop\n\nNext: Rue Grimaldi"};
  for (const std::u16string& text : texts) {
    for (UINT format : {0u, static_cast<UINT>(DT_WORDBREAK | DT_CENTER)}) {
      m_surface.Fill(kWhite);
      // The zero-height rectangle is grown by DT_CALCRECT to the text's height, which is also
      // returned. "Stop\n\nNext..." checks that an empty line still takes a full tmHeight.
      RECT r{10, 7, 110, 7};
      const int height = DrawTextW(dc(), text.c_str(), -1, &r, format | DT_CALCRECT);
      EXPECT_EQ(height, r.bottom - r.top);
      EXPECT_EQ(height % m_tm.tmHeight, 0);
      // DT_NOCLIP lets any ink outside the measured rectangle appear on the surface instead of
      // being cut off.
      DrawTextW(dc(), text.c_str(), -1, &r, format | DT_NOCLIP);
      const RECT ink = m_surface.InkBox(kWhite);
      ASSERT_FALSE(IsRectEmpty(&ink));
      RECT both;
      IntersectRect(&both, &ink, &r);
      // The intersection equals the ink box only when the ink lies wholly inside r.
      EXPECT_EQ(both, ink) << std::string(text.begin(), text.end()) << "\n" << m_surface.Ascii(kWhite);
    }
  }
}

// The marks of capitals stay inside the line at every size: a list's row or a
// box as high as the line shows "Ä" with its dots and "È" with its accent,
// where a grid-fitted mark once reached a row above the line.
TEST_F(GdiText, CapitalsWithMarksStayInsideTheLine) {
  const std::u16string marked = u"ÀÄÅÈÉÊÖÜŸ";
  for (LONG weight : {FW_NORMAL, FW_BOLD}) {
    // The loop runs over 25 sizes, from -8 down to -32, for each of the two weights.
    for (LONG height = -8; height >= -32; --height) {
      Selected font(dc(), MakeFont(u"Tahoma", height, weight));
      m_surface.Fill(kWhite);
      // The empty rectangle at (4,20) is grown by DT_CALCRECT to the line's own extent, and the
      // ink is then measured against it.
      RECT r{4, 20, 4, 20};
      DrawTextW(dc(), marked.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
      DrawTextW(dc(), marked.c_str(), -1, &r, DT_SINGLELINE | DT_NOCLIP);
      const RECT ink = m_surface.InkBox(kWhite);
      EXPECT_GE(ink.top, r.top) << height << (weight == FW_BOLD ? " bold" : "") << "\n" << m_surface.Ascii(kWhite);
      EXPECT_LE(ink.bottom, r.bottom) << height;
    }
  }
}

TEST_F(GdiText, WordBreakWrapsAtSpacesAndNeverInsideAWord) {
  SIZE word{};
  GetTextExtentPoint32W(dc(), u"gamma", 5, &word);
  // The width of "gamma" plus 2 pixels fits only one word per line, which gives three lines.
  RECT r{0, 0, word.cx + 2, 0};
  EXPECT_EQ(DrawTextW(dc(), u"alpha beta gamma", -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * m_tm.tmHeight);
  EXPECT_LE(r.right, word.cx + 2);

  RECT narrow{0, 0, 10, 0};
  // A word that cannot be broken stays on one line and pushes r.right beyond the width it was
  // given.
  EXPECT_EQ(DrawTextW(dc(), u"Liechtenstein", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), m_tm.tmHeight);
  EXPECT_GT(narrow.right, 10) << "a long word widens the rectangle";

  RECT wide{0, 0, 200, 0};
  // Both "\n" and "\r\n" end a line. DT_SINGLELINE ignores them, and the empty line in "a\n\nb"
  // still counts.
  EXPECT_EQ(DrawTextW(dc(), u"one\ntwo\r\nthree", -1, &wide, DT_CALCRECT), 3 * m_tm.tmHeight);
  EXPECT_EQ(DrawTextW(dc(), u"one\ntwo", -1, &wide, DT_CALCRECT | DT_SINGLELINE), m_tm.tmHeight);
  EXPECT_EQ(DrawTextW(dc(), u"a\n\nb", -1, &wide, DT_CALCRECT), 3 * m_tm.tmHeight);
  RECT empty{5, 5, 50, 50};
  // Empty text gives zero height and collapses the rectangle to its top-left corner.
  EXPECT_EQ(DrawTextW(dc(), u"", -1, &empty, DT_CALCRECT), 0);
  EXPECT_EQ(empty, (RECT{5, 5, 5, 5}));
}

TEST_F(GdiText, AlignmentFlagsPlaceTheLine) {
  const RECT box{10, 10, 110, 70};
  SIZE size{};
  GetTextExtentPoint32W(dc(), u"HHHH", 4, &size);
  struct Case {
    UINT format;
    int left, top;  // expected cell position
  };
  // For example, with HHHH 40 pixels wide, centring gives left = 10 + (100 - 40) / 2 = 40.
  const Case cases[] = {
      {DT_SINGLELINE, 10, 10},
      {DT_SINGLELINE | DT_RIGHT, 110 - size.cx, 10},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (100 - size.cx) / 2, 10 + (60 - size.cy) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 10, 70 - size.cy},
      {DT_VCENTER, 10, 10},  // without DT_SINGLELINE vertical centring does nothing
  };
  for (const Case& c : cases) {
    m_surface.Fill(kWhite);
    // The default OPAQUE background mode paints the whole text cell red, so the ink box is exactly
    // the cell.
    SetBkColor(dc(), kRed);  // an opaque background shows the cell exactly
    RECT r = box;
    const int result = DrawTextW(dc(), u"HHHH", 4, &r, c.format);
    EXPECT_EQ(m_surface.InkBox(kWhite), (RECT{c.left, c.top, c.left + size.cx, c.top + size.cy})) << c.format;
    // When the line is moved down, DrawText returns the distance from the box top to the text
    // bottom. Otherwise it returns the text height.
    if (c.format & (DT_VCENTER | DT_BOTTOM) && c.format & DT_SINGLELINE) {
      EXPECT_EQ(result, c.top - 10 + size.cy) << "offset from the top to the bottom of the text";
    } else {
      EXPECT_EQ(result, size.cy);
    }
  }
}

TEST_F(GdiText, TextIsClippedToItsRectangleUnlessNoClip) {
  SetBkMode(dc(), TRANSPARENT);
  RECT r{20, 20, 40, 25};
  // The 20 x 5 rectangle is smaller than the text, so without DT_NOCLIP every bit of ink must fall
  // inside it.
  DrawTextW(dc(), u"Wide text here", -1, &r, DT_SINGLELINE);
  RECT ink = m_surface.InkBox(kWhite);
  RECT both;
  IntersectRect(&both, &ink, &r);
  EXPECT_EQ(both, ink);
  m_surface.Fill(kWhite);
  DrawTextW(dc(), u"Wide text here", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  ink = m_surface.InkBox(kWhite);
  EXPECT_GT(ink.right, 40);
  EXPECT_GT(ink.bottom, 25);
}

TEST_F(GdiText, PrefixAmpersandsAreHiddenUnlessNoPrefix) {
  // A single "&" is a prefix and takes no width, and "&&" shows one ampersand. With DT_NOPREFIX
  // both ampersands show, so the text is wider than "A&B".
  RECT a{0, 0, 200, 0}, b{0, 0, 200, 0}, c{0, 0, 200, 0}, d{0, 0, 200, 0};
  DrawTextW(dc(), u"&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  DrawTextW(dc(), u"File", -1, &b, DT_CALCRECT | DT_SINGLELINE);
  DrawTextW(dc(), u"A&&B", -1, &c, DT_CALCRECT | DT_SINGLELINE);
  DrawTextW(dc(), u"A&&B", -1, &d, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(a.right, b.right);
  SIZE ab{};
  GetTextExtentPoint32W(dc(), u"A&B", 3, &ab);
  EXPECT_EQ(c.right, ab.cx);
  EXPECT_GT(d.right, ab.cx);
}

TEST_F(GdiText, ExtentsAndBackgrounds) {
  const std::u16string text = u"Monaco 2 km";
  int partial[16] = {};
  int fit = 0;
  SIZE size{};
  // partial receives the running width after each character, and fit counts how many characters
  // stay within 30 pixels.
  ASSERT_TRUE(GetTextExtentExPointW(dc(), text.c_str(), static_cast<int>(text.size()), 30, &fit, partial, &size));
  for (size_t i = 1; i < text.size(); ++i) EXPECT_GE(partial[i], partial[i - 1]);
  EXPECT_EQ(partial[text.size() - 1], size.cx);
  EXPECT_GT(fit, 0);
  // Together these two checks make fit the boundary: character fit-1 ends within 30 pixels and
  // character fit ends beyond them.
  EXPECT_LE(partial[fit - 1], 30);
  EXPECT_GT(partial[fit], 30);

  // An opaque background fills the text cell; a transparent one leaves it.
  SetBkColor(dc(), kRed);
  SetTextColor(dc(), kBlue);
  // The background mode is still OPAQUE here, so the "ab" cell is filled red behind the blue
  // glyphs.
  TextOutW(dc(), 5, 5, u"ab", 2);
  SIZE ab{};
  GetTextExtentPoint32W(dc(), u"ab", 2, &ab);
  EXPECT_EQ(m_surface.InkBox(kWhite), (RECT{5, 5, 5 + ab.cx, 5 + ab.cy}));
  EXPECT_FALSE(m_surface.Where(kBlue).empty());
  m_surface.Fill(kWhite);
  SetBkMode(dc(), TRANSPARENT);
  TextOutW(dc(), 5, 5, u"ab", 2);
  EXPECT_TRUE(m_surface.Where(kRed).empty());

  // ExtTextOut's opaque rectangle, and the text-alignment reference points.
  m_surface.Fill(kWhite);
  RECT fill{1, 2, 9, 6};
  // ETO_OPAQUE with no characters only fills the given rectangle with the background colour.
  ExtTextOutW(dc(), 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
  EXPECT_EQ(m_surface.InkBox(kWhite), fill);
  m_surface.Fill(kWhite);
  // The reference point (100,60) becomes the bottom-right corner of the cell. OPAQUE is restored
  // so the cell shows as ink.
  SetTextAlign(dc(), TA_RIGHT | TA_BOTTOM);
  SetBkMode(dc(), OPAQUE);
  TextOutW(dc(), 100, 60, u"ab", 2);
  EXPECT_EQ(m_surface.InkBox(kWhite), (RECT{100 - ab.cx, 60 - ab.cy, 100, 60}));
}

}  // namespace
}  // namespace quen::test

namespace quen::test {
namespace {

// A font made anew for every drawing (the map labels make theirs on each render
// pass) finds its glyphs already rendered: a 2048-pixel label font once
// rasterised every glyph again on every pass.
TEST(GdiFontCache, AFontMadeAgainKeepsItsRenderedGlyphs) {
  LOGFONTW lf{};
  lf.lfHeight = -2048;
  // Only the address of the first pass's glyph is kept, and it is compared but never read on the
  // second pass.
  const gdi::detail::FontInstance::Glyph* first = nullptr;
  for (int pass = 0; pass < 2; ++pass) {
    // A fresh FontInstance is made from the same LOGFONTW on each pass, and the test expects it to
    // hand back the very same glyph object.
    const auto font = gdi::detail::FontInstance::ForLogFont(lf);
    ASSERT_NE(font, nullptr);
    const auto& glyph = font->GlyphOf(U'W');
    // A width above 1000 pixels shows the glyph really was rendered at the requested 2048-pixel
    // size.
    EXPECT_GT(glyph.width, 1000);
    if (pass == 0)
      first = &glyph;
    else
      EXPECT_EQ(&glyph, first);  // the same rendered glyph, not a new one
  }
}

}  // namespace
}  // namespace quen::test
