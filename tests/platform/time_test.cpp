/*
 * Tests the calendar and time-zone functions: conversion between SYSTEMTIME and FILETIME with
 * leap-year rules and date checks, the Unix-time helpers, local time across daylight-saving
 * changes under a ScopedTimeZone, GetTimeZoneInformation's bias and transition rules, and
 * formatting of dates and times by picture strings. Make builds a SYSTEMTIME from plain numbers
 * and leaves the weekday at zero. Text prints every field including the weekday, so a single
 * string comparison checks the date, the time and the computed weekday together.
 */
#include "platform/base/time.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/scoped_tz.h"

namespace {

// wDayOfWeek stays 0 here; the expected strings show the conversions filling it on output.
SYSTEMTIME Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(mo);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

std::string Text(const SYSTEMTIME& t) {
  char buf[64];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d dow%d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
           t.wSecond, t.wMilliseconds, t.wDayOfWeek);
  return buf;
}

}  // namespace

TEST(TimeTest, CalendarRoundTripsThroughLeapDays) {
  struct Case {
    SYSTEMTIME t;
    const char* want;
  } cases[] = {
      {Make(2024, 2, 29, 23, 59, 59, 999), "2024-02-29 23:59:59.999 dow4"},
      {Make(2000, 2, 29, 12, 0, 0, 0), "2000-02-29 12:00:00.000 dow2"},
      {Make(1999, 8, 22), "1999-08-22 00:00:00.000 dow0"},
      {Make(1601, 1, 1), "1601-01-01 00:00:00.000 dow1"},
  };
  // Each case must survive a round trip through FILETIME, which also fills the weekday with 0 as
  // Sunday, so 2024-02-29 is dow4, a Thursday. 1601-01-01 is the first day of the FILETIME range.
  for (const auto& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.t, &ft)) << c.want;
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(Text(back), c.want);
  }
  // The day after 28 February is 29 February in a leap year only.
  SYSTEMTIME t;
  // Adds 86400 seconds, one day, to midnight of 28 February. 2024 is a leap year, so the next day
  // is 29 February; 2100 is divisible by 100 but not by 400, so it is not, and the result is 1
  // March.
  quen::UnixTimeToSystemTime(quen::SystemTimeToUnixTime(Make(2024, 2, 28)) + 86400, &t);
  EXPECT_EQ(Text(t), "2024-02-29 00:00:00.000 dow4");
  quen::UnixTimeToSystemTime(quen::SystemTimeToUnixTime(Make(2100, 2, 28)) + 86400, &t);
  EXPECT_EQ(Text(t), "2100-03-01 00:00:00.000 dow1");
}

TEST(TimeTest, RefusesImpossibleDates) {
  FILETIME ft;
  // Each date breaks one rule: 29 February in a century year that is not a leap year and in a
  // plain year, month 13, 31 April, hour 24, and day 0.
  for (const SYSTEMTIME& t : {Make(2100, 2, 29), Make(2023, 2, 29), Make(2024, 13, 1), Make(2024, 4, 31),
                              Make(2024, 1, 1, 24), Make(2024, 1, 0)}) {
    EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << Text(t);
  }
}

TEST(TimeTest, LocalTimeFollowsDaylightSavingChanges) {
  // Central Europe is UTC+1 in winter and UTC+2 in summer, so 00:59:59 UTC is 01:59:59 CET, while
  // 01:00 UTC is already 03:00 CEST and local 02:xx never occurs that night.
  ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
  struct Case {
    SYSTEMTIME utc;
    const char* local;
  } cases[] = {
      // Spring: 02:00 CET becomes 03:00 CEST on the last Sunday of March.
      {Make(2024, 3, 31, 0, 59, 59), "2024-03-31 01:59:59.000 dow0"},
      {Make(2024, 3, 31, 1, 0, 0), "2024-03-31 03:00:00.000 dow0"},
      // Autumn: 03:00 CEST becomes 02:00 CET on the last Sunday of October.
      {Make(2024, 10, 27, 0, 59, 59), "2024-10-27 02:59:59.000 dow0"},
      {Make(2024, 10, 27, 1, 0, 0), "2024-10-27 02:00:00.000 dow0"},
      // Leap day in winter.
      {Make(2024, 2, 29, 23, 30, 0), "2024-03-01 00:30:00.000 dow5"},
  };
  for (const auto& c : cases) {
    SYSTEMTIME local;
    // The Unix-time path and the FILETIME path must give the same local text.
    quen::UnixTimeToLocalSystemTime(quen::SystemTimeToUnixTime(c.utc), &local);
    EXPECT_EQ(Text(local), c.local);
    FILETIME ftUtc, ftLocal, ftBack;
    ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &ftUtc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&ftUtc, &ftLocal));
    ASSERT_TRUE(FileTimeToSystemTime(&ftLocal, &local));
    EXPECT_EQ(Text(local), c.local);
    ASSERT_TRUE(LocalFileTimeToFileTime(&ftLocal, &ftBack));
    // The repeated autumn hour is ambiguous; every other local time maps back exactly.
    if (c.utc.wMonth != 10) {
      EXPECT_EQ(ftBack.dwLowDateTime, ftUtc.dwLowDateTime) << c.local;
      EXPECT_EQ(ftBack.dwHighDateTime, ftUtc.dwHighDateTime) << c.local;
    }
  }
}

