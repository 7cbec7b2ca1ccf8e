// The host's queries through the module: the maps and the current map, the
// view's state, the GPS data with its quality history on the test clock, the
// GPS port, the route and its manoeuvres, the points of interest with and
// without a file, and the address book read and extended.
#include <limits>
#include <string>
#include <utility>

#include "foundation/destination_lists.h"
#include "navigation/gps_sensor.h"
#include "navigation/road_graph.h"
#include "tests/app/api_test_support.h"
#include "tests/platform/scoped_tz.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/track_writer.h"

namespace quen::windowtest {
namespace {

using Texts = std::vector<std::u16string>;

// The town with its streets named: a - b - c is "Main Street", b - d "Side Street".
fixture::WindowDevice LayOutNamedTown(fixture::WindowDeviceOptions options = TownDevice()) {
  fixture::WindowDevice device = fixture::LayOutWindowDevice(options);
  // A road of exactly two dots at different heights of the drawing, which is b - d, becomes "Side
  // Street". Every other road becomes "Main Street", including a two-dot road drawn level and any
  // road of more dots.
  for (fixture::RoadDescription& road : device.ascii.description.roads)
    road.name = road.dots.size() == 2 && road.dots[0].y != road.dots[1].y ? "Side Street" : "Main Street";
  // The map files are written again from the renamed description and replace the device's map.
  // Without this step, the window would open the files laid out before the names were set.
  device.map = fixture::WriteMapFiles(device.ascii.description, device.mapFolder);
  return device;
}

TEST_F(ApiTest, MapsListAndTheCurrentMap) {
  // The device is only laid out here, not opened, so the legend files and map folders below exist
  // before Open reads them.
  device_ = fixture::LayOutWindowDevice(TownDevice());
  const std::u16string install = fixture::kDefaultInstallFolder;
  ASSERT_TRUE(fixture::WriteDeviceFile(device_.mapFolder + u"\\WCE.TXT", "Town of tests"));
  // "Beta" gets no WCE.TXT, so its legend comes back as an empty string. "alpha" still sorts
  // before it, so the order of names ignores case.
  ASSERT_TRUE(fixture::MakeDeviceFolder(install + u"\\Beta"));
  ASSERT_TRUE(fixture::MakeDeviceFolder(install + u"\\alpha"));
  ASSERT_TRUE(fixture::WriteDeviceFile(install + u"\\alpha\\WCE.TXT", "Alpha map"));
  ASSERT_EQ(Open(), kQuenDone);

  QUENAPIMAPLIST maps{};
  Quen2().GetMapsList(&maps);
  EXPECT_EQ(maps.Count, 3);
  EXPECT_EQ(TakeVector<std::u16string>(maps.MapName), Texts({u"Town", u"alpha", u"Beta"}))
      << "the current map first, then by name";
  EXPECT_EQ(TakeVector<std::u16string>(maps.MapLegend), Texts({u"Town of tests", u"Alpha map", u""}));

  QUENAPIMAPINFO info{};
  Quen2().GetCurrentMapInfo(&info);
  EXPECT_EQ(TakeBstr(info.MapName), u"Town");
  EXPECT_EQ(TakeBstr(info.MapLegend), u"Town of tests");
  const fixture::MapDescription& d = device_.ascii.description;
  EXPECT_NEAR(info.MinLongitude, d.west, 1e-9);
  EXPECT_NEAR(info.MaxLongitude, d.east, 1e-9);
  EXPECT_NEAR(info.MinLatitude, d.south, 1e-9);
  EXPECT_NEAR(info.MaxLatitude, d.north, 1e-9);
  // With no other start given, the start position is the middle of the map's bounds.
  EXPECT_NEAR(info.StartLongitude, (d.west + d.east) / 2, 1e-6) << "the map's default centre";
  EXPECT_NEAR(info.StartLatitude, (d.south + d.north) / 2, 1e-6);

  // The view's state: centre, rotation and its own scale value; the car
  // position is the centre the view follows.
  View().m_rotation = 30.0;
  QUENAPIMAPSTATE state{};
  Quen2().GetCurrentMapState(&state);
  // The test expects the view to be centred on place b. The state reports the view's m_rotation as
  // Angle and its m_scale, converted to double, as Scale.
  const fixture::GeoPoint b = At('b');
  EXPECT_NEAR(state.Longitude, b.longitude, 1e-9);
  EXPECT_NEAR(state.Latitude, b.latitude, 1e-9);
  EXPECT_EQ(state.Angle, 30.0);
  EXPECT_EQ(state.Scale, static_cast<double>(View().m_scale));
  QUENAPIPOINT car{};
  Quen2().GetCurrentCarPosition(&car);
  EXPECT_EQ(car.Longitude, state.Longitude);
  EXPECT_EQ(car.Latitude, state.Latitude);
}

// Each call reads the next fix of a track played back; the clock moves only
// as the table says, so the two figures follow the fix times alone.
TEST_F(ApiTest, GpsQualityFollowsTheFixTimes) {
  // The expected hour, 13, is read straight from the fix times, so the time zone is fixed to UTC
  // for the length of the test.
  ScopedTimeZone utc("UTC0");
  ASSERT_EQ(Start(), kQuenDone);
  GPSSensor* receiver = Window().Receiver();
  ASSERT_NE(receiver, nullptr);
  QUENAPIGPSDATA gps{};
  Quen2().GetGPSData(&gps);
  // No track is open yet, so every figure is zero.
  EXPECT_EQ(gps.Longitude, 0.0) << "the port is closed: no fix";
  EXPECT_EQ(gps.Year, 0);
  EXPECT_EQ(gps.N_Satellites, 0);
  EXPECT_EQ(gps.PositionQuality, 0);
  EXPECT_EQ(gps.TimeQuality, 0) << "the same (empty) time as before, within 3 s";

  // For each step the test clock first moves by advance milliseconds. Then one GetGPSData call
  // reads the next fix and is checked against the two expected quality figures.
  struct Step {
    int hhmmss;
    int quality;
    DWORD advance;  // ms before the call
    LONG positionQuality, timeQuality;
  };
  // Times after 13:42, most of which the record's single-precision field
  // holds a few milliseconds below their second: each reads as its own.
  const Step steps[] = {
      {134221, 3, 0, 0, 16},     // new time; no stable fix yet: 1000 s before tick 0
      {134222, 3, 1000, 0, 16},  // two of quality 3 so far
      {134225, 3, 1000, 1, 0},   // the third: stable
      {134225, 3, 1000, 0, 0},   // the same time within 3 s
      {134225, 3, 3000, 0, 0},   // the same time later: minutes since the stable fix
      {134229, 2, 1000, 0, 0},   // a worse fix
      {134233, 3, 60000, 0, 1},  // a minute on
      {134237, 3, 1000, 0, 1},
      {134241, 3, 1000, 1, 0},  // three of quality 3 again
  };
  std::vector<fixture::TrackFix> fixes;
  for (const Step& s : steps) {
    fixture::TrackFix f;
    f.longitude = 7.43;
    f.latitude = 43.73;
    f.speed = 10.0;
    f.course = 90.0;
    // The date is day, month, year: 150324 is handed out as 2024-03-15.
    f.date = 150324;
    // The time is hhmmss times 1000 in a float. 134221000 is not a float: the nearest ones are 16
    // apart there, and the tie rounds to 134220992, 8 ms below the second.
    f.time = static_cast<float>(s.hhmmss) * 1000.0f;
    f.quality = s.quality;
    fixes.push_back(f);
  }
  // The lambda turns the track file's bytes into the string that WriteDeviceFile takes.
  const std::string bytes = [&] {
    const std::vector<uint8_t> b = fixture::BuildTrackFile(fixes);
    return std::string(b.begin(), b.end());
  }();
  ASSERT_TRUE(fixture::WriteDeviceFile(u"\\GPSr0001.DAT", bytes));
  // Playback is opened on the file just written. From here on, each GetGPSData call hands out the
  // next fix in order.
  ASSERT_TRUE(receiver->OpenTrackForPlayback(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));

  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // The clock moves before the call, so each quality figure sees exactly the elapsed time of its
    // step.
    clock_.Advance(steps[i].advance);
    Quen2().GetGPSData(&gps);
    EXPECT_EQ(gps.PositionQuality, steps[i].positionQuality);
    EXPECT_EQ(gps.TimeQuality, steps[i].timeQuality);
    // The second must be the one sent, even where the float is a few milliseconds low: 134225
    // gives 25.
    EXPECT_EQ(gps.Second, steps[i].hhmmss % 100);
  }
  EXPECT_EQ(gps.Longitude, 7.43);
  EXPECT_EQ(gps.Latitude, 43.73);
  // A course of 90 at speed 10 splits into 10 east and 0 north, so the course counts clockwise
  // from north.
  EXPECT_NEAR(gps.EastVelocity, 10.0, 1e-9);
  EXPECT_NEAR(gps.NorthVelocity, 0.0, 1e-9);
  EXPECT_EQ(gps.Year, 2024);
  EXPECT_EQ(gps.Month, 3);
  EXPECT_EQ(gps.Day, 15);
  EXPECT_EQ(gps.Hour, 13);
  EXPECT_EQ(gps.Minute, 42);
  EXPECT_EQ(gps.N_Satellites, 6);
}

// A played-back record's time is handed out as the second the receiver sent,
// which the single-precision field often holds a few milliseconds low, a later
// part of a second staying in its second; a time no receiver sends is handed
// out with no date and time, its position still is.
TEST_F(ApiTest, FixTimesAreHandedOutAsTheSecondSent) {
  ASSERT_EQ(Start(), kQuenDone);
  GPSSensor* receiver = Window().Receiver();
  ASSERT_NE(receiver, nullptr);
  using Time = std::vector<SHORT>;  // year, month, day, hour, minute, second
  // A time that cannot be handed out gives six zeros.
  const Time none(6, 0);
  // In NMEA cases, time is hhmmss times 1000, as in the test above. 171959504 stays in second 59.
  // 171959984 is 16 ms short of 17:20:00 and is handed out as that second. NaN, huge values,
  // 240000000 (hour 24) and negative times give no date and time.
  struct Case {
    bool nmea;
    int32_t date;
    float time;
    Time handedOut;
  } cases[] = {
      {true, 150324, 134220992.0f, {2024, 3, 15, 13, 42, 21}},  // 13:42:21.000, 8 ms low
      {true, 150324, 171959504.0f, {2024, 3, 15, 17, 19, 59}},  // 17:19:59.50
      {true, 150324, 171959984.0f, {2024, 3, 15, 17, 20, 0}},   // 17:20:00.000, 16 ms low
      {true, 150324, std::numeric_limits<float>::quiet_NaN(), none},
      {true, 150324, 1e33f, none},
      {true, 150324, 4395168567000.0f, none},
      {true, 150324, 240000000.0f, none},
      {true, 150324, -1000.0f, none},
      {false, 264, 604800000.0f, none},
      {false, 264, -std::numeric_limits<float>::infinity(), none},
  };
  std::vector<fixture::TrackFix> fixes;
  for (const Case& c : cases) {
    fixture::TrackFix f;
    f.longitude = 7.43;
    f.latitude = 43.73;
    f.nmea = c.nmea;
    f.date = c.date;
    f.time = c.time;
    fixes.push_back(f);
  }
  const std::vector<uint8_t> b = fixture::BuildTrackFile(fixes);
  ASSERT_TRUE(fixture::WriteDeviceFile(u"\\GPSr0001.DAT", std::string(b.begin(), b.end())));
  ASSERT_TRUE(receiver->OpenTrackForPlayback(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
  // One fix is read for each case, in the order the cases were written to the track.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    QUENAPIGPSDATA gps{};
    Quen2().GetGPSData(&gps);
    // The position is checked in every case, including those whose time is refused.
    EXPECT_EQ(gps.Longitude, 7.43);
    EXPECT_EQ(Time({gps.Year, gps.Month, gps.Day, gps.Hour, gps.Minute, gps.Second}), c.handedOut);
  }
}

TEST_F(ApiTest, GpsPortOpensAndStaysClosedUntilOpenedAgain) {
  quen::SetClock(nullptr);  // the reader thread is stopped in real time
  ASSERT_EQ(Start(), kQuenDone);
  GPSSensor& receiver = *Window().Receiver();
  LONG result = 1;
  // COM1: is not mapped to anything yet, so the open fails.
  Quen2().OpenCOMPort(&result);
  EXPECT_EQ(result, kQuenFailed) << "the port leads nowhere";

  quen::test::PseudoTerminal port;
  ASSERT_TRUE(port.ok());
  // COM1: now leads to the pseudo terminal's slave side, so the open can succeed and start the
  // reader thread.
  quen::test::MapPort(u"COM1:", port.slavePath());
  Quen2().OpenCOMPort(&result);
  ASSERT_EQ(result, kQuenDone);
  EXPECT_NE(receiver.m_pThread, nullptr) << "the reader runs";
  // A second open while the reader runs still reports kQuenDone.
  Quen2().OpenCOMPort(&result);
  EXPECT_EQ(result, kQuenDone) << "already reading";

  // Closing from the host stops the thread and leaves the receiver in state 1. In that state its
  // own OpenPort and StartReading both return false.
  Quen2().CloseCOMPort();
  EXPECT_EQ(receiver.m_pThread, nullptr);
  EXPECT_EQ(receiver.m_state, 1) << "port closed";
  EXPECT_FALSE(receiver.OpenPort(true)) << "the receiver's own attempts are refused";
  EXPECT_FALSE(receiver.StartReading());

  // Only the host's OpenCOMPort starts reading again after its own close.
  Quen2().OpenCOMPort(&result);
  EXPECT_EQ(result, kQuenDone);
  EXPECT_NE(receiver.m_pThread, nullptr);
}

TEST_F(ApiTest, RouteAndItsManeuvers) {
  device_ = LayOutNamedTown();
  ASSERT_EQ(Open(), kQuenDone);

  QUENAPIROUTEINFO route{};
  Quen2().GetRouteInfo(&route);
  EXPECT_EQ(route.IsPath, VARIANT_FALSE);
  EXPECT_NE(route.Name, nullptr) << "without a route the texts are empty, not missing";
  EXPECT_EQ(TakeBstr(route.Name), u"");
  for (BSTR text : {route.Comment, route.DestinationAddress.City, route.DestinationAddress.Street,
                    route.DestinationAddress.Zip, route.DestinationAddress.House}) {
    EXPECT_EQ(TakeBstr(text), u"");
  }
  EXPECT_EQ(route.TimeInSec, 0);
  EXPECT_EQ(route.DistanceInMeters, 0);
  QUENAPIMANEUVERINFO maneuvers{};
  Quen2().GetManeuverInfo(&maneuvers);
  // Without a route the count is -1, not 0, and all three arrays are null.
  EXPECT_EQ(maneuvers.Count, -1) << "no route, no manoeuvres";
  EXPECT_EQ(maneuvers.ManeuverID, nullptr);
  EXPECT_EQ(maneuvers.StreetName, nullptr);
  EXPECT_EQ(maneuvers.Distance, nullptr);

  // Every text field of the destination is set, so each one can be checked as it comes back in the
  // route info.
  DestinationRecord home;
  home.Name = u"Home";
  home.Comment = u"blue door";
  home.City = u"Town";
  home.Street = u"Side Street";
  home.Zip = u"98000";
  home.House = u"7";
  ASSERT_TRUE(SetRoute(Window(), At('a'), At('d'), home));
  Quen2().GetRouteInfo(&route);
  EXPECT_EQ(route.IsPath, VARIANT_TRUE);
  EXPECT_EQ(TakeBstr(route.Name), u"Home");
  EXPECT_EQ(TakeBstr(route.Comment), u"blue door");
  EXPECT_EQ(TakeBstr(route.DestinationAddress.City), u"Town");
  EXPECT_EQ(TakeBstr(route.DestinationAddress.Street), u"Side Street");
  EXPECT_EQ(TakeBstr(route.DestinationAddress.Zip), u"98000");
  EXPECT_EQ(TakeBstr(route.DestinationAddress.House), u"7");
  const fixture::GeoPoint a = At('a'), d = At('d');
  EXPECT_NEAR(route.StartLongitude, a.longitude, 1e-9);
  EXPECT_NEAR(route.StartLatitude, a.latitude, 1e-9);
  EXPECT_NEAR(route.FinishLongitude, d.longitude, 1e-9);
  EXPECT_NEAR(route.FinishLatitude, d.latitude, 1e-9);
  // The route runs a - b - d: 160 m along Main Street, then 60 m along Side Street.
  EXPECT_EQ(route.DistanceInMeters, 220) << "160 m east, 60 m south";

  Quen2().GetManeuverInfo(&maneuvers);
  ASSERT_EQ(maneuvers.Count, 3);
  EXPECT_EQ(TakeVector<LONG>(maneuvers.ManeuverID), std::vector<LONG>({1, 3, 8})) << "start, turn right, destination";
  // The turn entry carries no street name. The destination entry carries the street it lies on.
  EXPECT_EQ(TakeVector<std::u16string>(maneuvers.StreetName), Texts({u"Main Street", u"", u"Side Street"}));
  EXPECT_EQ(TakeVector<LONG>(maneuvers.Distance), std::vector<LONG>({6, 160, 60})) << "entry 0: leaving eastwards";

  // The same through IQuen's variants.
  VARIANT count, ids, names, distances;
  quen_->GetManeuverInfo(&count, &ids, &names, &distances);
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, 3);
  ASSERT_EQ(ids.vt, VT_ARRAY | VT_VARIANT);
  // The ids come back as a VARIANT array. Element 1 is the turn, with code 3.
  const VARIANT* second = static_cast<const VARIANT*>(ids.parray->pvData) + 1;
  EXPECT_EQ(second->vt, VT_I4);
  EXPECT_EQ(second->lVal, 3);
  // The arrays filled by IQuen's call are released with VariantClear.
  for (VARIANT* v : {&ids, &names, &distances}) VariantClear(v);

  quen_->CancelCurrentRoute();
  Quen2().GetManeuverInfo(&maneuvers);
  EXPECT_EQ(maneuvers.Count, -1) << "the route cancelled";
  EXPECT_EQ(maneuvers.ManeuverID, nullptr);
  quen_->GetManeuverInfo(&count, &ids, &names, &distances);
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, -1);
  // After the route is cancelled, the ids variant is no longer an array.
  EXPECT_NE(ids.vt, VT_ARRAY | VT_VARIANT);
  for (VARIANT* v : {&ids, &names, &distances}) VariantClear(v);
}

