// The geocoding tables of the project's four extracts: each map built into a
// temporary device, then absent names, misspelt names and equivalent forms of
// its streets and its street lines as address books write them, asked as the
// host asks; prints what was found and the time a search took.
//   quengeocode [-v] [-l] [-a | -p] [-s SEED] [-w FILE | -r FILE] [CASES_PER_TABLE]
// -v lists every case answered wrongly, -l every case asked, -s makes the
// tables from another seed; -w writes the tables made to FILE, -r asks the
// tables of FILE instead (the same cases for two builds). -a asks instead
// every street by its exact name with a house that only a street alike in its
// city holds, one whole word apart (KEYSTONE DRIVE for KEYSTONE COURT) or a
// slip apart (IM STEINEST for IM STEINORT), which must answer the street
// asked; and numbered names that no road of the town asked has (D 54, a
// road's name in a town alike without it), which must find nothing. Exit status 1 when an absent name is found, a
// street is answered with another, fewer than 95 in 100 of the streets asked
// are found, or a house in the line is answered otherwise than the house apart.
// -p asks instead every address point of the extracts that has a street, a
// house, a zip and a city, with its own city and with the town the nearest
// addresses of its street write, the house apart and in the line; right: the
// answer lies within 150 m of the point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/heap.h"
#include "map/map_view.h"
#include "map/street_word_store.h"
#include "platform/base/textconv.h"
#include "tools/fixture/installation.h"
#include "tools/osm/address_point_table.h"
#include "tools/osm/geocode_tables.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/project_maps.h"

namespace {

using quen::osm::GeocodeCase;
using quen::osm::GeocodeTables;

struct Table {
  const char* name;
  std::vector<GeocodeCase> GeocodeTables::*cases;
};
constexpr Table kTables[] = {{"absent", &GeocodeTables::absent},       {"typos", &GeocodeTables::typos},
                             {"forms", &GeocodeTables::forms},         {"no.after", &GeocodeTables::numberAfter},
                             {"flats", &GeocodeTables::flats},         {"together", &GeocodeTables::together},
                             {"part", &GeocodeTables::partTyped}};
constexpr Table kAlikeTables[] = {{"alike", &GeocodeTables::alike},
                                  {"slip", &GeocodeTables::slipApart},
                                  {"numbered", &GeocodeTables::numbered}};

// One case a line: map, table, the street meant (0: none), city, street, house.
void WriteTables(std::ofstream& out, const char* map, const GeocodeTables& tables, std::span<const Table> kinds) {
  for (const Table& t : kinds)
    for (const GeocodeCase& c : tables.*t.cases)
      out << map << '\t' << t.name << '\t' << c.expected << '\t' << quen::Utf16ToUtf8(c.city) << '\t'
          << quen::Utf16ToUtf8(c.street) << '\t' << quen::Utf16ToUtf8(c.house) << '\n';
}

std::map<std::string, GeocodeTables> ReadTables(const char* path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::map<std::string, GeocodeTables> out;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '\t')) fields.push_back(field);
    if (fields.size() == 5) fields.emplace_back();
    if (fields.size() != 6) throw std::runtime_error("a malformed line in " + std::string(path) + ": " + line);
    for (const std::span<const Table> kinds : {std::span<const Table>(kTables), std::span<const Table>(kAlikeTables)})
      for (const Table& t : kinds)
        if (fields[1] == t.name)
          (out[fields[0]].*t.cases)
              .push_back({quen::Utf8ToUtf16(fields[3]), quen::Utf8ToUtf16(fields[4]),
                          static_cast<int32_t>(std::strtol(fields[2].c_str(), nullptr, 10)),
                          quen::Utf8ToUtf16(fields[5])});
  }
  return out;
}

void Print(const char* map, const char* table, const quen::osm::GeocodeFigures& f, size_t searches) {
  std::printf("%-14s %-8s %6zu %6zu %6zu %9zu %9.3f\n", map, table, f.cases, f.right, f.wrong, f.notFound,
              searches ? f.seconds * 1000.0 / static_cast<double>(searches) : 0.0);
}

