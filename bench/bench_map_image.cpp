// Map images as a host asks for them: the map view drawn at the image's size
// into a 16-bit 5-6-5 bitmap, turned into 24-bit RGB and encoded. The maps are
// the sample device's (build/sample-device, laid out by quensample), else a
// generated town of streets and blocks.
//
// BM_PngSettings: every candidate PNG setting over all 480 x 640 images, its
//   time per image and its sizes against libpng's own choice.
// BM_MapImagePng: libpng's choice and the encoder's default side by side, per
//   image. BM_MapImageJpeg: JPEG at the default quality, per image.
// BM_MapImageWithRender: the whole image at 480 x 640, the canvas rendered anew.
// BM_ConvertRows: the 16-bit rows turned into RGB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/map_view.h"
#include "platform/fs/files.h"
#include "platform/gdi/gdi.h"
#include "platform/imaging/imaging.h"
#include "tools/fixture/map_writer.h"

namespace {

using quen::imaging::Image;
using quen::imaging::PngRowFilter;
using quen::imaging::PngSettings;
using quen::imaging::ZlibStrategy;

struct MapSource {
  std::string name;
  std::u16string folder;  // device path of the map folder
  double longitude, latitude;
};

struct ImageSize {
  int width, height;
};
constexpr ImageSize kSizes[] = {{240, 320}, {480, 640}};
constexpr double kScales[] = {2, 16, 128};  // metres per pixel (the host's scale)

// --- The maps ------------------------------------------------------------------

// Streets every 100 m in a 4 x 4 km town, each block a park, water or houses.
quen::fixture::MapDescription GeneratedTown() {
  using namespace quen::fixture;
  constexpr int32_t kBlock = 100, kBlocks = 40, kOrigin = 400;
  MapDescription d;
  d.east = d.west + 0.07;
  d.north = d.south + 0.05;
  d.linkPages = {LinkPageDescription{}};
  AreaPageDescription parks{31}, water{32}, houses{33};
  for (int j = 0; j <= kBlocks; ++j) {
    for (int i = 0; i < kBlocks; ++i) {
      const int32_t a = kOrigin + i * kBlock, b = a + kBlock, c = kOrigin + j * kBlock;
      d.roads.push_back(RoadDescription{{}, {{a, c}, {b, c}}});
      d.roads.push_back(RoadDescription{{}, {{c, a}, {c, b}}});
      if (j == kBlocks) continue;
      const int32_t y = kOrigin + j * kBlock;
      std::vector<DotPoint> block{{a + 12, y + 12}, {b - 12, y + 12}, {b - 12, y + kBlock - 12}, {a + 12, y + kBlock - 12}};
      (i * 7 + j * 3) % 5 == 0 ? parks.areas.push_back(block)
      : (i + j) % 11 == 0      ? water.areas.push_back(block)
                               : houses.areas.push_back(block);
    }
  }
  d.areaPages = {parks, water, houses};
  auto style = [](int pen, COLORREF penColour, COLORREF brush) {
    ObjectStyleDescription s;
    s.pens[0] = Pen(pen, penColour);
    s.brushColor = brush;
    return s;
  };
  d.objectStyles = {style(5, RGB(255, 214, 110), 0), style(1, RGB(150, 200, 140), RGB(170, 220, 160)),
                    style(1, RGB(120, 160, 220), RGB(150, 190, 240)), style(1, RGB(200, 180, 170), RGB(220, 205, 195))};
  const COLORREF land = RGB(242, 239, 233);
  d.scales = {ScaleDescription{0, land, land,
                               {{31, 1, 0, 1, 1}, {32, 1, 0, 2, 2}, {33, 1, 0, 3, 3}, {100, 1, 0, 0, 0}}}};
  return d;
}

// The device root for the whole program and the maps on it.
struct Device {
  std::filesystem::path temporary;
  std::vector<MapSource> maps;

