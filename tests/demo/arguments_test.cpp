// quendemo's command line: what it takes, and a clear word for what it refuses.
#include <gtest/gtest.h>

#include "host/demo/arguments.h"

namespace quen::demo {
namespace {

TEST(DemoArguments, TakesTheTripSpeedAndDetour) {
  DriveOptions o;
  bool help = false;
  std::string error;
  // "dev" is the device folder; --from and --to split at each slash into city, street and house,
  // "30,45" gives detourAfter 30 and detourSeconds 45, and --in-process takes no value.
  ASSERT_TRUE(ParseArguments({"--from", "Monacco/Boulevard Albert 1er", "--to", "Monaco/Rue Grimaldi/12",
                              "--speed", "20", "--detour", "30,45", "--protocol", "sirf", "--in-process", "dev"},
                             o, help, error))
      << error;
  EXPECT_EQ(o.device, "dev");
  EXPECT_EQ(o.trip.from.city, "Monacco");
  EXPECT_EQ(o.trip.to.street, "Rue Grimaldi");
  EXPECT_EQ(o.trip.to.house, "12");
  EXPECT_EQ(o.speed, 20);
  EXPECT_EQ(o.detourAfter, 30);
  EXPECT_EQ(o.detourSeconds, 45);
  EXPECT_EQ(o.protocol, "sirf");
  EXPECT_TRUE(o.simulatorInProcess);
  // The same options are parsed again; --no-detour switches the detour off with a negative
  // detourAfter.
  ASSERT_TRUE(ParseArguments({"--no-detour", "dev"}, o, help, error));
  EXPECT_LT(o.detourAfter, 0);
}

// Each row must fail with the fragment in its error: zero or non-numeric speed, negative detour,
// zero detour seconds, fractional seed, a place with no street, --from without --to, and an option
// with no value after it.
TEST(DemoArguments, RefusesBadInputWithAClearWord) {
  const struct {
    std::vector<std::string> args;
    std::string error;  // a part of it
  } cases[] = {
      {{}, "no device folder"},
      {{"a", "b"}, "one device folder"},
      {{"--speed", "0", "dev"}, "--speed"},
      {{"--speed", "fast", "dev"}, "--speed"},
      {{"--protocol", "ubx", "dev"}, "--protocol"},
      {{"--detour", "-5", "dev"}, "--detour"},
      {{"--detour", "10,0", "dev"}, "--detour"},
      {{"--seed", "1.5", "dev"}, "--seed"},
      {{"--from", "Monaco", "--to", "Monaco/Rue Grimaldi", "dev"}, "CITY/STREET"},
      {{"--from", "Monaco/Rue Grimaldi", "dev"}, "together"},
      {{"--time-limit", "-1", "dev"}, "--time-limit"},
      {{"dev", "--map"}, "needs a value"},
      {{"--fly", "dev"}, "unknown option --fly"},
  };
  for (const auto& c : cases) {
    DriveOptions o;
    bool help = false;
    std::string error;
    // The fragment is printed on failure to show which row failed.
    EXPECT_FALSE(ParseArguments(c.args, o, help, error)) << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << "'" << error << "' lacks '" << c.error << "'";
  }
}

}  // namespace
}  // namespace quen::demo
