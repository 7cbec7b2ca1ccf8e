// The map drawn: a map view loads the pair (with its style bitmaps) and renders
// it at a near and a far scale, by day and by night, turned. Input: map file,
// then tab file.
#include <memory>

#include "map/map_view.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/seed_maps.h"

namespace quen::fuzz {
namespace {

constexpr int kCanvas = 96;

void RunMapRender(const uint8_t* data, size_t size) {
  const std::vector<Input> files = SplitInput(data, size, 2);
  PutDeviceFile(u"\\Maps\\R\\WCE_A.MAP", files[0]);
  PutDeviceFile(u"\\Maps\\R\\WCE_A.TAB", files[1]);
  {
    auto view = std::make_unique<CEKrMapView>();
    if (view->LoadMap(u"\\Maps\\R\\WCE_A.MAP", u"\\Maps\\R\\WCE_A.TAB", nullptr, kCanvas, kCanvas, 0, 0)) {
      view->m_viewport = {0, 0, kCanvas, kCanvas};
      struct Pass {
        uint32_t scale;
        uint8_t day;
        double rotation;
      };
      for (const Pass& p : {Pass{42, 1, 0.0}, Pass{6000, 0, 30.0}}) {
        double lon = 0, lat = 0;
        view->DotToDeg(2000, 2000, lon, lat);
        view->m_centreLon = lon;
        view->m_centreLat = lat;
        view->m_dayColours = p.day;
        view->m_rotation = p.rotation;
        view->SetScale(p.scale);
        for (int call = 0; call < 20 && view->RenderMap(); ++call) {
        }
      }
    }
  }
  quen::ui::ClearRecordedMessageBoxes();
}

std::vector<Input> MapRenderSeeds() { return SeedMapInputs(true); }

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(map_render, quen::fuzz::RunMapRender, quen::fuzz::MapRenderSeeds);