// The address points of each map asked both ways, the house apart and in the line.
void AskRealAddresses(const char* map, CEKrMap& view, const quen::osm::OsmData& data, bool verbose) {
  namespace osm = quen::osm;
  const std::vector<osm::AddressPointCase> cases = osm::AddressPointCases(view, data);
  for (const bool neighbours : {false, true})
    for (const bool differing : {false, true}) {
      if (differing && !neighbours) continue;
      for (const bool inLine : {false, true}) {
        const osm::AddressPointFigures f = osm::AskAddressPoints(view, cases, neighbours, inLine, differing);
        std::printf("%-14s %-22s %-6s %6zu %6zu %6zu %8zu %7zu %9.3f\n", map,
                    !neighbours ? "own city" : differing ? "neighbours' (differs)" : "neighbours' town",
                    inLine ? "line" : "apart", f.cases, f.right, f.wrong, f.refused, f.withHouse,
                    f.cases ? f.seconds * 1000.0 / static_cast<double>(f.cases) : 0.0);
        if (verbose && (!neighbours || differing))
          for (const std::string& line : f.failures) std::printf("    %s\n", line.c_str());
      }
    }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quen;
  bool verbose = false, list = false, alike = false, points = false;
  size_t perTable = 170;
  uint32_t seed = 51;
  const char *writePath = nullptr, *readPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "-l") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "-a") == 0) {
      alike = true;
    } else if (std::strcmp(argv[i], "-p") == 0) {
      points = true;
    } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
      seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "-w") == 0 && i + 1 < argc) {
      writePath = argv[++i];
    } else if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      readPath = argv[++i];
    } else if (argv[i][0] >= '1' && argv[i][0] <= '9') {
      perTable = std::strtoul(argv[i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [-v] [-l] [-a | -p] [-s SEED] [-w FILE | -r FILE] [CASES_PER_TABLE]\n", argv[0]);
      return 2;
    }
  }
  try {
    const std::map<std::string, GeocodeTables> read = readPath ? ReadTables(readPath) : std::map<std::string, GeocodeTables>{};
    std::ofstream written;
    if (writePath) {
      written.open(writePath);
      if (!written) throw std::runtime_error(std::string("cannot write ") + writePath);
    }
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
    // What building the maps freed goes back before the searches are timed
    // (the first search that finds an address would give it back).
    CompactHeapMemory();
    if (points) {
      std::printf("%-14s %-22s %-6s %6s %6s %6s %8s %7s %9s\n", "map", "city asked", "house", "cases", "right",
                  "wrong", "refused", "w/house", "ms/search");
      for (size_t m = 0; m < sessions.size(); ++m)
        AskRealAddresses(osm::kProjectExtracts[m].name, sessions[m]->View(),
                         osm::ReadExtract(std::filesystem::path(QUEN_DATA_DIR) / osm::kProjectExtracts[m].relative),
                         verbose);
      std::printf("right: found within %.0f m of the address point; wrong: farther; w/house: of the found, with the "
                  "house asked.\n",
                  osm::kRightWithin);
      return 0;
    }
    const std::span<const Table> kinds = alike ? std::span<const Table>(kAlikeTables) : std::span<const Table>(kTables);
    std::vector<std::vector<std::u16string>> words;
    if (!readPath && !alike)
      for (auto& s : sessions) words.push_back(osm::MapWords(s->View()));
    bool failed = false;
    std::printf("%-14s %-8s %6s %6s %6s %9s %9s\n", "map", "table", "cases", "right", "wrong", "not found",
                "ms/search");
    for (size_t m = 0; m < sessions.size(); ++m) {
      const char* name = osm::kProjectExtracts[m].name;
      CEKrMapView& map = sessions[m]->View();
      GeocodeTables tables;
      if (readPath) {
        const auto it = read.find(name);
        if (it != read.end()) tables = it->second;
      } else if (alike) {
        tables.alike = osm::HousesOnStreetsAlike(map, osm::Alike::Word);
        tables.slipApart = osm::HousesOnStreetsAlike(map, osm::Alike::Slip);
        tables.numbered = osm::NumberedNamesNoRoadHas(map);
      } else {
        std::vector<std::u16string> foreign;
        for (size_t o = 0; o < words.size(); ++o)
          if (o != m) foreign.insert(foreign.end(), words[o].begin(), words[o].end());
        tables = osm::MakeGeocodeTables(map, foreign, perTable, seed);
      }
      if (writePath) WriteTables(written, name, tables, kinds);
      for (const Table& t : kinds) {
        const std::vector<GeocodeCase>& table = tables.*t.cases;
        const osm::GeocodeFigures f = osm::RunGeocodeTable(map, table);
        Print(name, t.name, f, f.cases);
        if (t.cases == &GeocodeTables::numbered)
          std::printf("%-14s %-8s answered %zu (in another town %zu), refused %zu\n", name, t.name, f.wrong,
                      f.otherTown, f.right);
        failed = failed || f.wrong > 0 || f.right * 100 < f.cases * 95;
        if (verbose)
          for (const std::string& line : f.failures) std::printf("    %s\n", line.c_str());
        if (list)
          for (const GeocodeCase& c : table)
            std::printf("    asked: %s, %s\n", Utf16ToUtf8(c.street).c_str(), Utf16ToUtf8(c.city).c_str());
      }
      // The house after the name, before it and apart: one answer.
      std::vector<GeocodeCase> lines = alike ? tables.alike : tables.numberAfter;
      if (alike) lines.insert(lines.end(), tables.slipApart.begin(), tables.slipApart.end());
      const osm::GeocodeFigures f = osm::CompareHouseForms(map, lines);
      Print(name, "houses", f, 3 * f.cases);
      failed = failed || f.wrong > 0;
      if (verbose)
        for (const std::string& line : f.failures) std::printf("    %s\n", line.c_str());
      if (const StreetWordStore* kept = map.m_pStreetWords)
        std::printf("%-14s the words of %zu of %u streets kept: %zu distinct, %.0f kB\n", name, kept->StreetsRead(),
                    static_cast<unsigned>(map.m_streetCount), kept->DistinctWords(), kept->Bytes() / 1024.0);
    }
    std::printf("%s. absent: right = not found (-4); houses: right = the same answer with the house after the name, "
                "before it and apart; the others: right = the street meant%s.\n",
                readPath ? (std::string("tables of ") + readPath).c_str() : ("seed " + std::to_string(seed)).c_str(),
                alike ? " (alike, slip: the street asked, not the one alike that holds the house; numbered: not "
                        "found)"
                      : "");
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quengeocode: %s\n", e.what());
    return 1;
  }
}
