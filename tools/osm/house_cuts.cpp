#include "tools/osm/house_cuts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/osm/address_model.h"

namespace quen::osm {

namespace {

// No piece is cut shorter than this (metres).
constexpr double kShortestPiece = 5.0;

// A house beside a link: metres along the link from its first point, its side
// (-1 left, 1 right) and its number.
struct House {
  double at;
  int side;
  uint32_t number;
};

// The farthest that the map puts a number from its house on the piece
// [from, to] of a link whose ranges hold `houses`.
double WorstPlacement(const std::vector<House>& houses, double from, double to) {
  const double length = to - from;
  std::optional<HouseSide> sides[2];  // left, right
  for (int s = 0; s < 2; ++s) {
    std::vector<HouseSample> samples;
    for (const House& h : houses)
      if ((h.side < 0) == (s == 0)) samples.push_back(HouseSample{(h.at - from) / length, h.number});
    if (!samples.empty()) sides[s] = RangeOf(std::move(samples));
  }
  double worst = 0;
  for (const House& h : houses)
    for (const auto& side : sides) {  // the left side first, as the address search reads them
      if (!side || !HouseOnSide(*side, h.number)) continue;
      worst = std::max(worst, std::abs(from + length * HousePosition(*side, h.number) - h.at));
      break;
    }
  return worst;
}

// The cuts (metres along the link, ascending) that bring the numbers of the
// piece [from, to] near their houses (sorted along the link): each time the cut
// that leaves the nearest placement on both sides, between two houses, or
// before the first or after the last (a number range spreads its numbers over
// the whole piece).
void CutPiece(const std::vector<House>& houses, double from, double to, std::vector<double>& cuts) {
  double best = WorstPlacement(houses, from, to);
  if (best <= kHouseTolerance || houses.empty()) return;
  std::vector<double> candidates;
  for (size_t k = 1; k < houses.size(); ++k) candidates.push_back((houses[k - 1].at + houses[k].at) / 2);
  const double first = houses.front().at, last = houses.back().at;
  for (double margin : {2.0, 5.0, 10.0, 20.0, 40.0}) {
    candidates.push_back(first - margin);
    candidates.push_back(last + margin);
  }
  // A lone number sits in its piece's middle.
  candidates.push_back(2 * first - from);
  candidates.push_back(2 * last - to);
  double bestCut = 0;
  for (double cut : candidates) {
    if (cut - from < kShortestPiece || to - cut < kShortestPiece) continue;
    const auto split = std::partition_point(houses.begin(), houses.end(), [&](const House& h) { return h.at < cut; });
    const double worst = std::max(WorstPlacement({houses.begin(), split}, from, cut),
                                  WorstPlacement({split, houses.end()}, cut, to));
    if (worst < best) best = worst, bestCut = cut;
  }
  if (bestCut <= 0) return;
  const auto split = std::partition_point(houses.begin(), houses.end(), [&](const House& h) { return h.at < bestCut; });
  CutPiece({houses.begin(), split}, from, bestCut, cuts);
  cuts.push_back(bestCut);
  CutPiece({split, houses.end()}, bestCut, to, cuts);
}

// The polyline cut at the positions (metres along it, ascending); a cut that
// would leave a piece without length is left out.
std::vector<std::vector<DotPoint>> CutPolyline(const std::vector<DotPoint>& dots, double dotSize,
                                               const std::vector<double>& cuts) {
  std::vector<std::vector<DotPoint>> pieces(1, std::vector<DotPoint>{dots.front()});
  double along = 0;
  size_t c = 0;
  for (size_t k = 1; k < dots.size(); ++k) {
    const double dx = dots[k].x - dots[k - 1].x, dy = dots[k].y - dots[k - 1].y;
    const double step = std::hypot(dx, dy) * dotSize;
    for (; c < cuts.size() && cuts[c] < along + step; ++c) {
      const double u = (cuts[c] - along) / step;
      const DotPoint p{static_cast<int32_t>(std::lround(dots[k - 1].x + u * dx)),
                       static_cast<int32_t>(std::lround(dots[k - 1].y + u * dy))};
      if (p == pieces.back().back() || p == dots[k]) continue;
      pieces.back().push_back(p);
      pieces.push_back({p});
    }
    along += step;
    pieces.back().push_back(dots[k]);
  }
  return pieces;
}

}  // namespace

void CutLinksAtHouses(const OsmData& data, const MapFrame& frame, RoadNetwork& network) {
  std::map<std::u16string, std::vector<size_t>> linksOfStreet;
  for (size_t l = 0; l < network.links.size(); ++l)
    if (!network.links[l].name.empty()) linksOfStreet[StreetKey(network.links[l].name)].push_back(l);
  std::vector<double> lengths(network.links.size());
  for (size_t l = 0; l < network.links.size(); ++l)
    lengths[l] = PolylineLength(network.links[l].dots, frame.dotSize);

  // Each numbered address beside the nearest link of its street, as the
  // address index places it.
  std::vector<std::vector<House>> houses(network.links.size());
  for (const AddressPoint& a : data.addresses) {
    const uint32_t number = LeadingNumber(a.houseNumber);
    if (number == 0 || a.street.empty() || !frame.Contains(a.at)) continue;
    auto street = linksOfStreet.find(StreetKey(a.street));
    if (street == linksOfStreet.end()) continue;
    const DotPoint p = frame.ToDots(a.at);
    LinkNearest best;
    size_t bestLink = 0;
    for (size_t l : street->second) {
      const LinkNearest n = NearestOnLink(network.links[l].dots, p.x, p.y);
      if (n.distance < best.distance) best = n, bestLink = l;
    }
    if (best.distance * frame.dotSize > kAddressReach) continue;
    houses[bestLink].push_back(House{best.t * lengths[bestLink], best.side, number});
  }

  std::vector<Link> links;
  links.reserve(network.links.size());
  for (size_t l = 0; l < network.links.size(); ++l) {
    Link& link = network.links[l];
    std::vector<double> cuts;
    std::sort(houses[l].begin(), houses[l].end(), [](const House& a, const House& b) { return a.at < b.at; });
    CutPiece(houses[l], 0, lengths[l], cuts);
    const std::vector<std::vector<DotPoint>> pieces =
        cuts.empty() ? std::vector<std::vector<DotPoint>>{} : CutPolyline(link.dots, frame.dotSize, cuts);
    if (pieces.size() < 2) {
      links.push_back(std::move(link));
      continue;
    }
    int32_t peak = link.fromPeak;
    for (size_t i = 0; i < pieces.size(); ++i) {
      Link piece = link;
      piece.dots = pieces[i];
      piece.fromPeak = peak;
      piece.toPeak = peak = i + 1 == pieces.size() ? link.toPeak : network.peakCount++;
      const double metres = std::max(1.0, PolylineLength(piece.dots, frame.dotSize));
      piece.length = static_cast<uint16_t>(std::min(65535.0, std::round(metres)));
      piece.time = static_cast<uint16_t>(
          std::clamp(std::round(link.time * metres / std::max(1.0, lengths[l])), 1.0, 65535.0));
      links.push_back(std::move(piece));
    }
  }
  network.links = std::move(links);
}

}  // namespace quen::osm
