// Routes that the host asks for through IQuen and IQuen2 on the address town:
// to coordinates, addresses and intersections with every result code, the old
// route kept when a request fails, a second route replacing the first, the
// start at the map's centre, and cancelling.
#include <cstring>
#include <limits>
#include <string>

#include "foundation/destination_lists.h"
#include "navigation/road_graph.h"
#include "screens/route/show_route_dlg.h"
#include "tests/app/address_town_support.h"
#include "tests/app/screen_steps.h"
#include "tools/fixture/ascii_map.h"

namespace quen::windowtest {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ApiRouteTest : public AddressTownTest {
 protected:
  LONG RouteTo(char place, const char16_t* description = u"here") {
    const fixture::GeoPoint p = At(place);
    Bstr text(description);
    LONG result = 1;
    EXPECT_EQ(quen2_->CalculateRouteToCoordinates(p.longitude, p.latitude, text, &result), S_OK);
    return result;
  }
  const NavigationContext& Route() { return Window().m_navContext; }
  // Whether timer 670 runs; it runs on afterwards.
  bool TimerRuns() {
    const bool running = Window().KillTimer(kNavigationTimer) != FALSE;
    if (running) Window().SetTimer(kNavigationTimer, Window().m_timerPeriod);
    return running;
  }
  // The newest entry of the previous destinations: its source, and its name
  // and address texts joined.
  std::string NewestSource(std::string* texts = nullptr) {
    const DestinationList::Entries history = PreviousHistory().Read();
    if (history.empty()) return "";
    if (texts) *texts = AddressTexts(*history[0]);
    return history[0]->Source.ToUtf8();
  }
  static std::string AddressTexts(const DestinationRecord& d) {
    std::string all;
    for (const CString* text : {&d.Name, &d.House, &d.Street, &d.City, &d.Zip, &d.State, &d.Country})
      all += text->ToUtf8();
    return all;
  }
};

struct RequestCase {
  const char* name;
  LONG (*request)(IQuen2*, const fixture::GeoPoint& target);
  char target;   // the place the request names
  LONG result;
};

LONG ToCoordinates(IQuen2* q, const fixture::GeoPoint& p) {
  Bstr text(u"trip");
  LONG r = 1;
  q->CalculateRouteToCoordinates(p.longitude, p.latitude, text, &r);
  return r;
}

LONG ToAddress(IQuen2* q, const char16_t* city, const char16_t* street) {
  Bstr text(u"trip"), c(city), s(street), none(u"");
  QUENAPIADDRESS address{none, c, s, none};
  LONG r = 1;
  q->CalculateRouteToAddress(&address, text, &r);
  return r;
}

LONG ToIntersection(IQuen2* q, LONG city, LONG street1, LONG street2) {
  Bstr text(u"trip");
  LONG r = 1;
  q->CalculateRouteToStreetIntersection(text, city, street1, street2, &r);
  return r;
}

// Each request after a route to c: success replaces it, failure keeps it
// whole (the same items, summary and manoeuvres) with timer 670 running.
TEST_F(ApiRouteTest, RequestsGiveTheirCodeAndKeepTheOldRouteOnFailure) {
  const RequestCase cases[] = {
      {"coordinates", ToCoordinates, 'f', kQuenDone},
      {"coordinates off the network", ToCoordinates, 'y', kQuenNoRouteFound},
      {"no number", [](IQuen2* q, const fixture::GeoPoint&) { return ToCoordinates(q, {kNaN, 43.7}); }, 0,
       kQuenNotFound},
      {"outside the map", [](IQuen2* q, const fixture::GeoPoint&) { return ToCoordinates(q, {120.0, -80.0}); }, 0,
       kQuenNotFound},
      {"address", [](IQuen2* q, const fixture::GeoPoint&) { return ToAddress(q, u"BERGDORF", u"ELM ROAD"); }, 'd',
       kQuenDone},
      {"misspelt address", [](IQuen2* q, const fixture::GeoPoint&) { return ToAddress(q, u"BERGDORF", u"ELM RAOD"); },
       'd', kQuenDone},
      {"unknown address", [](IQuen2* q, const fixture::GeoPoint&) { return ToAddress(q, u"QQQQ", u"ZZZZ"); }, 0,
       kQuenNotFound},
      {"address off the network",
       [](IQuen2* q, const fixture::GeoPoint&) { return ToAddress(q, u"BERGDORF", u"ISLAND ROAD"); }, 0,
       kQuenNoRouteFound},
      {"intersection",
       [](IQuen2* q, const fixture::GeoPoint&) { return ToIntersection(q, 0, kOakAvenue, kElmRoad); }, 'e',
       kQuenDone},
      {"streets apart",
       [](IQuen2* q, const fixture::GeoPoint&) { return ToIntersection(q, 0, kMainStreet, kIslandRoad); }, 0,
       kQuenNotFound},
      {"no such street", [](IQuen2* q, const fixture::GeoPoint&) { return ToIntersection(q, 0, kMainStreet, 0); },
       0, kQuenNotFound},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RouteTo('c', u"first"), kQuenDone);
    const RouteItem* items = Route().m_pRouteItems;
    const RouteSummary summary = Route().m_routeSummary;
    const int maneuvers = Window().m_maneuverList.count;
    EXPECT_EQ(c.request(quen2_, c.target ? At(c.target) : fixture::GeoPoint{}), c.result);
    EXPECT_TRUE(TimerRuns());
    if (c.result != kQuenDone) {
      EXPECT_EQ(Route().m_pRouteItems, items) << "the old route stays";
      EXPECT_EQ(std::memcmp(&Route().m_routeSummary, &summary, sizeof summary), 0);
      EXPECT_EQ(Window().m_maneuverList.count, maneuvers);
      EXPECT_EQ(Route().m_routeDestination.Source.ToUtf8(), "API:first");
      continue;
    }
    ASSERT_NE(Route().m_pRouteItems, nullptr);
    EXPECT_EQ(Route().m_routeDestination.Source.ToUtf8(), "API:trip");
    std::string historyTexts = "?";
    EXPECT_EQ(NewestSource(&historyTexts), "API:trip") << "the destination enters the previous destinations";
    // The host's texts name the source only: the destination is its coordinates,
    // in the history and on the route summary.
    EXPECT_EQ(historyTexts, "");
    EXPECT_EQ(AddressTexts(Route().m_routeDestination), "");
    std::string shownDestination;
    WhenScreenOpen inside(Window(), [&] {
      auto* screen = dynamic_cast<ShowRouteDlg*>(Window().m_pOpenDialog);
      ASSERT_NE(screen, nullptr);
      shownDestination = screen->m_destinationText.ToUtf8();
      screen->SendMessage(WM_CLOSE);
    });
    LONG shown = 1;
    quen2_->ShowCurrentRoute(&shown);
    EXPECT_EQ(shown, kQuenDone);
    EXPECT_TRUE(inside.ran);
    EXPECT_NE(shownDestination.find("Lon. "), std::string::npos) << shownDestination;
    EXPECT_EQ(shownDestination.find("trip"), std::string::npos) << shownDestination;
    const fixture::GeoPoint target = At(c.target);
    const LocatedPoint& end = Route().m_routeDestination.Location;
    EXPECT_LT(Metres(end.lineLongitude, end.lineLatitude, target.longitude, target.latitude), 100.0);
    EXPECT_GT(View().m_collections[0].m_count, 0) << "the route is marked on the map";
    EXPECT_EQ(Window().m_apiPointPending, 1) << "the next map cursor shows the destination";
  }
}

