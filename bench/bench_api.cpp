// The host's operations through IQuen on the sample devices (Monaco,
// Liechtenstein): geocoding an address typed with a letter missing, and
// reverse geocoding the point found for it (goal: under 5 ms each); a route
// request by coordinates from the map's centre to an address across the map,
// beside the bare route search between the same two places.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "bench/bench_sample_device.h"
#include "bench/run_then_release.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "map/map_view.h"
#include "navigation/route_search.h"
#include "platform/ui/message_loop.h"

namespace {

using quen::bench::SampleDevice;

struct Address {
  const char* map;
  const char* city;
  const char* street;
  const char* house;
  const char* misspeltCity;
  const char* misspeltStreet;
  // A destination far from the map's centre.
  const char* farCity;
  const char* farStreet;
};
// Addresses of the sample extracts, and as a user mistypes them.
const Address kAddresses[] = {
    {"Monaco", "Monaco", "Boulevard Albert 1er", "", "Monacco", "Boulevard Abert 1er", "Beausoleil",
     "Boulevard de la Republique"},
    {"Liechtenstein", "Schaan", "Zollstrasse", "14", "Schan", "Zolstrase", "Triesenberg", "Bergstrasse"},
};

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
bool Found(benchmark::State& state, Window& window, const char* city, const char* street, const char* house,
           double& longitude, double& latitude) {
  if (window.Started() && window.Geocode(city, street, house, longitude, latitude)) return true;
  state.SkipWithError("the address is not found");
  return false;
}

void BM_GeocodeMisspelt(benchmark::State& state) {
  const Address& a = kAddresses[state.range(0)];
  Window window(a.map);
  double lon = 0.0, lat = 0.0;
  if (!Found(state, window, a.misspeltCity, a.misspeltStreet, a.house, lon, lat)) return;
  for (auto _ : state) benchmark::DoNotOptimize(window.Geocode(a.misspeltCity, a.misspeltStreet, a.house, lon, lat));
  state.SetLabel(std::string(a.misspeltCity) + ", " + a.misspeltStreet);
}
BENCHMARK(BM_GeocodeMisspelt)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_ReverseGeocode(benchmark::State& state) {
  const Address& a = kAddresses[state.range(0)];
  Window window(a.map);
  double lon = 0.0, lat = 0.0;
  if (!Found(state, window, a.city, a.street, a.house, lon, lat)) return;
  for (auto _ : state) {
    VARIANT city, street, house, zip, result;
    window->GetReverseGeoCoding(lon, lat, &city, &street, &house, &zip, &result);
    for (VARIANT* v : {&city, &street, &house, &zip}) VariantClear(v);
  }
  state.SetLabel(a.map);
}
BENCHMARK(BM_ReverseGeocode)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// A window on an address's map with a route's two ends: the start address
// becomes the map's centre (where a request starts in browse mode), the far
// address the destination. Skips the benchmark when either is not found.
struct RouteEnds {
  explicit RouteEnds(benchmark::State& state) : address(kAddresses[state.range(0)]), window(address.map) {
    double startLon = 0.0, startLat = 0.0;
    ready = Found(state, window, address.city, address.street, address.house, startLon, startLat) &&
            Found(state, window, address.farCity, address.farStreet, "", longitude, latitude);
    if (!ready) return;
    CEKrMapView& view = *window.Dialog().m_pMapView;
    view.m_carMode = 0;
    view.m_centreLon = startLon;
    view.m_centreLat = startLat;
    state.SetLabel(std::string(address.map) + " to " + address.farStreet);
  }
  const Address& address;
  Window window;
  double longitude = 0.0, latitude = 0.0;
  bool ready = false;
};

// The whole request: placing both ends, the search, the old route replaced,
// the manoeuvres, the history entry and the map's buffers made as new (their
// drawing is left to the window's next render, which draws the new route).
void BM_RouteRequest(benchmark::State& state) {
  RouteEnds r(state);
  if (!r.ready) return;
  Bstr description("bench");
  for (auto _ : state) {
    VARIANT result;
    r.window->CalculateRouteToCoordinates(r.longitude, r.latitude, description, &result);
    if (result.lVal != kQuenDone) state.SkipWithError("no route");
  }
  state.counters["lines"] = r.window.Dialog().m_navContext.m_routeSummary.count;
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

}  // namespace

int main(int argc, char** argv) {
  return quen::bench::RunThenRelease(argc, argv, quen::bench::ReleaseSampleDevice);
}
