// Map images as a host asks for them: the map of Monaco, built from the
// OpenStreetMap extract, drawn at 480 x 640 into a top-down 16-bit 5-6-5
// bitmap, converted to 24-bit RGB from the top row down and encoded.
//
// BM_PngSettings: each candidate PNG setting on the three images (2, 16 and
//   128 metres per pixel) together: time, size against libpng's own choice.
// BM_MapImagePng: libpng's choice and the encoder's default side by side.
// BM_MapImageJpeg: JPEG at the default quality.
// BM_MapImageWithRender: the whole image, the canvas rendered anew.
// BM_ConvertRows: the 16-bit rows turned into RGB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/run_then_release.h"
#include "map/map_view.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"
#include "tools/fixture/installation.h"
#include "tools/osm/sample_map.h"

namespace {

using quen::imaging::Image;
using quen::imaging::PngRowFilter;
using quen::imaging::PngSettings;
using quen::imaging::ZlibStrategy;

constexpr int kWidth = 480, kHeight = 640;
constexpr double kLongitude = 7.4246, kLatitude = 43.7384;  // Monaco's harbour
constexpr double kScales[] = {2, 16, 128};                   // the host's scale: metres per pixel

// --- The map -------------------------------------------------------------------

// Monaco's map built into a temporary device and opened into a map view with
// the canvas the main window gives it on a 480 x 640 screen (a square of 1.5
// times the larger side). Let go by main, before the engine's own globals.
struct Monaco {
  quen::fixture::TemporaryDevice device;
  CEKrMapView view;
  bool open = false;

  Monaco() {
    try {
      quen::osm::BuildSampleMap(std::filesystem::path(QUEN_DATA_DIR) / "osm" / "monaco.osm.pbf", u"\\Maps\\M");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Monaco's map: %s\n", e.what());
      return;
    }
    const int canvas = std::max(kWidth, kHeight) * 3 / 2;
    open = view.LoadMap(u"\\Maps\\M\\WCE_A.MAP", u"\\Maps\\M\\WCE_A.TAB", nullptr, canvas, canvas, 0, 0);
    view.m_dayColours = 1;
  }
  ~Monaco() {
    if (open) view.MapClose();
  }
};
std::unique_ptr<Monaco> g_monaco;

Monaco& TheMap() {
  if (!g_monaco) g_monaco = std::make_unique<Monaco>();
  return *g_monaco;
}

// --- One image, as a host gets it ---------------------------------------------------

void Render(CEKrMapView& view, double scale) {
  view.m_viewport = {0, 0, kWidth, kHeight};
  view.m_rotation = 0;
  view.m_centreLon = kLongitude;
  view.m_centreLat = kLatitude;
  view.SetScale(static_cast<uint32_t>(kMapScaleConstant * scale));
  view.m_lastRotation = 361.0;  // the whole canvas anew
  for (int calls = 0; calls < 10 && view.RenderMap(); ++calls) {
  }
}

// The rendered view drawn into a top-down 5-6-5 bitmap and converted into
// `image` as the map image is: by the bitmap's padded rows, from the top.
bool Capture(CEKrMapView& view, Image* image) {
  void* bits = nullptr;
  HBITMAP dib = CreateTopDownRgb565Dib(kWidth, kHeight, &bits);
  if (!dib) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  view.DrawView(CDC::FromHandle(dc), 0, 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  DIBSECTION section{};
  const bool described = GetObject(dib, sizeof section, &section) >= static_cast<int>(sizeof section);
  const size_t stride = static_cast<size_t>(section.dsBm.bmWidthBytes);
  const bool ok = described && image->Create(kWidth, kHeight) &&
                  image->ImportMasked(bits, stride, stride * kHeight, 16, kRgb565RedMask, kRgb565GreenMask,
                                      kRgb565BlueMask, false);
  DeleteObject(dib);
  return ok;
}

struct MapImage {
  double scale;
  Image image;
  std::vector<uint8_t> libraryPng;  // with libpng's own choice
};

const std::vector<MapImage>& Images() {
  static const std::vector<MapImage> images = [] {
    std::vector<MapImage> made;
    Monaco& monaco = TheMap();
    if (!monaco.open) return made;
    for (double scale : kScales) {
      MapImage m{scale, {}, {}};
      Render(monaco.view, scale);
      if (!Capture(monaco.view, &m.image)) continue;
      quen::imaging::EncodePng(m.image, &m.libraryPng, quen::imaging::kLibraryPngSettings);
      made.push_back(std::move(m));
    }
    return made;
  }();
  return images;
}

std::string Name(const MapImage& m) { return "Monaco 480x640 " + std::to_string(static_cast<int>(m.scale)) + " m/px"; }

// Distinct colours of an image (a map image has few).
int ColourCount(const Image& image) {
  std::vector<bool> seen(1 << 24);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (const uint8_t* p = image.Row(y); p < image.Row(y) + image.width() * 3; p += 3) {
      const uint32_t c = (uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
      if (!seen[c]) seen[c] = true, ++count;
    }
  }
  return count;
}

// --- The candidates ------------------------------------------------------------------

constexpr int kLevels[] = {1, 2, 3, 4, 5, 6};
constexpr ZlibStrategy kStrategies[] = {ZlibStrategy::Default, ZlibStrategy::Filtered, ZlibStrategy::Rle};
constexpr PngRowFilter kFilters[] = {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up, PngRowFilter::Paeth,
                                     PngRowFilter::Adaptive};

std::string Describe(const PngSettings& s) {
  static const char* const strategies[] = {"default", "filtered", "rle"};
  static const char* const filters[] = {"none", "sub", "up", "paeth", "adaptive"};
  return "level " + std::to_string(s.zlibLevel) + " " + strategies[static_cast<int>(s.strategy)] + " " +
         filters[static_cast<int>(s.filter)];
}

// Arguments: level, strategy, filter (indexes into the tables above). The time
// is for all the images together.
void BM_PngSettings(benchmark::State& state) {
  const PngSettings settings{kLevels[state.range(0)], kStrategies[state.range(1)], kFilters[state.range(2)]};
  const std::vector<MapImage>& images = Images();
  if (images.empty()) {
    state.SkipWithError("no map image");
    return;
  }
  double bytes = 0, libraryBytes = 0, worst = 0;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    bytes = libraryBytes = worst = 0;
    for (const MapImage& m : images) {
      quen::imaging::EncodePng(m.image, &out, settings);
      bytes += static_cast<double>(out.size());
      libraryBytes += static_cast<double>(m.libraryPng.size());
      worst = std::max(worst, static_cast<double>(out.size()) / static_cast<double>(m.libraryPng.size()));
    }
  }
  state.SetLabel(Describe(settings));
  state.counters["images"] = static_cast<double>(images.size());
  state.counters["size_ratio"] = bytes / libraryBytes;
  state.counters["worst_ratio"] = worst;
}
BENCHMARK(BM_PngSettings)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);

