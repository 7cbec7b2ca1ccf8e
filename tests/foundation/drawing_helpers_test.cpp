#include "foundation/drawing_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/text_fit.h"
#include "platform/gdi/surface.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "tests/support/text_layout_check.h"
#include "tests/platform/ui_test_util.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kPaleGreen = 0x80FF80;

// A white memory surface to draw on.
class Surface {
 public:
  Surface(int width, int height) : m_width(width), m_height(height) {
    dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&dc, width, height);
    m_old = dc.SelectObject(&m_bitmap);
    dc.FillSolidRect(0, 0, width, height, kWhite);
  }
  ~Surface() { dc.SelectObject(m_old); }
  // The box around every pixel that is not `background`; empty when there is none.
  RECT Ink(COLORREF background = kWhite) const {
    RECT box{m_width, m_height, -1, -1};
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        if (dc.GetPixel(x, y) == background) continue;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
    return box;
  }
  int LineHeight() const {
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
  }
  CDC dc;

 private:
  int m_width, m_height;
  CBitmap m_bitmap;
  CBitmap* m_old;
};

TEST(DrawingHelpers, CentredTextSitsInTheMiddleOfItsRectangle) {
  Surface s(200, 100);
  const RECT r{20, 10, 180, 90};
  DrawCenteredText(&s.dc, r, u"Go", true, kApplicationFontKind);
  const RECT ink = s.Ink();
  ASSERT_LT(ink.left, ink.right);
  EXPECT_LE(std::abs((ink.left + ink.right) - (r.left + r.right)), 3);
  // The line box is centred: the glyphs lie inside it.
  const int lh = s.LineHeight();
  const int top = (r.top + r.bottom - lh) / 2;
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + lh);
}

TEST(DrawingHelpers, TextWithoutCentringStartsAtTheLeftInset) {
  Surface s(200, 100);
  DrawCenteredText(&s.dc, RECT{20, 10, 180, 90}, u"Go", false, kApplicationFontKind);
  const RECT ink = s.Ink();
  EXPECT_GE(ink.left, 22);
  EXPECT_LE(ink.left, 24);
}

// A text too big for its rectangle is shrunk (on one line before it wraps) and
// cut with "..." only as the last resort; its lines never reach past the rectangle.
TEST(DrawingHelpers, TextTooBigForItsRectangleIsShrunkThenCut) {
  struct Case {
    const char16_t* text;
    RECT r;
    const char* drawn;  // as drawn: whole, or cut
    int lines;
  } cases[] = {
      {u"3.3 km", {10, 20, 50, 60}, "3.3 km", 1},
      {u"one two three four five six seven eight", {10, 20, 110, 50}, "one two three four five six seven eight", 2},
      // One line of the smallest size: the cell holds the marks of capitals.
      {u"Avenue de la Princesse Alice", {10, 20, 60, 32}, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    Surface s(160, 100);
    RECT natural{0, 0, 1000, 0};
    s.dc.DrawText(c.text, -1, &natural, DT_CALCRECT | DT_SINGLELINE);
    ASSERT_GT(natural.right, c.r.right - c.r.left - 4) << "the text is wider than the rectangle";
    quen::test::TextLayoutRecorder recorder;
    DrawCenteredText(&s.dc, c.r, c.text, true, kApplicationFontKind);
    EXPECT_TRUE(recorder.Faults().empty()) << recorder.Faults().front();
    ASSERT_EQ(recorder.Texts().size(), 1u);
    const quen::gdi::DrawnText& drawn = recorder.Texts()[0];
    const std::string text = CString(drawn.text.c_str()).ToUtf8();
    if (c.drawn) {
      EXPECT_EQ(text, c.drawn);
    } else {
      EXPECT_EQ(text.substr(text.size() - 3), "...");
    }
    EXPECT_GE(drawn.ink.left, c.r.left + 2);
    EXPECT_LE(drawn.ink.right, c.r.right - 2);
    EXPECT_GE(drawn.ink.top, c.r.top);
    EXPECT_LE(drawn.ink.bottom, c.r.bottom);
    EXPECT_LT(drawn.ink.bottom - drawn.ink.top, c.lines * s.LineHeight()) << "on " << c.lines << " smaller lines";
  }
}

// The screens' check finds a text cut at its box, one beyond the picture and
// two texts over one another, but not a text drawn again in its place.
TEST(DrawingHelpers, TheTextCheckFindsCutAndOverlappingTexts) {
  Surface s(100, 60);
  quen::test::TextLayoutRecorder recorder;
  RECT fits{0, 0, 100, 20}, again = fits, narrow{0, 20, 20, 40}, over{10, 0, 90, 20}, beyond{80, 40, 200, 60};
  s.dc.DrawText(u"Go", -1, &fits, DT_SINGLELINE);
  s.dc.DrawText(u"Go", -1, &again, DT_SINGLELINE);
  EXPECT_TRUE(recorder.Faults().empty());
  s.dc.DrawText(u"Northwest", -1, &narrow, DT_SINGLELINE);
  s.dc.DrawText(u"Go", -1, &over, DT_SINGLELINE);
  s.dc.DrawText(u"Gone", -1, &beyond, DT_SINGLELINE);
  const std::vector<std::string> faults = recorder.Faults();
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0].rfind("cut: \"Northwest\"", 0), 0u) << faults[0];
  EXPECT_EQ(faults[1].rfind("over: \"Go\"", 0), 0u) << faults[1];
  EXPECT_EQ(faults[2].rfind("cut by the picture's edge: \"Gone\"", 0), 0u) << faults[2];
}

