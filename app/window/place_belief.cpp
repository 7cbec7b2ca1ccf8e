#include "app/window/place_belief.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/window/arrival_model.h"

namespace {

// The belief's resolution, not its model: cells no finer than a fix can tell
// apart, at most this many places and speeds (the work of a fix).
constexpr double kPlaceStep = 1.0;   // metres
constexpr double kSpeedStep = 1.0;  // m/s
constexpr int kPlaces = 32;
constexpr int kSpeeds = 8;
// The places are first cut in this many stretches of equal length.
constexpr int kStretches = 32;
// Where a fix tells little, a cell's accelerations are sampled this coarsely
// (of all a car can do); where it tells much, as finely as its step.
constexpr int kCoarseSamples = 4;
constexpr int kMostSamples = 256;
// Cells with less than this share of the belief are moved coarsely only.
constexpr double kFineShare = 1e-3;
// Weights below this share of the belief are no part of it.
constexpr double kNegligible = 1e-9;

bool Within(const std::vector<std::pair<double, double>>& ranges, double at) {
  return std::any_of(ranges.begin(), ranges.end(), [at](const auto& r) { return at >= r.first && at <= r.second; });
}

}  // namespace

void PlaceBelief::Start(const std::vector<Cell>& cells) {
  m_children = cells;
  Gather();
}

void PlaceBelief::Weigh(double seconds, const Weighing& fix) {
  const bool reported = std::isfinite(fix.reported);
  // Where the reported speed tells much: within three of its errors.
  const double slowest = reported ? fix.reported - 3.0 * kSpeedError : -kFastestCar;
  const double fastest = reported ? fix.reported + 3.0 * kSpeedError : 2.0 * kFastestCar;
  const bool placed = static_cast<bool>(fix.place);
  m_children.clear();
  m_sharp.clear();
  auto add = [&](double along, double speed, double weight) {
    m_children.push_back({along, speed, weight});
    m_sharp.push_back(!placed || Within(fix.sharp, along));
  };
  // Samples a family of motions over the accelerations from `a0` to `a1`:
  // finely where their places meet what the fix tells much of, once
  // elsewhere.
  auto sample = [&](double a0, double a1, double weight, const std::function<bool(double, Motion&)>& motion,
                    double along, double speed, bool fine) {
    Motion m0, m1, mid;
    if (!motion(a0, m0) || !motion(a1, m1) || !motion((a0 + a1) / 2.0, mid)) return;
    const double lo = along + std::min({m0.way, m1.way, mid.way}), hi = along + std::max({m0.way, m1.way, mid.way});
    const bool near =
        !placed || std::any_of(fix.sharp.begin(), fix.sharp.end(), [&](const auto& r) { return r.first <= hi && r.second >= lo; });
    const bool sharp = fine && near && std::max({m0.speed, m1.speed, mid.speed}) >= slowest &&
                       std::min({m0.speed, m1.speed, mid.speed}) <= fastest;
    const double samples = sharp ? std::max((hi - lo) / fix.step, std::fabs(m1.speed - m0.speed) / kSpeedStep) : 1.0;
    const int n = std::clamp(static_cast<int>(std::ceil(samples)), 1, kMostSamples);
    const double width = (a1 - a0) / n;
    for (int k = 0; k < n; ++k) {
      Motion m;
      if (motion(a0 + (k + 0.5) * width, m)) add(along + m.way, m.speed, weight * AccelerationShare(speed, seconds, a0 + k * width, a0 + (k + 1) * width));
    }
  };
  std::vector<double> breaks;
  for (const Cell& c : m_cells) {
    const double kept = KeptPace(seconds, c.speed);
    // Kept its pace.
    add(c.along + c.speed * seconds, c.speed, c.weight * kept);
    if (kept >= 1.0) continue;
    // Changed it, keeping an acceleration: where the car's way enters or
    // leaves a place the fix tells much of, or its speed the reported speed's
    // reach, and evenly between, part the accelerations a car can do.
    // A cell with little of the belief is moved coarsely.
    const bool fine = c.weight >= kFineShare;
    breaks.clear();
    // Evenly over the way of braking and of speeding up.
    const double least = MotionAfter(c.speed, -kHardestBraking, seconds).way, even = c.speed * seconds,
                 most = MotionAfter(c.speed, kHardestAcceleration, seconds).way;
    for (int k = 0; k <= kCoarseSamples / 2; ++k) {
      breaks.push_back(AccelerationFor(c.speed, least + k * (even - least) / (kCoarseSamples / 2), seconds));
      breaks.push_back(AccelerationFor(c.speed, even + k * (most - even) / (kCoarseSamples / 2), seconds));
    }
    breaks.push_back(0.0);
    if (fine) {
      for (const auto& [lo, hi] : fix.sharp)
        for (double at : {lo, hi}) breaks.push_back(AccelerationFor(c.speed, at - c.along, seconds));
      for (double v : {slowest, fastest}) breaks.push_back((v - c.speed) / seconds);
    }
    std::erase_if(breaks, [](double a) { return !(a >= -kHardestBraking && a <= kHardestAcceleration); });
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    // Most changed it evenly from the speed they had to the one reported,
    // the way the mean of the two over the gap, give or take their errors.
    double changed = c.weight * (1.0 - kept);
    if (reported) {
      const double to = std::clamp(fix.reported, std::max(0.0, c.speed - kHardestBraking * seconds),
                                   std::min(kFastestCar, c.speed + kHardestAcceleration * seconds));
      const double way = (c.speed + to) / 2.0 * seconds, spread = std::sqrt(1.5) * kSpeedError * seconds;
      for (double k : {-1.0, 0.0, 1.0}) add(c.along + std::max(0.0, way + k * spread), to, changed * kEvenChange / 3.0);
      changed *= (1.0 - kEvenChange) / 2.0;
    }
    auto steady = [&](double a, Motion& m) { return m = MotionAfter(c.speed, a, seconds), true; };
    // Or changed it to the reported speed just before the fix.
    auto late = [&](double a, Motion& m) { return ChangedPace(c.speed, a, seconds, fix.reported, m); };
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
      sample(breaks[i], breaks[i + 1], changed, steady, c.along, c.speed, fine);
      if (reported) sample(breaks[i], breaks[i + 1], changed, late, c.along, c.speed, fine);
    }
  }
  // Or it took a way of its own onto a later part of the route near the fix.
  double ownWay = 0.0;
  for (const auto& [lo, hi] : fix.ownWay) ownWay += hi - lo + fix.step;
  if (ownWay > 0.0) {
    double total = 0.0, speed = 0.0;
    for (Cell& child : m_children) {
      total += child.weight;
      speed += child.weight * child.speed;
      child.weight *= 1.0 - fix.ownWayShare;
    }
    speed /= total;
    for (const auto& [lo, hi] : fix.ownWay)
      for (double along = lo; along <= hi; along += fix.step) add(along, speed, total * fix.ownWayShare * fix.step / ownWay);
  }
  const SpeedReport speed(reported ? fix.reported : 0.0);
  for (size_t i = 0; i < m_children.size(); ++i) {
    Cell& child = m_children[i];
    if (reported) child.weight *= speed.Likelihood(child.speed);
    if (placed) child.weight *= fix.place(child.along);
  }
  Gather();
}

