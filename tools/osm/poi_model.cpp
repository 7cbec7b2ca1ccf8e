/*
 * Turns the points read from an extract into the description of a points-of-interest file.
 * ClassifyPoi maps one OSM tag and its cuisine to a (code, subCode, subFood) key through a
 * first-match rule table. DescribePointsOfInterest writes the two-language category tree with one
 * icon per code and keeps the points that fall inside the map's frame and grid. It names nameless
 * points after their category and links each point, through a StreetCells grid, to the nearest
 * named link within kPoiStreetReach. The points are then grouped into categories sorted by key.
 */
#include "tools/osm/poi_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "tools/osm/osm_description.h"

namespace quen::osm {

namespace {

// One entry of a name table: the id that a key field holds, the plural names shown in the category
// tree, and the singular English text given to a nameless point.
struct Named {
  uint16_t id;
  const char* english;
  const char* german;  // UTF-8
  const char* one;     // English, for one point of the category
};

// Each id also indexes kCodeColours as id - 1, so ids 1 to 10 need exactly ten colours.
const Named kCodes[] = {
    {1, "Fuel", "Tankstellen", "Fuel station"},
    {2, "Parking", "Parkplätze", "Parking"},
    {3, "Food and drink", "Essen und Trinken", "Restaurant"},
    {4, "Lodging", "Unterkunft", "Lodging"},
    {5, "Shopping", "Einkaufen", "Shop"},
    {6, "Health", "Gesundheit", "Health care"},
    {7, "Sights", "Sehenswürdigkeiten", "Sight"},
    {8, "Money", "Geld", "Money"},
    {9, "Public services", "Öffentliche Dienste", "Public service"},
    {10, "Car services", "Rund ums Auto", "Car service"},
};
const Named kSubCodes[] = {
    {1, "Cafés", "Cafés", "Café"},
    {2, "Fast food", "Schnellimbiss", "Fast food"},
    {3, "Bars and pubs", "Bars und Kneipen", "Bar"},
    {4, "Hotels", "Hotels", "Hotel"},
    {5, "Guest houses", "Pensionen", "Guest house"},
    {6, "Hostels", "Herbergen", "Hostel"},
    {7, "Camping", "Camping", "Camp site"},
    {8, "Supermarkets", "Supermärkte", "Supermarket"},
    {9, "Bakeries", "Bäckereien", "Bakery"},
    {10, "Pharmacies", "Apotheken", "Pharmacy"},
    {11, "Hospitals", "Krankenhäuser", "Hospital"},
    {12, "Doctors", "Ärzte", "Doctor"},
    {13, "Dentists", "Zahnärzte", "Dentist"},
    {14, "Museums", "Museen", "Museum"},
    {15, "Viewpoints", "Aussichtspunkte", "Viewpoint"},
    {16, "Attractions", "Attraktionen", "Attraction"},
    {17, "Monuments", "Denkmäler", "Monument"},
    {18, "Banks", "Banken", "Bank"},
    {19, "Cash machines", "Geldautomaten", "Cash machine"},
    {20, "Post offices", "Postämter", "Post office"},
    {21, "Police", "Polizei", "Police"},
    {22, "Town halls", "Rathäuser", "Town hall"},
    {23, "Libraries", "Bibliotheken", "Library"},
    {24, "Car repair", "Autowerkstätten", "Car repair"},
    {25, "Car wash", "Autowaschanlagen", "Car wash"},
    {26, "Charging stations", "Ladestationen", "Charging station"},
};
// Restaurants by cuisine; 12 names the entry of a Code without SubCode or SubFood.
const Named kSubFoods[] = {
    {1, "Italian", "Italienisch", "Italian restaurant"},
    {2, "French", "Französisch", "French restaurant"},
    {3, "Asian", "Asiatisch", "Asian restaurant"},
    {4, "Pizza", "Pizza", "Pizzeria"},
    {5, "Regional", "Regional", "Regional restaurant"},
    {12, "Other", "Andere", "Restaurant"},
};
// Icon colours by Code.
const COLORREF kCodeColours[] = {RGB(220, 40, 40),  RGB(40, 90, 220),  RGB(230, 140, 20), RGB(140, 60, 180),
                                 RGB(30, 160, 160), RGB(200, 30, 110), RGB(120, 90, 40),  RGB(40, 150, 60),
                                 RGB(90, 90, 110),  RGB(60, 60, 60)};

struct Rule {
  const char* key;
  const char* value;  // null: any other value of the key
  PoiKey poi;
};
// ClassifyPoi scans these in order and the first match wins. The catch-all shop entry with a null
// value must therefore stay last, so that supermarket, bakery and the car shops match first. A key
// written as {1} leaves subCode and subFood at 0.
const Rule kRules[] = {
    {"amenity", "fuel", {1}},           {"amenity", "parking", {2}},          {"amenity", "restaurant", {3}},
    {"amenity", "cafe", {3, 1}},        {"amenity", "ice_cream", {3, 1}},     {"amenity", "fast_food", {3, 2}},
    {"amenity", "food_court", {3, 2}},  {"amenity", "bar", {3, 3}},           {"amenity", "pub", {3, 3}},
    {"amenity", "biergarten", {3, 3}},  {"amenity", "pharmacy", {6, 10}},     {"amenity", "hospital", {6, 11}},
    {"amenity", "clinic", {6, 11}},     {"amenity", "doctors", {6, 12}},      {"amenity", "dentist", {6, 13}},
    {"amenity", "bank", {8, 18}},       {"amenity", "atm", {8, 19}},          {"amenity", "bureau_de_change", {8, 19}},
    {"amenity", "post_office", {9, 20}}, {"amenity", "police", {9, 21}},      {"amenity", "townhall", {9, 22}},
    {"amenity", "library", {9, 23}},    {"amenity", "car_wash", {10, 25}},    {"amenity", "charging_station", {10, 26}},
    {"tourism", "hotel", {4, 4}},       {"tourism", "motel", {4, 4}},         {"tourism", "guest_house", {4, 5}},
    {"tourism", "chalet", {4, 5}},      {"tourism", "apartment", {4, 5}},     {"tourism", "hostel", {4, 6}},
    {"tourism", "camp_site", {4, 7}},   {"tourism", "caravan_site", {4, 7}},  {"tourism", "museum", {7, 14}},
    {"tourism", "viewpoint", {7, 15}},  {"tourism", "attraction", {7, 16}},   {"tourism", "zoo", {7, 16}},
    {"tourism", "theme_park", {7, 16}}, {"historic", "castle", {7, 17}},      {"historic", "monument", {7, 17}},
    {"historic", "memorial", {7, 17}},  {"historic", "ruins", {7, 17}},       {"shop", "supermarket", {5, 8}},
    {"shop", "convenience", {5, 8}},    {"shop", "bakery", {5, 9}},           {"shop", "car_repair", {10, 24}},
    {"shop", "tyres", {10, 24}},        {"shop", nullptr, {5}},
};

// Only the first entry of a semicolon list counts, matched exactly and case-sensitively:
// "italian;pizza" gives 1, "pizza;italian" gives 4, and "Italian" or a missing tag gives 0.
uint16_t CuisineFood(const char* cuisine) {
  if (!cuisine) return 0;
  const std::string first(cuisine, std::strcspn(cuisine, ";"));
  static const std::map<std::string, uint16_t> kFoods = {
      {"italian", 1}, {"french", 2},    {"chinese", 3},  {"japanese", 3}, {"thai", 3},     {"asian", 3},
      {"sushi", 3},   {"vietnamese", 3}, {"indian", 3},  {"korean", 3},   {"pizza", 4},    {"regional", 5},
      {"german", 5},  {"swiss", 5},      {"austrian", 5}, {"local", 5}};
  const auto it = kFoods.find(first);
  return it == kFoods.end() ? 0 : it->second;
}

fixture::PoiName Name(const Named& n) { return {{"ENG", ToMapText(n.english)}, {"DEU", ToMapText(n.german)}}; }

// A round icon in the Code's colour with a white middle; the black corners
// are transparent in the category tree.
fixture::PoiIcon CodeIcon(COLORREF colour) {
  fixture::PoiIcon icon;
  // Builds 16 x 16 pixels row by row, measured from the centre (7.5, 7.5). Corner (0, 0) is about
  // 10.6 away and turns black, (7, 7) is about 0.7 away and turns white, and the ring between
  // radius 3.0 and 7.6 takes the colour.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double r = std::hypot(x - 7.5, y - 7.5);
      icon.pixels.push_back(r > 7.6 ? RGB(0, 0, 0) : r < 3.0 ? RGB(255, 255, 255) : colour);
    }
  }
  return icon;
}

