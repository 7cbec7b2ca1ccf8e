// The host's geocoding on the sample device's real maps through IQuen:
// streets of the address index found by their names and cities, and the same
// street and city given back at the position; real addresses as address books
// write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/api/quen_api.h"
#include "app/module/quen.h"
#include "app/window/command_ids.h"
#include "foundation/destination_lists.h"
#include "map/ekr_map.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "tests/app/address_screen_steps.h"
#include "tests/support/com_values.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/osm/address_point_table.h"
#include "tools/osm/sample_device.h"

namespace {

using quen::osm::TemporarySampleDevice;

using quen::com::Bstr;
using quen::test::IdsOf;
using quen::test::Var;

class SampleGeocodingTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { device_ = &quen::test::SampleDeviceOnce(); }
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

// A street name with a trailing "Str." written out. The data spells some
// streets two ways (Liechtenstein's Eschen has both "Dr. Josef Hoop-Str." and
// "Dr. Josef Hoop-Straße"), which the search takes for one street: either
// may come back for the other.
std::string WrittenOut(std::string name) {
  const std::string shortForm = "Str.";
  if (name.size() >= shortForm.size() && name.compare(name.size() - shortForm.size(), shortForm.size(), shortForm) == 0)
    name.replace(name.size() - shortForm.size(), shortForm.size(), "Straße");
  return name;
}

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
    if (back.lVal != kQuenDone || WrittenOut(streetBack.Text()) != WrittenOut(name) ||
        std::find(cities.begin(), cities.end(), cityBack.Text()) == cities.end()) {
      wrong.push_back(name + ", " + cities[0] + " -> " + streetBack.Text() + ", " + cityBack.Text());
    }
  }
  EXPECT_GE(tried, 30);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// A street the map does not have is not found, whatever street of the same
// kind it has; a misspelt one is.
TEST_P(SampleGeocodingTest, AnAbsentStreetIsNotFound) {
  const bool monaco = std::string(GetParam()) == "Monaco";
  const struct {
    const char* city;
    const char* street;
    LONG result;
  } cases[] = {
      {monaco ? "Monaco" : "Vaduz", monaco ? "Rue de la Paix" : "Hauptstrasse", kQuenNotFound},
      {monaco ? "Monaco" : "Vaduz", "Main Street", kQuenNotFound},
      {monaco ? "Monacco" : "Vadutz", monaco ? "Rue Grimaldy" : "Aulestrase", kQuenDone},
  };
  for (const auto& c : cases) {
    Bstr cityText(c.city), streetText(c.street);
    Var x, y, found;
    quen_->GetCoordinatesFromAddress(cityText, streetText, nullptr, nullptr, &x, &y, &found);
    EXPECT_EQ(found.lVal, c.result) << c.street;
  }
}

// A line in a short form of its street's type word, or with the house's
// suffix as a single letter, is answered as the line written out: the same
// point.
TEST_P(SampleGeocodingTest, ShortFormsAndSuffixesAnswerAsWrittenOut) {
  const bool monaco = std::string(GetParam()) == "Monaco";
  const std::vector<std::pair<const char*, const char*>> pairs =
      monaco ? std::vector<std::pair<const char*, const char*>>{{"7 B Rue Grimaldi", "7 bis Rue Grimaldi"}}
             : std::vector<std::pair<const char*, const char*>>{{"Steinortstr. 28", "Steinortstrasse 28"},
                                                                {"Steinortstr 28", "Steinortstrasse 28"},
                                                                {"Steineststr. 3", "Steineststrasse 3"}};
  auto locate = [&](const char* line) {
    Bstr cityText(monaco ? "Monaco" : "Triesenberg"), streetText(line);
    Var x, y, found;
    quen_->GetCoordinatesFromAddress(cityText, streetText, nullptr, nullptr, &x, &y, &found);
    EXPECT_EQ(found.lVal, kQuenDone) << line;
    return std::pair{x.dblVal, y.dblVal};
  };
  for (const auto& [line, writtenOut] : pairs) EXPECT_EQ(locate(line), locate(writtenOut)) << line;
}