// The same route on a graph that counts seconds and on one that counts tenths.
TEST_F(ApiTest, RouteTimeIsInSecondsWhateverTheGraphUnit) {
  for (const bool tenths : {false, true}) {
    SCOPED_TRACE(tenths ? "tenths" : "seconds");
    // Each pass starts afresh, because the graph file is rewritten with its own time unit.
    Afresh();
    fixture::WindowDeviceOptions o = TownDevice();
    const int unitsPerSecond = tenths ? 10 : 1;
    // Road b - d takes 6 s; every other road takes 16 s. Both values are multiplied by the graph's
    // units per second, so with tenths a-b and b-c each hold 160.
    for (fixture::AsciiRoad& road : o.roads) road.time = (road.places == "bd" ? 6 : 16) * unitsPerSecond;
    device_ = fixture::LayOutWindowDevice(o);
    fixture::GraphDescription graph = fixture::GraphFromMap(device_.ascii.description, device_.map.files);
    graph.timesInTenths = tenths;
    // The graph is written again with the timesInTenths flag, so the window reads the unit from
    // the file.
    fixture::WriteGraphFile(graph, {}, device_.mapFolder);
    ASSERT_EQ(Open(), kQuenDone);
    ASSERT_EQ(Window().m_pRoadGraph->TimesInTenths(), tenths);

    ASSERT_TRUE(SetRoute(Window(), At('a'), At('c')));
    QUENAPIROUTEINFO route{};
    Quen2().GetRouteInfo(&route);
    // a - c takes two roads of 16 s each. That gives 32 s, whether the graph holds 16 + 16 seconds
    // or 160 + 160 tenths.
    EXPECT_EQ(route.TimeInSec, 32);
    EXPECT_EQ(route.DistanceInMeters, 320);
    for (BSTR text : {route.Name, route.Comment, route.DestinationAddress.City, route.DestinationAddress.Street,
                      route.DestinationAddress.Zip, route.DestinationAddress.House}) {
      // The six texts of the route info are freed with SysFreeString.
      SysFreeString(text);
    }
  }
}

