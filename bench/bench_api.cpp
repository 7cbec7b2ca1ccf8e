// The host's operations through IQuen on the sample devices (Monaco,
// Liechtenstein), on the demo's trips: geocoding the start as a user typed it
// (misspelt), and reverse geocoding the point found for it (goal: under 5 ms
// each); a route request by coordinates from the start, as the map's centre,
// to the trip's destination, with the window's next tick, which draws what the
// request left owed (goal: under 3 ms), beside the bare route search between
// the same two places; and the cheap calls a host polls (the car's position,
// the route's record) and the idle tick, which read nothing of the map's files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "bench/bench_sample_device.h"
#include "bench/cpu_share.h"
#include "bench/run_then_release.h"
#include "host/demo/trip_table.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "map/map_view.h"
#include "navigation/route_search.h"
#include "platform/ui/message_loop.h"

namespace {

using quen::bench::SampleDevice;

// The demo's trip on each sample map (data/trips.txt): the start as a user
// types it (misspelt), and the destination across the map.
const char* const kMaps[] = {"Monaco", "Liechtenstein"};

struct Address {
  std::string city, street, house;
};
struct TripEnds {
  const char* map = "";
  Address from, to;
};

const TripEnds& Trip(int64_t which) {
  static const std::vector<TripEnds> trips = [] {
    std::vector<quen::demo::KnownMapTrip> table;
    std::string error;
    if (!quen::demo::ReadTripTable(quen::demo::DefaultTripTable(), table, error)) std::fprintf(stderr, "%s\n", error.c_str());
    std::vector<TripEnds> out;
    for (const char* map : kMaps) {
      TripEnds ends;
      ends.map = map;
      if (auto trip = quen::demo::TripForMap(table, map)) {
        ends.from = {trip->from.city, trip->from.street, trip->from.house};
        ends.to = {trip->to.city, trip->to.street, trip->to.house};
      }
      out.push_back(ends);
    }
    return out;
  }();
  return trips[static_cast<size_t>(which)];
}

using quen::com::Bstr;

// An automation object with its window on one map of the device.
class Window {
 public:
  explicit Window(const char* map) {
    SampleDevice().Choose(map);
    CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&m_quen));
    m_quen->CreateQuenloWindow(0, &m_result);
  }
  ~Window() {
    m_quen->Release();
    quen::ui::PumpMessages();
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  bool Started() const { return m_result == kQuenDone; }
  IQuen* operator->() const { return m_quen; }
  NavDlg& Dialog() const { return *static_cast<CQuen*>(m_quen)->api().m_pMainWnd; }

  // The position of an address; false when it was not found.
  bool Geocode(const char* city, const char* street, const char* house, double& longitude, double& latitude) {
    Bstr c(city), s(street), h(house), z("");
    VARIANT x, y, result;
    VariantInit(&result);
    m_quen->GetCoordinatesFromAddress(c, s, h, z, &x, &y, &result);
    longitude = x.dblVal;
    latitude = y.dblVal;
    return result.lVal == kQuenDone;
  }

 private:
  IQuen* m_quen = nullptr;
  LONG m_result = 1;
};

// Skips the benchmark when the window did not start or the address is not found.
bool Found(benchmark::State& state, Window& window, const Address& a, double& longitude, double& latitude) {
  if (window.Started() && window.Geocode(a.city.c_str(), a.street.c_str(), a.house.c_str(), longitude, latitude))
    return true;
  state.SkipWithError("the address is not found");
  return false;
}

