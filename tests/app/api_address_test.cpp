// The host's address operations through IQuen and IQuen2 on the address town:
// id lists and names, geocoding, reverse geocoding and street intersections,
// with their result codes and bad input.
#include <functional>
#include <limits>

#include "map/marked_collections.h"
#include "tests/app/address_town_support.h"

namespace quen::windowtest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using Ids = std::vector<LONG>;

// --- Id lists and names ------------------------------------------------------------

TEST_F(AddressTownTest, IdListsHoldTheNamedEntriesOfTheIndex) {
  struct Case {
    const char* name;
    HRESULT (*call)(IQuen*, LONG, VARIANT*, VARIANT*, VARIANT*);
    LONG id;
    Ids expected;
  };
  const Case cases[] = {
      {"cities", [](IQuen* q, LONG, VARIANT* a, VARIANT* n, VARIANT* r) { return q->GetArrayOfCitiesID(a, n, r); }, 0,
       {kSpringfield, kBergdorf}},
      {"zips", [](IQuen* q, LONG, VARIANT* a, VARIANT* n, VARIANT* r) { return q->GetArrayOfZipCodesID(a, n, r); }, 0,
       {kZip12345, kZip80331}},
      {"streets", [](IQuen* q, LONG, VARIANT* a, VARIANT* n, VARIANT* r) { return q->GetArrayOfStreetsID(a, n, r); },
       0, {kMainStreet, kOakAvenue, kElmRoad, kChurchLane, kIslandRoad}},
      // A city's streets by name: CHURCH LANE, MAIN STREET, OAK AVENUE.
      {"streets of a city",
       [](IQuen* q, LONG id, VARIANT* a, VARIANT* n, VARIANT* r) { return q->GetArrayOfStreetsIDForCity(id, a, n, r); },
       kSpringfield, {kChurchLane, kMainStreet, kOakAvenue}},
      {"streets of a zip",
       [](IQuen* q, LONG id, VARIANT* a, VARIANT* n, VARIANT* r) { return q->GetArrayOfStreetsIDForZip(id, a, n, r); },
       kZip80331, {kElmRoad, kIslandRoad}},
      {"cities of a street",
       [](IQuen* q, LONG id, VARIANT* a, VARIANT* n, VARIANT* r) {
         return q->GetArrayOfCitiesIDForSelectedStreet(id, a, n, r);
       },
       kElmRoad, {kBergdorf}},
      {"zips of a street",
       [](IQuen* q, LONG id, VARIANT* a, VARIANT* n, VARIANT* r) {
         return q->GetArrayOfZipCodesIDForSelectedStreet(id, a, n, r);
       },
       kMainStreet, {kZip12345}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Var array, count, result;
    ASSERT_EQ(c.call(quen_, c.id, &array, &count, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, kQuenDone);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, static_cast<LONG>(c.expected.size()));
    EXPECT_EQ(IdsOf(array), c.expected);
    if (c.id == 0) continue;
    // Ids that name nothing: an empty list, no error.
    for (LONG bad : {LONG{0}, LONG{-1}, LONG{7}, LONG{99}, std::numeric_limits<LONG>::min()}) {
      SCOPED_TRACE(bad);
      Var none, n, r;
      c.call(quen_, bad, &none, &n, &r);
      EXPECT_EQ(r.lVal, kQuenDone);
      EXPECT_EQ(n.lVal, 0);
      ASSERT_EQ(none.vt, VT_ARRAY | VT_VARIANT);
      ASSERT_NE(none.parray, nullptr) << "an array of no elements";
      EXPECT_EQ(none.parray->rgsabound[0].cElements, 0u);
    }
  }
  // IQuen2 fills its record with the same list.
  QUENAPIIDARRAY list{};
  LONG result = 1;
  ASSERT_EQ(quen2_->GetArrayOfStreetsIDForCity(kSpringfield, &list, &result), S_OK);
  EXPECT_EQ(result, kQuenDone);
  ASSERT_EQ(list.Count, 3);
  LONG* ids = nullptr;
  SafeArrayAccessData(list.IDArray, reinterpret_cast<void**>(&ids));
  EXPECT_EQ(Ids(ids, ids + 3), Ids({kChurchLane, kMainStreet, kOakAvenue}));
  SafeArrayUnaccessData(list.IDArray);
  SafeArrayDestroy(list.IDArray);
}

TEST_F(AddressTownTest, NamesOfIds) {
  struct Case {
    char kind;  // c city, z zip, s street
    LONG id;
    const char* name;
  };
  const Case cases[] = {
      {'c', kSpringfield, "SPRINGFIELD"}, {'c', kUnnamedCity, ""}, {'c', 0, ""}, {'c', -3, ""}, {'c', 4, ""},
      {'z', kZip80331, "80331"},          {'z', 3, ""},            {'s', kOakAvenue, "OAK AVENUE"},
      {'s', kUnnamedStreet, ""},          {'s', -1, ""},           {'s', 1000000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.id));
    Var name, result;
    if (c.kind == 'c') quen_->GetCityNameFromID(c.id, &name, &result);
    if (c.kind == 'z') quen_->GetZipCodeFromID(c.id, &name, &result);
    if (c.kind == 's') quen_->GetStreetNameFromID(c.id, &name, &result);
    EXPECT_EQ(result.lVal, kQuenDone);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_NE(name.bstrVal, nullptr) << "a string, empty or not";
    EXPECT_EQ(BstrUtf8(name.bstrVal), c.name);
  }
  BSTR name = nullptr;
  LONG result = 1;
  quen2_->GetCityNameFromID(kBergdorf, &name, &result);
  EXPECT_EQ(BstrUtf8(name), "BERGDORF");
  SysFreeString(name);
}

