// Point-of-interest files: loaded next to their map, then every key listed and
// searched, every result's texts made, and the lines sorted. Input: the POI
// file, then the map file and the tab file beside it.
#include "map/ekr_map.h"
#include "map/poi/ekr_poi.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/real_map_seeds.h"
#include "tests/fuzz/seed_maps.h"
#include "tools/fixture/poi_writer.h"

namespace quen::fuzz {
namespace {

// Caps both the keys searched and the results read per search.
constexpr int32_t kMostKeys = 64;

// For each key: search, sort by distance and then by name, build texts for the results, free them,
// then look the key up around the point at dot (2000, 2000).
void SearchEveryKey(CEKrPoi& poi, CEKrMap& map) {
  PoiKeyInfo keys;
  poi.GetPoiKeys(keys);
  for (int32_t k = 0; k < keys.count && k < kMostKeys; ++k) {
    int32_t* values = nullptr;
    CString** lines = nullptr;
    int32_t count = 0;
    // Arguments vary with the key's index: odd keys pass -1 instead of their sub-code, and keys
    // not divisible by 3 pass 500 instead of 0. For k = 3: sub-code -1 and 0.
    poi.SearchPoi(keys.codes[k], k % 2 ? -1 : keys.subCodes[k], keys.subFoods[k], values, lines, count, 2000, 2000,
                  k % 3 ? 500 : 0, &map);
    poi.SortResultsByDistance(lines, values, 2000, 2000);
    poi.SortResultsByName(lines, values);
    // Results are numbered from 1, up to count inclusive.
    for (int32_t n = 1; n <= count && n <= kMostKeys; ++n) {
      CString text;
      int32_t x = 0, y = 0;
      poi.MakePoiDetailsText(n, text, &map);
      poi.MakePoiPhoneText(n, text);
      poi.GetResultPosition(n, x, y);
    }
    // The lines and values are freed before FreeResults, and the found list after its own search.
    FreePoiLines(lines, values, count);
    poi.FreeResults();
    PoiKeyList found;
    double lon = 0, lat = 0;
    map.DotToDeg(2000, 2000, lon, lat);
    poi.FindPoiForKey(keys.codes[k], keys.subCodes[k], keys.subFoods[k], lon, lat, k % 2 ? 300 : 0, &map, found);
    found.Free();
  }
  keys.Free();
}

// The input splits into POI file, map file and tab file. The map's open result is not checked, so
// loading and searching the POI file also run next to a map that did not open; PoiClose runs
// whether or not the load succeeded.
void RunPoi(const uint8_t* data, size_t size) {
  const std::vector<Input> files = SplitInput(data, size, 3);
  PutDeviceFile(u"\\Maps\\P\\WCE_A.POI", files[0]);
  PutDeviceFile(u"\\Maps\\P\\WCE_A.MAP", files[1]);
  PutDeviceFile(u"\\Maps\\P\\WCE_A.TAB", files[2]);
  {
    CEKrMap map;
    map.OpenForQuery(u"\\Maps\\P\\WCE_A.MAP", u"\\Maps\\P\\WCE_A.TAB");
    CEKrPoi poi;
    if (poi.LoadPoi(u"\\Maps\\P\\WCE_A.POI", nullptr, u"DEU")) SearchEveryKey(poi, map);
    poi.PoiClose();
  }
  quen::ui::ClearRecordedMessageBoxes();
}

// One description: two languages, names and an icon for the codes, a station with full record
// texts and a bare point with record false; food lists the station twice.
std::vector<Input> PoiSeeds() {
  using fixture::PoiPoint;
  fixture::PoiDescription d;
  d.languages = {"ENG", "DEU"};
  d.codes.names = {{1, {{"ENG", "Fuel"}, {"DEU", "Tankstelle"}}}, {2, {{"ENG", "Food"}}}};
  d.codes.icons = {{1, fixture::PoiIcon{4, 4, RGB(200, 0, 0)}}};
  d.subCodes.names = {{1, {{"ENG", "Diesel"}}}};
  d.subFoods.names = {{3, {{"ENG", "Pizza"}, {"DEU", "Pizzeria"}}}};
  PoiPoint station;
  station.at = {2010, 1990};
  station.names = {"STATION ONE", "FUEL STOP"};
  station.phone = "+377 1234";
  station.address = "MAIN STREET";
  station.house = "7";
  station.streetLink = 1;
  PoiPoint bare;
  bare.at = {2300, 2100};
  bare.record = false;
  fixture::PoiCategory fuel{1, 1, 0, 0, {station, bare}};
  fixture::PoiCategory food{2, 0, 3, 64, {station, bare, station}};
  d.categories = {fuel, food};
  std::vector<Input> seeds;
  // The first of the two seed maps uses the description's default tokens; the line below switches
  // to Bytes, so the second uses the other form.
  for (const auto& description : {SeedMapDescriptions()[0], SeedMapDescriptions()[1]}) {
    const fixture::MapFiles map = fixture::BuildMapFiles(description);
    seeds.push_back(JoinParts({fixture::BuildPoiFile(d, map.map).bytes, map.map, map.tab}));
    d.tokens = fixture::PoiTokens::Bytes;
  }
  // Every real map's POI, map and tab files are added as seeds in the same three-part order.
  for (const RealMapFiles& files : RealMaps()) seeds.push_back(JoinParts({files.poi, files.map, files.tab}));
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(poi, quen::fuzz::RunPoi, quen::fuzz::PoiSeeds);
