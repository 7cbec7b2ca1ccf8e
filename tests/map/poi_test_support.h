// Point-of-interest files next to the small town of the address tests, written
// by the fixture writer from a description and loaded into a database.
#pragma once

#include <string>
#include <vector>

#include "address_town.h"
#include "foundation/std_messages.h"
#include "map/poi/ekr_poi.h"
#include "tools/fixture/poi_writer.h"

namespace quen::maptest {

using fixture::PoiCategory;
using fixture::PoiDescription;
using fixture::PoiPoint;

inline PoiPoint Poi(int32_t x, int32_t y, std::vector<std::string> names = {}, std::string address = {},
                    int32_t streetLink = -1) {
  PoiPoint p;
  p.at = DotPoint{x, y};
  p.names = std::move(names);
  p.address = std::move(address);
  p.streetLink = streetLink;
  return p;
}

class PoiTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    const std::string messages =
        "{:Standard Messages:}\r\n"
        "QUENLO_INTERFACE_LAGUAGE=\"DEU\"\r\n"
        "IDS_COMMONMSG15=\"Street\"\r\n"
        "IDS_COMMONMSG18=\"Name\"\r\n"
        "IDS_MAPCURSORDLG_CAP3=\"also known as\"\r\n"
        "IDS_POILOCATION_14=\"Phone\"\r\n"
        "IDS_POILOCATION_19=\"Address\"\r\n";
    ASSERT_TRUE(ParseInterfaceStrings(messages.data(), messages.size()));
  }
  void TearDown() override {
    poi.PoiClose();
    FreeInterfaceStrings();
    TownTest::TearDown();
  }

  // Writes the file next to the town map; its device path.
  std::u16string WritePoi(const PoiDescription& description, std::u16string folder = u"\\Maps\\Test") {
    file = fixture::BuildPoiFile(description, w.files.map);
    return fixture::WritePoiBytes(file.bytes, folder);
  }
  // Writes and loads; fails the test when it does not load.
  void Load(const PoiDescription& description) {
    path = WritePoi(description);
    ASSERT_TRUE(poi.LoadPoi(path.c_str(), nullptr, nullptr)) << LastBox();
  }
  // The stored index of described point `i` of category `c`.
  int32_t Stored(size_t c, int i) const {
    const auto& order = file.storedOrder[c];
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k] == i) return static_cast<int32_t>(k);
    return -1;
  }

  CEKrPoi poi;
  fixture::PoiFile file;
  std::u16string path;
};

}  // namespace quen::maptest
