#include "foundation/canvas.h"

#include <gtest/gtest.h>

#include "platform/gdi/surface.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr COLORREF kInterfaceBlue = 0xC00000;

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quen::ui::ClearRecordedMessageBoxes();
    m_baseline = quen::gdi::LiveObjectCount();
  }
  void TearDown() override {
    ReleaseCanvas(&m_canvas);
    EXPECT_EQ(quen::gdi::LiveObjectCount(), m_baseline) << "every handle is freed";
  }
  Canvas m_canvas{};
  size_t m_baseline = 0;
};

TEST_F(CanvasTest, AFreshCanvasIsFilledWithItsColour) {
  ASSERT_TRUE(CreateCanvas(&m_canvas, nullptr, 30, 20, kInterfaceBlue));
  ASSERT_NE(m_canvas.pDC, nullptr);
  ASSERT_NE(m_canvas.pBitmap, nullptr);
  EXPECT_EQ(m_canvas.width, 30);
  EXPECT_EQ(m_canvas.height, 20);
  BITMAP bm{};
  m_canvas.pBitmap->GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmHeight, 20);
  // Blitting it before anything is drawn shows the fill colour everywhere.
  CDC target;
  target.CreateCompatibleDC(nullptr);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&target, 30, 20);
  CBitmap* old = target.SelectObject(&surface);
  target.BitBlt(0, 0, 30, 20, m_canvas.pDC, 0, 0, SRCCOPY);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) ASSERT_EQ(target.GetPixel(x, y), kInterfaceBlue) << x << "," << y;
  }
  target.SelectObject(old);
}

TEST_F(CanvasTest, SizesBelowTwoTakeTheScreensSize) {
  const SIZE screen = quen::gdi::ScreenSize();
  ASSERT_TRUE(CreateCanvas(&m_canvas, nullptr, 1, 0, 0));
  EXPECT_EQ(m_canvas.width, screen.cx);
  EXPECT_EQ(m_canvas.height, screen.cy);
  ASSERT_TRUE(CreateCanvas(&m_canvas, nullptr, 2, 2, 0));  // frees the old canvas first
  EXPECT_EQ(m_canvas.width, 2);
  EXPECT_EQ(m_canvas.height, 2);
}

TEST_F(CanvasTest, ABitmapTooLargeFallsBackToTheScreenSize) {
  const SIZE screen = quen::gdi::ScreenSize();
  ASSERT_TRUE(CreateCanvas(&m_canvas, nullptr, 100000, 50, 0));
  EXPECT_EQ(m_canvas.width, screen.cx);
  EXPECT_EQ(m_canvas.height, screen.cy);
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty()) << "the fallback is not an error";
}

TEST_F(CanvasTest, FailureReportsAndLeavesTheCanvasEmpty) {
  CDC stale;
  stale.CreateCompatibleDC(nullptr);
  HDC gone = stale.m_hDC;
  stale.DeleteDC();
  stale.m_hDC = gone;  // a reference context that no longer exists
  EXPECT_FALSE(CreateCanvas(&m_canvas, &stale, 10, 10, 0));
  stale.m_hDC = nullptr;
  EXPECT_EQ(m_canvas.pDC, nullptr);
  EXPECT_EQ(m_canvas.pBitmap, nullptr);
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Compatible canvas can't be created!");
  EXPECT_EQ(boxes[0].caption, u"CreateCanvas Error:");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(boxes[0].owner, nullptr);
  ReleaseCanvas(&m_canvas);  // nothing to do
  EXPECT_EQ(m_canvas.pDC, nullptr);
}

TEST_F(CanvasTest, ReleaseTwiceIsHarmlessAndKeepsTheSizes) {
  ASSERT_TRUE(CreateWindowCanvas(&m_canvas, nullptr, 12, 8, 0));
  ReleaseCanvas(&m_canvas);
  ReleaseCanvas(&m_canvas);
  EXPECT_EQ(m_canvas.pDC, nullptr);
  EXPECT_EQ(m_canvas.pBitmap, nullptr);
  EXPECT_EQ(m_canvas.width, 12);
  EXPECT_EQ(m_canvas.height, 8);
  EXPECT_NE(m_canvas.pOldBitmap, nullptr);
}

}  // namespace
