// The host's geocoding on the sample device's real maps (Monaco,
// Liechtenstein), through IQuen: streets of the address index found by their
// names and cities, and the same street and city given back at the position.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/module/quen.h"
#include "platform/ui/message_loop.h"
#include "tests/support/com_values.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/osm/sample_device.h"

namespace {

using quen::osm::TemporarySampleDevice;

using quen::com::Bstr;
using quen::test::IdsOf;
using quen::test::Var;

class SampleGeocodingTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path data = std::filesystem::path(QUEN_SHARED_DATA_DIR) / "osm";
    device_ = new TemporarySampleDevice({data / "monaco.osm.pbf", data / "liechtenstein.osm.pbf"}, QUEN_SOURCE_DIR);
    // The receiver's port leads nowhere.
    quen::test::MapPort(u"COM1:", "/nonexistent/quen-no-port");
  }
  static void TearDownTestSuite() {
    delete device_;
    device_ = nullptr;
  }
  void SetUp() override {
    device_->Choose(GetParam());
    ASSERT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen_)), S_OK);
    LONG result = 1;
    quen_->CreateQuenloWindow(0, &result);
    ASSERT_EQ(result, kQuenDone);
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    quen::ui::PumpMessages();
  }

  std::string StreetName(LONG id) {
    Var name, result;
    quen_->GetStreetNameFromID(id, &name, &result);
    return name.Text();
  }

  static TemporarySampleDevice* device_;
  IQuen* quen_ = nullptr;
};

TemporarySampleDevice* SampleGeocodingTest::device_ = nullptr;

TEST_P(SampleGeocodingTest, StreetsComeBackWhereTheyAreFound) {
  Var streets, count, result;
  quen_->GetArrayOfStreetsID(&streets, &count, &result);
  const std::vector<LONG> ids = IdsOf(streets);
  ASSERT_GT(ids.size(), 100u);
  // Forty streets spread over the index.
  int tried = 0;
  std::vector<std::string> wrong;
  for (size_t k = 0; k < ids.size() && tried < 40; k += ids.size() / 40) {
    const LONG street = ids[k];
    Var cityArray, cityCount, r;
    quen_->GetArrayOfCitiesIDForSelectedStreet(street, &cityArray, &cityCount, &r);
    std::vector<std::string> cities;
    for (LONG city : IdsOf(cityArray)) {
      Var name, rn;
      quen_->GetCityNameFromID(city, &name, &rn);
      cities.push_back(name.Text());
    }
    if (cities.empty()) continue;
    ++tried;
    const std::string name = StreetName(street);
    Bstr cityText(cities[0]), streetText(name);
    Var x, y, found;
    quen_->GetCoordinatesFromAddress(cityText, streetText, nullptr, nullptr, &x, &y, &found);
    if (found.lVal != kQuenDone) {
      wrong.push_back(name + ", " + cities[0] + ": not found");
      continue;
    }
    Var cityBack, streetBack, house, zip, back;
    quen_->GetReverseGeoCoding(x.dblVal, y.dblVal, &cityBack, &streetBack, &house, &zip, &back);
    if (back.lVal != kQuenDone || streetBack.Text() != name ||
        std::find(cities.begin(), cities.end(), cityBack.Text()) == cities.end()) {
      wrong.push_back(name + ", " + cities[0] + " -> " + streetBack.Text() + ", " + cityBack.Text());
    }
  }
  EXPECT_GE(tried, 30);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleGeocodingTest, ::testing::Values("Monaco", "Liechtenstein"));

}  // namespace
