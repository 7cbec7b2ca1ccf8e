// What the maps of the real extracts hold and how they draw: areas within the
// map, styles that name only pages the map has, the sea and a cut river drawn
// as water, street names once per stretch, a place for every city name, and
// the city and zip codes of an extract whose boundaries are cut.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "map/map_view.h"
#include "platform/base/textconv.h"
#include "tests/osm_maps/built_maps.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_description.h"

namespace quen::osm {
namespace {

const char* const kMaps[] = {"Monaco", "Liechtenstein", "Krems", "Harrisburg"};
constexpr COLORREF kDayWater = 0xDFD3AA;

DotPoint ExtentOf(const fixture::MapDescription& d) {
  MapFrame f;
  f.west = d.west, f.south = d.south, f.east = d.east, f.north = d.north;
  f.referenceLatitude = *d.referenceLatitude;
  f.dotSize = d.dotSize;
  return f.Extent();
}

TEST(BuiltMaps, EveryAreaPointLiesInsideTheMap) {
  for (const char* name : kMaps) {
    const fixture::MapDescription& d = Map(name).parts.description;
    const DotPoint extent = ExtentOf(d);
    size_t points = 0;
    for (const auto& page : d.areaPages)
      for (const auto& area : page.areas)
        for (const DotPoint& p : area) {
          ++points;
          ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= extent.x && p.y <= extent.y)
              << name << " page " << page.code << ": " << p.x << "," << p.y;
        }
    EXPECT_GT(points, 0u) << name;
  }
}

// Every page a layer names is in the map, and drawing each scale raises no
// message box ("Page code not found!" and the like).
TEST(BuiltMaps, StylesNameOnlyPagesTheMapHas) {
  for (const char* name : kMaps) {
    BuiltMap& map = Map(name);
    const fixture::MapDescription& d = map.parts.description;
    std::set<uint32_t> codes;
    for (const auto& p : d.linkPages) codes.insert(p.code);
    for (const auto& p : d.pointPages) codes.insert(p.code);
    for (const auto& p : d.linePages) codes.insert(p.code);
    for (const auto& p : d.areaPages) codes.insert(p.code);
    ASSERT_EQ(d.scales.size(), ZoomScales(d.dotSize).size());
    for (const auto& scale : d.scales)
      for (const auto& layer : scale.layers) EXPECT_TRUE(codes.count(layer.pageCode)) << name << " " << layer.pageCode;
    int boxes = 0;
    const double lon = (d.west + d.east) / 2, lat = (d.south + d.north) / 2;
    for (uint32_t value : kScaleValues) PixelAt(map, lon, lat, std::max<uint32_t>(value, 84), &boxes);
    EXPECT_EQ(boxes, 0) << name;
  }
}

// Monaco's harbour and sea, closed from the open coastline along the map's
// edge, and the Danube at Krems, whose riverbank relation the extract cut, are
// drawn as water; the land beside them is not.
TEST(BuiltMaps, TheSeaAndACutRiverAreWater) {
  struct Case {
    const char* map;
    const char* what;
    double lon, lat;
    bool water;
  };
  const Case cases[] = {
      {"Monaco", "the open sea", 7.4400, 43.7350, true},
      {"Monaco", "Port Hercule", 7.4250, 43.7350, true},
      {"Monaco", "the sea off Fontvieille", 7.4150, 43.7210, true},
      {"Monaco", "the Casino", 7.4279, 43.7394, false},
      {"Monaco", "Beausoleil", 7.4240, 43.7440, false},
      {"Krems", "the Danube", 15.6300, 48.4012, true},
      {"Krems", "the old town", 15.6016, 48.4127, false},
  };
  for (const Case& c : cases) {
    const COLORREF pixel = PixelAt(Map(c.map), c.lon, c.lat, 84);  // 2 metres per pixel
    EXPECT_EQ(pixel == kDayWater, c.water) << c.map << ": " << c.what << std::hex << " 0x" << pixel;
  }
}

// The street names at street level: no name is drawn more than twice within a
// few hundred metres (twice: the two carriageways of one road).
TEST(BuiltMaps, AStreetNameIsDrawnAboutOncePerStretch) {
  constexpr double kNear = 300.0;
  for (const char* name : kMaps) {
    const fixture::MapDescription& d = Map(name).parts.description;
    std::set<uint32_t> labelled;  // pages whose labels the street scale draws
    for (const auto& layer : d.scales.front().layers)
      if (layer.drawLabels) labelled.insert(layer.pageCode);
    for (const auto& page : d.linkPages) EXPECT_FALSE(labelled.count(page.code)) << "labels link by link";
    struct Label {
      std::string text;
      DotPoint at;
    };
    std::vector<Label> labels;
    for (const auto& page : d.linePages) {
      if (!labelled.count(page.code)) continue;
      for (size_t i = 0; i < page.lines.size(); ++i) {
        const auto& line = page.lines[i];
        labels.push_back(Label{page.names[i], line[line.size() / 2]});
      }
    }
    EXPECT_GT(labels.size(), 50u) << name;
    for (const Label& a : labels) {
      int near = 0;
      for (const Label& b : labels)
        if (a.text == b.text && std::hypot(double(a.at.x - b.at.x), double(a.at.y - b.at.y)) * d.dotSize < kNear)
          ++near;
      EXPECT_LE(near, 2) << name << ": " << a.text;
    }
  }
}

// Every city whose dot a zoom draws gets its name drawn there: the city names
// are placed first, so only another city's name can take a name's place, and
// at no zoom of the map does one (neither on the screen as drawn, nor anywhere
// on the map with a cell of the label grid to spare, whatever the grid's
// alignment). The main places are named at every zoom.
TEST(BuiltMaps, EveryCityDotGetsItsName) {
  const std::pair<const char*, std::vector<std::string>> mainPlaces[] = {
      {"Monaco", {"Monaco"}},
      {"Liechtenstein", {"Vaduz"}},  // the capital, before the larger Schaan
      {"Krems", {"Krems an der Donau"}},
      {"Harrisburg", {"Colonial Park"}},  // the extract cuts the city of Harrisburg
  };
  for (const auto& [name, main] : mainPlaces) {
    BuiltMap& map = Map(name);
    if (!map.opened) continue;
    CEKrMapView& v = map.session->View();
    const fixture::MapDescription& d = map.parts.description;
    const std::vector<ZoomScale> zooms = ZoomScales(d.dotSize);
    ASSERT_EQ(d.scales.size(), zooms.size());
    for (size_t e = 0; e < zooms.size(); ++e) {
      PixelAt(map, (d.west + d.east) / 2, (d.south + d.north) / 2, static_cast<uint32_t>(zooms[e].zoom));
      if (zooms[e].zoom < d.minScale || zooms[e].zoom > d.maxScale) continue;  // the view never shows it
      ASSERT_EQ(v.CurrentScaleNumber(), static_cast<int32_t>(e)) << name;
      ASSERT_NE(v.m_pLabels, nullptr);
      // The room of a name as the label drawing reckons it.
      LOGFONTW lf = v.m_labelFont;
      lf.lfHeight = 15;
      lf.lfWidth = 0;
      lf.lfWeight = 700;
      CFont font;
      font.CreateFontIndirect(&lf);
      CFont* old = v.m_pCanvasDC->SelectObject(&font);
      RECT measured{0, 0, 0, 0};
      v.m_pCanvasDC->DrawText(u"TESTLength", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
      v.m_pCanvasDC->SelectObject(old);
      const int32_t wT = measured.right - measured.left + 1, hT = measured.bottom - measured.top, D = hT + 1;
      auto widthOf = [&](const std::string& text) { return static_cast<int32_t>(wT * (text.size() + 1) / 10 + 1); };
      const CEKrMapLabels& labels = *v.m_pLabels;
      const uint32_t code = kCityNamesPageCode + static_cast<uint32_t>(e);
      const auto& pages = d.pointPages;
      const auto shown = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.code == code; });
      ASSERT_NE(shown, pages.end()) << name;
      for (int32_t i = 0; i < labels.m_pageCount; ++i) {
        if (labels.m_pages[i].code != code) continue;
        std::vector<CEKrMapLabels::CellSpan> taken;
        for (int32_t k = 0; k < labels.m_pages[i].count; ++k) {
          const LabelAnchor& a = labels.m_pages[i].anchors[k];
          ASSERT_LT(a.object, shown->names.size());
          const int32_t u = widthOf(shown->names[a.object]);
          const int32_t left = a.x - u / 2;
          const CEKrMapLabels::CellSpan c = labels.CellsOf(left, left + u, a.y - D, a.y + hT + 2);
          for (const auto& t : taken)
            EXPECT_FALSE(c.c0 < t.c1 && t.c0 < c.c1 && c.r0 < t.r1 && t.r0 < c.r1)
                << name << " zoom " << e << ": " << shown->names[a.object] << " has no place";
          taken.push_back(c);
        }
      }
      // Every dot of the page, wherever the view is.
      const double dotsPerPixel = zooms[e].zoom / 42.0 / d.dotSize;
      constexpr double kCell = 8;
      for (size_t i = 0; i < shown->points.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
          const double dx = std::abs(shown->points[i].x - shown->points[j].x) / dotsPerPixel;
          const double dy = std::abs(shown->points[i].y - shown->points[j].y) / dotsPerPixel;
          const double room = (widthOf(shown->names[i]) + widthOf(shown->names[j])) / 2.0 + 2 * kCell;
          EXPECT_FALSE(dx < room && dy < D + hT + 2 + 2 * kCell)
              << name << " zoom " << e << ": " << shown->names[i] << " and " << shown->names[j];
        }
      for (const std::string& place : main)
        EXPECT_NE(std::find(shown->names.begin(), shown->names.end(), ToMapText(place)), shown->names.end())
            << name << " zoom " << e << ": " << place;
    }
  }
}

// The US extract cuts its city's boundary: the city and its zip codes come
// from the addresses.
TEST(BuiltMaps, CitiesAndZipsComeFromTheAddressesToo) {
  BuiltMap& map = Map("Harrisburg");
  ASSERT_TRUE(map.opened);
  CEKrMapView& v = map.session->View();
  for (const bool cities : {true, false}) {
    int32_t* ids = nullptr;
    const char** names = nullptr;
    int32_t total = 0, kept = 0;
    ASSERT_TRUE(v.GetAllCitiesOrZips(cities, !cities, ids, names, total, kept));
    std::set<std::string> found;
    for (int32_t i = 0; i < kept; ++i) found.insert(Utf16ToUtf8(AnsiToUtf16(names[i])));
    std::free(ids);
    std::free(names);
    const std::vector<std::string> wanted = cities ? std::vector<std::string>{"Harrisburg", "Paxtang", "Steelton"}
                                                   : std::vector<std::string>{"17109", "17111"};
    for (const std::string& w : wanted) EXPECT_TRUE(found.count(w)) << w;
  }
}

}  // namespace
}  // namespace quen::osm