// It finds too the marks of a capital cut where its line begins above what is
// drawn (a list's first row one pixel above its window), and a text laid over
// a drawing; a label drawn unclipped over one is placed there on purpose, and
// a text on a plain fill is no fault.
TEST(DrawingHelpers, TheTextCheckFindsCutMarksAndTextsOverPictures) {
  Surface s(100, 80);
  s.dc.SetBkMode(TRANSPARENT);
  quen::test::TextLayoutRecorder recorder;
  s.dc.IntersectClipRect(0, 20, 100, 80);  // where the window's drawing lands
  RECT row{0, 19, 100, 40};
  s.dc.DrawText(u"Èze", -1, &row, DT_SINGLELINE);
  s.dc.SelectClipRgn(nullptr);
  CPen pen(PS_SOLID, 1, kRed);
  CPen* old = s.dc.SelectObject(&pen);
  for (int y = 42; y < 80; y += 3) {
    s.dc.MoveTo(0, y);
    s.dc.LineTo(50, y);
  }
  s.dc.SelectObject(old);
  s.dc.FillSolidRect(50, 40, 50, 40, kPaleGreen);
  RECT sky{0, 45, 50, 65}, label{0, 60, 50, 75}, plain{50, 45, 100, 65};
  s.dc.DrawText(u"Sky", -1, &sky, DT_SINGLELINE);
  s.dc.DrawText(u"12", -1, &label, DT_SINGLELINE | DT_NOCLIP);
  s.dc.DrawText(u"Plain", -1, &plain, DT_SINGLELINE);
  const std::vector<std::string> faults = recorder.Faults();
  ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
  EXPECT_EQ(faults[0].rfind("glyphs cut: \"Èze\"", 0), 0u) << faults[0];
  EXPECT_EQ(faults[1].rfind("over a picture: \"Sky\"", 0), 0u) << faults[1];
}

// A box is fitted by its size alone, wherever it lies: one at the ends of the
// coordinates (a host's window, a caller's) fits as the same box at the origin
// does, and one wider or taller than any coordinate counts as the widest.
TEST(DrawingHelpers, BoxesAtTheEndsOfTheCoordinatesFitAsAtTheOrigin) {
  constexpr LONG kMin = INT_MIN, kMax = INT_MAX;
  struct Case {
    RECT box;
    RECT atOrigin;  // the same size
    bool centredOnTheSurface;  // its centre lies at the surface's corner
  } cases[] = {
      {{kMin, kMin, kMax, kMax}, {0, 0, kMax, kMax}, true},
      {{kMin, 0, kMax, 40}, {0, 0, kMax, 40}, true},
      {{kMax - 30, kMax - 12, kMax, kMax}, {0, 0, 30, 12}, false},
      {{kMin, kMin, kMin + 30, kMin + 40}, {0, 0, 30, 40}, false},
      {{kMin + 5, 0, kMin + 5 + 200, 40}, {0, 0, 200, 40}, false},
      {{kMax - 1, kMax - 1, kMax, kMax}, {0, 0, 1, 1}, false},  // the insets pass its ends
      {{kMin, kMin, kMin + 1, kMin + 1}, {0, 0, 1, 1}, false},
      {{kMax, kMax, kMin, kMin}, {0, 0, -1, -1}, false},  // upside down: empty
  };
  const CString text(u"Avenue de la Princesse Alice");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<LONG>{c.box.left, c.box.top, c.box.right, c.box.bottom}));
    for (FitRule rule : {FitRule::kShrink, FitRule::kShrinkThenWrap, FitRule::kWrap, FitRule::kCut}) {
      Surface s(40, 40);
      LOGFONTW there{}, here{};
      bool thereShrunk = false, hereShrunk = false;
      CString thereText, hereText;
      bool thereWrapped = false, hereWrapped = false;
      {
        const FittedText fitted(&s.dc, text, c.box, rule);
        thereShrunk = fitted.ShrunkFont(&there), thereText = fitted.Text(), thereWrapped = fitted.Wrapped();
      }
      {
        const FittedText fitted(&s.dc, text, c.atOrigin, rule);
        hereShrunk = fitted.ShrunkFont(&here), hereText = fitted.Text(), hereWrapped = fitted.Wrapped();
      }
      EXPECT_EQ(thereText.ToUtf8(), hereText.ToUtf8());
      EXPECT_EQ(thereWrapped, hereWrapped);
      EXPECT_EQ(thereShrunk, hereShrunk);
      EXPECT_EQ(there.lfHeight, here.lfHeight);
    }
    // The helpers draw such boxes without a fault; the text of a box centred
    // on the surface's corner lands there.
    Surface s(40, 40);
    DrawCenteredText(&s.dc, c.box, text, true, kApplicationFontKind);
    EXPECT_EQ(s.Ink().right > 0, c.centredOnTheSurface);
    RECT r = c.box;
    DrawFittedText(&s.dc, text, &r, DT_WORDBREAK);
    r = c.box;
    DrawWrappedText(&s.dc, text, &r, DT_LEFT);
    r = c.box;
    DrawRowText(&s.dc, text, &r, DT_LEFT);
    r = c.box;
    DrawTextBox(text, &r, DT_LEFT, &s.dc, false, kPaleGreen, kBlack, kBlack, kApplicationFontKind);
    DrawCenteredTextBox(text, c.box, &s.dc, kPaleGreen, kBlack, DT_SINGLELINE | DT_CENTER, true);
    r = c.box;
    DrawTextBox(text, &r, DT_LEFT, &s.dc, true, kPaleGreen, kBlack, kBlack, kApplicationFontKind);
    EXPECT_EQ(r.top, c.box.top);
    EXPECT_GE(r.bottom, c.box.top) << "the measured height never wraps around";
  }
}

