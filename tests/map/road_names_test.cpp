// Road names of links, alone and along a route, and the city and zip of a link.
#include <string>

#include "address_town.h"
#include "foundation/route_records.h"
#include "foundation/std_messages.h"

namespace quen::maptest {
namespace {

class RoadNameTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    const std::string messages =
        "{:Standard Messages:}\r\nIDS_COMMONMSG03=\"Exit \"\r\nIDS_SHOWROUTE_CAP2=\"Destination\"\r\n";
    ASSERT_TRUE(ParseInterfaceStrings(messages.data(), messages.size()));
  }
  void TearDown() override {
    FreeInterfaceStrings();
    TownTest::TearDown();
  }
  std::string Name(TownRoad road, const std::vector<TownRoad>& route = {}, int32_t index = 0) {
    std::vector<RouteItem> items;
    for (TownRoad r : route) items.push_back(RouteItem{Link(r), 1, 0, 0, 0.0f, nullptr});
    CString name;
    map.GetRoadNameForLink(Link(road), name, route.empty() ? nullptr : items.data(), index);
    return name.ToUtf8();
  }
};

TEST_F(RoadNameTest, NamesOfLinks) {
  EXPECT_EQ(Name(kMainWest), "MAIN STREET");
  EXPECT_EQ(Name(kOakNorth), "OAK AVENUE / ROUTE 5");             // second names
  EXPECT_EQ(Name(kElm), "ELM ROAD / B 27 / EUROPASTRASSE");        // third names
  EXPECT_EQ(Name(kUnnamed), "");
  CString name(u"old");
  map.GetRoadNameForLink(-1, name);
  EXPECT_TRUE(name.IsEmpty());
  map.GetRoadNameForLink(static_cast<int32_t>(map.m_linkCount), name);
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(RoadNameTest, AlongARouteUnnamedAndExitLinksBorrowTheNextName) {
  // Items are stored destination first; the walk goes toward item 0.
  EXPECT_EQ(Name(kUnnamed, {kMainEast, kUnnamed}, 1), "MAIN STREET");
  EXPECT_EQ(Name(kUnnamed, {kMainEast, kExitRamp, kUnnamed}, 2), "MAIN STREET");
  EXPECT_EQ(Name(kUnnamed, {kMainEast, kExitRamp, kExitRamp, kUnnamed}, 3), ">> MAIN STREET");
  EXPECT_EQ(Name(kUnnamed, {kExitRamp, kUnnamed}, 1), ">> Destination");
  EXPECT_EQ(Name(kExitRamp, {kMainWest, kUnnamed, kUnnamed, kExitRamp}, 3), "Exit 42: >> MAIN STREET");
  EXPECT_EQ(Name(kExitRamp, {kMainWest, kExitRamp}, 1), "Exit 42: MAIN STREET");
  EXPECT_EQ(Name(kExitRamp), "");  // without a route it is only unnamed
  EXPECT_EQ(Name(kMainWest, {kOakSouth, kMainWest}, 1), "MAIN STREET");
}

TEST_F(RoadNameTest, CityAndZipOfALink) {
  CString city, zip;
  map.GetLinkCityZip(Link(kMainWest), &city, &zip);
  EXPECT_EQ(city.ToUtf8(), "SPRINGFIELD");
  EXPECT_EQ(zip.ToUtf8(), "12399");  // the right side first
  map.GetLinkCityZip(Link(kElm), &city, &zip);
  EXPECT_EQ(zip.ToUtf8(), "12399");  // no right zip: the left one
  map.GetLinkCityZip(Link(kUnnamed), &city, &zip);
  EXPECT_TRUE(city.IsEmpty());
  EXPECT_TRUE(zip.IsEmpty());
}

}  // namespace
}  // namespace quen::maptest