void PlaceBelief::Gather() {
  double total = 0.0;
  for (const Cell& c : m_children) total += c.weight;
  m_cells.clear();
  if (!(total > 0.0) || !std::isfinite(total)) return;
  std::erase_if(m_children, [total](const Cell& c) { return !(c.weight >= kNegligible * total); });
  // The places fall in stretches of equal length; each stretch is parted in
  // as many cells as its share of the weight earns (as fine as the place's
  // step at most), so that the cells are fine where the belief is and coarse
  // where it is spread thin.
  // The speeds are cut evenly over those of the children that weigh (the
  // others go with the slowest or fastest of them).
  double loAlong = m_children.front().along, hiAlong = loAlong, loSpeed = kFastestCar, hiSpeed = 0.0;
  for (const Cell& c : m_children) {
    loAlong = std::min(loAlong, c.along);
    hiAlong = std::max(hiAlong, c.along);
    if (c.weight < total / (kPlaces * kSpeeds)) continue;
    loSpeed = std::min(loSpeed, c.speed);
    hiSpeed = std::max(hiSpeed, c.speed);
  }
  hiSpeed = std::max(hiSpeed, loSpeed);
  const double stretch = std::max((hiAlong - loAlong) / kStretches, 1e-9);
  auto stretchOf = [&](double along) { return std::min(kStretches - 1, static_cast<int>((along - loAlong) / stretch)); };
  std::array<double, kStretches> weights{};
  for (const Cell& c : m_children) weights[static_cast<size_t>(stretchOf(c.along))] += c.weight;
  const double speedStep = std::max(kSpeedStep, (hiSpeed - loSpeed) / kSpeeds);
  // A standing car (its speed braked to nothing) keeps a speed cell of its
  // own: merged with a slow one, it would creep. A stretch with little of
  // the belief keeps one cell of moving cars.
  const int speeds = static_cast<int>((hiSpeed - loSpeed) / speedStep) + 2;
  // Each stretch is parted in as many cells as its share of the weight earns
  // (as fine as the place's step at most); stretches with little of it in a
  // row share one, until together they earn one.
  struct Stretch {
    int first = 0, parts = 1, speeds = 2;
    double from = 0.0, length = 0.0;
  };
  std::array<Stretch, kStretches> stretches{};
  const int finest = std::max(1, static_cast<int>(std::ceil(stretch / kPlaceStep)));
  int cells = 0;
  double light = 0.0;  // the share of the light stretches gathered so far
  for (size_t b = 0; b < static_cast<size_t>(kStretches); ++b) {
    const double share = weights[b] / total * kPlaces;
    Stretch& here = stretches[b];
    here.from = loAlong + static_cast<double>(b) * stretch;
    here.length = stretch;
    if (share >= 1.0) {
      here = {cells, std::min(static_cast<int>(std::ceil(share)), finest), speeds, here.from, stretch};
      cells += here.parts * here.speeds;
      light = 0.0;
    } else if (b > 1 && b + 1 < static_cast<size_t>(kStretches) && light > 0.0 && light + share < 1.0) {
      // Joins the light stretches before it.
      here = stretches[b - 1];
      here.length += stretch;
      for (size_t k = b; k-- > 0 && stretches[k].first == here.first && stretches[k].speeds == 2;) stretches[k].length = here.length;
      light += share;
    } else {
      here = {cells, 1, 2, here.from, stretch};
      cells += 2;
      light = share > 0.0 ? share : 0.0;
    }
  }
  // Each cell keeps its children's weight and where they lie on average.
  m_sums.assign(static_cast<size_t>(cells), Sum{});
  for (const Cell& c : m_children) {
    const Stretch& b = stretches[static_cast<size_t>(stretchOf(c.along))];
    const double into = (c.along - b.from) / b.length;
    const int i = std::clamp(static_cast<int>(into * b.parts), 0, b.parts - 1);
    const int j = c.speed <= 0.0 ? 0
                  : b.speeds == 2 ? 1
                                  : std::clamp(static_cast<int>((c.speed - loSpeed) / speedStep) + 1, 1, speeds - 1);
    Sum& s = m_sums[static_cast<size_t>(b.first + i * b.speeds + j)];
    s.weight += c.weight;
    s.along += c.weight * c.along;
    s.speed += c.weight * c.speed;
  }
  double kept = 0.0;
  for (const Sum& s : m_sums) kept += s.weight;
  for (const Sum& s : m_sums)
    if (s.weight > 0.0) m_cells.push_back({s.along / s.weight, s.speed / s.weight, s.weight / kept});
}