// The city screen on the real map: the main town, its street with the most
// house numbers, the lowest of them, NAVIGATE: the window routes there.
TEST_P(SampleGeocodingTest, TheCityScreenNavigatesToAHouseOfTheMainTown) {
  using quen::windowtest::AddressScreenSteps;
  quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDOK; });
  NavDlg& w = *static_cast<CQuen*>(quen_)->api().m_pMainWnd;
  const bool monaco = std::string(GetParam()) == "Monaco";
  const std::u16string town = monaco ? u"MONACO" : u"VADUZ";
  {
    // The map's centre, where the route starts, in the town.
    Bstr cityText(monaco ? "Monaco" : "Vaduz"), streetText("");
    Var x, y, found;
    quen_->GetCoordinatesFromAddress(cityText, streetText, nullptr, nullptr, &x, &y, &found);
    ASSERT_EQ(found.lVal, kQuenDone);
    w.m_pMapView->m_centreLon = x.dblVal;
    w.m_pMapView->m_centreLat = y.dblVal;
  }
  int32_t lowest = 0;
  AddressScreenSteps steps(
      w, {[&](AddressSearchDlg& s) {
            AddressScreenSteps::Type(s, town);
            AddressScreenSteps::Tap(s.m_btnSearch);  // the town's name in the list, wherever it is
          },
          [&](AddressSearchDlg& s) { AddressScreenSteps::Tap(s.m_btnStreet); },
          [&](AddressSearchDlg& s) {
            ASSERT_EQ(s.m_step, 2);
            // The street with the most numbers: a main street, on the town's road network.
            CEKrMap& map = *s.m_pContext->m_pMapData;
            int32_t best = -1;
            DWORD most = 0;
            for (int32_t i = 0; i < s.m_streetList.m_nCount; ++i) {
              s.m_streetList.SelectIndex(i);
              DWORD from = 0, to = 0;
              map.GetHouseRangeForStreet(static_cast<DWORD>(s.m_cityId), 0, static_cast<DWORD>(s.m_streetId), from, to);
              if (from != 0 && to > most) {
                most = to;
                best = i;
              }
            }
            ASSERT_GE(best, 0);
            s.m_streetList.SelectIndex(best);
            AddressScreenSteps::Tap(s.m_btnHouse);
          },
          [&](AddressSearchDlg& s) {
            ASSERT_EQ(s.m_step, 3);
            lowest = s.m_houseFrom;
            AddressScreenSteps::Type(s, FormatString(u"%d", lowest).GetString());
          },
          [&](AddressSearchDlg& s) { AddressScreenSteps::Tap(s.m_btnNavigate); }});
  w.SendMessage(WM_COMMAND, kCmdCityStreet, 0);
  if (IsInputPanelVisible()) ShowInputPanel(false, nullptr);
  quen::ui::SetMessageBoxPolicy({});
  EXPECT_EQ(steps.done, 5u);
  EXPECT_NE(w.m_navContext.m_pRouteItems, nullptr);
  const DestinationRecord& routed = w.m_navContext.m_routeDestination;
  EXPECT_EQ(routed.Source, u"City->Street...");
  EXPECT_EQ(routed.City.CompareNoCase(CString(town.c_str())), 0);
  EXPECT_EQ(routed.House, FormatString(u"%d", lowest));
}


// Without a fix a route starts at the view centre, which a new window puts at
// the map's default centre (unless it restores a route): on a road from which
// the towns are reached.
TEST_P(SampleGeocodingTest, RoutesFromTheDefaultCentreReachTheTowns) {
  Var name, legend, west, east, south, north, startLon, startLat;
  quen_->GetCurrentMapInfo(&name, &legend, &west, &east, &south, &north, &startLon, &startLat);
  CEKrMapView& view = *static_cast<CQuen*>(quen_)->api().m_pMainWnd->m_pMapView;
  view.m_centreLon = startLon.dblVal;
  view.m_centreLat = startLat.dblVal;
  const std::vector<std::pair<const char*, const char*>> addresses =
      std::string(GetParam()) == "Monaco"
          ? std::vector<std::pair<const char*, const char*>>{{"Monaco", "Avenue Princesse Grace"},
                                                             {"Monaco", "Avenue Albert II"},
                                                             {"Monte-Carlo", "Avenue de Grande-Bretagne"},
                                                             {"Beausoleil", "Avenue de Verdun"},
                                                             {"Cap-d'Ail", "Avenue de la Gare"}}
          : std::vector<std::pair<const char*, const char*>>{{"Vaduz", "Alte Landstrasse"},
                                                             {"Schaan", "Bahnhofstrasse"},
                                                             {"Balzers", "Alte Churerstrasse"},
                                                             {"Triesenberg", "Bergstrasse"},
                                                             {"Ruggell", "Dorfstrasse"},
                                                             {"Planken", "Dorfstrasse"}};
  for (const auto& [city, street] : addresses) {
    Bstr cityText(city), streetText(street), none(""), description("test");
    Var result;
    quen_->CalculateRouteToAddress(cityText, streetText, none, none, description, &result);
    EXPECT_EQ(result.lVal, kQuenDone) << street << ", " << city;
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleGeocodingTest, ::testing::Values("Monaco", "Liechtenstein"));

// Real addresses of the extracts as address books write them: every part of
// the address weighs, so the house is found where its zip and its street put
// it though the city given is the post's or the name its neighbours write,
// the street of the exact name in the zip is found before a longer name in
// the city, and a letter glued to the house ending the line is the house's
// suffix.
class SampleAddressesTest : public SampleGeocodingTest {};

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