// The start is the map view's centre: after panning in browse mode, the route
// leaves from there.
TEST_F(ApiRouteTest, RouteStartsAtTheMapCentre) {
  View().m_carMode = 0;
  const fixture::GeoPoint d = At('d', 40.0, 0.0);
  View().m_centreLon = d.longitude;
  View().m_centreLat = d.latitude;
  ASSERT_EQ(RouteTo('f'), kQuenDone);
  const LocatedPoint& start = Route().m_routeStart;
  EXPECT_LT(Metres(start.lineLongitude, start.lineLatitude, d.longitude, d.latitude), 1.0);
  EXPECT_EQ(Route().m_routeSummary.count, 2) << "d-e, then e-f";

  // A centre off the map has no road: the start is not found.
  View().m_centreLon = 100.0;
  const RouteItem* items = Route().m_pRouteItems;
  EXPECT_EQ(RouteTo('c'), kQuenStartNotOnRoad);
  EXPECT_EQ(Route().m_pRouteItems, items);
  EXPECT_TRUE(TimerRuns());
}

// A second request replaces the first whole: new items, a new manoeuvre list,
// the old ones freed (the sanitizer sees a double free or a leak).
TEST_F(ApiRouteTest, SecondRouteReplacesTheFirst) {
  for (const char to : {'f', 'c', 'd'}) {
    SCOPED_TRACE(to);
    const std::string description(1, to);
    Bstr text(description);
    const fixture::GeoPoint target = At(to);
    LONG result = 1;
    quen2_->CalculateRouteToCoordinates(target.longitude, target.latitude, text, &result);
    ASSERT_EQ(result, kQuenDone);
    EXPECT_EQ(Route().m_routeDestination.Source.ToUtf8(), "API:" + description);
    const LocatedPoint& end = Route().m_routeDestination.Location;
    EXPECT_LT(Metres(end.lineLongitude, end.lineLatitude, target.longitude, target.latitude), 1.0);
    // The manoeuvre list is built again for a route of more than one line.
    if (Route().m_routeSummary.count > 1) {
      EXPECT_GE(Window().m_maneuverList.count, 1);
    }
  }
  EXPECT_EQ(NewestSource(), "API:d");
}