// --- Geocoding and reverse geocoding ------------------------------------------------

struct AddressCase {
  const char* city;
  const char* street;
  const char* house;
  const char* zip;
  bool found;
  // Where the position lies (within so many metres of a place of the
  // drawing), and what reverse geocoding gives back there (null: not checked).
  char near;
  double metres;
  const char* streetBack;
  const char* cityBack;
};

TEST_F(AddressTownTest, AddressesGeocodeAndComeBack) {
  const AddressCase cases[] = {
      // House 12 lies 88 m along a-b, 36 some 35 m before c.
      {"SPRINGFIELD", "MAIN STREET", "12", "", true, 'a', 100.0, "MAIN STREET", "SPRINGFIELD"},
      {"SPRINGFELD", "MAIN STRET", "12", "", true, 'a', 100.0, "MAIN STREET", "SPRINGFIELD"},  // misspelt
      {"springfield", "main street", "36", "", true, 'c', 60.0, "MAIN STREET", "SPRINGFIELD"},
      // Without a house: the middle of the street's first link.
      {"", "ELM ROAD", "", "80331", true, 'd', 100.0, "ELM ROAD", "BERGDORF"},
      {"BERGDORF", "ISLAND ROAD", "", "", true, 'x', 50.0, "ISLAND ROAD", "BERGDORF"},
      // A city alone: a point on one of its streets.
      {"SPRINGFIELD", "", "", "", true, 'b', 170.0, nullptr, "SPRINGFIELD"},
      // Zips as address books hold them: ZIP+4, a country prefix, one the map
      // lacks beside the city found; a zip alone that the map lacks is -4.
      {"SPRINGFIELD", "MAIN STREET", "12", "12345-6789", true, 'a', 100.0, "MAIN STREET", "SPRINGFIELD"},
      {"", "MAIN STREET", "12", "US-12345", true, 'a', 100.0, "MAIN STREET", "SPRINGFIELD"},
      {"SPRINGFIELD", "MAIN STREET", "12", "99999", true, 'a', 100.0, "MAIN STREET", "SPRINGFIELD"},
      {"", "MAIN STREET", "12", "99999", false, 0, 0.0, nullptr, nullptr},
      {"NOWHERE AT ALL", "NO SUCH WAY", "1", "", false, 0, 0.0, nullptr, nullptr},
      {"", "", "", "", false, 0, 0.0, nullptr, nullptr},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(std::string(c.city) + "/" + c.street + "/" + c.house);
    Bstr city(std::string(c.city)), street(std::string(c.street)), house(std::string(c.house)),
        zip(std::string(c.zip));
    Var x, y, result;
    ASSERT_EQ(quen_->GetCoordinatesFromAddress(city, street, house, zip, &x, &y, &result), S_OK);
    EXPECT_EQ(x.vt, VT_R8);
    if (!c.found) {
      EXPECT_EQ(result.lVal, kQuenNotFound);
      continue;
    }
    ASSERT_EQ(result.lVal, kQuenDone);
    const fixture::GeoPoint near = At(c.near);
    EXPECT_LT(Metres(x.dblVal, y.dblVal, near.longitude, near.latitude), c.metres);

    Var cityBack, streetBack, houseBack, zipBack, back;
    quen_->GetReverseGeoCoding(x.dblVal, y.dblVal, &cityBack, &streetBack, &houseBack, &zipBack, &back);
    EXPECT_EQ(back.lVal, kQuenDone);
    if (c.streetBack) {
      EXPECT_EQ(BstrUtf8(streetBack.bstrVal), c.streetBack);
    }
    EXPECT_EQ(BstrUtf8(cityBack.bstrVal), c.cityBack);
  }
}

