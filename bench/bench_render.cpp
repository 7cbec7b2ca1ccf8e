// Map rendering: a full canvas render (recompute and every pass) of a generated
// map of 100000 road links at 480x480 and 960x960, time per frame; beside it,
// when cairo is at hand, the same polylines stroked with the same width by
// cairo (a general-purpose 2-D library) at the same size, and the ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/map_view.h"
#include "platform/fs/files.h"
#include "tools/fixture/map_writer.h"

#ifdef QUEN_HAVE_CAIRO
#include <cairo.h>
#endif

namespace {

using quen::fixture::MapDescription;

constexpr int kLattice = 224;   // 2 x 224 x 223 = 99904 links
constexpr int32_t kStep = 128;  // dots between lattice nodes
constexpr int32_t kOrigin = 256;
constexpr int kPenWidth = 2;
constexpr COLORREF kRoad = RGB(200, 60, 0);
constexpr COLORREF kBackground = RGB(250, 250, 240);

// A lattice of three-point named roads, the middle point a little off the line.
MapDescription LatticeMap() {
  MapDescription d;
  d.east = d.west + 0.5;
  d.north = d.south + 0.3;
  quen::fixture::LinkPageDescription page;
  page.code = 100;
  d.linkPages = {page};
  for (int j = 0; j < kLattice; ++j) {
    for (int i = 0; i < kLattice; ++i) {
      const int32_t x = kOrigin + i * kStep, y = kOrigin + j * kStep;
      // Named as real streets are: a tab file whose 10^5 links all lack names
      // is refused as corrupted.
      if (i + 1 < kLattice) {
        d.roads.push_back({{}, {{x, y}, {x + kStep / 2, y + 9}, {x + kStep, y}}});
        d.roads.back().name = "East Street " + std::to_string(j + 1);
      }
      if (j + 1 < kLattice) {
        d.roads.push_back({{}, {{x, y}, {x + 9, y + kStep / 2}, {x, y + kStep}}});
        d.roads.back().name = "North Street " + std::to_string(i + 1);
      }
    }
  }
  quen::fixture::ObjectStyleDescription style;
  style.pens[0] = quen::fixture::Pen(kPenWidth, kRoad);
  d.objectStyles = {style};
  d.scales = {quen::fixture::ScaleDescription{0, kBackground, kBackground, {{100, 1, 0, 0, 0}}}};
  return d;
}

struct RenderFixture {
  std::filesystem::path root;
  MapDescription description;
  quen::fixture::WrittenMap written;

  RenderFixture() {
    root = std::filesystem::temp_directory_path() / ("quen-bench-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    quen::fs::SetDeviceRoot(root);
    description = LatticeMap();
    written = quen::fixture::WriteMapFiles(description, u"\\Maps\\Lattice");
  }
  ~RenderFixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

RenderFixture& Fixture() {
  static RenderFixture f;
  return f;
}

// The lattice fills the canvas: 2^zoomPower pixels per dot.
int ZoomPowerFor(int side) { return side >= 960 ? -5 : -6; }

std::unique_ptr<CEKrMapView> MakeView(int side) {
  RenderFixture& f = Fixture();
  auto view = std::make_unique<CEKrMapView>();
  if (!view->LoadMap(f.written.mapPath.c_str(), f.written.tabPath.c_str(), nullptr, side, side, 0, 0)) return nullptr;
  view->m_viewport = {0, 0, side, side};
  const int32_t middle = kOrigin + (kLattice - 1) * kStep / 2;
  const quen::fixture::GeoPoint centre = quen::fixture::DotsToDegrees(f.description, middle, middle);
  view->m_centreLon = centre.longitude;
  view->m_centreLat = centre.latitude;
  view->SetScale(static_cast<uint32_t>(42 << -ZoomPowerFor(side)));
  view->m_timeBudget = 1 << 30;  // one call draws everything
  return view;
}

void RenderFrame(CEKrMapView& view) {
  view.m_lastRotation = 361.0;  // draw anew
  while (view.RenderMap()) {
  }
}

void BM_RenderMap(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  auto view = MakeView(side);
  if (!view) {
    state.SkipWithError("map did not open");
    return;
  }
  for (auto _ : state) RenderFrame(*view);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Fixture().written.files.links.size()));
  state.counters["links"] = static_cast<double>(Fixture().written.files.links.size());
}
BENCHMARK(BM_RenderMap)->Arg(480)->Arg(960)->Unit(benchmark::kMillisecond);

#ifdef QUEN_HAVE_CAIRO

// The same links, transformed the same way, stroked one polyline at a time.
struct CairoCanvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  explicit CairoCanvas(int side, cairo_antialias_t antialias)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side)), cr(cairo_create(surface)) {
    cairo_set_line_width(cr, kPenWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_antialias(cr, antialias);
  }
  ~CairoCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void CairoFrame(CairoCanvas& c, int side) {
  const auto& links = Fixture().written.files.links;
  const double scale = std::ldexp(1.0, ZoomPowerFor(side));
  const double middle = kOrigin + (kLattice - 1) * kStep / 2;
  cairo_t* cr = c.cr;
  cairo_set_source_rgb(cr, 250 / 255.0, 250 / 255.0, 240 / 255.0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 200 / 255.0, 60 / 255.0, 0);
  for (const auto& link : links) {
    bool first = true;
    for (const DotPoint& p : link.points) {
      const double x = side / 2 + (p.x - middle) * scale, y = side / 2 - (p.y - middle) * scale;
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
    }
    cairo_stroke(cr);
  }
  cairo_surface_flush(c.surface);
}

void BM_CairoStroke(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto antialias = state.range(1) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
  CairoCanvas c(side, antialias);
  for (auto _ : state) CairoFrame(c, side);
}
BENCHMARK(BM_CairoStroke)
    ->Args({480, 1})
    ->Args({960, 1})
    ->Args({480, 0})
    ->Args({960, 0})
    ->Unit(benchmark::kMillisecond);

// Both in one run, frame by frame: the ratio of our time to cairo's (the goal
// is at most a third of the general-purpose library's time).
void BM_RenderVersusCairo(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto antialias = state.range(1) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
  auto view = MakeView(side);
  if (!view) {
    state.SkipWithError("map did not open");
    return;
  }
  CairoCanvas c(side, antialias);
  using Clock = std::chrono::steady_clock;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    RenderFrame(*view);
    const auto t1 = Clock::now();
    CairoFrame(c, side);
    const auto t2 = Clock::now();
    ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
    theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["quen_ms"] = ours / n;
  state.counters["cairo_ms"] = theirs / n;
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_RenderVersusCairo)
    ->Args({480, 1})
    ->Args({960, 1})
    ->Args({480, 0})
    ->Args({960, 0})
    ->Unit(benchmark::kMillisecond);

#endif

}  // namespace