  Device() {
    const std::filesystem::path sample = QUEN_SAMPLE_DEVICE_DIR;
    if (std::filesystem::exists(sample / "Maps" / "Monaco" / "WCE_A.MAP") &&
        std::filesystem::exists(sample / "Maps" / "Liechtenstein" / "WCE_A.MAP")) {
      quen::fs::SetDeviceRoot(sample);
      maps = {{"Monaco", u"\\Maps\\Monaco", 7.4246, 43.7384}, {"Liechtenstein", u"\\Maps\\Liechtenstein", 9.5209, 47.1410}};
      return;
    }
    std::fprintf(stderr, "no sample device in %s: a generated town instead\n", sample.c_str());
    temporary = std::filesystem::temp_directory_path() / ("quen-bench-map-image-" + std::to_string(::getpid()));
    std::filesystem::create_directories(temporary);
    quen::fs::SetDeviceRoot(temporary);
    const quen::fixture::MapDescription town = GeneratedTown();
    quen::fixture::WriteMapFiles(town, u"\\Maps\\Town");
    const quen::fixture::GeoPoint centre = quen::fixture::DotsToDegrees(town, 2400, 2400);
    maps = {{"generated town", u"\\Maps\\Town", centre.longitude, centre.latitude}};
  }
  ~Device() {
    std::error_code ec;
    if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
  }
};

Device& TheDevice() {
  static Device device;
  return device;
}

// The map view of a map for images of one size, with the canvas the main window
// gives it (a square of 1.5 times the larger side).
std::unique_ptr<CEKrMapView> OpenView(const MapSource& map, ImageSize size) {
  auto view = std::make_unique<CEKrMapView>();
  const int canvas = std::max(size.width, size.height) * 3 / 2;
  if (!view->LoadMap((map.folder + u"\\WCE_A.MAP").c_str(), (map.folder + u"\\WCE_A.TAB").c_str(), nullptr, canvas,
                     canvas, 0, 0)) {
    return nullptr;
  }
  view->m_viewport = {0, 0, size.width, size.height};
  view->m_rotation = 0;
  return view;
}

// --- One image, as a host gets it ------------------------------------------------

void Render(CEKrMapView& view, const MapSource& map, double scale) {
  view.m_centreLon = map.longitude;
  view.m_centreLat = map.latitude;
  view.SetScale(static_cast<uint32_t>(kMapScaleConstant * scale));
  view.m_lastRotation = 361.0;  // the whole canvas anew
  for (int calls = 0; calls < 10 && view.RenderMap(); ++calls) {
  }
}

// The rendered view drawn into a top-down 5-6-5 bitmap and converted to RGB.
bool Capture(CEKrMapView& view, Image* image) {
  const int width = view.m_viewport.width, height = view.m_viewport.height;
  struct {
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } info{{40, width, -height, 1, 16, BI_BITFIELDS, static_cast<DWORD>(width * height * 2), 0, 0, 0, 0},
         {0xF800, 0x07E0, 0x001F}};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  view.DrawView(CDC::FromHandle(dc), 0, 1);
  SelectObject(dc, old);
  DeleteDC(dc);
  const size_t stride = (static_cast<size_t>(width) * 2 + 3) & ~size_t{3};
  const bool ok =
      image->Create(width, height) && image->ImportMasked(bits, stride, 16, 0xF800, 0x07E0, 0x001F, false);
  DeleteObject(dib);
  return ok;
}

struct MapImage {
  std::string name;
  bool large;  // 480 x 640
  Image image;
  std::vector<uint8_t> libraryPng;  // with libpng's own choice
};

std::vector<MapImage> MakeImages() {
  std::vector<MapImage> images;
  for (const MapSource& map : TheDevice().maps) {
    for (const ImageSize& size : kSizes) {
      auto view = OpenView(map, size);
      if (!view) continue;
      for (double scale : kScales) {
        MapImage m;
        m.name = map.name + " " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                 std::to_string(static_cast<int>(scale)) + " m/px";
        m.large = size.width == 480;
        Render(*view, map, scale);
        if (!Capture(*view, &m.image)) continue;
        quen::imaging::EncodePng(m.image, &m.libraryPng, quen::imaging::kLibraryPngSettings);
        images.push_back(std::move(m));
      }
      view->MapClose();
    }
  }
  return images;
}

const std::vector<MapImage>& Images() {
  static const std::vector<MapImage> images = MakeImages();
  return images;
}

// Distinct colours of an image (a map image should have few).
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

// --- The candidates ----------------------------------------------------------------

constexpr int kLevels[] = {1, 2, 3, 6};
constexpr ZlibStrategy kStrategies[] = {ZlibStrategy::Rle, ZlibStrategy::Default, ZlibStrategy::Filtered};
constexpr PngRowFilter kFilters[] = {PngRowFilter::None, PngRowFilter::Sub, PngRowFilter::Up, PngRowFilter::Paeth,
                                     PngRowFilter::Adaptive};

std::string Describe(const PngSettings& s) {
  static const char* const strategies[] = {"default", "filtered", "rle"};
  static const char* const filters[] = {"none", "sub", "up", "paeth", "adaptive"};
  return "level " + std::to_string(s.zlibLevel) + " " + strategies[static_cast<int>(s.strategy)] + " " +
         filters[static_cast<int>(s.filter)] + (s.palette ? " palette" : " rgb");
}

void BM_PngSettings(benchmark::State& state) {
  const PngSettings settings{kLevels[state.range(0)], kStrategies[state.range(1)], kFilters[state.range(2)],
                             state.range(3) != 0};
  std::vector<const MapImage*> large;
  for (const MapImage& m : Images()) {
    if (m.large) large.push_back(&m);
  }
  if (large.empty()) {
    state.SkipWithError("no map image");
    return;
  }
  double bytes = 0, libraryBytes = 0, worst = 0;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    bytes = libraryBytes = worst = 0;
    for (const MapImage* m : large) {
      quen::imaging::EncodePng(m->image, &out, settings);
      bytes += static_cast<double>(out.size());
      libraryBytes += static_cast<double>(m->libraryPng.size());
      worst = std::max(worst, static_cast<double>(out.size()) / static_cast<double>(m->libraryPng.size()));
    }
  }
  state.SetLabel(Describe(settings));
  state.counters["ms_per_image"] = benchmark::Counter(
      static_cast<double>(large.size()) * 1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["size_ratio"] = bytes / libraryBytes;
  state.counters["worst_ratio"] = worst;
}
BENCHMARK(BM_PngSettings)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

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
  state.SetLabel(m.name + ", " + names[static_cast<int>(encoder)]);
  state.counters["KB"] = static_cast<double>(out.size()) / 1024.0;
  state.counters["size_ratio"] = static_cast<double>(out.size()) / static_cast<double>(m.libraryPng.size());
  state.counters["colours"] = ColourCount(m.image);
}