// IQuen2: the position is written only when the address is found.
TEST_F(AddressTownTest, PositionStaysWhenTheAddressIsNotFound) {
  QUENAPIADDRESS address{};
  Bstr city(u"SPRINGFIELD"), street(u"MAIN STREET"), house(u"12"), nowhere(u"QQQQQQ");
  address.City = city;
  address.Street = street;
  address.House = house;
  QUENAPIPOINT position{99.0, 99.0};
  LONG result = 1;
  quen2_->GetCoordinatesFromAddress(&address, &position, &result);
  EXPECT_EQ(result, kQuenDone);
  const fixture::GeoPoint a = At('a'), b = At('b');
  EXPECT_GT(position.Longitude, a.longitude);
  EXPECT_LT(position.Longitude, b.longitude);

  address.Street = nowhere;
  address.City = nowhere;
  position = {99.0, 99.0};
  quen2_->GetCoordinatesFromAddress(&address, &position, &result);
  EXPECT_EQ(result, kQuenNotFound);
  EXPECT_EQ(position.Longitude, 99.0);
  EXPECT_EQ(position.Latitude, 99.0);
}

// Texts of any length are cut before the fuzzy search: a long street text
// still finds its street when it begins with the name.
TEST_F(AddressTownTest, LongHostTextsAreCutBeforeTheSearch) {
  const std::u16string longStreet = u"MAIN STREET" + std::u16string(200000, u' ') + u"X";
  Bstr city(u"SPRINGFIELD"), street(longStreet), house(std::u16string(100000, u'9')), zip(u"");
  Var x, y, result;
  quen_->GetCoordinatesFromAddress(city, street, house, zip, &x, &y, &result);
  EXPECT_EQ(result.lVal, kQuenDone);
}

TEST_F(AddressTownTest, ReverseGeocodingGivesTheSideOfTheStreet) {
  struct Case {
    char place;
    double east, north;  // metres from the place
    const char *city, *street, *house, *zip;
  };
  // a-b runs east: north is its left side (even numbers), south its right.
  const Case cases[] = {
      {'a', 88.0, 10.0, "SPRINGFIELD", "MAIN STREET", "12", "12345"},
      {'a', 88.0, -10.0, "SPRINGFIELD", "MAIN STREET", "11", "12345"},
      {'d', 1.0, 5.0, "BERGDORF", "ELM ROAD", "2", "80331"},
      {'y', 30.0, 30.0, "BERGDORF", "ISLAND ROAD", "", "80331"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.place) + " " + c.street);
    const fixture::GeoPoint p = At(c.place, c.east, c.north);
    QUENAPIPOINT position{p.longitude, p.latitude};
    QUENAPIADDRESS address{};
    LONG result = 1;
    ASSERT_EQ(quen2_->GetReverseGeoCoding(&position, &address, &result), S_OK);
    EXPECT_EQ(result, kQuenDone);
    EXPECT_EQ(BstrUtf8(address.City), c.city);
    EXPECT_EQ(BstrUtf8(address.Street), c.street);
    EXPECT_EQ(BstrUtf8(address.House), c.house);
    EXPECT_EQ(BstrUtf8(address.Zip), c.zip);
    for (BSTR s : {address.City, address.Street, address.House, address.Zip}) SysFreeString(s);
  }
}

// Only points strictly inside the map are served; NaN and infinities are no
// points; the four texts are empty strings then.
TEST_F(AddressTownTest, ReverseGeocodingRefusesPointsOutsideTheMap) {
  const MapHeader& h = *View().m_pHeader;
  const double midLat = (h.south + h.north) / 2, midLon = (h.west + h.east) / 2;
  const QUENAPIPOINT points[] = {
      {h.west, midLat}, {h.east, midLat},     {midLon, h.north}, {midLon, h.south - 1e-9}, {kNaN, midLat},
      {midLon, kNaN},   {kInfinity, midLat},  {midLon, -kInfinity}, {1e300, 1e300},
  };
  for (const QUENAPIPOINT& p : points) {
    SCOPED_TRACE(std::to_string(p.Longitude) + " " + std::to_string(p.Latitude));
    Var city, street, house, zip, result;
    quen_->GetReverseGeoCoding(p.Longitude, p.Latitude, &city, &street, &house, &zip, &result);
    EXPECT_EQ(result.lVal, kQuenOutsideMap);
    for (const Var* text : {&city, &street, &house, &zip}) {
      ASSERT_EQ(text->vt, VT_BSTR);
      EXPECT_NE(text->bstrVal, nullptr);
      EXPECT_EQ(BstrUtf8(text->bstrVal), "");
    }
  }
}

// --- Intersections -------------------------------------------------------------------