// Map text without control characters (0x01 ends a field of a record).
std::string FieldText(const std::string& utf8) {
  std::string text = ToMapText(utf8);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

// The English name of one point of its own category (the tree names the
// categories in the plural): by its cuisine, its kind, or its group.
const char* CategoryText(const PoiKey& key) {
  // The cuisine is tried only when it is set, so a restaurant with subFood 1 reads "Italian
  // restaurant". A key whose ids are all 0 or unknown gives an empty text.
  for (const Named& n : kSubFoods)
    if (key.subFood != 0 && n.id == key.subFood) return n.one;
  for (const Named& n : kSubCodes)
    if (n.id == key.subCode) return n.one;
  for (const Named& n : kCodes)
    if (n.id == key.code) return n.one;
  return "";
}

// Folds case with tolower on unsigned bytes, so only ASCII letters fold; a UTF-8 letter such as ß
// must match byte for byte.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The named links by cells of `cell` dots, each listed in the cells its box touches.
class StreetCells {
 public:
  // Skips links with no name or no dots and lists each remaining link in every cell of its
  // bounding box, so a diagonal link is also listed in cells it never crosses. The network is held
  // by reference and must outlive this object.
  StreetCells(const RoadNetwork& network, int32_t cell) : m_network(network), m_cell(std::max(cell, 1)) {
    for (size_t i = 0; i < network.links.size(); ++i) {
      const Link& l = network.links[i];
      if (l.name.empty() || l.dots.empty()) continue;
      int32_t x0 = l.dots[0].x, x1 = x0, y0 = l.dots[0].y, y1 = y0;
      for (const DotPoint& p : l.dots) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      for (int32_t cy = y0 / m_cell; cy <= y1 / m_cell; ++cy)
        for (int32_t cx = x0 / m_cell; cx <= x1 / m_cell; ++cx) m_cells[Key(cx, cy)].push_back(static_cast<int32_t>(i));
    }
  }

  // The nearest named link within `reach` dots, or -1.
  int32_t Nearest(DotPoint p, double reach) const {
    // Because the best distance starts at reach and a tie is accepted while nothing is found, a
    // link exactly at reach counts. Only the 3 x 3 cells around p are searched; the caller makes
    // the cells at least reach wide. Ties go to the lower link index, so the result does not
    // depend on the hash map's order.
    int32_t best = -1;
    double bestDistance = reach;
    const int32_t cx = p.x / m_cell, cy = p.y / m_cell;
    for (int32_t y = cy - 1; y <= cy + 1; ++y) {
      for (int32_t x = cx - 1; x <= cx + 1; ++x) {
        const auto it = m_cells.find(Key(x, y));
        if (it == m_cells.end()) continue;
        for (int32_t i : it->second) {
          const double d = Distance(m_network.links[static_cast<size_t>(i)].dots, p);
          if (d < bestDistance || (d == bestDistance && (best < 0 || i < best))) best = i, bestDistance = d;
        }
      }
    }
    return best;
  }

 private:
  // Packs the two cell indices into the high and low halves of one key. Going through uint32_t
  // keeps a negative index from sign-extending over the other half.
  static uint64_t Key(int32_t x, int32_t y) {
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
  }
  // Projects p onto each segment with the factor clamped to 0..1. For the segment (0,0)-(10,0),
  // the point (5,3) gives 3 and (-4,3) gives 5, the distance to the end. A zero-length segment
  // measures to its start.
  static double Distance(const std::vector<DotPoint>& line, DotPoint p) {
    if (line.size() == 1) return std::hypot(line[0].x - p.x, line[0].y - p.y);
    double best = 1e300;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
      const DotPoint a = line[k], b = line[k + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
      const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
  }

  const RoadNetwork& m_network;
  int32_t m_cell;
  std::unordered_map<uint64_t, std::vector<int32_t>> m_cells;
};

}  // namespace

// A null or empty value, "no" and "vacant" never make a point. Only a plain restaurant (code 3, no
// subCode) takes a subFood from its cuisine, so a café keeps subFood 0. On false, out is left
// unchanged.
bool ClassifyPoi(const char* key, const char* value, const char* cuisine, PoiKey& out) {
  if (!key || !value || !*value || std::strcmp(value, "no") == 0 || std::strcmp(value, "vacant") == 0) return false;
  for (const Rule& r : kRules) {
    if (std::strcmp(r.key, key) != 0 || (r.value && std::strcmp(r.value, value) != 0)) continue;
    out = r.poi;
    if (out.code == 3 && out.subCode == 0) out.subFood = CuisineFood(cuisine);
    return true;
  }
  return false;
}

fixture::PoiDescription DescribePointsOfInterest(const std::vector<OsmPoi>& points, const MapFrame& frame,
                                                 const RoadNetwork& network, const std::vector<int32_t>& linkOfRoad) {
  fixture::PoiDescription d;
  d.languages = {"ENG", "DEU"};
  for (const Named& n : kCodes) {
    d.codes.names[n.id] = Name(n);
    d.codes.icons[n.id] = CodeIcon(kCodeColours[n.id - 1]);
  }
  for (const Named& n : kSubCodes) d.subCodes.names[n.id] = Name(n);
  for (const Named& n : kSubFoods) d.subFoods.names[n.id] = Name(n);

  // A grid of at most 256 x 256 cells over the map.
  const DotPoint extent = frame.Extent();
  // Doubles the cell from 256 until the larger extent fits in 256 cells or the cell reaches
  // 0x8000. For an extent of 100000 dots, 256 gives 390 cells and 512 gives 195, so the cell is
  // 512.
  uint32_t cell = 256;
  while (static_cast<uint32_t>(std::max(extent.x, extent.y)) / cell > 255 && cell < 0x8000) cell *= 2;
  // Converts metres to dots: at 2 m per dot the reach is 150 dots, and the street grid's cells are
  // 150 dots wide.
  const double reach = kPoiStreetReach / frame.dotSize;
  const StreetCells streets(network, static_cast<int32_t>(std::ceil(reach)));

  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, fixture::PoiCategory> categories;
  for (const OsmPoi& p : points) {
    if (!frame.Contains(p.at)) continue;
    fixture::PoiPoint out;
    out.at = frame.ToDots(p.at);
    // Drops points whose dots fall off the 256 x 256 grid of categories.
    if (out.at.x < 0 || out.at.y < 0 || out.at.x / cell > 255 || out.at.y / cell > 255) continue;
    // Keeps up to two names, the local one first; a point with neither is named after its
    // category, such as "Fuel station".
    for (const std::string& n : {p.name, p.otherName})
      if (!n.empty()) out.names.push_back(FieldText(n));
    if (out.names.empty()) out.names.push_back(FieldText(CategoryText(p.key)));
    out.phone = FieldText(p.phone);
    // streetLink keeps its default when no named link is within reach; otherwise the network index
    // is turned into the map's link number.
    const int32_t link = streets.Nearest(out.at, reach);
    if (link >= 0) out.streetLink = linkOfRoad[static_cast<size_t>(link)];
    // The house number is kept whenever a street is given. The full address is written only when
    // its street differs, ignoring ASCII case, from the linked street's name.
    if (!p.street.empty()) {
      const bool onLinkedStreet = link >= 0 && SameText(network.links[static_cast<size_t>(link)].name, p.street);
      out.house = FieldText(p.house);
      if (!onLinkedStreet) out.address = FieldText(p.street + (p.house.empty() ? "" : " " + p.house));
    }
    // One category per distinct key; every category gets the same cell size, and its points keep
    // their input order.
    fixture::PoiCategory& c = categories[{p.key.code, p.key.subCode, p.key.subFood}];
    c.code = p.key.code;
    c.subCode = p.key.subCode;
    c.subFood = p.key.subFood;
    c.cellSize = static_cast<uint16_t>(cell);
    c.points.push_back(std::move(out));
  }
  // std::map iterates in ascending (code, subCode, subFood) order, so the categories come out
  // sorted by key.
  for (auto& [key, c] : categories) d.categories.push_back(std::move(c));
  return d;
}

}  // namespace quen::osm