// Arguments: the image (map, size, scale); 0 libpng's choice, 1 the encoder's default.
void BM_MapImagePng(benchmark::State& state) {
  EncodeOne(state, state.range(1) ? Encoder::DefaultPng : Encoder::LibraryPng);
}
BENCHMARK(BM_MapImagePng)->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {0, 1}})->Unit(benchmark::kMillisecond);

void BM_MapImageJpeg(benchmark::State& state) { EncodeOne(state, Encoder::Jpeg); }
BENCHMARK(BM_MapImageJpeg)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

// Arguments: map, scale (index into kScales), format (1 JPEG, 2 PNG).
void BM_MapImageWithRender(benchmark::State& state) {
  const std::vector<MapSource>& maps = TheDevice().maps;
  const size_t which = static_cast<size_t>(state.range(0));
  if (which >= maps.size()) {
    state.SkipWithError("no such map");
    return;
  }
  auto view = OpenView(maps[which], kSizes[1]);
  if (!view) {
    state.SkipWithError("map did not open");
    return;
  }
  const double scale = kScales[state.range(1)];
  const auto format = static_cast<quen::imaging::ImageFormat>(state.range(2));
  Image image;
  std::vector<uint8_t> out;
  for (auto _ : state) {
    Render(*view, maps[which], scale);
    Capture(*view, &image);
    quen::imaging::Encode(image, format, &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(maps[which].name + " 480x640 " + std::to_string(static_cast<int>(scale)) + " m/px " +
                 (format == quen::imaging::ImageFormat::Png ? "png" : "jpeg"));
  state.counters["KB"] = static_cast<double>(out.size()) / 1024.0;
  view->MapClose();
}
BENCHMARK(BM_MapImageWithRender)->ArgsProduct({{0, 1}, {0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond);

// The kit's conversion of 16-bit 5-6-5 rows to RGB, at 480 x 640.
void BM_ConvertRows(benchmark::State& state) {
  std::vector<uint16_t> rows(480 * 640);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  Image image;
  image.Create(480, 640);
  for (auto _ : state) image.ImportMasked(rows.data(), 960, 16, 0xF800, 0x07E0, 0x001F, false);
}
BENCHMARK(BM_ConvertRows)->Unit(benchmark::kMillisecond);

}  // namespace
