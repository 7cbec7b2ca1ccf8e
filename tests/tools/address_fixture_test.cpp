// The fixture writer's address tables: the smallest house-number code that
// holds a range, and what the tables cannot hold.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/fixture/address_tables.h"
#include "tools/fixture/map_writer.h"

namespace quen::fixture {
namespace {

TEST(AddressFixture, ChoosesTheSmallestCodeThatHoldsARange) {
  struct Case {
    HouseRange range;
    int code;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {{2, 11, 1, 0}, 3, {0x2B}},          // both below 16
      {{8, 5, 1, 0}, 3, {0x85}},
      {{20, 17, 1, 0}, 1, {0x8B}},         // base 17 and difference 3, falling
      {{23, 17, 2, 0}, 1, {0x8B}},         // the difference halved with the parity flag
      {{2, 20, 2, 0}, 6, {0x14, 0x02}},
      {{7, 7, 4, 0}, 1, {0x07}},           // a single number in one byte
      {{7, 7, 4, 2}, 2, {0x07, 0x00}},     // or in the bytes asked for
      {{1, 9, 2, 14}, 14, {1, 0, 0, 9, 0, 0}},
      {{70000, 70002, 1, 0}, 11, {0x02, 0x00, 0x5C, 0x44}},       // base 70000, difference 2
      {{300000, 300002, 1, 0}, 13, {0xE2, 0x93, 0xE0, 0x93, 0x44}},
  };
  for (const auto& c : cases) {
    const EncodedHouseSide side = EncodeHouseSide(c.range);
    EXPECT_EQ(side.code, c.code) << c.range.first << ".." << c.range.last;
    EXPECT_EQ(side.bytes, c.bytes) << c.range.first << ".." << c.range.last;
  }
  EXPECT_THROW(EncodeHouseSide(HouseRange{1, 1u << 24, 1, 0}), std::invalid_argument);
  EXPECT_THROW(EncodeHouseSide(HouseRange{2, 40, 1, 3}), std::invalid_argument);  // code 3 holds 0..15
  EXPECT_THROW(EncodeHouseSide(HouseRange{2, 5, 2, 1}), std::invalid_argument);   // an odd span with parity
}

TEST(AddressFixture, RefusesUnknownRoadsAndAreas) {
  MapDescription d;
  d.roads = {RoadDescription{{}, {{10, 10}, {20, 10}}}};
  d.address.cities = {{"A", std::nullopt}};
  d.address.streets.resize(1);
  d.address.streets[0].links.resize(1);
  d.address.streets[0].links[0].road = 1;
  EXPECT_THROW(BuildMapFiles(d), std::invalid_argument);
  d.address.streets[0].links[0].road = 0;
  d.address.streets[0].areas.leftCity = 2;
  EXPECT_THROW(BuildMapFiles(d), std::invalid_argument);
  d.address.streets[0].areas.leftCity = 1;
  EXPECT_NO_THROW(BuildMapFiles(d));
}

}  // namespace
}  // namespace quen::fixture
