// The address town of the fixture writer (tools/fixture/window_device.h: MAIN
// STREET a-b-c, OAK AVENUE b-e, ELM ROAD d-e-f, CHURCH LANE g-h, ISLAND ROAD x-y)
// for the API's address, route and view tests: its ids by name, and degrees
// and distances of its places.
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

inline fixture::WindowDeviceOptions AddressTownDevice() { return fixture::AddressTownWindowDevice(QUEN_SOURCE_DIR); }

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
