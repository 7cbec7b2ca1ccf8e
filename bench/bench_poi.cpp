// Points of interest on a generated file of 100000 points in one category over
// a map of 40 x 55 km (one dot a metre, a grid of 512-dot cells): the list
// search around random centres with radius 2 km and 20 km (lines with their
// texts, freed after each search), and the decoding of 10000 record texts.
// The goal is under 1 ms per search at 2 km.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/poi/ekr_poi.h"
#include "map/poi/poi_text.h"
#include "platform/fs/files.h"
#include "tools/fixture/map_writer.h"
#include "tools/fixture/poi_writer.h"

namespace {

constexpr int kPoints = 100000;
constexpr int kDecodes = 10000;

const char* const kKinds[] = {"Restaurant", "Cafe", "Pizzeria", "Bistro", "Gasthaus", "Trattoria", "Imbiss", "Bar"};
const char* const kNames[] = {"Linde", "Sonne", "Rose", "Adler", "Krone", "Hirschen", "Post", "Bahnhof",
                              "Stern", "Ochsen", "Baeren", "Loewen", "Roessle", "Engel", "Schwanen", "Traube"};
const char* const kStreets[] = {"Hauptstrasse", "Bahnhofstrasse", "Kirchweg", "Lindenplatz", "Marktgasse",
                                "Schulstrasse", "Bergstrasse", "Dorfstrasse"};

// N is deduced from the array, so the draw always lands in 0..N-1 for any of the lists above.
template <size_t N>
const char* Pick(const char* const (&list)[N], std::mt19937& random) {
  return list[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

class PoiFileBench {
 public:
  // The device root is set to a fresh temporary folder first, so every file written below lands
  // there and the destructor can delete it as a whole.
  PoiFileBench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quen-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    quen::fs::SetDeviceRoot(root_);
    // A one-entry message table is parsed here; FreeInterfaceStrings in the destructor releases
    // it.
    const std::string messages = "{:Standard Messages:}\r\nIDS_COMMONMSG15=\"Street\"\r\n";
    ParseInterfaceStrings(messages.data(), messages.size());

    quen::fixture::MapDescription m;
    m.west = 9.0;
    m.east = 9.5;
    m.south = 47.0;
    m.north = 47.5;
    quen::fixture::RoadDescription road;
    // A single 400-dot road, whose link the odd-numbered points below use as their street.
    road.dots = {{20000, 27000}, {20400, 27000}};
    road.name = "LANDSTRASSE";
    m.roads = {road};
    const auto written = quen::fixture::WriteMapFiles(m, u"\\Maps\\Bench");
    if (!map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str())) std::abort();

    std::mt19937 random(5);
    quen::fixture::PoiDescription d;
    d.codes.names = {{1, {{"ENG", "Food and drink"}}}};
    quen::fixture::PoiCategory food{1};
    food.cellSize = 512;
    // The ranges give 40000 by 55000 dots, 40 x 55 km at a dot a metre; the same two distributions
    // later draw the search centres.
    std::uniform_int_distribution<int32_t> x(0, 40000), y(0, 55000);
    for (int i = 0; i < kPoints; ++i) {
      quen::fixture::PoiPoint p;
      p.at = DotPoint{x(random), y(random)};
      p.names = {std::string(Pick(kKinds, random)) + " " + Pick(kNames, random)};
      // Every fifth point gets a second name, e.g. i = 5 adds a kNames entry followed by " 5" (5 %
      // 97).
      if (i % 5 == 0) p.names.push_back(std::string(Pick(kNames, random)) + " " + std::to_string(i % 97));
      // For i = 0 this gives "+41 71 200 10".
      p.phone = "+41 71 " + std::to_string(200 + i % 800) + " " + std::to_string(10 + i % 90);
      // Even points carry a written address; odd points carry only a house number and the road's
      // link.
      if (i % 2 == 0) {
        p.address = std::string(Pick(kStreets, random)) + " " + std::to_string(1 + i % 120);
      } else {
        p.house = std::to_string(1 + i % 60);
        p.streetLink = written.files.linkOfRoad[0];
      }
      food.points.push_back(std::move(p));
    }
    d.categories = {food};
    const std::u16string path = quen::fixture::WritePoiFile(d, written.files, u"\\Maps\\Bench");
    // Any failed load aborts, since both benchmarks read the file without checking it.
    if (!poi.LoadPoi(path.c_str(), nullptr, nullptr)) std::abort();
    // The 256 centres are drawn after all points from the same seeded stream, so every run
    // searches the same centres.
    for (int i = 0; i < 256; ++i) centres.push_back(DotPoint{x(random), y(random)});
  }
  // Files are closed before the device root is cleared and the folder removed.
  ~PoiFileBench() {
    poi.PoiClose();
    map.MapClose();
    FreeInterfaceStrings();
    quen::fs::SetDeviceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  CEKrMap map;
  CEKrPoi poi;
  std::vector<DotPoint> centres;

 private:
  std::filesystem::path root_;
};

// The static is built on first use by either benchmark and shared by both.
PoiFileBench& Bench() {
  static PoiFileBench bench;
  return bench;
}

void BM_SearchPoi(benchmark::State& state) {
  PoiFileBench& b = Bench();
  const auto radius = static_cast<int32_t>(state.range(0));
  size_t q = 0, found = 0;
  for (auto _ : state) {
    // q counts the searches and cycles through the centres, so the lines counter is the mean
    // number of lines per search.
    const DotPoint c = b.centres[q++ % b.centres.size()];
    int32_t* values = nullptr;
    CString** lines = nullptr;
    int32_t count = 0;
    b.poi.SearchPoi(1, -1, 0, values, lines, count, c.x, c.y, radius, &b.map);
    found += static_cast<size_t>(count);
    // SearchPoi allocates the arrays on each call; freeing them inside the loop keeps memory flat
    // and times the freeing too.
    FreePoiLines(lines, values, count);
  }
  state.counters["lines"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(q));
}
BENCHMARK(BM_SearchPoi)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DecodePoiTexts(benchmark::State& state) {
  PoiFileBench& b = Bench();
  const PoiKeyEntry& entry = b.poi.Entry(0);
  std::vector<DWORD> positions;
  for (DWORD i = 0; i < kDecodes; ++i)
    positions.push_back(GetPackedValue(i * 7 % entry.pointCount, entry.texts.Width, b.poi.m_pData + entry.texts.Offset));
  size_t bytes = 0;
  for (auto _ : state) {
    for (DWORD t : positions) {
      // Each decode writes into the shared PoiTextBuffer, whose length is read right after; a
      // failed decode aborts the run.
      if (!DecodePoiText(PoiTextBuffer(), b.poi.m_tree, b.poi.m_tokenTexts, b.poi.m_bitStream, t)) std::abort();
      bytes += std::char_traits<char>::length(PoiTextBuffer());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDecodes);
  // bytes grows across all iterations, so dividing by iterations times kDecodes gives the mean per
  // record.
  state.counters["bytes per record"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations() * kDecodes));
}
BENCHMARK(BM_DecodePoiTexts)->Unit(benchmark::kMillisecond);

}  // namespace
