#include "foundation/gps_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/base/time.h"
#include "platform/ui/messagebox.h"
#include "tests/platform/scoped_tz.h"

namespace {
std::string Text(const SYSTEMTIME& t) {
  char buf[48];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
           t.wSecond);
  return buf;
}
}  // namespace

TEST(GpsTimeTest, SirfWeekAndSecondsAsLocalTime) {
  ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
  // Weeks as receivers send them, in 10 bits, read in the era of the build
  // (7 April 2019 to 20 November 2038); a full week count is taken as it is.
  struct Case {
    int week, seconds;
    const char* want;
  } cases[] = {
      // GPS time is 18 s ahead of UTC since 2017: 7 April 2019 00:00 UTC in summer time.
      {0, 18, "2019-04-07 02:00:00"},
      {0, 0, "2019-04-07 01:59:42"},
      {0, 604799, "2019-04-14 01:59:41"},
      // Week 260 starts 2024-03-31 00:00 GPS time, the day summer time begins.
      {260, 3617, "2024-03-31 01:59:59"},
      {260, 3618, "2024-03-31 03:00:00"},
      // 2024-02-29 12:00 UTC: week 255 began on Sunday 25 February.
      {255, 4 * 86400 + 12 * 3600 + 18, "2024-02-29 13:00:00"},
      {2308, 3618, "2024-03-31 03:00:00"},
      {1569, 15, "2010-01-31 01:00:00"},  // 15 leap seconds then
  };
  for (const auto& c : cases) {
    SYSTEMTIME t;
    GPSTimeToSystemTime(&t, c.week, c.seconds, GPS_PROTOCOL_SIRF, nullptr);
    EXPECT_EQ(Text(t), c.want);
    GPSTimeToSystemTime(&t, c.week, c.seconds, GPS_PROTOCOL_DETECT, nullptr);
    EXPECT_EQ(Text(t), c.want);
  }
}

// GPS time minus UTC by date, and the inserted second read as 23:59:59 twice.
TEST(GpsTimeTest, LeapSecondsByDate) {
  auto gps = [](int y, int m, int d, int seconds) { return quen::DaysFromCivil(y, m, d) * 86400 + seconds; };
  struct Case {
    int64_t gpsTime;
    int leap;
  } cases[] = {
      {gps(1980, 1, 6, 0), 0},          {gps(1981, 6, 30, 86400), 1},    {gps(1981, 6, 30, 86399), 0},
      {gps(1999, 1, 1, 12), 13},        {gps(2005, 6, 9, 0), 13},        {gps(2006, 1, 1, 13), 14},
      {gps(2010, 1, 31, 0), 15},        {gps(2016, 12, 31, 86400 + 16), 17}, {gps(2016, 12, 31, 86400 + 17), 18},
      {gps(2026, 12, 15, 0), 18},
  };
  for (const Case& c : cases) EXPECT_EQ(quen::GpsLeapSeconds(c.gpsTime), c.leap) << c.gpsTime;

  ScopedTimeZone utc("UTC0");
  // Week 1930 begins at 2017-01-01 00:00:00 GPS time, 17 s before the second UTC inserted that night.
  struct Shown {
    int seconds;
    const char* want;
  } shown[] = {{15, "2016-12-31 23:59:58"}, {16, "2016-12-31 23:59:59"}, {17, "2016-12-31 23:59:59"},
               {18, "2017-01-01 00:00:00"}};
  for (const Shown& s : shown) {
    SYSTEMTIME t;
    GPSTimeToSystemTime(&t, 1930, s.seconds, GPS_PROTOCOL_SIRF, nullptr);
    EXPECT_EQ(Text(t), s.want) << s.seconds;
  }
}

// The era of a 10-bit week is the one the build date lies in.
TEST(GpsTimeTest, TenBitWeeksResolveInTheEraOfTheBuild) {
  const int64_t before2019 = quen::DaysFromCivil(2019, 4, 6);
  const int64_t rollover2019 = quen::DaysFromCivil(2019, 4, 7);
  const int64_t in2026 = quen::DaysFromCivil(2026, 12, 14);
  const int64_t rollover2038 = quen::DaysFromCivil(2038, 11, 21);
  struct Case {
    int week;
    int64_t buildDay;
    int full;
  } cases[] = {
      {2, before2019, 1026},    {1000, before2019, 2024}, {2, rollover2019, 2050}, {1000, rollover2019, 3048},
      {2, in2026, 2050},        {1023, in2026, 3071},     {2, rollover2038, 3074}, {1569, in2026, 1569},
      {2400, before2019, 2400},
  };
  for (const Case& c : cases) EXPECT_EQ(quen::ResolveGpsWeek(c.week, c.buildDay), c.full) << c.week << " " << c.buildDay;
  // The build this test runs in is one of this era.
  EXPECT_GE(quen::BuildDay(), rollover2019);
  EXPECT_LT(quen::BuildDay(), rollover2038);
}

