// The arrival's own work in a navigation tick (RouteArrival::Observe), apart
// from the window: a car at 14 m/s along a route of 20 km with a point every
// 10 m that turns every 100 m, a fix every second and a tick every 0.4 s,
// placed on the route at every new fix; and the same car whose receiver
// sends a fix every 5 s. The route's line is made once, as each new route's.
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

void ObserveAlong(benchmark::State& state, double fixSeconds) {
  const std::vector<PlanePoint> line = Zigzag(2001);
  RouteEnd end;
  end.route = end.found = true;
  end.longitude = kLon;
  end.latitude = kLat;
  end.stretch = {line[line.size() - 11], line.back()};
  end.stretchLength = 100.0;
  end.length = 20000.0;
  end.line = RouteLine(line);
  const double lonMetres = std::cos(kLat * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  RouteArrival arrival;
  arrival.StartRoute(end);
  ArrivalObservation tick;
  tick.slowestMatched = 1.5;
  tick.onRoute = tick.matched = true;
  tick.progress = 5;
  double seconds = 0.0;
  for (auto _ : state) {
    seconds += kTickSeconds;
    const double fixAt = std::floor(seconds / fixSeconds) * fixSeconds;
    const double metres = std::fmod(kSpeed * fixAt, 19000.0);
    if (metres < kSpeed * fixSeconds) arrival.StartRoute(end);  // round again
    const PlanePoint at = PointAlong(line, metres);
    tick.fixRead = true;
    tick.fix = DrivenFix{1e9 + 1000.0 * fixAt, kLon + at.x / lonMetres, kLat + at.y * quen::kDegreesPerMetre,
                         kSpeed, kSpeed, 0.0};
    tick.routeAhead = 20000.0 - metres;
    tick.matchedX = at.x;
    tick.matchedY = at.y;
    benchmark::DoNotOptimize(arrival.Observe(tick));
  }
}

void BM_ObserveEverySecond(benchmark::State& state) { ObserveAlong(state, 1.0); }
void BM_ObserveEveryFiveSeconds(benchmark::State& state) { ObserveAlong(state, 5.0); }
BENCHMARK(BM_ObserveEverySecond);
BENCHMARK(BM_ObserveEveryFiveSeconds);

// A new route's line, as every route set or recalculated makes it.
void BM_RouteLineOf2000Points(benchmark::State& state) {
  const std::vector<PlanePoint> line = Zigzag(2001);
  for (auto _ : state) benchmark::DoNotOptimize(RouteLine(line).Length());
}
BENCHMARK(BM_RouteLineOf2000Points);

}  // namespace
