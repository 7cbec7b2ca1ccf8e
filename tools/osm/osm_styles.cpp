// The drawing rules of the maps built from extracts: five bands of scales from
// street level out to the whole region, each zoom of them an entry of the scale
// table with its own city names, each with day and night styles. Roads are drawn
// with a casing (sub-pass 0) and a fill (sub-pass 1), the least important class
// first so that main roads lie on top; areas under them; the street names from
// label lines drawn with no pen, city names over all. A scale names only pages
// the map has.
#include "tools/osm/osm_description.h"

#include <algorithm>
#include <array>

#include "platform/gdi/gdi.h"
#include "tools/fixture/map_styles.h"

namespace quen::osm {

namespace {

using fixture::LabelStyleDescription;
using fixture::LayerDescription;
using fixture::ObjectStyleDescription;
using fixture::Pen;
using fixture::ScaleDescription;

struct Palette {
  COLORREF background;
  COLORREF water, park, forest, building, buildingEdge;
  std::array<COLORREF, kRoadClassCount> roadFill, roadCasing;
  COLORREF text, cityDot;
};

// Colours are 0x00BBGGRR.
constexpr Palette kDay{
    0xE4EEF2, 0xDFD3AA, 0xB4E6C8, 0x9CCFA4, 0xC9D0D9, 0xA9B2BC,
    {0x3C96F0, 0xA4D6FC, 0xDCFFFF, 0xFFFFFF}, {0x1E5AA0, 0x5A8CB4, 0x96AAAA, 0xB4B4B4},
    0x303030, 0x202020,
};
constexpr Palette kNight{
    0x2A2220, 0x50321E, 0x1E3C1E, 0x19321A, 0x463C3C, 0x5A5050,
    {0x286EC8, 0x467896, 0x646E6E, 0x5A5A5A}, {0x101010, 0x101010, 0x141414, 0x181818},
    0xD8D8D8, 0xE0E0E0,
};

// Pen widths (casing, fill) of each road class at the five scales; 0 = not drawn.
struct Widths {
  int casing, fill;
};
constexpr Widths kRoadWidths[5][kRoadClassCount] = {
    {{11, 8}, {10, 7}, {9, 6}, {7, 5}},  // street level
    {{7, 5}, {6, 4}, {5, 3}, {4, 2}},
    {{5, 3}, {4, 2}, {3, 1}, {1, 0}},
    {{3, 2}, {3, 1}, {1, 0}, {0, 0}},
    {{2, 0}, {1, 0}, {0, 0}, {0, 0}},  // the whole region
};

class StyleBook {
 public:
  explicit StyleBook(fixture::MapDescription& d) : m_d(d) {}

  int Area(COLORREF fill, COLORREF edge) {
    ObjectStyleDescription s;
    s.subPass = {1, 0, 0};
    s.pens[0] = Pen(1, edge);
    s.brushColor = fill;
    return Add(s);
  }
  int Road(Widths w, COLORREF fill, COLORREF casing) {
    ObjectStyleDescription s;
    s.subPass = {1, static_cast<uint8_t>(w.fill > 0), 0};
    s.pens[0] = Pen(w.casing, w.fill > 0 ? casing : fill);
    s.pens[1] = Pen(w.fill, fill);
    return Add(s);
  }
  // Lines that only carry labels: sub-pass 0 runs (label anchors are taken in a
  // sub-pass that runs) with a pen that draws nothing.
  int Invisible() {
    ObjectStyleDescription s;
    s.subPass = {1, 0, 0};
    s.pens[0] = Pen(0, 0, PS_NULL);
    return Add(s);
  }
  int Dot(COLORREF colour) {
    ObjectStyleDescription s;
    s.shape = 2;  // ellipse
    s.subPass = {1, 0, 0};
    s.sizeA = s.sizeB = s.sizeC = 6;
    s.pens[0] = Pen(1, colour);
    s.brushColor = colour;
    return Add(s);
  }
  int Label(int height, int weight, COLORREF colour) {
    LabelStyleDescription l;
    l.fontHeight = height;
    l.fontWeight = weight;
    l.textColor = colour;
    m_d.labelStyles.push_back(l);
    return static_cast<int>(m_d.labelStyles.size() - 1);
  }

