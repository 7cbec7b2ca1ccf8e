// The geocoding tables of the project's four extracts: each map built into a
// temporary device, then absent names, misspelt names and equivalent forms of
// its streets and its street lines as address books write them, asked as the
// host asks; prints what was found.
//   quengeocode [-v] [-l] [-s SEED] [CASES_PER_TABLE]
// -v lists every case answered wrongly, -l every case asked, -s makes the
// tables from another seed. Exit status 1 when an absent name is found, a
// street is answered with another, or fewer than 95 in 100 of the streets
// asked are found.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/map_view.h"
#include "platform/base/textconv.h"
#include "tools/fixture/installation.h"
#include "tools/osm/geocode_tables.h"
#include "tools/osm/project_maps.h"

int main(int argc, char** argv) {
  using namespace quen;
  bool verbose = false, list = false;
  size_t perTable = 150;
  uint32_t seed = 51;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "-l") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
      seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (argv[i][0] >= '1' && argv[i][0] <= '9') {
      perTable = std::strtoul(argv[i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [-v] [-l] [-s SEED] [CASES_PER_TABLE]\n", argv[0]);
      return 2;
    }
  }
  try {
    fixture::TemporaryDevice device;
    std::vector<std::unique_ptr<osm::SampleSession>> sessions;
    for (const osm::ProjectExtract& e : osm::kProjectExtracts) {
      auto session = osm::BuildAndOpenMap(QUEN_DATA_DIR, e);
      if (!session) {
        std::fprintf(stderr, "quengeocode: the map of %s does not open\n", e.name);
        return 1;
      }
      sessions.push_back(std::move(session));
    }
    std::vector<std::vector<std::u16string>> words;
    for (auto& s : sessions) words.push_back(osm::MapWords(s->View()));
    bool failed = false;
    std::printf("%-14s %-8s %6s %6s %6s %9s\n", "map", "table", "cases", "right", "wrong", "not found");
    for (size_t m = 0; m < sessions.size(); ++m) {
      std::vector<std::u16string> foreign;
      for (size_t o = 0; o < words.size(); ++o)
        if (o != m) foreign.insert(foreign.end(), words[o].begin(), words[o].end());
      CEKrMapView& map = sessions[m]->View();
      const osm::GeocodeTables tables = osm::MakeGeocodeTables(map, foreign, perTable, seed);
      const std::pair<const char*, const std::vector<osm::GeocodeCase>*> runs[] = {
          {"absent", &tables.absent},       {"typos", &tables.typos},   {"forms", &tables.forms},
          {"no.after", &tables.numberAfter}, {"flats", &tables.flats}, {"together", &tables.together},
          {"part", &tables.partTyped}};
      for (const auto& [what, table] : runs) {
        const osm::GeocodeFigures f = osm::RunGeocodeTable(map, *table);
        std::printf("%-14s %-8s %6zu %6zu %6zu %9zu\n", osm::kProjectExtracts[m].name, what, f.cases, f.right, f.wrong, f.notFound);
        failed = failed || f.wrong > 0 || f.right * 100 < f.cases * 95;
        if (verbose)
          for (const std::string& line : f.failures) std::printf("    %s\n", line.c_str());
        if (list)
          for (const osm::GeocodeCase& c : *table)
            std::printf("    asked: %s, %s\n", Utf16ToUtf8(c.street).c_str(), Utf16ToUtf8(c.city).c_str());
      }
    }
    std::printf("seed %u. absent: right = not found (-4); the others: right = the street meant.\n", seed);
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quengeocode: %s\n", e.what());
    return 1;
  }
}
