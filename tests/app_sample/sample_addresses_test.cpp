// Real addresses of the extracts as address books write them, through the
// host's call (GetCoordinatesFromAddress) on the sample device's real maps:
// every part of the address weighs, so the house is found where its zip and
// its street put it though the city given is the post's or the name its
// neighbours write, the street of the exact name in the zip is found before
// a longer name in the city, and a letter glued to the house ending the line
// is the house's suffix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/api/quen_api.h"
#include "app/module/quen.h"
#include "platform/ui/message_loop.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/com_values.h"
#include "tools/osm/address_point_table.h"

namespace {

using quen::com::Bstr;
using quen::test::Var;

class SampleAddressesTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { quen::test::SampleDeviceOnce(); }
  void SetUp() override {
    quen::test::SampleDeviceOnce().Choose(GetParam());
    ASSERT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen_)), S_OK);
    LONG result = 1;
    quen_->CreateQuenloWindow(0, &result);
    ASSERT_EQ(result, kQuenDone);
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    quen::ui::PumpMessages();
  }

  IQuen* quen_ = nullptr;
};

double MetresApart(double lon1, double lat1, double lon2, double lat2) {
  constexpr double kEarthRadius = 6371000.0, kRadians = M_PI / 180.0;
  const double x = (lon2 - lon1) * kRadians * std::cos((lat1 + lat2) / 2 * kRadians);
  return kEarthRadius * std::hypot(x, (lat2 - lat1) * kRadians);
}

TEST_P(SampleAddressesTest, EveryPartOfTheAddressWeighs) {
  const struct {
    const char *map, *city, *zip, *line;
    double lon, lat;  // where the address point is; NaN: the street is checked
    const char* street;  // the street at the answer
  } cases[] = {
      // The town the house's neighbours on the street write (its own: Vaduz).
      {"Liechtenstein", "Schaan", "9490", "Landstrasse 120", 9.5107865, 47.1547967, "Landstrasse"},
      {"Liechtenstein", "Feldkirch", "6800", "Liechtensteiner Straße 141e", 9.5711495, 47.2176930,
       "Liechtensteiner Straße"},
      // A town with two names: the house lies on the part the other holds.
      {"Krems", "Krems", "3500", "Austraße 18", 15.6088303, 48.4072210, "Austraße"},
      {"Krems", "Krems an der Donau", "3500", "Austraße 33", 15.6106813, 48.4060857, "Austraße"},
      {"Krems", "Krems", "3500", "Gewerbeparkstraße 4e", 15.6578790, 48.4055633, "Gewerbeparkstraße"},
      // The zip's Rutherford Road (the map holds none of its houses), not the
      // city's Rutherford Heights Road.
      {"Harrisburg", "Harrisburg", "17109", "Rutherford Road 626", NAN, NAN, "Rutherford Road"},
  };
  for (const auto& c : cases) {
    if (std::string(c.map) != GetParam()) continue;
    Bstr city(c.city), zip(c.zip), line(c.line), none("");
    Var x, y, found;
    quen_->GetCoordinatesFromAddress(city, line, none, zip, &x, &y, &found);
    ASSERT_EQ(found.lVal, kQuenDone) << c.line;
    if (!std::isnan(c.lon)) {
      EXPECT_LE(MetresApart(c.lon, c.lat, x.dblVal, y.dblVal), quen::osm::kRightWithin) << c.line;
    }
    Var cityBack, streetBack, house, zipBack, back;
    quen_->GetReverseGeoCoding(x.dblVal, y.dblVal, &cityBack, &streetBack, &house, &zipBack, &back);
    EXPECT_EQ(streetBack.Text(), c.street) << c.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleAddressesTest, ::testing::Values("Liechtenstein", "Krems", "Harrisburg"));

}  // namespace
