// Drawing and image encoding: road polylines onto a map-sized canvas, and the
// map-image encoders at the larger screen size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/imaging/imaging.h"

namespace {

// Side of the square canvas in pixels; road starts range from 40 pixels before it to 40 beyond it,
// so some lines are clipped.
constexpr int kCanvasSide = 960;
constexpr int kRoads = 10000;

struct Road {
  std::vector<POINT> points;
  int width;
};

// Roads of 2 to 12 points wandering over (and a little beyond) the canvas.
std::vector<Road> MakeRoads() {
  // The fixed seed gives every run, and MapPicture, the same roads.
  std::mt19937 rng(7);
  // Points step up to 60 pixels per axis, so a 12-point road can wander up to 660 pixels from its
  // start.
  std::uniform_int_distribution<int> start(-40, kCanvasSide + 40), step(-60, 60), count(2, 12), width(1, 6);
  std::vector<Road> roads(kRoads);
  for (Road& r : roads) {
    POINT p{start(rng), start(rng)};
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
      r.points.push_back(p);
      p.x += step(rng);
      p.y += step(rng);
    }
    // Width 1 to 6 indexes pens directly.
    r.width = width(rng);
  }
  return roads;
}

void BM_RoadPolylines(benchmark::State& state) {
  const std::vector<Road> roads = MakeRoads();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(dc, kCanvasSide, kCanvasSide);
  HGDIOBJ oldBitmap = SelectObject(dc, canvas);
  // Index 0 stays unused so a road's width is its pen's index; pen w's blue is 40 * w, e.g. 240
  // for width 6.
  HPEN pens[7];
  for (int w = 1; w <= 6; ++w) pens[w] = CreatePen(PS_SOLID, w, RGB(255, 160, 40 * w));
  // Keeps the device context's own pen, restored before the pens are deleted, since GDI objects
  // should not be deleted while selected.
  HGDIOBJ oldPen = SelectObject(dc, pens[1]);
  for (auto _ : state) {
    for (const Road& r : roads) {
      SelectObject(dc, pens[r.width]);
      Polyline(dc, r.points.data(), static_cast<int>(r.points.size()));
    }
  }
  // One item is one road, so the rate is roads drawn per second.
  state.SetItemsProcessed(state.iterations() * kRoads);
  SelectObject(dc, oldPen);
  for (int w = 1; w <= 6; ++w) DeleteObject(pens[w]);
  SelectObject(dc, oldBitmap);
  DeleteObject(canvas);
  DeleteDC(dc);
}
BENCHMARK(BM_RoadPolylines)->Unit(benchmark::kMillisecond);

// A 480 x 640 map-like picture: flat areas, roads and noise-free edges.
quen::imaging::Image MapPicture() {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 480, 640);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 480, 640};
  HBRUSH land = CreateSolidBrush(RGB(240, 236, 220));
  FillRect(dc, &all, land);
  const std::vector<Road> roads = MakeRoads();
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 200, 80));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // Only the first 400 roads are drawn; they were made for the 960-pixel canvas, so many run off
  // this 480 x 640 one.
  for (size_t i = 0; i < 400; ++i) Polyline(dc, roads[i].points.data(), static_cast<int>(roads[i].points.size()));
  quen::gdi::PixelAccess px;
  quen::gdi::GetPixelAccess(bmp, &px);
  quen::imaging::Image img;
  img.Create(480, 640);
  // Reads 32-bit pixels, pitch bytes per row over 640 rows, splitting red, green and blue by the
  // three masks.
  img.ImportMasked(px.top, static_cast<size_t>(px.pitch), static_cast<size_t>(px.pitch) * 640, 32, 0xFF0000, 0x00FF00,
                   0x0000FF, false);
  SelectObject(dc, oldPen);
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(land);
  DeleteObject(bmp);
  DeleteDC(dc);
  return img;
}

void BM_EncodePng(benchmark::State& state) {
  const quen::imaging::Image img = MapPicture();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // out is reused each iteration, so the bytes counter gives the last encoding's size.
    quen::imaging::EncodePng(img, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  const quen::imaging::Image img = MapPicture();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    quen::imaging::EncodeJpeg(img, quen::imaging::kDefaultJpegQuality, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
