#include "tools/osm/osm_description.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <tuple>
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
// (the writer makes them the city table). The map draws the names of the
// cities and of the other towns and villages from pages of its own, one per
// scale, with those whose names fit there in the order they are placed.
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
    std::vector<AreaName> places = model.cities;
    places.insert(places.end(), model.places.begin(), model.places.end());
    const std::vector<ZoomScale> scales = ZoomScales(dotSize);
    for (size_t s = 0; s < scales.size(); ++s) {
      fixture::PointPageDescription shown;
      shown.code = kCityNamesPageCode + static_cast<uint32_t>(s);
      shown.labelGate = 1;
      for (size_t c : CitiesShownAt(places, scales[s].zoom, dotSize)) {
        shown.points.push_back(*places[c].point);
        shown.names.push_back(ToMapText(places[c].name));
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

std::vector<ZoomScale> ZoomScales(double dotSize) {
  // The view's zooms: 42 x the dot size x 2^k, from the smallest scale to the
  // largest (a little beyond, where the view snaps to the nearest zoom).
  std::vector<double> zooms;
  for (int k = -15; k <= 14; ++k) {
    const double z = 42.0 * dotSize * std::ldexp(1.0, k);
    if (z * 1.5 >= kSmallestScale && z <= 1.5 * kLargestScale) zooms.push_back(z);
  }
  std::vector<ZoomScale> scales;
  for (int band = 0; band < kScaleCount; ++band) {
    const double from = kScaleValues[band];
    const double to = band + 1 < kScaleCount ? kScaleValues[band + 1] : std::numeric_limits<double>::infinity();
    bool first = true;
    for (double z : zooms) {
      if (z < from || z >= to) continue;
      // The band's first zoom takes it from its start; a further one from
      // halfway (in ratio) after the zoom before it.
      const auto value = first ? kScaleValues[band] : static_cast<uint32_t>(std::ceil(z / std::sqrt(2.0)));
      scales.push_back(ZoomScale{band, value, z});
      first = false;
    }
    if (first) scales.push_back(ZoomScale{band, kScaleValues[band], std::max<double>(from, kSmallestScale)});
  }
  return scales;
}

std::vector<size_t> CitiesShownAt(const std::vector<AreaName>& cities, double zoom, double dotSize) {
  // Dots per pixel at the zoom, and the room a name takes there as the label
  // drawing reckons it (its font is 15 pixels high, bold), with a cell of the
  // label grid to spare on each side.
  const double dotsPerPixel = zoom / 42.0 / dotSize;
  auto width = [](const std::string& name) { return 10.0 * (ToMapText(name).size() + 1) + 16; };
  constexpr double kHeight = 48;
  std::vector<size_t> order;
  for (size_t c = 0; c < cities.size(); ++c)
    if (cities[c].point) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const AreaName &x = cities[a], &y = cities[b];
    return std::tie(x.kind, y.capital, y.population, y.links) < std::tie(y.kind, x.capital, x.population, x.links);
  });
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