TEST(TimeTest, ZoneInformationGivesBiasAndRules) {
  {
    ScopedTimeZone tz(ScopedTimeZone::kCentralEurope);
    TIME_ZONE_INFORMATION zone;
    DWORD id = GetTimeZoneInformation(&zone);
    EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
    // Bias is the minutes added to local time to get UTC, so UTC+1 gives -60; DaylightBias adds
    // another -60 in summer, and StandardBias adds nothing.
    EXPECT_EQ(zone.Bias, -60);
    EXPECT_EQ(zone.DaylightBias, -60);
    EXPECT_EQ(zone.StandardBias, 0);
    EXPECT_EQ(std::u16string(zone.StandardName), u"CET");
    EXPECT_EQ(std::u16string(zone.DaylightName), u"CEST");
    // Last Sunday of March at 02:00, last Sunday of October at 03:00.
    EXPECT_EQ(Text(zone.DaylightDate), "0000-03-05 02:00:00.000 dow0");
    EXPECT_EQ(Text(zone.StandardDate), "0000-10-05 03:00:00.000 dow0");
  }
  {
    ScopedTimeZone tz(ScopedTimeZone::kEasternAustralia);
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    EXPECT_EQ(zone.Bias, -600);
    // UTC+10 gives a bias of -600; in the southern hemisphere daylight time starts in October
    // (week 1, the first Sunday) and ends in April.
    EXPECT_EQ(Text(zone.DaylightDate), "0000-10-01 02:00:00.000 dow0");
    EXPECT_EQ(Text(zone.StandardDate), "0000-04-01 03:00:00.000 dow0");
  }
  {
    ScopedTimeZone tz("UTC0");
    TIME_ZONE_INFORMATION zone;
    // A zone with no daylight rule reports TIME_ZONE_ID_UNKNOWN and a bias of 0.
    EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(zone.Bias, 0);
  }
}

TEST(TimeTest, FormatsDatesAndTimesByPicture) {
  SYSTEMTIME t = Make(2024, 2, 9, 14, 5, 7);
  struct Case {
    bool date;
    DWORD flags;
    const char16_t* picture;
    const char16_t* want;
  } cases[] = {
      {false, 0, u"HH':'mm':'ss", u"14:05:07"},
      {false, 0, u"HH':'mm'", u"14:05"},
      {false, 0, nullptr, u"2:05:07 PM"},
      {false, TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, nullptr, u"14:05"},
      {true, DATE_SHORTDATE, nullptr, u"2/9/2024"},
      {true, DATE_LONGDATE, nullptr, u"Friday, February 9, 2024"},
      {true, 0, u"dd.MM.yy 'it''s' ddd MMM", u"09.02.24 it's Fri Feb"},
  };
  for (const auto& c : cases) {
    WCHAR buf[64];
    int n = c.date ? GetDateFormatW(LOCALE_USER_DEFAULT, c.flags, &t, c.picture, buf, 64)
                   : GetTimeFormatW(LOCALE_USER_DEFAULT, c.flags, &t, c.picture, buf, 64);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::u16string(buf), c.want);
    // The return counts the terminating null, so "14:05" returns 6.
    EXPECT_EQ(n, static_cast<int>(std::u16string(c.want).size()) + 1);
  }
  WCHAR small[4];
  // The four-character buffer cannot hold "14:05:07", so the call returns 0; with a null buffer
  // and size 0 it returns the size needed, 8 characters plus the null.
  EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, u"HH':'mm':'ss", small, 4), 0);
  EXPECT_EQ(GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, u"HH':'mm':'ss", nullptr, 0), 9);
  SYSTEMTIME zero{};
  // A zeroed SYSTEMTIME has month 0 and day 0, which is no date, so formatting fails with 0.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &zero, nullptr, small, 4), 0);
}