 private:
  int Add(const ObjectStyleDescription& s) {
    m_d.objectStyles.push_back(s);
    return static_cast<int>(m_d.objectStyles.size() - 1);
  }
  fixture::MapDescription& m_d;
};

LayerDescription Layer(uint32_t page, int day, int night, int dayLabel = -1, int nightLabel = -1) {
  LayerDescription l;
  l.pageCode = page;
  l.drawObjects = 1;
  l.drawLabels = dayLabel >= 0 ? 1 : 0;
  l.dayStyle = day;
  l.nightStyle = night;
  l.dayLabelStyle = dayLabel;
  l.nightLabelStyle = nightLabel;
  return l;
}

bool HasPage(const fixture::MapDescription& d, uint32_t code) {
  auto in = [code](const auto& pages) {
    return std::any_of(pages.begin(), pages.end(), [code](const auto& p) { return p.code == code; });
  };
  return in(d.linkPages) || in(d.pointPages) || in(d.linePages) || in(d.areaPages);
}

}  // namespace

void DescribeDrawing(fixture::MapDescription& d) {
  StyleBook book(d);
  const int water[2] = {book.Area(kDay.water, kDay.water), book.Area(kNight.water, kNight.water)};
  const int land[2] = {book.Area(kDay.background, kDay.background), book.Area(kNight.background, kNight.background)};
  const int park[2] = {book.Area(kDay.park, kDay.park), book.Area(kNight.park, kNight.park)};
  const int forest[2] = {book.Area(kDay.forest, kDay.forest), book.Area(kNight.forest, kNight.forest)};
  const int building[2] = {book.Area(kDay.building, kDay.buildingEdge),
                           book.Area(kNight.building, kNight.buildingEdge)};
  const int city[2] = {book.Dot(kDay.cityDot), book.Dot(kNight.cityDot)};
  const int invisible = book.Invisible();
  const int roadLabel[2] = {book.Label(12, 400, kDay.text), book.Label(12, 400, kNight.text)};
  const int areaLabel[2] = {book.Label(11, 400, 0x8A5A2A), book.Label(11, 400, 0xC8A070)};
  const int cityLabel[2] = {book.Label(15, 700, kDay.text), book.Label(15, 700, kNight.text)};

  const std::vector<ZoomScale> scales = ZoomScales(d.dotSize);
  for (size_t e = 0; e < scales.size(); ++e) {
    const int s = scales[e].band;
    ScaleDescription scale;
    scale.value = scales[e].value;
    scale.dayColor = kDay.background;
    scale.nightColor = kNight.background;
    auto add = [&](const LayerDescription& layer) {
      if (HasPage(d, layer.pageCode)) scale.layers.push_back(layer);
    };
    const bool near = s <= 1;
    add(Layer(kWaterPageCode, water[0], water[1], near ? areaLabel[0] : -1, areaLabel[1]));
    add(Layer(kLandPageCode, land[0], land[1]));
    if (s <= 3) add(Layer(kForestPageCode, forest[0], forest[1]));
    if (s <= 2) add(Layer(kParkPageCode, park[0], park[1], near ? areaLabel[0] : -1, areaLabel[1]));
    if (near) add(Layer(kBuildingPageCode, building[0], building[1]));
    for (int c = kRoadClassCount - 1; c >= 0; --c) {
      const Widths w = kRoadWidths[s][c];
      if (w.casing == 0) continue;
      add(Layer(kLinkPageCode + static_cast<uint32_t>(c), book.Road(w, kDay.roadFill[c], kDay.roadCasing[c]),
                book.Road(w, kNight.roadFill[c], kNight.roadCasing[c])));
    }
    // Labels are placed from the last layer back: the main roads' names first.
    for (int c = kRoadClassCount - 1; c >= 0; --c) {
      const bool labelled = kRoadWidths[s][c].casing > 0 && (s == 0 || (s == 1 && c <= 2) || (s == 2 && c <= 1));
      if (labelled)
        add(Layer(kStreetLabelPageCode + static_cast<uint32_t>(10 * s + c), invisible, invisible, roadLabel[0],
                  roadLabel[1]));
    }
    add(Layer(kCityNamesPageCode + static_cast<uint32_t>(e), city[0], city[1], cityLabel[0], cityLabel[1]));
    d.scales.push_back(std::move(scale));
  }
  // From two pixels per dot out to the whole of a small country.
  d.minScale = kSmallestScale;
  d.maxScale = kLargestScale;
}

}  // namespace quen::osm
