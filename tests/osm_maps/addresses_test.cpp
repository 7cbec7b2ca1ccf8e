// The address index of the maps built from the real extracts as a driver and a
// host meet it: every list in the order its prefix search walks, streets absent
// from the map not found while misspelt ones are, every address point given an
// address back, house numbers where their addresses are, points of interest
// with names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/name_order.h"
#include "map/link_address.h"
#include "map/map_view.h"
#include "platform/base/textconv.h"
#include "tests/osm_maps/built_maps.h"
#include "tools/osm/address_model.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_description.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/poi_model.h"
#include "tools/osm/poi_reader.h"

namespace quen::osm {
namespace {

const char* const kMaps[] = {"Monaco", "Liechtenstein", "Krems", "Harrisburg"};

MapFrame FrameOf(const fixture::MapDescription& d) {
  MapFrame frame;
  frame.west = d.west, frame.south = d.south, frame.east = d.east, frame.north = d.north;
  frame.referenceLatitude = d.referenceLatitude.value_or(0);
  frame.dotSize = d.dotSize;
  return frame;
}

std::u16string TextOf(const char* mapText) { return AnsiToUtf16(mapText ? mapText : ""); }

// The names of a list of street ids, as the lists show them.
std::vector<std::u16string> StreetNames(CEKrMapView& v, const int32_t* ids, int32_t count) {
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < count; ++i) {
    CString name;
    v.MakeStreetName(static_cast<DWORD>(ids[i]), name);
    names.push_back(name.str());
  }
  return names;
}

// Lists in the lists' order: neighbours never step back.
void ExpectSorted(const std::vector<std::u16string>& names, const std::string& what) {
  for (size_t i = 1; i < names.size(); ++i)
    ASSERT_LE(CompareNames(names[i - 1], names[i]), 0)
        << what << ": " << Utf16ToUtf8(names[i - 1]) << " before " << Utf16ToUtf8(names[i]);
}

// The first name that starts with the prefix, found as the lists find it.
std::u16string FirstWithPrefix(const std::vector<std::u16string>& names, const std::u16string& prefix) {
  auto it = std::partition_point(names.begin(), names.end(),
                                 [&](const std::u16string& n) { return CompareNamePrefix(n, prefix) < 0; });
  return it != names.end() && CompareNamePrefix(*it, prefix) == 0 ? *it : u"";
}

TEST(BuiltMaps, EveryListIsInItsPrefixSearchOrder) {
  for (const char* name : kMaps) {
    BuiltMap& map = Map(name);
    if (!map.opened) continue;
    CEKrMapView& v = map.session->View();
    for (const bool cities : {true, false}) {
      int32_t* ids = nullptr;
      const char** names = nullptr;
      int32_t total = 0, kept = 0;
      ASSERT_TRUE(v.GetAllCitiesOrZips(cities, !cities, ids, names, total, kept));
      std::vector<std::u16string> texts;
      for (int32_t i = 0; i < kept; ++i) texts.push_back(TextOf(names[i]));
      // One city however its name is spelt.
      for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_NE(FoldedName(texts[i - 1]), FoldedName(texts[i])) << name << ": " << Utf16ToUtf8(texts[i]);
      ExpectSorted(texts, std::string(name) + (cities ? " cities" : " zips"));
      for (int32_t i = 0; i < kept; ++i) {
        int32_t* streets = nullptr;
        int32_t streetTotal = 0, streetKept = 0;
        ASSERT_TRUE(v.GetStreetsForCityOrZip(cities, !cities, static_cast<DWORD>(ids[i]), streets, streetTotal,
                                             streetKept));
        ExpectSorted(StreetNames(v, streets, streetKept), std::string(name) + " streets of " + names[i]);
        std::free(streets);
      }
      std::free(ids);
      std::free(names);
    }
    int32_t* ids = nullptr;
    int32_t total = 0, kept = 0;
    ASSERT_TRUE(v.GetAllStreets(ids, total, kept));
    const std::vector<std::u16string> streets = StreetNames(v, ids, kept);
    std::free(ids);
    ExpectSorted(streets, std::string(name) + " streets");
    if (std::string(name) == "Liechtenstein") {
      // Typed without accents (and in any case), accented names are found.
      EXPECT_EQ(FirstWithPrefix(streets, u"AULES"), u"\u00c4ulestrasse");
      EXPECT_EQ(FirstWithPrefix(streets, u"auleS"), u"\u00c4ulestrasse");
      EXPECT_EQ(FirstWithPrefix(streets, u"F\u00dcRST-FRANZ"), u"F\u00fcrst-Franz-Josef-Strasse");
    }
    if (std::string(name) == "Monaco") {
      EXPECT_EQ(FirstWithPrefix(streets, u"BOULEVARD D'I"), u"Boulevard d'Italie");
      EXPECT_EQ(FirstWithPrefix(streets, u"RUE GRI"), u"Rue Grimaldi");
    }
  }
}

// Streets absent from the map are not found (rather than another street of
// the same kind); misspelt streets and cities still are. A street asked with a
// house it lacks is the answer, without the house, not a street alike that
// holds the house; a number after a name that streets end in is no house.
TEST(BuiltMaps, OnlyTheAskedStreetIsFound) {
  struct Case {
    const char* map;
    const char* city;
    const char* street;
    const char* expected;  // the address text of the best candidate; empty: nothing found
  };
  const Case cases[] = {
      {"Harrisburg", "Harrisburg", "Main Street", ""},
      {"Harrisburg", "Harrisburg", "Charles Street", ""},
      {"Harrisburg", "Harrisburg", "Xylophone Boulevard", ""},
      {"Harrisburg", "Harrisburg", "Lokust Lane", "Locust Lane, Harrisburg"},
      {"Harrisburg", "Harrisburg", "Londonderry Rd", "Londonderry Road, Harrisburg"},
      {"Monaco", "Monaco", "Rue de la Paix", ""},
      {"Monaco", "Monaco", "Avenue Xylophone", ""},
      {"Monaco", "Monacco", "Boulevard d'Italie", "Boulevard d'Italie, Monaco"},
      {"Monaco", "Monacco", "Boulevard Albert Premier", "Boulevard Albert 1er, Monaco"},
      {"Monaco", "Monacco", "Boulevard Albert Premie", "Boulevard Albert 1er, Monaco"},
      {"Monaco", "Monaco", "Boulevard Albert III", ""},
      {"Monaco", "Monaco", "Bd Charles 3", "Boulevard Charles III, Monaco"},
      {"Monaco", "Monaco", "Rue Grimaldy", "Rue Grimaldi, Monaco"},
      {"Liechtenstein", "Vaduz", "Hauptstrasse", ""},
      {"Liechtenstein", "Vaduz", "Aulestrase", "\u00c4ulestrasse, Vaduz"},
      {"Krems", "Krems", "Wiener Strasse", "Wiener Stra\u00dfe, Krems"},
      {"Krems", "Krems", "Xylophonstrasse", ""},
      {"Krems", "Krems", "Hoher Markt", "Hoher Markt, Krems"},
      {"Monaco", "Monaco", "Rue de la Turbie 12", "Rue de la Turbie, Monaco"},
      {"Liechtenstein", "Triesenberg", "Burkatstrasse 16", "Burkatstrasse, Triesenberg"},
      {"Krems", "Krems an der Donau", "Am Hafen 77", "Am Hafen, Krems an der Donau"},
      {"Harrisburg", "Greenwood Hills", "Keystone Court 271", "Keystone Court, Greenwood Hills"},
      {"Harrisburg", "Harrisburg", "Page Rd Extension", "Page Road Extension, Harrisburg"},
      {"Monaco", "Cap-d'Ail", "Tunnel vers Nationale 8", ""},
      {"Monaco", "Cap-d'Ail", "Tunnel vers Nationale 7", "Tunnel vers Nationale 7, Cap-d'Ail"},
      {"Liechtenstein", "Triesenberg", "Im Steinort 11", "Im Steinort, Triesenberg"},  // Im Steinest holds 11
      {"Liechtenstein", "Triesenberg", "3 Steineststrasse", "Steineststrasse, Triesenberg"},  // Steinortstrasse holds 3
      {"Liechtenstein", "Triesenberg", "Steinortstr. 28", "Steinortstrasse, Triesenberg"},  // a short form, not the twin
      {"Liechtenstein", "Triesenberg", "Steinortstr 28", "Steinortstrasse, Triesenberg"},
      {"Liechtenstein", "Triesenberg", "Steineststr. 3", "Steineststrasse, Triesenberg"},
      {"Monaco", "La Turbie", "D 54", ""},  // not D 2204 A
      {"Monaco", "Monaco", "Rue de la Turbie 12 B", "Rue de la Turbie, Monaco"},
  };
  for (const Case& c : cases) {
    BuiltMap& map = Map(c.map);
    if (!map.opened) continue;
    const FoundAddress found = map.session->Find(c.city, c.street, "");
    EXPECT_EQ(found.text, c.expected) << c.map << ": " << c.street;
  }
}

// Every address point of the extract gets an address back: the nearest road,
// or the named street beside the service road or driveway that lies nearer.
TEST(BuiltMaps, EveryAddressPointHasAnAddress) {
  BuiltMap& map = Map("Liechtenstein");
  ASSERT_TRUE(map.opened);
  const OsmData data = ReadExtract(map.extract);
  const fixture::MapDescription& d = map.parts.description;
  std::vector<std::string> empty;
  size_t tried = 0;
  for (const AddressPoint& a : data.addresses) {
    if (a.at.lon <= d.west || a.at.lon >= d.east || a.at.lat <= d.south || a.at.lat >= d.north) continue;
    ++tried;
    CString city, zip, street, house;
    ASSERT_TRUE(GetAddressAtPosition(&map.session->View(), a.at.lon, a.at.lat, city, zip, street, house));
    if (city.IsEmpty() && zip.IsEmpty() && street.IsEmpty() && house.IsEmpty())
      empty.push_back(a.street + " " + a.houseNumber);
    EXPECT_FALSE(city.IsEmpty() && zip.IsEmpty()) << a.street << " " << a.houseNumber;
  }
  EXPECT_GT(tried, 500u);
  EXPECT_TRUE(empty.empty()) << empty.size() << " of " << tried << ", e.g. " << empty.front();
}

// A city or zip code that one address alone names (its typo, its wrong
// postcode) is given to that address's street and to no other road: neither
// the roads around it nor those far away for want of a nearer one.
TEST(BuiltMaps, ACityOrZipOfOneAddressNamesOnlyItsStreet) {
  size_t single = 0;  // links with such a city or zip
  for (const char* name : kMaps) {
    BuiltMap& map = Map(name);
    if (!map.opened) continue;
    const OsmData data = ReadExtract(map.extract);
    const MapFrame frame = FrameOf(map.parts.description);
    const fixture::MapDescription& d = map.parts.description;
    // The streets of the addresses of each city and zip code; the cities that a
    // boundary or a place also names are left out.
    std::map<std::u16string, std::vector<std::u16string>> cityStreets, zipStreets;
    for (const AddressPoint& a : data.addresses) {
      if (!frame.Contains(a.at)) continue;
      if (!a.city.empty()) cityStreets[StreetKey(a.city)].push_back(StreetKey(a.street));
      if (!a.postcode.empty()) zipStreets[StreetKey(a.postcode)].push_back(StreetKey(a.street));
    }
    for (const Boundary& b : data.boundaries) cityStreets.erase(StreetKey(b.name));
    for (const Place& p : data.places) cityStreets.erase(StreetKey(p.name));
    const auto cities = std::find_if(d.pointPages.begin(), d.pointPages.end(),
                                     [](const auto& p) { return p.code == kCityPageCode; });
    ASSERT_NE(cities, d.pointPages.end()) << name;
    for (const fixture::StreetDescription& street : d.address.streets) {
      const std::u16string key = FoldedName(AnsiToUtf16(street.name));
      for (const fixture::StreetLink& l : street.links) {
        if (!l.areas) continue;
        const std::pair<const std::map<std::u16string, std::vector<std::u16string>>*, std::string> areas[] = {
            {&cityStreets, l.areas->leftCity ? cities->names[l.areas->leftCity - 1] : ""},
            {&zipStreets, l.areas->leftZip ? d.address.zips[l.areas->leftZip - 1].name : ""}};
        for (const auto& [streetsOf, area] : areas) {
          auto it = streetsOf->find(FoldedName(AnsiToUtf16(area.c_str())));
          if (area.empty() || it == streetsOf->end() || it->second.size() != 1) continue;
          ++single;
          EXPECT_EQ(key, it->second.front()) << name << ": " << area << " on " << street.name;
        }
      }
    }
  }
  EXPECT_GT(single, 0u);
}

// The cities (or zip codes) of a street as the lists give them; nothing when
// the map has no street of that name.
std::set<std::string> AreasOfStreet(CEKrMapView& v, const std::string& street, bool cities) {
  int32_t* ids = nullptr;
  int32_t total = 0, kept = 0;
  std::set<std::string> areas;
  if (!v.GetAllStreets(ids, total, kept)) return areas;
  const std::vector<std::u16string> names = StreetNames(v, ids, kept);
  for (int32_t i = 0; i < kept; ++i) {
    if (Utf16ToUtf8(names[static_cast<size_t>(i)]) != street) continue;
    int32_t* areaIds = nullptr;
    const char** areaNames = nullptr;
    int32_t areaTotal = 0, areaKept = 0;
    if (v.GetCitiesOrZipsForStreet(cities, !cities, static_cast<DWORD>(ids[i]), areaIds, areaNames, areaTotal,
                                   areaKept)) {
      for (int32_t k = 0; k < areaKept; ++k) areas.insert(Utf16ToUtf8(TextOf(areaNames[k])));
      std::free(areaIds);
      std::free(areaNames);
    }
  }
  std::free(ids);
  return areas;
}

// A street is filed under the city it lies in, with zip codes of that city:
// in Harrisburg among the city's scattered addresses (not under the one
// address of "Lower Paxon" kilometres away, nor under the neighbourhood
// nodes around it) and within the city's boundary that the extract cut; in
// Beausoleil with its own zip code, not with Monaco's of the addresses around.
TEST(BuiltMaps, AStreetIsInTheCityItLiesInWithThatCitysZip) {
  using Names = std::set<std::string>;
  const struct {
    const char *map, *street;
    Names cities, zips;
  } cases[] = {
      {"Harrisburg", "Anaheim Court", {"Harrisburg"}, {"17111"}},
      {"Harrisburg", "Three Rivers Drive", {"Harrisburg"}, {"17111"}},
      {"Harrisburg", "Taunton Road", {"Harrisburg"}, {"17111"}},
      {"Harrisburg", "Adrain Street", {"Harrisburg"}, {"17104"}},
      {"Monaco", "Rue du Mont Agel", {"Beausoleil"}, {"06240"}},
      {"Monaco", "Route des Serres", {"Beausoleil"}, {"06240"}},
  };
  for (const auto& c : cases) {
    BuiltMap& map = Map(c.map);
    if (!map.opened) continue;
    CEKrMapView& v = map.session->View();
    EXPECT_EQ(AreasOfStreet(v, c.street, true), c.cities) << c.map << ": " << c.street;
    EXPECT_EQ(AreasOfStreet(v, c.street, false), c.zips) << c.map << ": " << c.street;
  }
}

// Where an address point projects onto the nearest link of its street, in
// degrees; nothing when the map has no street of that name.
std::optional<LonLat> OnItsStreet(const fixture::MapDescription& d, const MapFrame& frame, const AddressPoint& a) {
  const std::string name = ToMapText(a.street);
  const DotPoint p = frame.ToDots(a.at);
  LinkNearest best;
  std::optional<LonLat> at;
  for (const fixture::StreetDescription& street : d.address.streets) {
    if (street.name != name) continue;
    for (const fixture::StreetLink& l : street.links) {
      const std::vector<DotPoint>& dots = d.roads[static_cast<size_t>(l.road)].dots;
      const LinkNearest n = NearestOnLink(dots, p.x, p.y);
      if (n.distance >= best.distance) continue;
      best = n;
      double total = 0;
      for (size_t k = 1; k < dots.size(); ++k) total += std::hypot(dots[k].x - dots[k - 1].x, dots[k].y - dots[k - 1].y);
      double along = n.t * total;
      for (size_t k = 1; k < dots.size(); ++k) {
        const double step = std::hypot(dots[k].x - dots[k - 1].x, dots[k].y - dots[k - 1].y);
        if (along <= step || k + 1 == dots.size()) {
          const double u = step > 0 ? std::min(1.0, along / step) : 0;
          at = frame.ToDegrees(dots[k - 1].x + u * (dots[k].x - dots[k - 1].x),
                               dots[k - 1].y + u * (dots[k].y - dots[k - 1].y));
          break;
        }
        along -= step;
      }
    }
  }
  return at;
}

// The best candidate for an address point's street and number in its city,
// or its zip code when it names no city, located on the map.
FoundAddress Locate(BuiltMap& map, const AddressPoint& a) {
  FoundAddress found;
  AddressCandidate* candidates = nullptr;
  int count = 0;
  CEKrMapView& v = map.session->View();
  const std::u16string city = Utf8ToUtf16(a.city), zip = Utf8ToUtf16(a.city.empty() ? a.postcode : "");
  v.SearchAddress(city.c_str(), zip.c_str(), Utf8ToUtf16(a.street).c_str(), Utf8ToUtf16(a.houseNumber).c_str(),
                  candidates, count, false, false, 16);
  if (count > 0) {
    found.candidate = candidates[0];
    found.found = v.LocateAddress(1, candidates, count, found.longitude, found.latitude);
  }
  std::free(candidates);
  return found;
}

// A house number found on its street lies where its address point projects
// onto the street: the number at the point's place, numbers between known
// ones interpolated.
TEST(BuiltMaps, HouseNumbersLieWhereTheirAddressesAre) {
  constexpr double kNinetiethPercentile = 50.0;  // metres
  for (const char* name : {"Liechtenstein", "Harrisburg"}) {
    BuiltMap& map = Map(name);
    if (!map.opened) continue;
    const OsmData data = ReadExtract(map.extract);
    const MapFrame frame = FrameOf(map.parts.description);
    std::vector<const AddressPoint*> addresses;
    for (const AddressPoint& a : data.addresses)
      if ((!a.city.empty() || !a.postcode.empty()) && !a.street.empty() && std::atoi(a.houseNumber.c_str()) > 0 &&
          frame.Contains(a.at))
        addresses.push_back(&a);
    ASSERT_GT(addresses.size(), 20u) << name;
    // A spread of them: each search scores every street of the city.
    const size_t step = std::max<size_t>(1, addresses.size() / 400);
    std::vector<double> distances;
    for (size_t i = 0; i < addresses.size(); i += step) {
      const AddressPoint& a = *addresses[i];
      const FoundAddress found = Locate(map, a);
      const std::optional<LonLat> onStreet = OnItsStreet(map.parts.description, frame, a);
      if (!found.found || found.candidate.house != std::atoi(a.houseNumber.c_str()) || !onStreet) continue;
      distances.push_back(Distance(*onStreet, LonLat{found.longitude, found.latitude}));
    }
    ASSERT_GT(distances.size(), 20u) << name;
    std::sort(distances.begin(), distances.end());
    const double p90 = distances[distances.size() * 9 / 10];
    EXPECT_LE(p90, kNinetiethPercentile) << name << ": median " << distances[distances.size() / 2] << " m of "
                                         << distances.size();
  }
}

// A point of interest without a name goes by its brand, its operator or its
// category: no row of the lists is blank.
TEST(BuiltMaps, EveryPointOfInterestHasAName) {
  for (const char* name : kMaps) {
    BuiltMap& map = Map(name);
    const fixture::PoiDescription pois =
        DescribePointsOfInterest(ReadPointsOfInterest(map.extract), FrameOf(map.parts.description), {}, {});
    size_t points = 0;
    for (const fixture::PoiCategory& c : pois.categories)
      for (const fixture::PoiPoint& p : c.points) {
        ++points;
        ASSERT_FALSE(p.names.empty()) << name << " category " << c.code << "/" << c.subCode;
        EXPECT_NE(p.names.front().find_first_not_of(' '), std::string::npos) << name;
      }
    EXPECT_GT(points, 10u) << name;
  }
}

}  // namespace
}  // namespace quen::osm
