// The fixture writer refuses what no valid map file can hold.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/packed_table.h"
#include "tools/fixture/map_writer.h"
#include "tools/fixture/tab_builder.h"

namespace quen::fixture {
namespace {

// Builds a description with one link page in the given encoding and one road holding the given
// dots, so each test changes only what it checks.
MapDescription OneRoad(std::vector<DotPoint> dots, PointEncoding encoding = PointEncoding::Fixed) {
  MapDescription d;
  d.linkPages = {LinkPageDescription{}};
  d.linkPages[0].encoding = encoding;
  d.roads = {RoadDescription{{}, std::move(dots)}};
  return d;
}

TEST(MapFixture, RefusesWhatTheFormatCannotHold) {
  // At shift 10 the two ends fall in blocks (0,0) and (1,1), since 1000 >> 10 is 0 and 1100 >> 10
  // is 1.
  MapDescription diagonal = OneRoad({{1000, 1000}, {1100, 1100}});
  diagonal.blockShift = 10;  // crosses into the north-east neighbour block
  EXPECT_THROW(BuildMapFiles(diagonal), std::invalid_argument);
  EXPECT_THROW(BuildMapFiles(OneRoad({{10, 10}, {20, 20}, {30, 10}}, PointEncoding::Step)), std::invalid_argument);
  MapDescription unknownPage = OneRoad({{10, 10}});
  // Only one link page exists, so page 3 names none.
  unknownPage.roads[0].page = 3;
  EXPECT_THROW(BuildMapFiles(unknownPage), std::invalid_argument);
}

TEST(MapFixture, PicksABlockShiftThatHoldsEveryLink) {
  // Here the writer picks the shift; at 11, both 1000 >> 11 and 1100 >> 11 are 0, so both ends
  // share one block.
  const MapFiles files = BuildMapFiles(OneRoad({{1000, 1000}, {1100, 1100}}));
  EXPECT_EQ(files.blockShift, 11u);  // 6..10 put its ends in diagonal blocks
  EXPECT_EQ(files.linkOfRoad, std::vector<int32_t>{0});
}

TEST(MapFixture, DegreesAndDotsAgree) {
  MapDescription d;
  const GeoPoint p = DotsToDegrees(d, 1234, 567);
  EXPECT_EQ(DegreesToDots(d, p), (DotPoint{1234, 567}));
}

TEST(TabBuilder, PackedTablesRoundTrip) {
  const std::vector<uint32_t> values = {5, 0, 17, 31, 2};
  EXPECT_EQ(WidthFor(values), 5u);
  const std::vector<uint8_t> bytes = PackValues(values, 5);
  // Five values of five bits make 25 bits, which round up to 4 bytes.
  ASSERT_EQ(bytes.size(), 4u);
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(GetPackedValue(static_cast<DWORD>(i), 5, bytes.data()), values[i]);
}

}  // namespace
}  // namespace quen::fixture
