#include "tools/osm/osm_description.h"

#include "platform/base/textconv.h"

namespace quen::osm {

std::string ToMapText(const std::string& utf8) { return Utf16ToAnsi(Utf8ToUtf16(utf8), '?'); }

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
  (void)address;
  (void)areas;
  return d;
}

}  // namespace quen::osm