void BM_GeocodeMisspelt(benchmark::State& state) {
  const TripEnds& t = Trip(state.range(0));
  const Address& a = t.from;
  Window window(t.map);
  double lon = 0.0, lat = 0.0;
  if (!Found(state, window, a, lon, lat)) return;
  for (auto _ : state)
    benchmark::DoNotOptimize(window.Geocode(a.city.c_str(), a.street.c_str(), a.house.c_str(), lon, lat));
  state.SetLabel(a.city + ", " + a.street);
}
BENCHMARK(BM_GeocodeMisspelt)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ReverseGeocode(benchmark::State& state) {
  const TripEnds& t = Trip(state.range(0));
  Window window(t.map);
  double lon = 0.0, lat = 0.0;
  if (!Found(state, window, t.from, lon, lat)) return;
  for (auto _ : state) {
    VARIANT city, street, house, zip, result;
    window->GetReverseGeoCoding(lon, lat, &city, &street, &house, &zip, &result);
    for (VARIANT* v : {&city, &street, &house, &zip}) VariantClear(v);
  }
  state.SetLabel(t.map);
}
BENCHMARK(BM_ReverseGeocode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A window on an address's map with a route's two ends: the start address
// becomes the map's centre (where a request starts in browse mode), the far
// address the destination. Skips the benchmark when either is not found.
struct RouteEnds {
  explicit RouteEnds(benchmark::State& state) : trip(Trip(state.range(0))), window(trip.map) {
    double startLon = 0.0, startLat = 0.0;
    ready = Found(state, window, trip.from, startLon, startLat) && Found(state, window, trip.to, longitude, latitude);
    if (!ready) return;
    CEKrMapView& view = *window.Dialog().m_pMapView;
    view.m_carMode = 0;
    view.m_centreLon = startLon;
    view.m_centreLat = startLat;
    state.SetLabel(std::string(trip.map) + " to " + trip.to.street);
  }
  const TripEnds& trip;
  Window window;
  double longitude = 0.0, latitude = 0.0;
  bool ready = false;
};

// What a host waits for: the whole request (placing both ends, the search,
// the old route replaced, the manoeuvres, the history entry, the saved route
// written, the map's buffers made as new) and the window's next tick, which
// draws the map owed by the request with the new route. Both parts are given
// beside the figure.
void BM_RouteRequest(benchmark::State& state) {
  RouteEnds r(state);
  if (!r.ready) return;
  Bstr description("bench");
  NavDlg& w = r.window.Dialog();
  using Clock = std::chrono::steady_clock;
  Clock::duration request{}, tick{};
  const quen::bench::CpuShare share;
  for (auto _ : state) {
    VARIANT result;
    const Clock::time_point t0 = Clock::now();
    r.window->CalculateRouteToCoordinates(r.longitude, r.latitude, description, &result);
    const Clock::time_point t1 = Clock::now();
    w.SendMessage(WM_TIMER, kNavigationTimer);
    tick += Clock::now() - t1;
    request += t1 - t0;
    if (result.lVal != kQuenDone) state.SkipWithError("no route");
  }
  state.counters["lines"] = w.m_navContext.m_routeSummary.count;
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  state.counters["request_ms"] = benchmark::Counter(ms(request), benchmark::Counter::kAvgIterations);
  state.counters["tick_ms"] = benchmark::Counter(ms(tick), benchmark::Counter::kAvgIterations);
  state.counters["cpu_share"] = share.Share();
}
BENCHMARK(BM_RouteRequest)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The route search alone between the same two places.
void BM_BareRouteSearch(benchmark::State& state) {
  RouteEnds r(state);
  if (!r.ready) return;
  NavDlg& w = r.window.Dialog();
  NavigationContext c(w.m_navContext);
  c.LocatePoint(c.m_pendingStart, w.m_pMapView->m_centreLon, w.m_pMapView->m_centreLat, false, false);
  c.LocatePoint(c.m_pendingDestination.Location, r.longitude, r.latitude, false, false);
  int lines = 0;
  for (auto _ : state) {
    RouteSummary summary{};
    RouteSearchError error = 0;
    RouteItem* items = FindPath(*w.m_pRoadGraph, c.m_pendingStart.position, c.m_pendingDestination.Location.position,
                                summary, c.m_routeType, &error, w.m_pMapView, w.m_pMapData);
    if (!items) state.SkipWithError("no route");
    lines = summary.count;
    for (int i = 0; items && i < summary.count; ++i) std::free(items[i].pJunction);
    std::free(items);
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_BareRouteSearch)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// What the request spends around the search: the map's drawing buffers let go
// and made as new, the canvas owed its drawing.
void BM_MapBuffersRemade(benchmark::State& state) {
  RouteEnds r(state);
  if (!r.ready) return;
  NavDlg& w = r.window.Dialog();
  for (auto _ : state) {
    w.m_pMapView->ReleaseMapBuffers();
    w.m_pMapView->ReloadMapBuffers(w.GetSafeHwnd());
  }
}
BENCHMARK(BM_MapBuffersRemade)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The cheap calls a host may make on every turn of its loop, and the window's
// tick with nothing left to draw, on a window whose map is drawn whole in
// browse mode: none of them reads the map's files.
class IdleWindow {
 public:
  explicit IdleWindow(benchmark::State& state) : window(kMaps[state.range(0)]) {
    if (!window.Started()) {
      state.SkipWithError("the window did not start");
      return;
    }
    NavDlg& w = window.Dialog();
    w.m_pMapView->m_carMode = 0;
    for (int i = 0; i < 20 && w.m_pMapView->RenderMap(); ++i) {
    }
    Tick();
    state.SetLabel(kMaps[state.range(0)]);
  }
  void Tick() { window.Dialog().SendMessage(WM_TIMER, kNavigationTimer); }
  Window window;
};

void BM_GetCurrentCarPosition(benchmark::State& state) {
  IdleWindow idle(state);
  for (auto _ : state) {
    VARIANT longitude, latitude;
    idle.window->GetCurrentCarPosition(&longitude, &latitude);
    benchmark::DoNotOptimize(longitude.dblVal + latitude.dblVal);
  }
}
BENCHMARK(BM_GetCurrentCarPosition)->DenseRange(0, 1);

void BM_GetRouteInfo(benchmark::State& state) {
  IdleWindow idle(state);
  for (auto _ : state) {
    VARIANT texts[6], numbers[6];
    VARIANT_BOOL isPath = VARIANT_FALSE;
    idle.window->GetRouteInfo(&texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5], &numbers[0],
                              &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5], &isPath);
    for (VARIANT& v : texts) VariantClear(&v);
    benchmark::DoNotOptimize(isPath);
  }
}
BENCHMARK(BM_GetRouteInfo)->DenseRange(0, 1);

void BM_IdleTick(benchmark::State& state) {
  IdleWindow idle(state);
  for (auto _ : state) idle.Tick();
}
BENCHMARK(BM_IdleTick)->DenseRange(0, 1);

}  // namespace

int main(int argc, char** argv) {
  return quen::bench::RunThenRelease(argc, argv, quen::bench::ReleaseSampleDevice);
}
