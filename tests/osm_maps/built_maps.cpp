/*
 * Builds the maps of four real extracts once for the whole test program, inside a global gtest
 * environment, and opens each one into a session. All maps share one temporary device and one
 * static table. A failed build records its error and leaves the entry unopened, and Map reports
 * this to the calling test. The survey is read only on first request, and PixelAt renders a
 * centred view and reads its middle pixel.
 */
#include "tests/osm_maps/built_maps.h"

#include <gtest/gtest.h>

#include <map>

#include "map/map_view.h"
#include "platform/ui/messagebox.h"
#include "tests/support/data_file.h"
#include "tools/fixture/installation.h"

namespace quen::osm {

namespace {

// gtest runs SetUp before the first test and TearDown after the last, so all tests share these
// maps.
class BuiltMaps : public ::testing::Environment {
 public:
  void SetUp() override {
    m_device = std::make_unique<fixture::TemporaryDevice>();
    const std::pair<const char*, const char*> extracts[] = {
        {"Monaco", "osm/monaco.osm.pbf"},
        {"Liechtenstein", "osm/liechtenstein.osm.pbf"},
        {"Krems", "osm-more/krems.osm.gz"},
        {"Harrisburg", "osm-more/harrisburg.osm.pbf"},
    };
    for (const auto& [name, relative] : extracts) {
      BuiltMap& m = s_maps[name];
      m.name = name;
      // Each ASCII char is widened one by one, so "Krems" gives u"\\Maps\\Krems".
      const std::u16string folder = u"\\Maps\\" + std::u16string(name, name + std::strlen(name));
      try {
        m.extract = quen::test::DataFile(relative);
        m.report = BuildSampleMap(m.extract, folder, {}, &m.parts);
      } catch (const std::exception& e) {
        m.error = e.what();
        // No session is made, so opened stays false.
        continue;
      }
      m.session = std::make_unique<SampleSession>();
      m.opened = m.session->Open(folder + u"\\WCE_A.MAP", folder + u"\\WCE_A.TAB", folder + u"\\WCE_A.DAT");
    }
  }
  void TearDown() override {
    // Maps and their sessions are cleared before the device they were built on is dropped.
    s_maps.clear();
    m_device.reset();
  }
  static std::map<std::string, BuiltMap> s_maps;

 private:
  std::unique_ptr<fixture::TemporaryDevice> m_device;
};
std::map<std::string, BuiltMap> BuiltMaps::s_maps;

[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BuiltMaps);

}  // namespace

BuiltMap& Map(const std::string& name) {
  // An unknown name gets an empty entry here, whose false opened fails the test.
  BuiltMap& m = BuiltMaps::s_maps[name];
  EXPECT_TRUE(m.error.empty()) << name << ": " << m.error;
  EXPECT_TRUE(m.opened) << name << " does not open";
  return m;
}

const RoadSurvey& Survey(BuiltMap& map) {
  if (!map.survey) map.survey = SurveyExtract(map.extract);
  return *map.survey;
}

COLORREF PixelAt(BuiltMap& map, double longitude, double latitude, uint32_t scale, int* boxes) {
  if (!map.opened) return CLR_INVALID;
  CEKrMapView& v = map.session->View();
  v.m_centreLon = longitude;
  v.m_centreLat = latitude;
  v.SetScale(scale);
  v.m_dayColours = 1;
  int raised = 0;
  // Each box is counted and answered by policy instead of waiting for a user.
  ui::SetMessageBoxPresenter([&](const ui::MessageBoxRecord& box) {
    ++raised;
    return ui::AnswerByPolicy(box);
  });
  // Render steps repeat until RenderMap returns false, capped at 1000 calls.
  for (int calls = 0; v.RenderMap() && calls < 1000; ++calls) {
  }
  // Later renders are no longer counted into this call's tally.
  ui::SetMessageBoxPresenter(nullptr);
  if (boxes) *boxes += raised;
  return v.m_pCanvasDC->GetPixel(v.m_halfWidth, v.m_halfHeight);
}

}  // namespace quen::osm
