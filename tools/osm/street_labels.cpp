/*
 * Builds the label lines of the streets. Links are grouped by road class and name. Each group's
 * links are joined into chains across the peaks where exactly two of them meet, and the chains are
 * cut into pieces of about `stretch` metres, turned into dots through dotSize. Candidates are
 * ordered by ascending road class and then by descending length. A candidate is kept only if its
 * middle is at least three quarters of a stretch from every kept middle with the same name, and
 * this check ignores road class.
 */
#include "tools/osm/street_labels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace quen::osm {

namespace {

double Step(DotPoint a, DotPoint b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }

// The links of one name and class joined into chains through the peaks where
// exactly two of them meet.
std::vector<std::vector<DotPoint>> Chains(const RoadNetwork& net, const std::vector<size_t>& links) {
  std::map<int32_t, std::vector<size_t>> atPeak;  // peak -> positions in `links`
  for (size_t i = 0; i < links.size(); ++i) {
    // Each link is listed at both its peaks; a link that starts and ends at one peak is listed
    // there twice.
    atPeak[net.links[links[i]].fromPeak].push_back(i);
    atPeak[net.links[links[i]].toPeak].push_back(i);
  }
  std::vector<char> used(links.size(), 0);
  std::vector<std::vector<DotPoint>> chains;
  auto walk = [&](size_t first, int32_t fromPeak) {
    std::vector<DotPoint> chain;
    size_t at = first;
    int32_t peak = fromPeak;
    // Reaching a link that is already used ends the walk, and this is what closes a ring.
    while (!used[at]) {
      used[at] = 1;
      const Link& l = net.links[links[at]];
      std::vector<DotPoint> dots = l.dots;
      // The dots are reversed when needed so the chain runs on from the peak it was walked from.
      if (l.fromPeak != peak) std::reverse(dots.begin(), dots.end());
      // Each later link loses its first dot, taken to be the last dot already in the chain.
      chain.insert(chain.end(), dots.begin() + (chain.empty() ? 0 : 1), dots.end());
      peak = l.fromPeak == peak ? l.toPeak : l.fromPeak;
      const std::vector<size_t>& next = atPeak[peak];
      // An end, a fork or a loop link (whose only entries are itself) stops the chain there.
      if (next.size() != 2) break;
      at = next[0] == at ? next[1] : next[0];
    }
    chains.push_back(std::move(chain));
  };
  // From the ends and forks first, then what is left: rings.
  for (const auto& [peak, here] : atPeak)
    if (here.size() != 2)
      for (size_t i : here)
        if (!used[i]) walk(i, peak);
  for (size_t i = 0; i < links.size(); ++i)
    if (!used[i]) walk(i, net.links[links[i]].fromPeak);
  return chains;
}

// A chain cut into pieces of about `stretch` dots, each with its middle point
// (where the map draws the name of a line).
std::vector<std::pair<std::vector<DotPoint>, DotPoint>> Stretches(const std::vector<DotPoint>& chain, double stretch) {
  double total = 0;
  for (size_t k = 1; k < chain.size(); ++k) total += Step(chain[k - 1], chain[k]);
  // This gives at least one piece. For example, a total of 1000 dots with a stretch of 400 rounds
  // 2.5 up to 3 pieces of 333.3 dots.
  const auto count = static_cast<size_t>(std::max(1.0, std::round(total / stretch)));
  const double piece = total / static_cast<double>(count);
  std::vector<std::pair<std::vector<DotPoint>, DotPoint>> out;
  auto close = [&](std::vector<DotPoint> dots) {
    // The middle is the middle dot by index, not by distance along the piece.
    const DotPoint middle = dots[dots.size() / 2];
    out.push_back({std::move(dots), middle});
  };
  std::vector<DotPoint> current{chain.front()};
  double along = 0;  // within the current piece
  for (size_t k = 1; k < chain.size(); ++k) {
    along += Step(chain[k - 1], chain[k]);
    current.push_back(chain[k]);
    // A piece is cut once its length reaches `piece`, but never more than count - 1 times, so the
    // last piece takes whatever is left.
    if (along >= piece && out.size() + 1 < count) {
      close(std::move(current));
      // The next piece starts at the cut dot, so consecutive pieces share a point.
      current = {chain[k]};
      along = 0;
    }
  }
  // A one-dot remainder, left when the last cut falls on the chain's end, is dropped.
  if (current.size() >= 2) close(std::move(current));
  return out;
}

}  // namespace

std::vector<LabelLine> BuildStreetLabels(const RoadNetwork& network, double dotSize, double stretch) {
  std::map<std::pair<int, std::string>, std::vector<size_t>> groups;
  for (size_t l = 0; l < network.links.size(); ++l)
    if (!network.links[l].name.empty()) groups[{network.links[l].roadClass, network.links[l].name}].push_back(l);
  std::vector<LabelLine> candidates;
  for (const auto& [key, links] : groups)
    for (const auto& chain : Chains(network, links))
      for (auto& [dots, middle] : Stretches(chain, stretch / dotSize))
        candidates.push_back(LabelLine{key.first, key.second, std::move(dots), middle});
  // The longest stretches, of the most important roads, are labelled first.
  auto length = [](const LabelLine& l) {
    double sum = 0;
    for (size_t k = 1; k < l.dots.size(); ++k) sum += Step(l.dots[k - 1], l.dots[k]);
    return sum;
  };
  std::vector<double> lengths;
  for (const LabelLine& l : candidates) lengths.push_back(length(l));
  std::vector<size_t> order(candidates.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort is stable, so ties keep their group and chain order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (candidates[a].roadClass != candidates[b].roadClass) return candidates[a].roadClass < candidates[b].roadClass;
    return lengths[a] > lengths[b];
  });
  std::map<std::string, std::vector<DotPoint>> placed;  // middles of the labels of each name
  // For example, with a dotSize of 2 and a stretch of 400, pieces are about 200 dots and kept
  // labels of one name are at least 150 dots apart.
  const double spacing = 0.75 * stretch / dotSize;
  std::vector<LabelLine> out;
  for (size_t i : order) {
    LabelLine& l = candidates[i];
    std::vector<DotPoint>& middles = placed[l.name];
    if (std::any_of(middles.begin(), middles.end(), [&](DotPoint m) { return Step(m, l.middle) < spacing; })) continue;
    middles.push_back(l.middle);
    out.push_back(std::move(l));
  }
  return out;
}

}  // namespace quen::osm
