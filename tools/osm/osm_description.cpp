#include "tools/osm/osm_description.h"

#include <optional>
#include <utility>

#include "platform/base/textconv.h"

namespace quen::osm {

std::string ToMapText(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8), '?'); }

#if __has_include("tools/fixture/address_description.h")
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

void DescribeAddresses(const AddressModel& model, fixture::AddressDescription& out) {
  out.cityPageCode = kCityPageCode;
  out.zipPageCode = kZipPageCode;
  for (const AreaName& c : model.cities) out.cities.push_back(Place(c));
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
#endif

fixture::MapDescription DescribeMap(const MapFrame& frame, const RoadNetwork& network, const AddressModel& address,
                                    const std::vector<DrawnArea>& areas, const std::string& identity) {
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
#if __has_include("tools/fixture/address_description.h")
  DescribeAddresses(address, d.address);
#else
  // Without the address tables the cities are a plain page of named points.
  fixture::PointPageDescription cities;
  cities.code = kCityPageCode;
  cities.labelGate = 1;
  for (const AreaName& c : address.cities) {
    if (!c.point) continue;
    cities.points.push_back(*c.point);
    cities.names.push_back(ToMapText(c.name));
  }
  d.pointPages.push_back(std::move(cities));
#endif
  for (auto& page : d.linkPages) page.labelGate = 1;
  for (size_t i = 0; i < network.links.size(); ++i) d.roads[i].name = ToMapText(network.links[i].name);
  const std::pair<AreaKind, uint32_t> kinds[] = {{AreaKind::Water, kWaterPageCode},
                                                 {AreaKind::Park, kParkPageCode},
                                                 {AreaKind::Forest, kForestPageCode},
                                                 {AreaKind::Building, kBuildingPageCode}};
  for (auto [kind, code] : kinds) {
    fixture::AreaPageDescription page;
    page.code = code;
    page.withIndex = true;
    page.labelGate = kind == AreaKind::Building ? 0 : 1;
    for (const DrawnArea& a : areas) {
      if (a.kind != kind) continue;
      page.areas.push_back(a.ring);
      page.names.push_back(kind == AreaKind::Building ? std::string() : ToMapText(a.name));
    }
    d.areaPages.push_back(std::move(page));
  }
  DescribeDrawing(d);
  return d;
}

}  // namespace quen::osm