TEST(DrawingHelpers, MeasuringATextBoxDrawsNothingAndGivesTheHeightPlusFour) {
  Surface s(200, 200);
  const int lh = s.LineHeight();
  RECT r{10, 30, 60, 31};  // two words that do not fit on one line of this width
  DrawTextBox(u"wwwwww wwwwww", &r, DT_LEFT, &s.dc, true, kRed, kBlack, kBlack, kApplicationFontKind);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 30 + 2 * lh + 4);
  EXPECT_EQ(s.Ink().right, -1) << "nothing drawn";
}

TEST(DrawingHelpers, ATextBoxIsFilledAndFramedInsideItsLastRowAndColumn) {
  Surface s(100, 60);
  RECT r{10, 10, 90, 50};
  const COLORREF oldText = s.dc.SetTextColor(0x123456);
  const int oldMode = s.dc.SetBkMode(OPAQUE);
  DrawTextBox(u"A", &r, DT_CENTER, &s.dc, false, kPaleGreen, kRed, kBlack, kApplicationFontKind);
  EXPECT_EQ(s.dc.GetPixel(10, 10), kBlack);  // frame corners
  EXPECT_EQ(s.dc.GetPixel(89, 49), kBlack);
  EXPECT_EQ(s.dc.GetPixel(90, 50), kWhite);  // beyond the last row and column
  EXPECT_EQ(s.dc.GetPixel(12, 45), kPaleGreen);
  EXPECT_EQ(s.Ink(kWhite).right, 90);
  // Text colour and background mode are as they were.
  EXPECT_EQ(s.dc.GetTextColor(), COLORREF{0x123456});
  EXPECT_EQ(s.dc.GetBkMode(), OPAQUE);
  s.dc.SetTextColor(oldText);
  s.dc.SetBkMode(oldMode);
}

TEST(DrawingHelpers, RectOutlineRunsThroughAllFourCorners) {
  Surface s(20, 20);
  CPen pen(PS_SOLID, 1, kRed);
  CPen* old = s.dc.SelectObject(&pen);
  DrawRectOutline(&s.dc, RECT{2, 3, 12, 15});
  s.dc.SelectObject(old);
  for (POINT p : {POINT{2, 3}, POINT{12, 3}, POINT{12, 15}, POINT{2, 15}, POINT{7, 3}, POINT{12, 9}}) {
    EXPECT_EQ(s.dc.GetPixel(p.x, p.y), kRed) << p.x << "," << p.y;
  }
  EXPECT_EQ(s.dc.GetPixel(7, 9), kWhite);
}