// A roundabout left by its third exit.
TEST_F(ApiTest, RoundaboutExitCountsInItsCode) {
  fixture::WindowDeviceOptions o = TownDevice();
  o.drawing = fixture::kRoundaboutDrawing;
  o.roads = fixture::RoundaboutRoads();
  o.centreOn = 's';
  ASSERT_EQ(Start(o), kQuenDone);
  ASSERT_TRUE(SetRoute(Window(), At('S'), At('W')));
  QUENAPIMANEUVERINFO maneuvers{};
  Quen2().GetManeuverInfo(&maneuvers);
  // The expected codes are start, the roundabout left by its third exit (code 12), and
  // destination.
  EXPECT_EQ(TakeVector<LONG>(maneuvers.ManeuverID), std::vector<LONG>({1, 12, 8}));
  TakeVector<std::u16string>(maneuvers.StreetName);
  TakeVector<LONG>(maneuvers.Distance);
}

TEST_F(ApiTest, PointsOfInterestWithAndWithoutAFile) {
  for (const bool poi : {true, false}) {
    SCOPED_TRACE(poi ? "with a file" : "without one");
    // Each pass starts afresh, so the device is laid out again with or without the file of points
    // of interest.
    Afresh();
    fixture::WindowDeviceOptions o = TownDevice();
    o.poi = poi;
    ASSERT_EQ(Start(o), kQuenDone);

    QUENAPIPOIKEYINFO keys{};
    Quen2().GetPoiKeyInfo(&keys);
    EXPECT_EQ(keys.Count, poi ? 1 : 0);
    // The Code array is filled even when the count is 0.
    EXPECT_NE(keys.Code, nullptr) << "arrays also when there is nothing";
    EXPECT_EQ(TakeVector<LONG>(keys.Code), poi ? std::vector<LONG>{1} : std::vector<LONG>{});
    EXPECT_EQ(TakeVector<LONG>(keys.SubCode), poi ? std::vector<LONG>{0} : std::vector<LONG>{});
    EXPECT_EQ(TakeVector<LONG>(keys.SubFood), poi ? std::vector<LONG>{0} : std::vector<LONG>{});
    EXPECT_EQ(TakeVector<std::u16string>(keys.CodeName), poi ? Texts{u"Fuel"} : Texts{});
    EXPECT_EQ(TakeVector<std::u16string>(keys.SubCodeName), poi ? Texts{u""} : Texts{});
    EXPECT_EQ(TakeVector<std::u16string>(keys.SubFoodName), poi ? Texts{u""} : Texts{});

    // The station stands at the drawing's first place, a.
    struct Ask {
      const char* what;
      char near;
      LONG radius;
      LONG found;
    };
    // A radius of 0 searches everywhere, so the station is found from c even though it is far
    // away.
    const Ask asks[] = {{"around it", 'a', 50, 1}, {"far from it", 'c', 50, 0}, {"everywhere", 'c', 0, 1}};
    // -1 in SubCode or SubFood: any.
    for (const QUENAPIPOIKEY key : {QUENAPIPOIKEY{1, -1, -1}, QUENAPIPOIKEY{1, 0, -1}}) {
      for (const Ask& ask : asks) {
        SCOPED_TRACE(std::string(ask.what) + " " + std::to_string(key.SubCode));
        const fixture::GeoPoint centre = At(ask.near);
        QUENAPIPOILISTREQUEST request{};
        request.POIKey = key;
        request.StrobeCenter = {centre.longitude, centre.latitude};
        request.StrobeRadius = ask.radius;
        QUENAPIPOILIST list{};
        Quen2().GetPoiListForKey(&request, &list);
        // Without the file, no request finds anything.
        const LONG expected = poi ? ask.found : 0;
        EXPECT_EQ(list.Count, expected);
        const std::vector<double> longitudes = TakeVector<double>(list.Longitude);
        ASSERT_EQ(longitudes.size(), static_cast<size_t>(expected)) << "an array of count elements, also of none";
        if (expected == 1) {
          EXPECT_NEAR(longitudes[0], At('a').longitude, 1e-6);
        }
        TakeVector<double>(list.Latitude);
        EXPECT_EQ(TakeVector<std::u16string>(list.Name), expected == 1 ? Texts{u"Station"} : Texts{});
        // Each text array holds count elements, including when count is zero.
        for (SAFEARRAY* texts : {list.Address, list.House, list.Street, list.City, list.Phone})
          EXPECT_EQ(TakeVector<std::u16string>(texts).size(), static_cast<size_t>(expected));
      }
    }
  }
}

