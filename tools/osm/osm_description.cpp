#include "tools/osm/osm_description.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/base/textconv.h"

namespace quen::osm {

std::string ToMapText(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8), '?'); }

namespace {

fixture::PlaceDescription Place(const AreaName& area) {
  fixture::PlaceDescription p;
  p.name = ToMapText(area.name);
  p.point = area.point;
  return p;
}

std::optional<fixture::HouseRange> Range(const std::optional<HouseSide>& side) {
  if (!side) return std::nullopt;
  fixture::HouseRange r;
  r.first = side->first;
  r.last = side->last;
  r.flag = side->flag;
  return r;
}

// The cities come as a city page whose point names are the cities in id order
// (the writer makes them the city table). The map draws their names from pages
// of its own, one per scale, with the cities whose names fit there.
void DescribeAddresses(const AddressModel& model, double dotSize, fixture::MapDescription& d) {
  fixture::AddressDescription& out = d.address;
  out.zipPageCode = kZipPageCode;
  fixture::PointPageDescription cities;
  cities.code = kCityPageCode;
  cities.pageClass = kPageClassCity;
  for (const AreaName& c : model.cities) {
    cities.points.push_back(*c.point);
    cities.names.push_back(ToMapText(c.name));
  }
  if (!cities.points.empty()) {
    d.pointPages.push_back(std::move(cities));
    for (int s = 0; s < kScaleCount; ++s) {
      fixture::PointPageDescription shown;
      shown.code = kCityNamesPageCode + static_cast<uint32_t>(s);
      shown.labelGate = 1;
      for (size_t c : CitiesShownAt(model.cities, s, dotSize)) {
        shown.points.push_back(*model.cities[c].point);
        shown.names.push_back(ToMapText(model.cities[c].name));
      }
      d.pointPages.push_back(std::move(shown));
    }
  }
  for (const AreaName& z : model.zips) out.zips.push_back(Place(z));
  for (const StreetEntry& street : model.streets) {
    fixture::StreetDescription s;
    s.name = ToMapText(street.name);
    for (const StreetLinkEntry& e : street.links) {
      fixture::StreetLink l;
      l.road = e.link;
      l.areas = fixture::StreetAreas{e.city, e.city, e.zip, e.zip};
      l.left = Range(e.left);
      l.right = Range(e.right);
      s.links.push_back(std::move(l));
    }
    if (!s.links.empty()) s.areas = *s.links.front().areas;
    out.streets.push_back(std::move(s));
  }
}

}  // namespace

std::vector<size_t> CitiesShownAt(const std::vector<AreaName>& cities, int scale, double dotSize) {
  // Metres per pixel where the scale draws smallest (the view snaps its scale
  // to a power of two up to half as large again), and the room a name takes
  // there as the label drawing reckons it (its font is 15 pixels high, bold),
  // with a cell of the label grid to spare on each side.
  const uint32_t upTo = scale + 1 < kScaleCount ? kScaleValues[scale + 1] : kLargestScale;
  const double dotsPerPixel = 1.5 * upTo / 42.0 / dotSize;
  auto width = [](const std::string& name) { return 10.0 * (ToMapText(name).size() + 1) + 16; };
  constexpr double kHeight = 48;
  std::vector<size_t> order;
  for (size_t c = 0; c < cities.size(); ++c)
    if (cities[c].point) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cities[a].links > cities[b].links; });
  std::vector<size_t> shown;
  for (size_t c : order) {
    const DotPoint p = *cities[c].point;
    const bool free = std::none_of(shown.begin(), shown.end(), [&](size_t o) {
      const DotPoint q = *cities[o].point;
      return std::abs(p.x - q.x) / dotsPerPixel < (width(cities[c].name) + width(cities[o].name)) / 2 &&
             std::abs(p.y - q.y) / dotsPerPixel < kHeight;
    });
    if (free) shown.push_back(c);
  }
  return shown;
}

fixture::MapDescription DescribeMap(const MapFrame& frame, const RoadNetwork& network, const AddressModel& address,
                                    const std::vector<DrawnArea>& areas,
                                    const std::vector<std::vector<LabelLine>>& labelsByScale,
                                    const std::string& identity) {
  fixture::MapDescription d = frame.Description();
  d.identity = identity;
  d.linkPages.clear();
  for (int c = 0; c < kRoadClassCount; ++c) {
    fixture::LinkPageDescription page;
    page.code = kLinkPageCode + static_cast<uint32_t>(c);
    page.encoding = fixture::PointEncoding::Extent;
    d.linkPages.push_back(page);
  }
  d.roads.reserve(network.links.size());
  for (const Link& link : network.links) {
    fixture::RoadDescription road;
    road.dots = link.dots;
    road.page = link.roadClass;
    road.roadClass = link.roadClass;
    d.roads.push_back(std::move(road));
  }
  DescribeAddresses(address, frame.dotSize, d);
  // Streets are labelled by their label lines, not link by link.
  for (size_t s = 0; s < labelsByScale.size(); ++s)
    for (int c = 0; c < kRoadClassCount; ++c) {
      fixture::LinePageDescription page;
      page.code = kStreetLabelPageCode + static_cast<uint32_t>(10 * s + c);
      page.labelGate = 1;
      page.withIndex = true;
      for (const LabelLine& l : labelsByScale[s]) {
        if (l.roadClass != c) continue;
        page.lines.push_back(l.dots);
        page.names.push_back(ToMapText(l.name));
      }
      if (!page.lines.empty()) d.linePages.push_back(std::move(page));
    }
  const std::pair<AreaKind, uint32_t> kinds[] = {{AreaKind::Water, kWaterPageCode},
                                                 {AreaKind::Park, kParkPageCode},
                                                 {AreaKind::Forest, kForestPageCode},
                                                 {AreaKind::Building, kBuildingPageCode},
                                                 {AreaKind::Land, kLandPageCode}};
  for (auto [kind, code] : kinds) {
    fixture::AreaPageDescription page;
    page.code = code;
    page.withIndex = true;
    const bool named = kind != AreaKind::Building && kind != AreaKind::Land;
    page.labelGate = named ? 1 : 0;
    for (const DrawnArea& a : areas) {
      if (a.kind != kind) continue;
      page.areas.push_back(a.ring);
      page.names.push_back(named ? ToMapText(a.name) : std::string());
    }
    if (!page.areas.empty()) d.areaPages.push_back(std::move(page));
  }
  DescribeDrawing(d);
  return d;
}

}  // namespace quen::osm
