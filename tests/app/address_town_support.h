// A town with an address index for the API's address, route and view tests,
// 20 m a character, north up:
//
//   a-------b-------c       x      MAIN STREET a-b-c, ISLAND ROAD x-y
//       g   |               |      CHURCH LANE g-h (20 m from MAIN and ELM)
//       |   |               |      OAK AVENUE b-e
//       h   |               |
//   d-------e-------f       y      ELM ROAD d-e-f (80 m south of MAIN)
//
// ISLAND ROAD joins no other road. Cities: 1 SPRINGFIELD (MAIN, OAK, CHURCH),
// 2 BERGDORF (ELM, ISLAND), 3 unnamed; zips 1 "12345", 2 "80331"; street 6 has
// no name. House numbers: MAIN a-b left 2..20, right 1..19, b-c left 22..40,
// right 21..39; ELM d-e left 2..10, right 1..9.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "tests/app/window_test_support.h"
#include "tests/support/com_values.h"

namespace quen::windowtest {

enum TownStreetId : LONG { kMainStreet = 1, kOakAvenue, kElmRoad, kChurchLane, kIslandRoad, kUnnamedStreet };
enum TownCityId : LONG { kSpringfield = 1, kBergdorf, kUnnamedCity };
enum TownZipId : LONG { kZip12345 = 1, kZip80331 };
enum TownRoadIndex { kRoadAB, kRoadBC, kRoadBE, kRoadDE, kRoadEF, kRoadGH, kRoadXY };

inline fixture::WindowDeviceOptions AddressTownDevice() {
  using fixture::HouseRange;
  using fixture::StreetAreas;
  fixture::WindowDeviceOptions o;
  o.sourceDir = QUEN_SOURCE_DIR;
  o.drawing =
      "a-------b-------c       x\n"
      "    g   |               |\n"
      "    |   |               |\n"
      "    h   |               |\n"
      "d-------e-------f       y\n";
  o.roads = {{"ab"}, {"bc"}, {"be"}, {"de"}, {"ef"}, {"gh"}, {"xy"}};
  o.scale = 20;
  o.settings.Scale = 50;
  o.centreOn = 'b';
  using fixture::StreetLinkOn;
  const StreetAreas springfield{kSpringfield, kSpringfield, kZip12345, kZip12345};
  const StreetAreas bergdorf{kBergdorf, kBergdorf, kZip80331, kZip80331};
  auto& a = o.address;
  a.cities = {{"SPRINGFIELD", std::nullopt}, {"BERGDORF", std::nullopt}, {"", std::nullopt}};
  a.zips = {{"12345", std::nullopt}, {"80331", std::nullopt}};
  a.streets = {
      {"MAIN STREET", "", "", "", springfield,
       {StreetLinkOn(kRoadAB, HouseRange{2, 20}, HouseRange{1, 19}), StreetLinkOn(kRoadBC, HouseRange{22, 40}, HouseRange{21, 39})}},
      {"OAK AVENUE", "", "", "", springfield, {StreetLinkOn(kRoadBE)}},
      {"ELM ROAD", "", "", "", bergdorf, {StreetLinkOn(kRoadDE, HouseRange{2, 10}, HouseRange{1, 9}), StreetLinkOn(kRoadEF)}},
      {"CHURCH LANE", "", "", "", springfield, {StreetLinkOn(kRoadGH)}},
      {"ISLAND ROAD", "", "", "", bergdorf, {StreetLinkOn(kRoadXY)}},
      {"", "", "", "", springfield, {}},
  };
  return o;
}

using quen::com::Bstr;
using quen::com::BstrUtf8;
using quen::test::IdsOf;
using quen::test::Var;

// Degrees of a place of the drawing, and of a point `east` and `north` metres
// (one dot a metre) from it.
class AddressTownTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(Start(AddressTownDevice()), kQuenDone);
    ASSERT_EQ(quen_->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&quen2_)), S_OK);
  }
  void TearDown() override {
    if (quen2_) quen2_->Release();
    quen2_ = nullptr;
    WindowTest::TearDown();
  }
  fixture::GeoPoint At(char place, double east = 0.0, double north = 0.0) const {
    const DotPoint p = device_.ascii.places.at(place);
    return fixture::DotsToDegrees(device_.ascii.description, p.x + east, p.y + north);
  }
  // Metres between two positions, flat.
  double Metres(double lon1, double lat1, double lon2, double lat2) const {
    const double north = (lat2 - lat1) * 111194.9;
    const double east = (lon2 - lon1) * 111194.9 * std::cos(lat1 * 3.14159265358979 / 180.0);
    return std::hypot(east, north);
  }

  IQuen2* quen2_ = nullptr;
};

}  // namespace quen::windowtest