TEST_F(AddressTownTest, IntersectionsGiveTheirCodeAndPoint) {
  struct Case {
    LONG city, street1, street2;
    LONG result;
    char near;         // the place the point lies near; 0: no point (-1e20)
    double withinMetres;
  };
  const Case cases[] = {
      {0, kMainStreet, kOakAvenue, kQuenDone, 'b', 1.0},           // crossing
      {kSpringfield, kOakAvenue, kMainStreet, kQuenDone, 'b', 1.0},
      {0, kOakAvenue, kElmRoad, kQuenDone, 'e', 1.0},
      {0, kMainStreet, kChurchLane, kQuenDone, 'g', 21.0},         // 20 m apart
      {0, kMainStreet, kElmRoad, kQuenDone, 0, 0.0},               // 80 m apart
      {0, kMainStreet, kIslandRoad, kQuenNotFound, 'c', 1.0},      // apart: the nearest approach
      {kSpringfield, kOakAvenue, kElmRoad, kQuenNotFound, 0, 0.0},  // ELM is not in SPRINGFIELD
      {0, kMainStreet, 0, kQuenNotFound, 0, 0.0},
      {0, kMainStreet, 99, kQuenNotFound, 0, 0.0},
      {0, -2, kOakAvenue, kQuenNotFound, 0, 0.0},
      {-1, kMainStreet, kOakAvenue, kQuenNotFound, 0, 0.0},
      {4, kMainStreet, kOakAvenue, kQuenNotFound, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.city) + ": " + std::to_string(c.street1) + " x " + std::to_string(c.street2));
    QUENAPIPOINT p{1.0, 1.0};
    LONG result = 1;
    ASSERT_EQ(quen2_->GetCoordinatesOfStreetIntersection(c.city, c.street1, c.street2, &p, &result), S_OK);
    EXPECT_EQ(result, c.result);
    if (c.near) {
      const fixture::GeoPoint near = At(c.near);
      EXPECT_LE(Metres(p.Longitude, p.Latitude, near.longitude, near.latitude), c.withinMetres);
    } else if (c.result != kQuenDone) {
      EXPECT_EQ(p.Longitude, -1e20);
      EXPECT_EQ(p.Latitude, -1e20);
    }
  }
}

// The search marks the streets in collections of its own: a highlight that an
// open screen keeps in the map view stays as it is.
TEST_F(AddressTownTest, IntersectionLeavesTheViewsHighlightsAlone) {
  double lon = 0.0, lat = 0.0;
  MarkedCollections& highlight = View().m_collections[1];
  ASSERT_TRUE(View().MarkStreetLinks(0, 0, kElmRoad, &highlight, lon, lat));
  const int32_t count = highlight.m_count;
  const int32_t first = highlight.m_pIndexes[0];
  Var x, y, result;
  quen_->GetCoordinatesOfStreetIntersection(0, kMainStreet, kOakAvenue, &x, &y, &result);
  EXPECT_EQ(result.lVal, kQuenDone);
  EXPECT_EQ(highlight.m_count, count);
  EXPECT_EQ(highlight.m_pIndexes[0], first);
  EXPECT_EQ(View().m_collections[2].m_count, 0);
}

// --- Without a window ----------------------------------------------------------------

TEST_F(AddressTownTest, EveryAddressOperationAnswersMinus7WithoutTheWindow) {
  ASSERT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  Bstr text(u"MAIN STREET");
  std::vector<std::pair<const char*, std::function<LONG()>>> calls = {
      {"cities", [&] { Var a, n, r; quen_->GetArrayOfCitiesID(&a, &n, &r); EXPECT_EQ(a.parray, nullptr); return r.lVal; }},
      {"zips", [&] { Var a, n, r; quen_->GetArrayOfZipCodesID(&a, &n, &r); return r.lVal; }},
      {"streets", [&] { Var a, n, r; quen_->GetArrayOfStreetsID(&a, &n, &r); return r.lVal; }},
      {"city name", [&] {
         Var s, r;
         quen_->GetCityNameFromID(1, &s, &r);
         EXPECT_EQ(s.vt, VT_BSTR);
         EXPECT_EQ(s.bstrVal, nullptr);
         return r.lVal;
       }},
      {"street name", [&] { Var s, r; quen_->GetStreetNameFromID(1, &s, &r); return r.lVal; }},
      {"geocode", [&] { Var x, y, r; quen_->GetCoordinatesFromAddress(text, text, text, text, &x, &y, &r); return r.lVal; }},
      {"reverse", [&] {
         Var c, s, h, z, r;
         quen_->GetReverseGeoCoding(7.43, 43.73, &c, &s, &h, &z, &r);
         EXPECT_EQ(c.bstrVal, nullptr);
         return r.lVal;
       }},
      {"intersection", [&] {
         QUENAPIPOINT p{};
         LONG r = 0;
         quen2_->GetCoordinatesOfStreetIntersection(0, 1, 2, &p, &r);
         EXPECT_EQ(p.Longitude, -1e20);
         return r;
       }},
  };
  for (auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(), kQuenNoWindow);
  }
}

}  // namespace
}  // namespace quen::windowtest