TEST_F(ApiTest, AddressBookReadAndExtended) {
  ASSERT_EQ(Start(), kQuenDone);
  QUENAPIADDRESSBOOKDATA book{};
  Quen2().GetAddressBookList(&book);
  // A fresh device has an empty address book, and its arrays come back empty.
  EXPECT_EQ(book.Count, 0);
  EXPECT_TRUE(TakeVector<double>(book.Longitude).empty());
  TakeVector<double>(book.Latitude);
  TakeVector<std::u16string>(book.ItemName);

  QUENAPIPOINT first{7.41, 43.71}, second{7.45, 43.75};
  BSTR office = SysAllocString(u"Office");
  Quen2().AddItemToAddressBook(&first, office);
  SysFreeString(office);
  // Through IQuen, a null name is kept as an empty name, as the second entry shows.
  quen_->AddItemToAddressBook(second.Longitude, second.Latitude, nullptr);
  // Positions beyond the earth are not kept: the book's reader would stop there.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN, a longitude beyond 180 and a latitude beyond -90 are each dropped, so the book keeps only
  // the two entries added above.
  for (const auto& [x, y] : {std::pair{nan, 43.7}, {7.4, nan}, {180.5, 43.7}, {7.4, -90.5}})
    quen_->AddItemToAddressBook(x, y, nullptr);

  Quen2().GetAddressBookList(&book);
  EXPECT_EQ(book.Count, 2);
  EXPECT_EQ(TakeVector<double>(book.Longitude), std::vector<double>({7.41, 7.45}));
  EXPECT_EQ(TakeVector<double>(book.Latitude), std::vector<double>({43.71, 43.75}));
  EXPECT_EQ(TakeVector<std::u16string>(book.ItemName), Texts({u"Office", u""}));

  // The entry holds its coordinates only: no road position.
  const DestinationList::Entries stored = AddressBook().Read();
  ASSERT_FALSE(stored.empty());
  const DestinationRecord& entry = *stored[0];
  // Entries added by the host are stored with the source "SDK". Their road position is line -1,
  // direction 2, percent 50.
  EXPECT_EQ(entry.Source, u"SDK");
  EXPECT_TRUE(entry.Location.found);
  EXPECT_EQ(entry.Location.lineLongitude, 7.41);
  EXPECT_EQ(entry.Location.lineLatitude, 43.71);
  EXPECT_EQ(entry.Location.position.line, -1);
  EXPECT_EQ(entry.Location.position.direction, 2);
  EXPECT_EQ(entry.Location.position.percent, 50);
}

