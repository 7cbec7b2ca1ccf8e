// The arrival's own work in a navigation tick (RouteArrival::Observe), apart
// from the window: a car at 14 m/s along a route of 20 km, 200 km or 2,000 km
// with a point every 10 m that turns every 100 m, a tick every 0.4 s, a fix
// every second or every 5 s; on the route, and 40 m beside it (a road the map
// does not have), where no fix places the car; a car that drove 10 km and
// stands there, its fixes scattered; and a fix only every two minutes, each
// tick the one after such a gap. The work must not grow with the route's
// length. The route's line is made once, as each new route's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/window/route_arrival.h"
#include "map/projection.h"

namespace {

constexpr double kLon = 7.42, kLat = 43.73;
constexpr double kSpeed = 14.0;
constexpr double kTickSeconds = 0.4;

// The route's points from its start, on the plane around the destination.
std::vector<PlanePoint> Zigzag(int points) {
  std::vector<PlanePoint> line;
  double x = 0.0, y = 0.0;
  for (int i = 0; i < points; ++i) {
    line.push_back({x, y});
    const bool east = (i / 10) % 2 == 0;
    x += east ? 10.0 : 0.0;
    y += east ? 0.0 : 10.0;
  }
  const PlanePoint end = line.back();
  for (PlanePoint& p : line) p = {p.x - end.x, p.y - end.y};
  return line;
}

PlanePoint PointAlong(const std::vector<PlanePoint>& line, double metres) {
  const size_t i = std::min(line.size() - 2, static_cast<size_t>(metres / 10.0));
  return Between(line[i], line[i + 1], std::clamp(metres / 10.0 - static_cast<double>(i), 0.0, 1.0));
}

// Arguments: the route's points, seconds between fixes (from a minute on,
// each tick is the one after a gap that long), metres beside the route, and
// standing.
void BM_Observe(benchmark::State& state) {
  const std::vector<PlanePoint> line = Zigzag(static_cast<int>(state.range(0)));
  const double fixSeconds = static_cast<double>(state.range(1));
  const double beside = static_cast<double>(state.range(2));
  const double tickSeconds = fixSeconds >= 60.0 ? fixSeconds : kTickSeconds;
  // Standing: 10 km along, the fixes scattered up to 8 m about it, 0.5 m/s.
  const bool standing = state.range(3) != 0;
  constexpr double kStand = 10000.0;
  RouteEnd end;
  end.route = true;
  end.longitude = kLon;
  end.latitude = kLat;
  end.line = RouteLine(line);
  end.length = end.line.Length();
  const double lonMetres = std::cos(kLat * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  RouteArrival arrival;
  arrival.StartRoute(end);
  ArrivalObservation tick;
  double seconds = 0.0, driven = 0.0;
  auto observe = [&](double fixAt, double metres, double speed) {
    if (metres < driven) arrival.StartRoute(end);  // round again
    driven = metres;
    PlanePoint at = PointAlong(line, metres);
    if (speed < kSpeed) at = {at.x + 8.0 * std::sin(1.7 * fixAt), at.y + 8.0 * std::cos(2.3 * fixAt)};
    tick.now = static_cast<DWORD>(seconds * 1000.0);
    tick.fixRead = true;
    tick.fix = {1e9 + 1000.0 * fixAt, kLon + (at.x + beside) / lonMetres, kLat + (at.y - beside) * quen::kDegreesPerMetre,
                speed};
    return arrival.Observe(tick);
  };
  // The standing car drove there first, a fix every second.
  if (standing) {
    for (; kSpeed * seconds < kStand; seconds += kTickSeconds) observe(std::floor(seconds), kSpeed * std::floor(seconds), kSpeed);
  }
  const double standsFrom = seconds;
  for (auto _ : state) {
    seconds += tickSeconds;
    const double fixAt = std::floor(seconds / fixSeconds) * fixSeconds;
    if (standing) {
      benchmark::DoNotOptimize(observe(std::max(fixAt, standsFrom), kStand, 0.5));
    } else {
      benchmark::DoNotOptimize(observe(fixAt, std::fmod(kSpeed * fixAt, end.length - 1000.0), kSpeed));
    }
  }
}
BENCHMARK(BM_Observe)
    ->ArgNames({"points", "every", "beside", "standing"})
    ->Args({2001, 1, 0, 0})
    ->Args({20001, 1, 0, 0})
    ->Args({200001, 1, 0, 0})
    ->Args({2001, 5, 0, 0})
    ->Args({20001, 5, 0, 0})
    ->Args({200001, 5, 0, 0})
    ->Args({2001, 120, 0, 0})
    ->Args({20001, 120, 0, 0})
    ->Args({200001, 120, 0, 0})
    ->Args({2001, 1, 40, 0})
    ->Args({20001, 1, 40, 0})
    ->Args({200001, 1, 40, 0})
    ->Args({2001, 1, 0, 1})
    ->Args({200001, 1, 0, 1});

// A new route's line, as every route set or recalculated makes it.
void BM_RouteLineOf2000Points(benchmark::State& state) {
  const std::vector<PlanePoint> line = Zigzag(2001);
  for (auto _ : state) benchmark::DoNotOptimize(RouteLine(line).Length());
}
BENCHMARK(BM_RouteLineOf2000Points);

}  // namespace