TEST(DrawingHelpers, NamesSortWithoutRegardToCase) {
  CString a(u"banana"), b(u"Apple"), c(u"cherry");
  struct Entry {
    CString* name;
    int index;
  } entries[] = {{&a, 0}, {&b, 1}, {&c, 2}};
  qsort(entries, 3, sizeof(Entry), CompareNamesNoCase);
  EXPECT_EQ(entries[0].index, 1);
  EXPECT_EQ(entries[1].index, 0);
  EXPECT_EQ(entries[2].index, 2);
}

class FlashMessageTest : public quen::ui::test::UiTest {};

TEST_F(FlashMessageTest, DrawsTheBoxOnTheWindowBeepsWaitsAndAsksForARepaint) {
  quen::ui::test::RecordingWindow window;
  ASSERT_TRUE(window.Make());
  window.UpdateWindow();
  const RECT box{20, 100, 220, 130};
  const int beeps = quen::ui::MessageBeepCount();
  const DWORD before = GetTickCount();
  FlashMessage(window.m_hWnd, box, u"Widest zoom", true, true, kPaleGreen, kRed, 1500, false);
  EXPECT_EQ(GetTickCount() - before, 1500u) << "the thread waited";
  EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1);
  EXPECT_EQ(quen::ui::WindowPixel(&window, 22, 102), kPaleGreen);
  EXPECT_EQ(quen::ui::WindowPixel(&window, 20, 100), kBlack);  // the outline, default pen
  int red = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) red += quen::ui::WindowPixel(&window, x, y) == kRed;
  EXPECT_GT(red, 10) << "the text in red";
  RECT update{};
  ASSERT_TRUE(window.GetUpdateRect(&update));
  EXPECT_EQ(update.left, box.left);
  EXPECT_EQ(update.bottom, box.bottom);
}

// A message too long for its box's line is word-wrapped in the box's font, the
// box growing down as its lines need; over a child window right below (a
// list) too, which shows the box and then draws itself again.
TEST_F(FlashMessageTest, ALongMessageWrapsInItsFontOverWhatLiesBelow) {
  const CString text(u"This house number was not found on the street.");
  const RECT box{20, 100, 220, 120};
  for (LONG childTop : {200, 120}) {
    SCOPED_TRACE(childTop);
    quen::ui::test::RecordingWindow window;
    ASSERT_TRUE(window.Make());
    CStatic child;
    ASSERT_TRUE(child.Create(u"", WS_CHILD | WS_VISIBLE, RECT{0, childTop, 240, 320}, &window));
    window.UpdateWindow();
    child.UpdateWindow();
    quen::test::TextLayoutRecorder recorder;
    FlashMessage(window.m_hWnd, box, u"Widest zoom", false, false, kPaleGreen, kRed, 0, false);
    FlashMessage(window.m_hWnd, box, text, false, true, kPaleGreen, kRed, 0, false);
    ASSERT_GE(recorder.Texts().size(), 2u);
    const quen::gdi::DrawnText &line = recorder.Texts()[0], &drawn = recorder.Texts()[1];
    RECT update{};
    ASSERT_TRUE(window.GetUpdateRect(&update));
    EXPECT_EQ(CString(drawn.text.c_str()), text) << "whole";
    EXPECT_EQ(drawn.lineHeight, line.lineHeight) << "in the font of a message of one line";
    EXPECT_EQ(drawn.ink.bottom - drawn.ink.top, 2 * line.lineHeight);
    EXPECT_GT(update.bottom, box.bottom);
    EXPECT_TRUE(quen::test::RectInside(drawn.ink, RECT{box.left, box.top, box.right, update.bottom}));
    // Where the box grew, the window or the child over it shows the box's fill.
    const CWnd& below = childTop > box.bottom ? static_cast<const CWnd&>(window) : child;
    const LONG y = update.bottom - 3 - (&below == &child ? childTop : 0);
    EXPECT_EQ(quen::ui::WindowPixel(&below, 22, y), kPaleGreen) << "the box grown";
    RECT childUpdate{};
    EXPECT_EQ(child.GetUpdateRect(&childUpdate) != FALSE, childTop <= box.bottom) << "the child drawn again";
  }
}

TEST_F(FlashMessageTest, WithoutRepaintOrBeepTheBoxStays) {
  quen::ui::test::RecordingWindow window;
  ASSERT_TRUE(window.Make());
  window.UpdateWindow();
  const int beeps = quen::ui::MessageBeepCount();
  FlashMessage(window.m_hWnd, RECT{0, 0, 100, 20}, u"x", false, false, kPaleGreen, kRed, 0, false);
  EXPECT_EQ(quen::ui::MessageBeepCount(), beeps);
  RECT update{};
  EXPECT_FALSE(window.GetUpdateRect(&update));
  EXPECT_EQ(quen::ui::WindowPixel(&window, 50, 2), kPaleGreen);
}

}  // namespace
