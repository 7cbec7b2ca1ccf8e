// Degrees to map dots and back.
#include "map/projection.h"

#include <cmath>

#include "foundation/app_services.h"
#include "map_test_support.h"

namespace quen::maptest {
namespace {

MapDescription Monaco() {
  MapDescription d;
  d.west = 7.40;
  d.east = 7.46;
  d.south = 43.70;
  d.north = 43.76;
  d.centre = GeoPoint{7.42, 43.73};
  d.referenceLatitude = 43.73;
  d.dotSize = 2.0;
  d.roads = {RoadDescription{{}, {{100, 100}, {150, 150}}}};
  return d;
}

class ProjectionTest : public MapFilesTest {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    Open(map, Monaco());
  }
  CEKrMap map;
};

TEST_F(ProjectionTest, ConstantsFollowTheHeader) {
  EXPECT_DOUBLE_EQ(map.m_cosRefLat, std::cos(43.73 * kRadiansPerDegree));
  EXPECT_DOUBLE_EQ(map.m_degPerDotLat, 2.0 * kDegreesPerMetre);
  EXPECT_DOUBLE_EQ(map.m_degPerDotLon, map.m_degPerDotLat / map.m_cosRefLat);
  EXPECT_DOUBLE_EQ(map.m_dotsPerDegLat, 1.0 / map.m_degPerDotLat);
  EXPECT_EQ(map.m_useLimitRect, 0);
  double w, s, e, n, dpd, c, lon, lat;
  ASSERT_TRUE(map.GetMapLimits(w, s, e, n, dpd, c, lon, lat));
  EXPECT_EQ(w, 7.40);
  EXPECT_EQ(n, 43.76);
  EXPECT_DOUBLE_EQ(dpd, 2.0 * kDegreesPerMetre);
  EXPECT_EQ(lon, 7.42);
  EXPECT_EQ(lat, 43.73);
}

TEST_F(ProjectionTest, CornersAreInside) {
  DWORD x = 9, y = 9;
  EXPECT_TRUE(map.DegToDot(7.40, 43.70, x, y));
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(y, 0u);
  EXPECT_TRUE(map.DegToDot(7.46, 43.76, x, y));
  EXPECT_EQ(x, map.m_extentX);
  EXPECT_EQ(y, map.m_extentY);
  EXPECT_EQ(map.m_extentY, static_cast<DWORD>(0.06 / map.m_degPerDotLat + 0.5));
  double lon, lat;
  EXPECT_TRUE(map.DotToDeg(0, 0, lon, lat));
  EXPECT_EQ(lon, 7.40);
  EXPECT_EQ(lat, 43.70);
}

TEST_F(ProjectionTest, DegreesToDotsAndBackWithinHalfADot) {
  for (int i = 0; i <= 40; ++i) {
    for (int j = 0; j <= 40; ++j) {
      const double lon = 7.40 + 0.059 * i / 40.0 + 0.0000123 * j;
      const double lat = 43.70 + 0.059 * j / 40.0 + 0.0000071 * i;
      DWORD x = 0, y = 0;
      ASSERT_TRUE(map.DegToDot(lon, lat, x, y));
      double lon2 = 0, lat2 = 0;
      ASSERT_TRUE(map.DotToDeg(x, y, lon2, lat2));
      EXPECT_LE(std::fabs(lon2 - lon), 0.5 * map.m_degPerDotLon + 1e-12);
      EXPECT_LE(std::fabs(lat2 - lat), 0.5 * map.m_degPerDotLat + 1e-12);
    }
  }
}

TEST_F(ProjectionTest, RoundsHalfUp) {
  DWORD x = 0, y = 0;
  ASSERT_TRUE(map.DegToDot(7.40 + 2.5000001 * map.m_degPerDotLon, 43.70 + 2.49 * map.m_degPerDotLat, x, y));
  EXPECT_EQ(x, 3u);
  EXPECT_EQ(y, 2u);
}

TEST_F(ProjectionTest, OutsideGivesTheDefaultCentre) {
  DWORD cx = 0, cy = 0;
  ASSERT_TRUE(map.DegToDot(7.42, 43.73, cx, cy));
  DWORD x = 0, y = 0;
  EXPECT_FALSE(map.DegToDot(7.4600001, 43.72, x, y));
  EXPECT_EQ(x, cx);
  EXPECT_EQ(y, cy);
  EXPECT_FALSE(map.DegToDot(NAN, 43.72, x, y));
  EXPECT_EQ(x, cx);
  double lon = 0, lat = 0;
  EXPECT_FALSE(map.DotToDeg(map.m_extentX + 1.0, 0, lon, lat));
  EXPECT_EQ(lon, 7.42);
  EXPECT_EQ(lat, 43.73);
  EXPECT_TRUE(Boxes().empty());  // not an error
}

TEST_F(MapFilesTest, SecondLimitRectangleNarrowsTheValidWindow) {
  MapDescription d = Monaco();
  d.limitRectangle = fixture::LimitRectangle{7.41, 7.45, 43.71, 43.75};
  CEKrMap map;
  Open(map, d);
  ASSERT_EQ(map.m_useLimitRect, 1);
  DWORD x = 0, y = 0;
  EXPECT_FALSE(map.DegToDot(7.405, 43.72, x, y));  // inside the map, outside the rectangle
  EXPECT_TRUE(map.DegToDot(7.41, 43.71, x, y));
  EXPECT_EQ(x, map.m_limitDots[0]);
  EXPECT_EQ(y, map.m_limitDots[2]);
  EXPECT_GT(x, 0u);  // dot 0 is still the map's west edge
  double lon = 0, lat = 0;
  EXPECT_TRUE(map.DotToDeg(map.m_limitDots[0], map.m_limitDots[2], lon, lat));
  EXPECT_NEAR(lon, 7.41, map.m_degPerDotLon);
  EXPECT_FALSE(map.DotToDeg(map.m_limitDots[0] - 1.0, map.m_limitDots[2], lon, lat));

  // South and north 0.0: not in force, whatever west and east say.
  MapDescription absent = Monaco();
  absent.limitRectangle = fixture::LimitRectangle{7.41, 7.45, 0.0, 0.0};
  CEKrMap other;
  Open(other, absent, u"\\Maps\\Other");
  EXPECT_EQ(other.m_useLimitRect, 0);
  EXPECT_TRUE(other.DegToDot(7.405, 43.72, x, y));
}

TEST_F(MapFilesTest, RectangleReachingBeyondTheMapIsCutToIt) {
  MapDescription d = Monaco();
  d.limitRectangle = fixture::LimitRectangle{7.30, 7.45, 43.60, 43.75};
  CEKrMap map;
  Open(map, d);
  DWORD x = 1, y = 1;
  EXPECT_FALSE(map.DegToDot(7.35, 43.65, x, y));  // in the rectangle, west of the map: no dots
  EXPECT_EQ(map.m_limitDots[0], 0u);
  EXPECT_EQ(map.m_limitDots[2], 0u);
  EXPECT_TRUE(map.DegToDot(7.40, 43.70, x, y));
  EXPECT_EQ(x, 0u);
}

class MainWindowWithEvents : public quen::AppServices {
 public:
  std::vector<LONG> fired;
  bool HasMainWindow() override { return true; }
  void FireQuenEventsOnQuenloError(LONG v) override { fired.push_back(v); }
  void FireQuenEvents2OnQuenloError(LONG v) override { fired.push_back(v); }
  void EnterRouteLock() override {}
  void LeaveRouteLock() override {}
  DWORD AppendComPortData(const BYTE*, DWORD) override { return 0; }
};

TEST_F(MapFilesTest, ConversionOnAClosedMapIsReported) {
  MainWindowWithEvents app;
  quen::InstallAppServices(&app);
  CEKrMap map;
  DWORD x = 77, y = 88;
  EXPECT_FALSE(map.DegToDot(7.42, 43.73, x, y));
  EXPECT_EQ(x, 77u);
  EXPECT_EQ(y, 88u);
  double lon = 1, lat = 2;
  EXPECT_FALSE(map.DotToDeg(0, 0, lon, lat));
  EXPECT_EQ(lon, 1);
  quen::InstallAppServices(nullptr);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Map is not open!");
  EXPECT_EQ(boxes[0].caption, u"DegToDot Call Error:");
  EXPECT_EQ(boxes[1].caption, u"DotToDeg Call Error:");
  EXPECT_EQ(app.fired, (std::vector<LONG>{-11, -11, -11, -11}));
}

}  // namespace
}  // namespace quen::maptest