enum class Encoder { LibraryPng, DefaultPng, Jpeg };

void EncodeOne(benchmark::State& state, Encoder encoder) {
  const std::vector<MapImage>& images = Images();
  const size_t i = static_cast<size_t>(state.range(0));
  if (i >= images.size()) {
    state.SkipWithError("no such map image");
    return;
  }
  const MapImage& m = images[i];
  std::vector<uint8_t> out;
  for (auto _ : state) {
    switch (encoder) {
      case Encoder::LibraryPng: quen::imaging::EncodePng(m.image, &out, quen::imaging::kLibraryPngSettings); break;
      case Encoder::DefaultPng: quen::imaging::EncodePng(m.image, &out); break;
      case Encoder::Jpeg: quen::imaging::EncodeJpeg(m.image, quen::imaging::kDefaultJpegQuality, &out); break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  static const char* const names[] = {"png, libpng's choice", "png, the encoder's default", "jpeg"};
  state.SetLabel(Name(m) + ", " + names[static_cast<int>(encoder)]);
  state.counters["KB"] = static_cast<double>(out.size()) / 1024.0;
  state.counters["size_ratio"] = static_cast<double>(out.size()) / static_cast<double>(m.libraryPng.size());
  state.counters["colours"] = ColourCount(m.image);
}

// Arguments: the image (scale index); 0 libpng's choice, 1 the encoder's default.
void BM_MapImagePng(benchmark::State& state) {
  EncodeOne(state, state.range(1) ? Encoder::DefaultPng : Encoder::LibraryPng);
}
BENCHMARK(BM_MapImagePng)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_MapImageJpeg(benchmark::State& state) { EncodeOne(state, Encoder::Jpeg); }
BENCHMARK(BM_MapImageJpeg)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Arguments: scale index, format (1 JPEG, 2 PNG).
void BM_MapImageWithRender(benchmark::State& state) {
  Monaco& monaco = TheMap();
  if (!monaco.open) {
    state.SkipWithError("map did not open");
    return;
  }
  const double scale = kScales[state.range(0)];
  const auto format = static_cast<quen::imaging::ImageFormat>(state.range(1));
  Image image;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    Render(monaco.view, scale);
    Capture(monaco.view, &image);
    quen::imaging::Encode(image, format, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("Monaco 480x640 " + std::to_string(static_cast<int>(scale)) + " m/px " +
                 (format == quen::imaging::ImageFormat::Png ? "png" : "jpeg"));
  state.counters["KB"] = static_cast<double>(out.size()) / 1024.0;
}
BENCHMARK(BM_MapImageWithRender)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

// The conversion of 16-bit 5-6-5 rows to RGB, at 480 x 640.
void BM_ConvertRows(benchmark::State& state) {
  std::vector<uint16_t> rows(size_t{kWidth} * kHeight);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  Image image;
  image.Create(kWidth, kHeight);
  for (auto _ : state) {
    image.ImportMasked(rows.data(), kWidth * 2, rows.size() * 2, 16, kRgb565RedMask, kRgb565GreenMask, kRgb565BlueMask,
                       false);
  }
}
BENCHMARK(BM_ConvertRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quen::bench::RunThenRelease(argc, argv, [] { g_monaco.reset(); });
}