// A full book loses its oldest entry to the new one, which becomes the last.
TEST_F(ApiTest, FullAddressBookDropsItsOldestEntry) {
  ASSERT_EQ(Start(), kQuenDone);
  ASSERT_TRUE(AddressBook().Change([](DestinationList::Entries& book) {
    // The book is filled to its kAddressBookSlots limit. Longitudes 7.0 + i / 10000 keep the
    // entries apart.
    for (int i = 0; i < kAddressBookSlots; ++i) {
      DestinationRecord entry;
      entry.Name = CString(quen::Utf8ToUtf16("Entry " + std::to_string(i)));
      entry.Location.found = 1;
      entry.Location.longitude = 7.0 + i / 10000.0;
      book.push_back(std::make_shared<const DestinationRecord>(entry));
    }
  }));

  QUENAPIPOINT point{7.43, 43.73};
  BSTR name = SysAllocString(u"Newest");
  // Adding one more drops "Entry 0". The book stays at kAddressBookSlots entries, with "Entry 1"
  // first and the new entry last.
  Quen2().AddItemToAddressBook(&point, name);
  SysFreeString(name);
  QUENAPIADDRESSBOOKDATA book{};
  Quen2().GetAddressBookList(&book);
  EXPECT_EQ(book.Count, kAddressBookSlots);
  const Texts names = TakeVector<std::u16string>(book.ItemName);
  ASSERT_EQ(names.size(), static_cast<size_t>(kAddressBookSlots));
  EXPECT_EQ(names.front(), u"Entry 1");
  EXPECT_EQ(names.back(), u"Newest");
  const std::vector<double> longitudes = TakeVector<double>(book.Longitude);
  // The newest entry's longitude, 7.43, is the last one in the list, just as its name is.
  EXPECT_EQ(longitudes.back(), 7.43);
  TakeVector<double>(book.Latitude);
}

}  // namespace
}  // namespace quen::windowtest
