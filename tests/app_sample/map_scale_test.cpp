// The main map of a real map on a screen of 240 x 320 and on one of twice
// that: the same ground at the same scale, its names twice as large.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/api/quen_api.h"
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/base/textconv.h"
#include "platform/gdi/surface.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/text_layout_check.h"

namespace {

// A name on the map: its middle and size in the window's logical units.
struct ShownName {
  double x = 0, y = 0, width = 0, height = 0;
};

struct MapNames {
  uint32_t scale = 0;
  std::map<std::u16string, ShownName> names;  // those whose middle the viewport shows
  std::u16string scaleBar;
};

class MapScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quen::test::SampleDeviceOnce().Choose("Monaco");
    quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDOK; });
  }
  void TearDown() override {
    quen::ui::SetMessageBoxPolicy({});
    quen::ui::SetScreenSize(240, 320);
  }

  // The main map as the window first shows it on a screen of this size.
  static MapNames Look(int width, int height) {
    quen::ui::SetScreenSize(width, height);
    IQuen* quen = nullptr;
    EXPECT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen)), S_OK);
    LONG result = 1;
    quen->CreateQuenloWindow(0, &result);
    EXPECT_EQ(result, kQuenDone);
    NavDlg& w = *static_cast<CQuen*>(quen)->api().m_pMainWnd;
    CEKrMapView& view = *w.m_pMapView;
    MapNames out;
    {
      quen::test::TextLayoutRecorder recorder;
      view.OweWholeRender();
      w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      quen::ui::PumpMessages();
      const int k = view.m_pixelScale, s = quen::gdi::ScreenScale();
      const auto& v = view.m_viewport;
      for (const quen::gdi::DrawnText& t : recorder.Texts()) {
        const RECT& r = t.ink;
        if (t.surfaceSize.cx == view.m_canvas.width && t.surfaceSize.cy == view.m_canvas.height) {
          // Canvas pixels to the window's units.
          const ShownName n{v.x + ((r.left + r.right) / 2.0 - view.m_scrollX) / k,
                            v.y + ((r.top + r.bottom) / 2.0 - view.m_scrollY) / k,
                            static_cast<double>(r.right - r.left) / k, static_cast<double>(r.bottom - r.top) / k};
          if (n.x >= v.x && n.x < v.x + v.width && n.y >= v.y && n.y < v.y + v.height) out.names[t.text] = n;
        } else if (t.box.right == s * (v.x + v.width - 4)) {
          out.scaleBar = t.text;
        }
      }
    }
    out.scale = view.m_scale;
    quen->Release();
    quen::ui::PumpMessages();
    return out;
  }
};

TEST_F(MapScaleTest, TwiceTheScreenShowsTheSameGroundWithNamesTwiceAsLarge) {
  const MapNames small = Look(240, 320);
  const MapNames large = Look(480, 640);
  EXPECT_EQ(large.scale, small.scale);
  EXPECT_FALSE(small.scaleBar.empty());
  EXPECT_EQ(large.scaleBar, small.scaleBar) << "the scale bar measures the same ground";
  // Each name where the small screen shows it, as large in the window's units
  // (so twice as many device pixels).
  int common = 0;
  for (const auto& [text, a] : small.names) {
    const auto found = large.names.find(text);
    if (found == large.names.end()) continue;
    const ShownName& b = found->second;
    ++common;
    SCOPED_TRACE(quen::Utf16ToUtf8(text));
    EXPECT_NEAR(b.x, a.x, 2.0);
    EXPECT_NEAR(b.y, a.y, 2.0);
    EXPECT_NEAR(b.width, a.width, 0.15 * a.width);
    EXPECT_NEAR(b.height, a.height, 0.15 * a.height);
  }
  EXPECT_GE(common, 3) << "names shown on both screens";
}

}  // namespace
