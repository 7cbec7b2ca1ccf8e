// The route screens' tests: the small town of the screens' tests with a route
// calculated on its context, as the main window's copy would hold it.
#pragma once

#include <string>

#include "navigation/maneuver_types.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {

class RouteScreenTest : public ScreenTest {
 protected:
  void TearDown() override {
    ManeuverList none{};
    context_.FreeRouteItems(none);
    ScreenTest::TearDown();
  }
  // The route from one place to another to a destination with the texts of
  // `destination`; the map's centre and the pending start stay at `from`.
  void MakeRoute(char from, char to, const DestinationRecord& destination = DestinationRecord()) {
    const fixture::GeoPoint a = Degrees(Place(from)), b = Degrees(Place(to));
    view_->m_centreLon = a.longitude;
    view_->m_centreLat = a.latitude;
    context_.LocatePoint(context_.m_pendingStart, a.longitude, a.latitude, false, false);
    context_.m_pendingDestination = destination;
    context_.LocatePoint(context_.m_pendingDestination.Location, b.longitude, b.latitude, false, false);
    ManeuverList none{};
    context_.CalculatePath(none);
    ASSERT_NE(context_.m_pRouteItems, nullptr);
  }
  // Where the view draws a position now.
  POINT OnView(double longitude, double latitude) {
    POINT p{};
    view_->DegToScreen(longitude, latitude, p);
    return p;
  }
};

}  // namespace quen::screens::test
