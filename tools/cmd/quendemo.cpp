// The main job on the sample device: finds the installation and the map
// through the registry and the settings, opens the map and its road graph,
// finds two addresses by name (one of them misspelt), calculates the quickest
// route between them, prints the manoeuvres with street names and distances,
// the five nearest points of interest of one category at the destination, and
// writes the map with the route as a PNG image.
//
//   quendemo DEVICE_ROOT [MAP_NAME]
//
// DEVICE_ROOT is a device laid out by quensample; MAP_NAME one of its maps
// (default: the current map of the settings).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ini_settings.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "map/poi/ekr_poi.h"
#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "tools/osm/sample_session.h"

namespace {

using quen::osm::FoundAddress;
using quen::osm::SampleSession;

struct Query {
  std::string city, street, house;
};

// Addresses known in the sample extracts; the first of each pair is misspelt
// on purpose, as a user types it.
struct KnownTrip {
  const char* map;
  Query from, to;
};
const KnownTrip kKnownTrips[] = {
    {"Liechtenstein", {"Schan", "Zolstrase", "14"}, {"Triesenberg", "Bergstrasse", "95"}},
    {"Monaco", {"Monacco", "Boulevard Albert Premier", ""}, {"Beausoleil", "Boulevard de la Republique", ""}},
};

std::string Narrow(const char* text) { return text ? quen::Utf16ToUtf8(quen::AnsiToUtf16(text)) : std::string(); }

// A name as a user might mistype it: one letter near the middle left out (on
// a character boundary); names of four letters or fewer as they are.
std::string Misspelt(const std::string& utf8) {
  std::u16string text = quen::Utf8ToUtf16(utf8);
  if (text.size() <= 4) return utf8;
  size_t at = text.size() / 2;
  while (at + 1 < text.size() && text[at] == u' ') ++at;
  text.erase(at, 1);
  return quen::Utf16ToUtf8(text);
}

// For another extract: a street with house numbers in the first city that has
// one, misspelt as the known trips are, and the street of another city farthest
// from it.
bool ChooseTrip(CEKrMapView& map, Query& from, Query& to) {
  int32_t* cities = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  if (!map.GetAllCitiesOrZips(true, false, cities, names, total, kept)) return false;
  struct Pick {
    Query query;
    double lon, lat;
  };
  std::vector<Pick> picks;
  for (int32_t c = 0; c < kept && picks.size() < 64; ++c) {
    int32_t* streets = nullptr;
    int32_t streetTotal = 0, streetKept = 0;
    if (!map.GetStreetsForCityOrZip(true, false, cities[c], streets, streetTotal, streetKept)) continue;
    for (int32_t s = 0; s < streetKept; ++s) {
      DWORD lowest = 0, highest = 0;
      map.GetHouseRangeForStreet(cities[c], 0, streets[s], lowest, highest);
      double lon, lat;
      if (!map.MarkStreetLinks(cities[c], 0, streets[s], nullptr, lon, lat)) continue;
      CString street;
      map.MakeStreetName(streets[s], street);
      picks.push_back(Pick{{Narrow(names[c]), street.ToUtf8(), lowest ? std::to_string(lowest) : ""}, lon, lat});
      break;
    }
    std::free(streets);
  }
  std::free(cities);
  std::free(names);
  if (picks.size() < 2) return false;
  size_t far = 1;
  double most = -1;
  for (size_t i = 1; i < picks.size(); ++i) {
    const double d = std::hypot(picks[i].lon - picks[0].lon, picks[i].lat - picks[0].lat);
    if (d > most) most = d, far = i;
  }
  from = picks[0].query;
  from.city = Misspelt(from.city);
  from.street = Misspelt(from.street);
  to = picks[far].query;
  return true;
}

std::string Describe(const Query& q) {
  std::string s = q.city + " / " + q.street;
  if (!q.house.empty()) s += " / " + q.house;
  return s;
}

std::string Distance(int metres) {
  char text[32];
  if (metres >= 1000) std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0);
  else std::snprintf(text, sizeof text, "%d m", metres);
  return text;
}

