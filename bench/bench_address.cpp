// The address search on a generated index of 100000 streets in 1000 cities
// (100 streets each, one zip per city), with names put together from common
// parts so that many names are alike. Times are per query; the goal is under
// 10 ms for either search. The address search keeps the street words it reads
// (what they take is counted).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "map/address_index.h"
#include "map/street_line.h"
#include "map/street_word_store.h"
#include "map/street_words.h"
#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "tools/fixture/map_writer.h"

namespace {

constexpr int kCities = 1000;
constexpr int kStreetsPerCity = 100;

const char* const kFirst[] = {"BAHNHOF", "LINDEN", "KIRCH", "SCHUL", "BERG",  "WALD",  "MUEHLEN", "ROSEN",
                              "GARTEN",  "HAUPT",  "BIRKEN", "EICHEN", "FELD", "WIESEN", "SONNEN", "TANNEN",
                              "AHORN",   "BUCHEN", "MARKT", "LERCHEN", "FINKEN", "AMSEL", "DORF", "QUELL"};
const char* const kSecond[] = {"",     "BACH", "HOF",  "HEIDE", "FELD", "GRUND", "HANG", "WINKEL",
                               "ACKER", "RAIN", "BRUCH", "HOEHE"};
const char* const kKind[] = {"STRASSE", "WEG", "GASSE", "PLATZ", "ALLEE", "RING", "DAMM", "STEIG"};
const char* const kTown[] = {"DORF", "HAUSEN", "BERG", "STADT", "FELDEN", "INGEN", "HEIM", "AU"};

template <size_t N>
const char* Pick(const char* const (&list)[N], std::mt19937& random) {
  return list[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

// One wrong letter: the kind of slip the search is made for.
std::u16string Misspell(const std::string& name, std::mt19937& random) {
  std::u16string s(name.begin(), name.end());
  if (s.size() > 3) s[std::uniform_int_distribution<size_t>(1, s.size() - 2)(random)] = u'X';
  return s;
}

class StreetIndex {
 public:
  StreetIndex() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quen-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    quen::fs::SetDeviceRoot(root_);

    std::mt19937 random(11);
    quen::fixture::MapDescription d;
    auto& a = d.address;
    for (int c = 0; c < kCities; ++c) {
      std::string city = std::string(Pick(kFirst, random)) + Pick(kSecond, random) + Pick(kTown, random);
      if (c % 3 == 0) city.append(1, ' ').append(std::to_string(c));  // towns of one name
      a.cities.push_back({city, std::nullopt});
      a.zips.push_back({std::to_string(10000 + 7 * c), std::nullopt});
      for (int s = 0; s < kStreetsPerCity; ++s) {
        quen::fixture::StreetDescription street;
        street.name = std::string(Pick(kFirst, random)) + Pick(kSecond, random) + Pick(kKind, random);
        const auto id = static_cast<uint32_t>(c + 1);
        street.areas = {id, id, id, id};
        a.streets.push_back(street);
      }
    }
    const auto written = quen::fixture::WriteMapFiles(d, u"\\Maps\\Streets");
    mapPath = written.mapPath;
    tabPath = written.tabPath;
    for (const auto& c : a.cities) cities.emplace_back(c.name.begin(), c.name.end());
    if (!map.OpenForQuery(mapPath.c_str(), tabPath.c_str())) std::abort();

    for (int q = 0; q < 64; ++q) {
      const int c = std::uniform_int_distribution<int>(0, kCities - 1)(random);
      const int s = c * kStreetsPerCity + std::uniform_int_distribution<int>(0, kStreetsPerCity - 1)(random);
      const std::string& city = a.cities[static_cast<size_t>(c)].name;
      const std::string& street = a.streets[static_cast<size_t>(s)].name;
      cityQueries.push_back(q % 2 ? Misspell(city, random) : std::u16string(city.begin(), city.end()));
      const std::string& zip = a.zips[static_cast<size_t>(c)].name;
      zipQueries.emplace_back(zip.begin(), zip.end());
      streetQueries.push_back(q % 3 == 0 ? std::u16string(street.begin(), street.begin() + street.size() / 2 + 1)
                                         : Misspell(street, random));
    }
  }
  ~StreetIndex() {
    map.MapClose();
    quen::fs::SetDeviceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  CEKrMap map;
  std::u16string mapPath, tabPath;
  std::vector<std::u16string> cities;
  std::vector<std::u16string> cityQueries;
  std::vector<std::u16string> zipQueries;  // the zip of each query's city
  std::vector<std::u16string> streetQueries;

 private:
  std::filesystem::path root_;
};

StreetIndex& Index() {
  static StreetIndex index;
  return index;
}

// Times `search` (query i into the candidates and their count) over the
// queries in turn and counts the candidates a query finds.
template <typename Search>
void TimeSearches(benchmark::State& state, Search&& search) {
  size_t q = 0, found = 0;
  for (auto _ : state) {
    AddressCandidate* candidates = nullptr;
    int count = 0;
    search(q++ % Index().cityQueries.size(), candidates, count);
    found += static_cast<size_t>(count);
    std::free(candidates);
  }
  state.counters["candidates"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(q));
}

void BM_SearchAddress(benchmark::State& state) {
  StreetIndex& index = Index();
  TimeSearches(state, [&index](size_t i, AddressCandidate*& candidates, int& count) {
    index.map.SearchAddress(index.cityQueries[i].c_str(), u"", index.streetQueries[i].c_str(), u"12", candidates,
                            count, false, false, 16);
  });
  if (const quen::StreetWordStore* kept = index.map.m_pStreetWords) {
    state.counters["streets_kept"] = static_cast<double>(kept->StreetsRead());
    state.counters["kept_kB"] = static_cast<double>(kept->Bytes()) / 1024.0;
  }
}
BENCHMARK(BM_SearchAddress)->Unit(benchmark::kMillisecond);

// The same searches with the house written in the street line, each form
// alone: before the name, after it, and before it with a suffix letter,
// which is read first as the name's and then, the map having no such name,
// as the house's.
void BM_SearchAddressLine(benchmark::State& state) {
  StreetIndex& index = Index();
  static const std::u16string kForms[][2] = {{u"12 ", u""}, {u"", u" 12"}, {u"7 B ", u""}};
  const auto& form = kForms[static_cast<size_t>(state.range(0))];
  state.SetLabel(quen::Utf16ToUtf8(form[0] + u"NAME" + form[1]));
  TimeSearches(state, [&index, &form](size_t i, AddressCandidate*& candidates, int& count) {
    const std::u16string line = form[0] + index.streetQueries[i] + form[1];
    index.map.SearchAddress(index.cityQueries[i].c_str(), u"", line.c_str(), u"", candidates, count, false, true, 16);
  });
}
BENCHMARK(BM_SearchAddressLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The searches with the house apart and the city's zip given too: the zip's
// streets are searched beside the city's.
void BM_SearchAddressWithZip(benchmark::State& state) {
  StreetIndex& index = Index();
  TimeSearches(state, [&index](size_t i, AddressCandidate*& candidates, int& count) {
    index.map.SearchAddress(index.cityQueries[i].c_str(), index.zipQueries[i].c_str(),
                            index.streetQueries[i].c_str(), u"12", candidates, count, false, false, 16);
  });
}
BENCHMARK(BM_SearchAddressWithZip)->Unit(benchmark::kMillisecond);

// A search in every city of a map just opened: every street's words read once
// and kept (what the first searches pay, and the most the words take).
void BM_KeepEveryStreetsWords(benchmark::State& state) {
  StreetIndex& index = Index();
  size_t bytes = 0, streets = 0;
  for (auto _ : state) {
    CEKrMap map;
    if (!map.OpenForQuery(index.mapPath.c_str(), index.tabPath.c_str())) std::abort();
    for (const std::u16string& city : index.cities) {
      AddressCandidate* candidates = nullptr;
      int count = 0;
      map.SearchAddress(city.c_str(), u"", u"QQQ", u"", candidates, count, false, false, 16);
      std::free(candidates);
    }
    bytes = map.m_pStreetWords ? map.m_pStreetWords->Bytes() : 0;
    streets = map.m_pStreetWords ? map.m_pStreetWords->StreetsRead() : 0;
    map.MapClose();
  }
  state.counters["streets_kept"] = static_cast<double>(streets);
  state.counters["kept_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_KeepEveryStreetsWords)->Unit(benchmark::kMillisecond);

// The words of a street line of many number-and-letter pairs ("7 B 7 B ..."),
// as the rows read a street's telling words and the search reads the line:
// time linear in the text's length.
void BM_ReadALongLine(benchmark::State& state) {
  std::u16string line;
  for (int64_t i = 0; i < state.range(0); ++i) line += u"7 B ";
  size_t telling = 0;
  for (auto _ : state) {
    telling += quen::TellingLength(line);
    benchmark::DoNotOptimize(quen::ReadStreetLines(line, true));
  }
  benchmark::DoNotOptimize(telling);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadALongLine)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SearchStreets(benchmark::State& state) {
  StreetIndex& index = Index();
  TimeSearches(state, [&index](size_t i, AddressCandidate*& candidates, int& count) {
    index.map.SearchStreets(index.streetQueries[i].c_str(), candidates, count, false, 16);
  });
}
BENCHMARK(BM_SearchStreets)->Unit(benchmark::kMillisecond);

}  // namespace
