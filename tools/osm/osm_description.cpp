#include "tools/osm/osm_description.h"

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
// (the writer makes them the city table), so that their names label the map.
void DescribeAddresses(const AddressModel& model, fixture::MapDescription& d) {
  fixture::AddressDescription& out = d.address;
  out.zipPageCode = kZipPageCode;
  fixture::PointPageDescription cities;
  cities.code = kCityPageCode;
  cities.pageClass = kPageClassCity;
  cities.labelGate = 1;
  for (const AreaName& c : model.cities) {
    cities.points.push_back(*c.point);
    cities.names.push_back(ToMapText(c.name));
  }
  if (!cities.points.empty()) d.pointPages.push_back(std::move(cities));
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
  DescribeAddresses(address, d);
  // Road labels are the names of the streets the links belong to.
  for (auto& page : d.linkPages) page.labelGate = 1;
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
