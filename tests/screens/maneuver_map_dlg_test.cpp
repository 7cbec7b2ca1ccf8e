// The manoeuvre map screen: nothing before it has its manoeuvre; then the map
// centred on the manoeuvre, turned so that the road after it runs down, at
// twice the map's closest scale whatever the opener's, the list's row in the
// bottom band with the pointer in the row's colours, and the zoom that comes
// back to the manoeuvre.
#include "screens/route/maneuver_map_dlg.h"

#include "foundation/canvas.h"
#include "tests/screens/route_screen_support.h"

namespace quen::screens::test {
namespace {

constexpr COLORREF kRowFill = 0x00FF00;
constexpr COLORREF kPictogramInk = 0x0000FF;
// The list's rendering: a row of 200 x 34 at y 34, its pictogram at (1, 1).
constexpr RECT kRow{1, 34, 199, 68};

class ManeuverMapTest : public RouteScreenTest {
 protected:
  void SetUp() override {
    RouteScreenTest::SetUp();
    ASSERT_TRUE(CreateWindowCanvas(&rows_, owner.m_hWnd, 200, 102, 0xC00000));
    const RECT row = kRow, pictogram{kRow.left + 1, kRow.top + 1, kRow.left + 33, kRow.top + 33};
    rows_.pDC->FillSolidRect(&row, kRowFill);
    rows_.pDC->FillSolidRect(&pictogram, kPictogramInk);
  }
  void TearDown() override {
    ReleaseCanvas(&rows_);
    RouteScreenTest::TearDown();
  }
  // The turn at b from MAIN STREET into the side road down to d.
  void HandOver(ManeuverMapDlg& screen) {
    screen.m_pContext = &context_;
    const fixture::GeoPoint b = Degrees(Place('b')), d = Degrees(Place('d'));
    screen.SetManeuver(rows_.pDC, kRow, b.longitude, b.latitude, d.longitude, d.latitude, 1, 1, 33, 33);
  }
  Canvas rows_{};
};

TEST_F(ManeuverMapTest, NothingIsMadeBeforeTheManoeuvreIsHandedOver) {
  ManeuverMapDlg screen;
  screen.m_pContext = &context_;
  const double lon = view_->m_centreLon;
  ScreenRunner::Run(screen, {[&] {
                      EXPECT_EQ(screen.m_state, -1);
                      EXPECT_EQ(screen.m_btnBack.m_hWnd, nullptr);
                    }});
  EXPECT_EQ(view_->m_centreLon, lon);
}

TEST_F(ManeuverMapTest, TheManoeuvreIsShownCloseTurnedAndPointedAt) {
  uint32_t opened = 0, closest = 0;
  for (uint32_t before : {200u, 20000u}) {
    view_->SetScale(before);
    view_->m_rotation = 33.0;
    ManeuverMapDlg screen;
    HandOver(screen);
    const bool closed = ScreenRunner::Run(
        screen,
        {[&] {
           if (opened == 0) opened = view_->m_scale;
           EXPECT_EQ(view_->m_scale, opened) << "the same scale after " << before;
           EXPECT_DOUBLE_EQ(view_->m_centreLon, screen.m_point[0]);
           EXPECT_DOUBLE_EQ(view_->m_centreLat, screen.m_point[1]);
           RenderWhole();
           const POINT at = OnView(screen.m_point[0], screen.m_point[1]);
           const POINT next = OnView(screen.m_nextPoint[0], screen.m_nextPoint[1]);
           EXPECT_NEAR(next.x, at.x, 1);
           EXPECT_GT(next.y, at.y) << "the road after the turn runs down";
           // The band holds the row (centred) and BACK.
           const RECT& band = screen.m_bottomBand;
           EXPECT_EQ(band.bottom - band.top, (kRow.bottom - kRow.top) + screen.m_btnBack.m_nHeight + 2);
           EXPECT_EQ(screen.m_mapViewport.bottom, band.top);
           EXPECT_EQ(screen.m_rowPlace.left, (screen.m_clientRect.right - (kRow.right - kRow.left)) / 2);
           screen.Invalidate(FALSE);
           screen.UpdateWindow();
           EXPECT_EQ(quen::ui::WindowPixel(&screen, screen.m_rowPlace.right - 10, screen.m_rowPlace.top + 10), kRowFill);
           EXPECT_EQ(quen::ui::WindowPixel(&screen, at.x, at.y + 30), kPictogramInk) << "the pointer's stem";
           EXPECT_EQ(quen::ui::WindowPixel(&screen, at.x - 30 - 16, at.y + 60 - 16), kPictogramInk)
               << "the pictogram at the pointer's foot";
           quen::ui::TapWindow(&screen.m_btnZoomIn);
         },
         [&] {
           closest = view_->m_scale;
           EXPECT_NEAR(closest * 2.0, opened, 1.0) << "twice the closest scale";
           quen::ui::TapWindow(&screen.m_btnZoomIn);
         },
         [&] {
           EXPECT_EQ(view_->m_scale, closest) << "the closest scale holds";
           // The centre moved (as by a double tap); a zoom brings it back.
           view_->m_centreLon += 0.001;
           quen::ui::PressKey(VK_DOWN);
         },
         [&] {
           EXPECT_EQ(view_->m_scale, opened);
           EXPECT_DOUBLE_EQ(view_->m_centreLon, screen.m_point[0]);
           quen::ui::TapWindow(&screen.m_btnBack);
         }});
    EXPECT_TRUE(closed);
    EXPECT_EQ(screen.m_rowSnapshot.pDC, nullptr) << "the snapshot goes with the window";
  }
}

}  // namespace
}  // namespace quen::screens::test
