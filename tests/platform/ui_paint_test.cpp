// Painting: invalid areas and WM_PAINT, window DCs, and the screen composed
// from the windows' own surfaces.
#include <cstdio>
#include <fstream>

#include "platform/ui/display.h"
#include "platform/ui/window_dc.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::test::UiTest;

namespace {

// A window that fills its client area with one colour on every paint.
class SolidWindow : public CWnd {
 public:
  explicit SolidWindow(COLORREF colour) : m_colour(colour) {}
  // Children get WS_CHILD and popups WS_POPUP, both with control id 1; returns whether CreateEx
  // made the window.
  bool Make(const RECT& r, CWnd* parent = nullptr, DWORD style = WS_VISIBLE) {
    return CreateEx(0, nullptr, u"", style | (parent ? WS_CHILD : WS_POPUP), r, parent, 1) != FALSE;
  }
  // Counts WM_PAINT deliveries, so a test can tell whether a pump or UpdateWindow painted.
  int paints = 0;
  // The rcPaint of the latest paint, which is the bounding box of all the areas invalidated since
  // the paint before.
  CRect lastPaint;
  COLORREF m_colour;

 protected:
  void OnPaint() override {
    // Building the CPaintDC begins the paint and validates the update area, so without it the same
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    ++paints;
    lastPaint = dc.m_ps.rcPaint;
    CRect client;
    GetClientRect(&client);
    // Fills the whole client rather than rcPaint, so every visible pixel carries the window's
    // colour.
    dc.FillSolidRect(&client, m_colour);
  }
};

class UiPaintTest : public UiTest {};

TEST_F(UiPaintTest, InvalidAreasCollectIntoOnePaintThatValidatesThem) {
  SolidWindow w(RGB(255, 0, 0));
  ASSERT_TRUE(w.Make(CRect(0, 0, 100, 100)));
  // Creating the window visible leaves its whole client invalid, and the pump delivers one paint
  // for it.
  quen::ui::PumpMessages();
  EXPECT_EQ(w.paints, 1);
  CRect update;
  EXPECT_FALSE(w.GetUpdateRect(&update));

  w.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
  w.InvalidateRect(CRect(50, 60, 70, 80), FALSE);
  EXPECT_TRUE(w.GetUpdateRect(&update));
  // The two areas are merged into their bounding box: left and top from (10, 10), right and bottom
  // from (70, 80).
  EXPECT_EQ(update, CRect(10, 10, 70, 80));
  quen::ui::PumpMessages();
  EXPECT_EQ(w.paints, 2);
  EXPECT_EQ(w.lastPaint, CRect(10, 10, 70, 80));

  w.Invalidate();
  // Validating everything cancels the pending paint, so pumping delivers none.
  w.ValidateRect(nullptr);
  quen::ui::PumpMessages();
  EXPECT_EQ(w.paints, 2);
}

TEST_F(UiPaintTest, UpdateWindowPaintsAtOnceAndOnlyWhatIsInvalid) {
  SolidWindow w(RGB(0, 255, 0));
  ASSERT_TRUE(w.Make(CRect(0, 0, 50, 50)));
  // UpdateWindow paints at once, without a pump.
  w.UpdateWindow();
  EXPECT_EQ(w.paints, 1);
  w.UpdateWindow();  // nothing invalid any more
  EXPECT_EQ(w.paints, 1);
  w.ShowWindow(SW_HIDE);
  w.Invalidate();
  w.UpdateWindow();  // a hidden window does not paint
  EXPECT_EQ(w.paints, 1);
}

TEST_F(UiPaintTest, TheScreenShowsTheVisibleWindowsInTheirOrder) {
  SolidWindow back(RGB(255, 0, 0)), front(RGB(0, 0, 255)), child(RGB(0, 255, 0));
  // Windows created later lie above earlier ones: back at the bottom, its child on it, front over
  // both.
  ASSERT_TRUE(back.Make(CRect(0, 0, 240, 320)));
  ASSERT_TRUE(child.Make(CRect(10, 10, 30, 30), &back));
  ASSERT_TRUE(front.Make(CRect(100, 100, 140, 140)));
  quen::ui::PumpMessages();
  quen::ui::ComposeScreen();
  EXPECT_EQ(quen::ui::ScreenPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(quen::ui::ScreenPixel(15, 15), RGB(0, 255, 0));
  EXPECT_EQ(quen::ui::ScreenPixel(120, 120), RGB(0, 0, 255));
  front.ShowWindow(SW_HIDE);
  // The child's new place is in its parent's client units: 200 to 220 across, 10 to 30 down, so
  // (205, 15) turns green and (15, 15) shows back's red again.
  child.MoveWindow(200, 10, 20, 20);
  quen::ui::PumpMessages();
  quen::ui::ComposeScreen();
  // With front hidden, back's red shows where front was.
  EXPECT_EQ(quen::ui::ScreenPixel(120, 120), RGB(255, 0, 0));
  EXPECT_EQ(quen::ui::ScreenPixel(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(quen::ui::ScreenPixel(205, 15), RGB(0, 255, 0));
}

TEST_F(UiPaintTest, AParentsDrawingNeverCoversItsChildren) {
  SolidWindow parent(RGB(255, 0, 0)), child(RGB(0, 255, 0));
  ASSERT_TRUE(parent.Make(CRect(0, 0, 240, 320)));
  ASSERT_TRUE(child.Make(CRect(10, 10, 30, 30), &parent));
  quen::ui::PumpMessages();
  {
    CClientDC dc(&parent);  // as the main window draws its map between paints
    // This paints over the whole parent, yet the child's pixels survive while the parent's own
    // pixels turn black.
    dc.FillSolidRect(0, 0, 240, 320, RGB(0, 0, 0));
  }
  quen::ui::ComposeScreen();
  EXPECT_EQ(quen::ui::ScreenPixel(15, 15), RGB(0, 255, 0));
  EXPECT_EQ(quen::ui::ScreenPixel(50, 50), RGB(0, 0, 0));
}

TEST_F(UiPaintTest, AWindowReadsAnotherWindowsPixelsThroughItsDC) {
  SolidWindow list(RGB(10, 200, 30));
  // WS_BORDER puts a border around the client area.
  ASSERT_TRUE(list.Make(CRect(0, 0, 60, 40), nullptr, WS_VISIBLE | WS_BORDER));
  quen::ui::PumpMessages();
  CDC* source = list.GetDC();
  CDC copy;
  // A memory DC and a 20 by 10 bitmap matching the list's DC receive a copy taken from (5, 5) of
  // the list's client.
  ASSERT_TRUE(copy.CreateCompatibleDC(source));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(source, 20, 10));
  CBitmap* old = copy.SelectObject(&bitmap);
  EXPECT_TRUE(copy.BitBlt(0, 0, 20, 10, source, 5, 5, SRCCOPY));
  EXPECT_EQ(copy.GetPixel(3, 3), RGB(10, 200, 30));
  // The old bitmap is put back before the bitmap is destroyed, and ReleaseDC pairs GetDC.
  copy.SelectObject(old);
  list.ReleaseDC(source);
  // The border is drawn outside the client area.
  EXPECT_EQ(quen::ui::WindowPixel(&list, 0, 0), RGB(10, 200, 30));
  quen::ui::ComposeScreen();
  // Screen (0, 0) is the window's black border, while client (0, 0) lies inside it.
  EXPECT_EQ(quen::ui::ScreenPixel(0, 0), RGB(0, 0, 0));
}

TEST_F(UiPaintTest, TheScreenSavesAsPng) {
  SolidWindow w(RGB(1, 2, 3));
  ASSERT_TRUE(w.Make(CRect(0, 0, 240, 320)));
  quen::ui::PumpMessages();
  const std::string path = ::testing::TempDir() + "/ui_paint_screen.png";
  ASSERT_TRUE(quen::ui::SaveScreenPng(path));
  std::ifstream in(path, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // Bytes 1 to 3 of a PNG signature spell "PNG".
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  // Removes the file so later runs start without it.
  std::remove(path.c_str());
}

}  // namespace