// A search that fails for another reason than "no way" is not reported as
// "no route".
TEST_F(ApiRouteTest, SearchFailureIsNotNoRoute) {
  ASSERT_EQ(RouteTo('c'), kQuenDone);
  const RouteItem* items = Route().m_pRouteItems;
  Window().m_pRoadGraph->m_loaded = false;
  EXPECT_EQ(RouteTo('f'), kQuenFailed);
  Window().m_pRoadGraph->m_loaded = true;
  EXPECT_EQ(Route().m_pRouteItems, items);
}

TEST_F(ApiRouteTest, CancelAndShowTheRoute) {
  VARIANT_BOOL shown = VARIANT_TRUE;
  quen_->ShowCurrentRoute(&shown);
  EXPECT_EQ(shown, VARIANT_FALSE) << "no route to show";
  LONG result = 1;
  quen2_->ShowCurrentRoute(&result);
  EXPECT_EQ(result, kQuenNoRouteToShow);

  ASSERT_EQ(RouteTo('f'), kQuenDone);
  {
    // The call returns once the route summary it opened is closed.
    WhenScreenOpen close(Window(), [&] { Window().m_pOpenDialog->SendMessage(WM_CLOSE); });
    quen_->ShowCurrentRoute(&shown);
    EXPECT_TRUE(close.ran);
  }
  EXPECT_EQ(shown, VARIANT_TRUE);
  quen2_->CancelCurrentRoute(&result);
  EXPECT_EQ(result, kQuenDone);
  EXPECT_EQ(Route().m_pRouteItems, nullptr);
  EXPECT_EQ(Window().m_maneuverList.count, -1);
  EXPECT_EQ(View().m_collections[0].m_count, 0);
  EXPECT_TRUE(TimerRuns()) << "the navigation timer runs on";
  quen2_->ShowCurrentRoute(&result);
  EXPECT_EQ(result, kQuenNoRouteToShow);
}