TEST(GpsTimeTest, NmeaUtcStampsFollowDaylightSaving) {
  ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
  struct Case {
    int date, time;
    const char* want;
    DWORD zone;
  } cases[] = {
      {310324, 5959, "2024-03-31 01:59:59", TIME_ZONE_ID_STANDARD},  // 00:59:59 UTC
      {310324, 10000, "2024-03-31 03:00:00", TIME_ZONE_ID_DAYLIGHT},
      {150724, 120000, "2024-07-15 14:00:00", TIME_ZONE_ID_DAYLIGHT},
      {271024, 5959, "2024-10-27 02:59:59", TIME_ZONE_ID_DAYLIGHT},
      {271024, 10000, "2024-10-27 02:00:00", TIME_ZONE_ID_STANDARD},
      {290224, 233000, "2024-03-01 00:30:00", TIME_ZONE_ID_STANDARD},  // leap day into March
      {311250, 235959, "2051-01-01 00:59:59", TIME_ZONE_ID_STANDARD},  // year digits 50 are valid
  };
  for (const auto& c : cases) {
    SYSTEMTIME t;
    DWORD zone = 99;
    GPSTimeToSystemTime(&t, c.date, c.time, GPS_PROTOCOL_NMEA, &zone);
    EXPECT_EQ(Text(t), c.want) << c.date << " " << c.time;
    EXPECT_EQ(zone, c.zone) << c.date << " " << c.time;
  }
}

TEST(GpsTimeTest, InvalidNmeaStampsGiveYear2000) {
  const int dates[][2] = {{10199, 0},  {10100, 0},  {1324, 0},    {320124, 0}, {10124, 240000},
                          {10124, 6000}, {10124, 60}, {0, 120000}, {-10124, 0}, {10124, -1}};
  for (const auto& d : dates) {
    SYSTEMTIME t;
    GPSTimeToSystemTime(&t, d[0], d[1], GPS_PROTOCOL_NMEA, nullptr);
    EXPECT_EQ(Text(t), "2000-01-01 00:00:00") << d[0] << " " << d[1];
  }
}

// The whole seconds of a record's single-precision time field: the second sent,
// whether the field holds it a step low or high, and a later part of a second
// kept in that second; a second mended up to 60 carries into the minute and
// hour, but not past the day's last second.
TEST(GpsTimeTest, WholeSecondsAreTheSecondSent) {
  struct Case {
    float time;
    int protocol;
    int seconds;
  } cases[] = {
      {134220992.0f, GPS_PROTOCOL_NMEA, 134221},  // 13:42:21.000, 8 ms low
      {134221008.0f, GPS_PROTOCOL_NMEA, 134221},  // 8 ms high
      {171959504.0f, GPS_PROTOCOL_NMEA, 171959},  // 17:19:59.50
      {171959984.0f, GPS_PROTOCOL_NMEA, 172000},  // 17:20:00.000, 16 ms low
      {235959984.0f, GPS_PROTOCOL_NMEA, 235959},  // the day's end: the date does not move
      {500.0f, GPS_PROTOCOL_NMEA, 0},
      {398100992.0f, GPS_PROTOCOL_SIRF, 398101},
      {604798976.0f, GPS_PROTOCOL_SIRF, 604799},  // 24 ms low: a step is 64 ms late in the week
      {604799616.0f, GPS_PROTOCOL_SIRF, 604799},  // 604799.60
  };
  for (const Case& c : cases) EXPECT_EQ(GPSTimeToWholeSeconds(c.time, c.protocol), c.seconds) << c.time;
}

