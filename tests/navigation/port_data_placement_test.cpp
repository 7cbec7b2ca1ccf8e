#include "navigation/port_data_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(PortDataPlacementTest, BlocksGoAfterHeldBytesOrStartAgainAndCountWhatIsLost) {
  struct Case {
    DWORD held, capacity, block;
    quen::PortDataPlacement expected;
  } cases[] = {
      // start, skip, newCount, dropped, post
      {0, 16384, 2048, {0, 0, 2048, 0, true}},        // empty buffer: the host is told
      {2048, 16384, 2048, {2048, 0, 4096, 0, false}},  // behind the held bytes, message already on its way
      {16000, 16384, 384, {16000, 0, 16384, 0, false}},
      {16000, 16384, 385, {0, 0, 385, 16000, false}},  // would pass the end: from the start, held bytes lost
      {100, 100, 150, {0, 50, 100, 150, false}},       // larger than the buffer: only its last bytes
      {0, 100, 150, {0, 50, 100, 50, true}},
      {0, 0, 10, {0, 10, 0, 10, false}},               // no buffer yet: everything is lost, nothing posted
      {0, 16384, 0, {0, 0, 0, 0, false}},
  };
  for (const Case& c : cases) {
    quen::PortDataPlacement p = quen::PlacePortData(c.held, c.capacity, c.block);
    SCOPED_TRACE(testing::Message() << c.held << "/" << c.capacity << " + " << c.block);
    EXPECT_EQ(p.start, c.expected.start);
    EXPECT_EQ(p.skip, c.expected.skip);
    EXPECT_EQ(p.newCount, c.expected.newCount);
    EXPECT_EQ(p.dropped, c.expected.dropped);
    EXPECT_EQ(p.post, c.expected.post);
  }
}

}  // namespace