std::pair<double, double> PlaceBelief::Reach(double seconds) const {
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const Cell& c : m_cells) {
    lo = std::min(lo, c.along + MotionAfter(c.speed, -kHardestBraking, seconds).way);
    hi = std::max(hi, c.along + MotionAfter(c.speed, kHardestAcceleration, seconds).way);
  }
  return {lo, hi};
}

double PlaceBelief::Share(const Region& region, double seconds) const {
  double share = 0.0;
  for (const Cell& c : m_cells) {
    const double kept = KeptPace(seconds, c.speed);
    // Kept its pace.
    const double along = c.along + c.speed * seconds;
    const bool in = along >= region.from || (along < region.standingShortOf && c.speed <= region.standingSpeed);
    // Changed it: the accelerations that take the car at or past `from`, and
    // those that leave it standing short of `standingShortOf`.
    const double past = AccelerationFor(c.speed, region.from - c.along, seconds);
    double standing = AccelerationFor(c.speed, region.standingShortOf - c.along, seconds);
    if (seconds > 0.0) {
      standing = std::min(standing, (region.standingSpeed - c.speed) / seconds);
    } else if (c.speed > region.standingSpeed) {
      standing = -kHardestBraking;
    }
    const double both = AccelerationShare(c.speed, seconds, past, standing);
    const double changed = AccelerationShare(c.speed, seconds, past, kHardestAcceleration) +
                           AccelerationShare(c.speed, seconds, -kHardestBraking, standing) - both;
    share += c.weight * (kept * (in ? 1.0 : 0.0) + (1.0 - kept) * changed);
  }
  return share;
}