// A record's time that no receiver sends (a track file's, say) is no time:
// no conversion takes it; the ends of the day and of the week still are times.
TEST(GpsTimeTest, TimesNoReceiverSendsAreNoTime) {
  struct Case {
    double time;
    int protocol;
    bool receiverTime;
  } cases[] = {
      {0.0, GPS_PROTOCOL_NMEA, true},
      {235959999.0, GPS_PROTOCOL_NMEA, true},
      {240000000.0, GPS_PROTOCOL_NMEA, false},
      {4395168567000.0, GPS_PROTOCOL_NMEA, false},
      {1e33, GPS_PROTOCOL_NMEA, false},
      {-1.0, GPS_PROTOCOL_NMEA, false},
      {std::nan(""), GPS_PROTOCOL_NMEA, false},
      {HUGE_VAL, GPS_PROTOCOL_NMEA, false},
      {604799999.0, GPS_PROTOCOL_SIRF, true},
      {604800000.0, GPS_PROTOCOL_SIRF, false},
      {42949672950.0, GPS_PROTOCOL_SIRF, false},  // a time of week of 32 bits
      {-HUGE_VAL, GPS_PROTOCOL_SIRF, false},
      {std::nan(""), GPS_PROTOCOL_SIRF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + " " + std::to_string(c.protocol));
    EXPECT_EQ(IsReceiverTime(c.time, c.protocol), c.receiverTime);
    if (c.receiverTime) continue;
    EXPECT_EQ(GPSTimeToWholeSeconds(c.time, c.protocol), 0);
    EXPECT_EQ(GPSTimeToMilliseconds(10324, c.time, GPS_PROTOCOL_NMEA), 0.0);
  }
}

TEST(GpsTimeTest, UnknownProtocolReportsAndGivesZero) {
  quen::ui::ClearRecordedMessageBoxes();
  SYSTEMTIME t;
  GPSTimeToSystemTime(&t, 1274, 100, 7, nullptr);
  EXPECT_EQ(Text(t), "0000-00-00 00:00:00");
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Bad GPS Protocol");
}

TEST(GpsTimeTest, FormatsDateAndTime) {
  ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
  CString date, time;
  FormatGPSDate(date, 290224, 233000, GPS_PROTOCOL_NMEA);
  FormatGPSTime(time, 290224, 233000, GPS_PROTOCOL_NMEA);
  EXPECT_EQ(date, u"3/1/2024");
  EXPECT_EQ(time, u"00:30:00");
  FormatGPSDate(date, 0, 233000, GPS_PROTOCOL_NMEA);
  FormatGPSTime(time, 0, 233000, GPS_PROTOCOL_NMEA);
  EXPECT_TRUE(date.IsEmpty());
  EXPECT_TRUE(time.IsEmpty());
}

TEST(GpsTimeTest, MillisecondsCountFromTheFirstNmeaStamp) {
  quen::ResetGpsTimeOrigin();
  EXPECT_EQ(GPSTimeToMilliseconds(1274, 123456.0, GPS_PROTOCOL_SIRF), 123456.0);
  EXPECT_EQ(GPSTimeToMilliseconds(10199, 120000250.0, GPS_PROTOCOL_NMEA), 0.0);  // invalid date
  // First valid stamp: only its milliseconds.
  EXPECT_DOUBLE_EQ(GPSTimeToMilliseconds(310324, 5959250.0, GPS_PROTOCOL_NMEA), 250.0);
  // One second later, across the daylight-saving change (00:59:59 -> 01:00:00 UTC).
  EXPECT_DOUBLE_EQ(GPSTimeToMilliseconds(310324, 10000250.0, GPS_PROTOCOL_NMEA), 1250.0);
  // Across midnight and a leap day, many hours later: exact to the millisecond.
  quen::ResetGpsTimeOrigin();
  EXPECT_DOUBLE_EQ(GPSTimeToMilliseconds(280224, 235959000.0, GPS_PROTOCOL_NMEA), 0.0);
  EXPECT_DOUBLE_EQ(GPSTimeToMilliseconds(290224, 1.0, GPS_PROTOCOL_NMEA), 1001.0);
  EXPECT_DOUBLE_EQ(GPSTimeToMilliseconds(10324, 0.0, GPS_PROTOCOL_NMEA), 86401000.0);
  EXPECT_DOUBLE_EQ(GPSTimeToMilliseconds(10324, 235959999.0, GPS_PROTOCOL_NMEA), 172800999.0);
}
