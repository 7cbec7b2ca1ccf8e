// Renders of the sample maps (both extracts, day and night, turned by 0 and
// 37.5 degrees, seven scales, two centres), one line each with a hash of the
// canvas's pixels: the output of two builds is diffed to show that a change of
// the drawing code left every picture as it was. With a folder argument the
// canvases are also written there, raw (32-bit COLORREF, row by row).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/fixture/installation.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"
#include "map/map_view.h"

namespace {
const char* const kExtracts[] = {"monaco.osm.pbf", "liechtenstein.osm.pbf"};
}

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "";
  if (!out.empty()) std::filesystem::create_directories(out);
  const double centres[][2] = {{7.4246, 43.7384}, {9.5209, 47.1410}};
  const double offsets[][2] = {{0, 0}, {0.006, -0.004}};
  for (int i = 0; i < 2; ++i) {
    auto device = std::make_unique<quen::fixture::TemporaryDevice>();
    auto session = std::make_unique<quen::osm::SampleSession>();
    quen::osm::BuildSampleMap(std::filesystem::path(QUEN_DATA_DIR) / "osm" / kExtracts[i], u"\\Maps\\B");
    session->Open(u"\\Maps\\B\\WCE_A.MAP", u"\\Maps\\B\\WCE_A.TAB", u"\\Maps\\B\\WCE_A.DAT", 640);
    CEKrMapView& v = session->View();
    for (int day = 0; day < 2; ++day)
      for (double rot : {0.0, 37.5})
        for (int sc : {84, 126, 168, 336, 672, 1344, 5376})
          for (int o = 0; o < 2; ++o) {
            v.m_centreLon = centres[i][0] + offsets[o][0];
            v.m_centreLat = centres[i][1] + offsets[o][1];
            v.SetScale(static_cast<uint32_t>(sc));
            v.m_dayColours = static_cast<uint8_t>(day);
            v.m_rotation = rot;
            v.m_lastRotation = 361.0;
            while (v.RenderMap()) {
            }
            const int w = v.m_canvas.width, h = v.m_canvas.height;
            std::vector<uint32_t> px(static_cast<size_t>(w) * h);
            HDC dc = v.m_canvas.pDC->GetSafeHdc();
            uint64_t hash = 1469598103934665603ull;
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const uint32_t c = GetPixel(dc, x, y);
                px[static_cast<size_t>(y) * w + x] = c;
                hash = (hash ^ c) * 1099511628211ull;
              }
            char name[128];
            std::snprintf(name, sizeof name, "m%d_d%d_r%g_s%d_o%d", i, day, rot, sc, o);
            if (!out.empty()) {
              std::ofstream(out + "/" + name + ".raw", std::ios::binary)
                  .write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size() * 4));
            }
            std::printf("%s %dx%d %016llx\n", name, w, h, static_cast<unsigned long long>(hash));
          }
    session.reset();
    device.reset();
  }
  return 0;
}