// The five nearest points of interest of one category (food and drink, else
// fuel, else parking, else the first with points) at a position.
void PrintNearestPoints(CEKrMapView& map, double longitude, double latitude) {
  CEKrPoi* poi = OpenPoiDatabase(nullptr);
  if (!poi) {
    std::printf("\nno points of interest on this map\n");
    return;
  }
  DWORD x = 0, y = 0;
  map.DegToDot(longitude, latitude, x, y);
  const auto cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
  std::vector<int32_t> codes = {3, 1, 2};
  PoiKeyInfo keys;
  poi->GetPoiKeys(keys);
  for (int32_t i = 0; i < keys.count; ++i) codes.push_back(keys.codes[i]);
  keys.Free();
  for (int32_t code : codes) {
    int32_t* values = nullptr;
    CString** lines = nullptr;
    int32_t count = 0;
    poi->SearchPoi(code, -1, 0, values, lines, count, cx, cy, 0, &map);
    if (count == 0) continue;
    poi->SortResultsByDistance(lines, values, cx, cy);
    CString category;
    poi->GetLocalizedText(category, poi->NameList(kPoiCode, static_cast<DWORD>(code)));
    std::printf("\nnearest points of interest at the destination, %s:\n", category.ToUtf8().c_str());
    for (int32_t i = 0; i < count && i < 5; ++i) {
      int32_t px = 0, py = 0;
      poi->GetResultPosition(values[i], px, py);
      const double metres = std::hypot(px - cx, py - cy) * map.m_pHeader->dotSize;
      std::printf("  %-8s %s\n", Distance(static_cast<int>(std::lround(metres))).c_str(), lines[i]->ToUtf8().c_str());
    }
    FreePoiLines(lines, values, count);
    break;
  }
  delete poi;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DEVICE_ROOT [MAP_NAME]\n", argv[0]);
    return 2;
  }
  quen::fs::SetDeviceRoot(argv[1]);
  quen::registry::Reload();
  // Message boxes of the engine are printed (and answered) on the console.
  quen::ui::SetMessageBoxPresenter([](const quen::ui::MessageBoxRecord& box) {
    std::fprintf(stderr, "[%s] %s\n", quen::Utf16ToUtf8(box.caption).c_str(), quen::Utf16ToUtf8(box.text).c_str());
    return quen::ui::AnswerByPolicy(box);
  });

  std::printf("Quenlo demo on the device %s\n", argv[1]);
  CString installFolder;
  IniSettings::GetInstallFolder(installFolder);
  std::printf("installation folder (registry \"InstlDir\"): %s\n", installFolder.ToUtf8().c_str());
  if (argc == 3 && !IniSettings::SetCurrentMapName(CString::FromUtf8(argv[2]).GetString())) {
    std::fprintf(stderr, "quendemo: no map %s on the device\n", argv[2]);
    return 1;
  }
  CString mapName, mapPath, tabPath, graphPath, folder, title;
  IniSettings::GetCurrentMapName(mapName);
  IniSettings::GetMapFilePath(mapPath);
  IniSettings::GetTabFilePath(tabPath);
  IniSettings::GetGraphFilePath(graphPath);
  IniSettings::GetCurrentMapFolder(folder);
  ReadMapLegend(folder.GetString(), title);
  std::printf("map: %s - %s\n", mapName.ToUtf8().c_str(), title.ToUtf8().c_str());

  SampleSession session;
  if (!session.Open(mapPath.str(), tabPath.str(), graphPath.str(), 640)) {
    std::fprintf(stderr, "quendemo: the map %s cannot be opened\n", mapPath.ToUtf8().c_str());
    return 1;
  }

  Query from, to;
  bool known = false;
  for (const KnownTrip& t : kKnownTrips)
    if (mapName.CompareNoCase(CString::FromUtf8(t.map)) == 0) from = t.from, to = t.to, known = true;
  if (!known && !ChooseTrip(session.View(), from, to)) {
    std::fprintf(stderr, "quendemo: the map has no streets in its cities to route between\n");
    return 1;
  }

  const FoundAddress start = session.Find(from.city, from.street, from.house);
  const FoundAddress end = session.Find(to.city, to.street, to.house);
  std::printf("\nsearch \"%s\" -> %s\n", Describe(from).c_str(), start.found ? start.text.c_str() : "not found");
  std::printf("search \"%s\" -> %s\n", Describe(to).c_str(), end.found ? end.text.c_str() : "not found");
  if (!start.found || !end.found) return 1;

  const auto a = session.Place(start.longitude, start.latitude);
  const auto b = session.Place(end.longitude, end.latitude);
  if (!a.found || !b.found) {
    std::fprintf(stderr, "quendemo: an address lies off the road network\n");
    return 1;
  }
  const quen::osm::Route route = session.FindRoute(a, b, 0);
  if (route.items.empty()) {
    std::fprintf(stderr, "quendemo: no route (code %d)\n", route.code);
    return 1;
  }
  std::printf("\nquickest route: %s, %d min %02d s, %d lines\n", Distance(route.summary.length).c_str(),
              route.summary.time / 60, route.summary.time % 60, route.summary.count);
  int step = 1;
  for (const auto& m : session.Manoeuvres(route)) {
    std::printf("%3d. after %-8s %s%s%s\n", step++, Distance(m.distance).c_str(),
                quen::osm::ManoeuvreWords(m.type).c_str(), m.street.empty() ? "" : " into ", m.street.c_str());
  }

  LoadInterfaceStrings();  // the texts of the point-of-interest lines
  PrintNearestPoints(session.View(), b.longitude, b.latitude);

  std::vector<uint8_t> png;
  if (!session.RenderRoutePng(route, png)) {
    std::fprintf(stderr, "quendemo: the map image cannot be drawn\n");
    return 1;
  }
  const std::filesystem::path image = std::filesystem::path(argv[1]) / (mapName.ToUtf8() + "-route.png");
  std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
  std::printf("\nmap image with the route: %s\n", std::filesystem::absolute(image).string().c_str());
  std::printf("Map data (c) OpenStreetMap contributors, ODbL 1.0; the map is a derived database under the same "
              "licence.\n");
  return 0;
}