TEST_F(ApiRouteTest, RouteOperationsAnswerMinus7WithoutTheWindow) {
  ASSERT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  EXPECT_EQ(ToCoordinates(quen2_, At('f')), kQuenNoWindow);
  EXPECT_EQ(ToAddress(quen2_, u"BERGDORF", u"ELM ROAD"), kQuenNoWindow);
  EXPECT_EQ(ToIntersection(quen2_, 0, kOakAvenue, kElmRoad), kQuenNoWindow);
  LONG result = 1;
  quen2_->CancelCurrentRoute(&result);
  EXPECT_EQ(result, kQuenNoWindow);
  Bstr text(u"");
  Var code;
  quen_->CalculateRouteToCoordinates(7.43, 43.73, text, &code);
  EXPECT_EQ(code.lVal, kQuenNoWindow);
}

// The fixture writer's cut pieces and motorway pieces (tools/fixture/ascii_map.h)
// in the window, at 10 m a character.
class CutPiecesRouteTest : public WindowTest {
 protected:
  void StartOn(const char* drawing, std::vector<fixture::AsciiRoad> roads, char centre) {
    options_ = TownDevice();
    options_.drawing = drawing;
    options_.roads = std::move(roads);
    options_.scale = 10;
    options_.centreOn = centre;
    ASSERT_EQ(Start(options_), kQuenDone);
    View().m_carMode = 0;
  }
  fixture::GeoPoint At(char place, int dx, int dy = 0) const {
    const DotPoint p = device_.ascii.places.at(place);
    return fixture::DotsToDegrees(device_.ascii.description, p.x + dx, p.y + dy);
  }
  int LineOf(const std::string& places) const {
    for (size_t r = 0; r < options_.roads.size(); ++r)
      if (options_.roads[r].places == places) return device_.map.files.linkOfRoad[r];
    return -1;
  }
  LONG RouteTo(const fixture::GeoPoint& to) {
    Bstr text(u"trip");
    Var code;
    quen_->CalculateRouteToCoordinates(to.longitude, to.latitude, text, &code);
    return code.lVal;
  }
  void CentreOn(const fixture::GeoPoint& p) {
    View().m_centreLon = p.longitude;
    View().m_centreLat = p.latitude;
  }

  fixture::WindowDeviceOptions options_;
};

// The start, the map's centre, on a one-way piece joined to nothing routes from
// the road 30 m beside it; a destination with nothing within reach is -5.
TEST_F(CutPiecesRouteTest, AnEndOnAPieceThatLeadsNowhereRoutesFromTheRoadBesideIt) {
  StartOn(fixture::kCutPiecesDrawing, fixture::CutPiecesRoads(), 'a');
  const fixture::GeoPoint start = At('q', -10);
  CentreOn(start);
  ASSERT_EQ(RouteTo(At('a', 10)), kQuenDone);
  const NavigationContext& route = Window().m_navContext;
  EXPECT_EQ(route.m_routeStart.position.line, LineOf("be"));
  EXPECT_EQ(route.m_pRouteItems[route.m_routeSummary.count - 1].line, LineOf("be"));
  EXPECT_EQ(route.m_routeStart.longitude, start.longitude) << "the start is where it was asked";
  EXPECT_EQ(RouteTo(At('x', 10)), kQuenNoRouteFound);
}

// A route recalculated while the car drives west on a road piece that leads
// nowhere leaves from the road beside it the way the car drives, although its
// destination lies east.
TEST_F(CutPiecesRouteTest, ARecalculatedRouteLeavesTheRoadBesideThePieceTheWayTheCarDrives) {
  StartOn(fixture::kMotorwayPiecesDrawing, fixture::MotorwayPiecesRoads(), 'G');
  ASSERT_EQ(RouteTo(At('H', 0, 20)), kQuenDone);
  NavDlg& w = Window();
  CentreOn(At('K', 100));
  w.m_matched = MatchedPosition{LineOf("KL"), 0, kDirectionAgainst};  // westward
  w.RecalculateRoute();
  const NavigationContext& route = w.m_navContext;
  ASSERT_NE(route.m_pRouteItems, nullptr);
  const RouteItem& first = route.m_pRouteItems[route.m_routeSummary.count - 1];
  EXPECT_EQ(first.line, LineOf("GH"));
  EXPECT_EQ(first.direction, kDirectionAgainst);
}

}  // namespace
}  // namespace quen::windowtest
