// Sentence and frame handling on hand-made input: the receiver's rules for each
// field, and malformed input that must be dropped without harm.
#include <gtest/gtest.h>

#include <random>

#include "foundation/gps_time.h"
#include "tests/platform/scoped_tz.h"

#include "tests/navigation/gps_test_support.h"

namespace {

using namespace gps_test;

std::string Nmea(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

void Feed(GPSSensor& sensor, const std::string& text) {
  sensor.FeedBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
}

void Feed(GPSSensor& sensor, const std::vector<uint8_t>& bytes) {
  sensor.FeedBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f = {0xA0, 0xA2, static_cast<uint8_t>(payload.size() >> 8),
                            static_cast<uint8_t>(payload.size() & 0xFF)};
  unsigned sum = 0;
  for (uint8_t b : payload) sum += b;
  sum &= 0x7FFF;
  f.insert(f.end(), payload.begin(), payload.end());
  f.insert(f.end(), {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum & 0xFF), 0xB0, 0xB3});
  return f;
}

void PutBig(std::vector<uint8_t>& p, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) p.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Mid2 {
  int32_t x = 4360953, y = 579351, z = 4604558;
  int16_t vx = -8, vy = 0, vz = 0;
  uint8_t mode1 = 4;
  uint16_t week = 302;
  uint32_t tow = 39810228;
  uint8_t satellites = 5;
  std::vector<uint8_t> prns = {8, 10, 4, 2, 27};

  std::vector<uint8_t> Payload() const {
    std::vector<uint8_t> p = {2};
    PutBig(p, static_cast<uint32_t>(x), 4);
    PutBig(p, static_cast<uint32_t>(y), 4);
    PutBig(p, static_cast<uint32_t>(z), 4);
    PutBig(p, static_cast<uint16_t>(vx), 2);
    PutBig(p, static_cast<uint16_t>(vy), 2);
    PutBig(p, static_cast<uint16_t>(vz), 2);
    p.insert(p.end(), {mode1, 12, 0});
    PutBig(p, week, 2);
    PutBig(p, tow, 4);
    p.push_back(satellites);
    for (int i = 0; i < 12; ++i) p.push_back(i < static_cast<int>(prns.size()) ? prns[i] : 0);
    return p;
  }
  std::vector<uint8_t> Bytes() const { return Frame(Payload()); }
};

std::vector<uint8_t> Mid4(uint8_t firstSignal) {
  std::vector<uint8_t> p = {4, 0x01, 0x2E, 0, 0, 0, 0, 12};
  for (int channel = 0; channel < 12; ++channel) {
    std::vector<uint8_t> record(15, 0);
    record[0] = static_cast<uint8_t>(channel + 1);
    record[5] = static_cast<uint8_t>(firstSignal + channel);
    record[6] = 99;  // later C/N0 values are not used
    p.insert(p.end(), record.begin(), record.end());
  }
  return Frame(p);
}

const std::string kRmc = "GPRMC,123519.50,A,4807.038,S,01131.000,E,022.4,084.4,230394,003.1,W";

TEST(NmeaSentenceTest, RmcGivesPositionSpeedCourseDateAndTime) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea(kRmc));
  GPSFixRecord fix = Fix(*sensor);
  EXPECT_EQ(fix.quality, 3);
  EXPECT_NEAR(fix.latitude, -(48 + 7.038 / 60), 1e-9);
  EXPECT_NEAR(fix.longitude, 11 + 31.0 / 60, 1e-9);
  EXPECT_NEAR(fix.speed, 22.4 * 0.514444, 1e-9);
  EXPECT_NEAR(CourseDegrees(fix), 84.4, 1e-9);
  EXPECT_EQ(fix.dateOrWeek, 230394);
  EXPECT_EQ(sensor->m_time, 12351950.0f);
  EXPECT_NEAR(fix.time, 123519500.0, FloatTolerance(fix.time));
  EXPECT_EQ(std::memcmp(fix.protocolTag, "TXT", 3), 0);
}

TEST(NmeaSentenceTest, StatusVUpdatesEverythingWithQualityZero) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea(kRmc));
  Feed(*sensor, Nmea("GPRMC,123520.50,V,4807.000,N,01131.500,W,001.0,090.0,240394,,"));
  GPSFixRecord fix = Fix(*sensor);
  EXPECT_EQ(fix.quality, 0);
  EXPECT_NEAR(fix.latitude, 48 + 7.0 / 60, 1e-9);
  EXPECT_NEAR(fix.longitude, -(11 + 31.5 / 60), 1e-9);
  EXPECT_NEAR(fix.speed, 0.514444, 1e-9);
  EXPECT_EQ(fix.dateOrWeek, 240394);
}

TEST(NmeaSentenceTest, EmptyTimeLeavesEverythingButTheTime) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea(kRmc));
  GPSFixRecord before = Fix(*sensor);
  Feed(*sensor, Nmea("GPRMC,,A,1000.000,N,02000.000,E,010.0,000.0,010101,,"));
  GPSFixRecord after = Fix(*sensor);
  EXPECT_EQ(after.time, 0.0f);
  EXPECT_EQ(sensor->m_timeValid, 0);
  after.time = before.time;
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// A time that is none of a day is no time, as an empty one is: the sentence
// gives no fix, and nothing converts the number.
TEST(NmeaSentenceTest, TimesOfNoDayAreNoTime) {
  for (const char* time : {"1e30", "4395168567", "240000", "240000.001", "-1", "-0.5", "1e300"}) {
    SCOPED_TRACE(time);
    auto sensor = ParserSensor(2);
    Feed(*sensor, Nmea(kRmc));
    GPSFixRecord before = Fix(*sensor);
    Feed(*sensor, Nmea(std::string("GPRMC,") + time + ",A,1000.000,N,02000.000,E,010.0,000.0,010101,,"));
    GPSFixRecord after = Fix(*sensor);
    EXPECT_EQ(after.time, 0.0f);
    EXPECT_EQ(sensor->m_timeValid, 0);
    after.time = before.time;
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  }
}

TEST(NmeaSentenceTest, GgaAltitudeComesWithTheNextRmc) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
  Feed(*sensor, Nmea(kRmc));
  EXPECT_NEAR(Fix(*sensor).altitude, 545.4, 1e-4);
  // Too few fields: the altitude stays.
  Feed(*sensor, Nmea("GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9"));
  Feed(*sensor, Nmea(kRmc));
  EXPECT_NEAR(Fix(*sensor).altitude, 545.4, 1e-4);
}

// More satellites than channels: the weakest two are left out.
TEST(NmeaSentenceTest, GsvGroupOfFourWithFourteenSatellitesKeepsTheTwelveStrongest) {
  auto sensor = ParserSensor(2);
  for (int m = 0; m < 4; ++m) {
    std::string text = "GPGSV,4," + std::to_string(m + 1) + ",14";
    for (int k = 0; k < 4 && m * 4 + k < 14; ++k) {
      int prn = m * 4 + k + 1;
      text += "," + std::to_string(prn) + ",45,180," + std::to_string(20 + prn);
    }
    Feed(*sensor, Nmea(text));
  }
  Feed(*sensor, Nmea(kRmc));
  GPSFixRecord fix = Fix(*sensor);
  EXPECT_EQ(fix.satellites, 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(fix.prn[i], i + 3);
    EXPECT_EQ(fix.signal[i], 23 + i);
    EXPECT_EQ(fix.used[i], 1);
  }
}

TEST(NmeaSentenceTest, GsvChannelsWithoutSignalAreNotUsed) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea("GPGSV,1,1,03,05,40,100,33,07,10,200,,09,60,300,00"));
  GPSFixRecord fix = Fix(*sensor);
  EXPECT_EQ(fix.satellites, 1);
  EXPECT_EQ(fix.prn[0], 5);
  EXPECT_EQ(fix.prn[1], 7);
  EXPECT_EQ(fix.used[0], 1);
  EXPECT_EQ(fix.used[1], 0);
  EXPECT_EQ(fix.used[2], 0);
}

TEST(NmeaSentenceTest, GsvGroupWithoutItsFirstMessageGivesNoSatellites) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea("GPGSV,2,2,05,12,10,010,30"));
  GPSFixRecord fix;
  std::memset(&fix, 0xEE, sizeof fix);
  sensor->MakeFixRecord(fix);
  EXPECT_EQ(fix.satellites, 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(fix.used[i], 0);
    EXPECT_EQ(fix.signal[i], 0);
  }
  EXPECT_EQ(std::memcmp(fix.protocolTag, "TXT", 3), 0);
}

// The same sentence with its checksum digits in lower case.
std::string LowerCaseSum(std::string sentence) {
  for (size_t i = sentence.find('*') + 1; i < sentence.size(); ++i) {
    sentence[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(sentence[i])));
  }
  return sentence;
}

// Position from the talker of any satellite system; a checksum by its value.
TEST(NmeaSentenceTest, TalkersAndChecksumsThatGiveAFix) {
  const std::string body = "RMC,123519.50,A,4807.038,N,01131.000,E,1,1,230394,,";
  std::string wrongSum = Nmea("GN" + body);
  wrongSum[wrongSum.size() - 3] = wrongSum[wrongSum.size() - 3] == '0' ? '1' : '0';
  // Bodies whose checksums have letters in them, so that their case shows.
  const std::string letters = Nmea("GPRMC,010228.00,A,0100.000,N,00100.000,E,1,1,010101,,");
  ASSERT_NE(letters.find_first_of("ABCDEF", letters.find('*')), std::string::npos);
  struct Case {
    std::string sentence;
    bool fix;
  } cases[] = {
      {Nmea("GP" + body), true},
      {Nmea("GN" + body), true},
      {Nmea("GL" + body), true},
      {Nmea("GA" + body), true},
      {Nmea("GB" + body), true},
      {Nmea("BD" + body), true},
      {Nmea("GQ" + body), true},
      {LowerCaseSum(letters), true},
      {wrongSum, false},
      {Nmea("II" + body), false},  // not a satellite system
      {Nmea("PG" + body), false},
      {Nmea("GP" + body).replace(Nmea("GP" + body).find('*') + 1, 2, "G1"), false},  // not hexadecimal
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(2);
    Feed(*sensor, c.sentence);
    EXPECT_EQ(Fix(*sensor).time != 0.0f, c.fix) << c.sentence;
  }
  // Altitude from any talker's GGA.
  auto sensor = ParserSensor(2);
  Feed(*sensor, LowerCaseSum(Nmea("GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
  Feed(*sensor, Nmea("GN" + body));
  EXPECT_NEAR(Fix(*sensor).altitude, 545.4, 1e-4);
}

// One GSV message: talker, group size, number, satellites in view, then
// (prn, snr) pairs, and a trailing signal id when `signal` is set.
std::string Gsv(const std::string& talker, int total, int number, int inView,
                std::vector<std::pair<int, int>> satellites, const char* signal = nullptr) {
  std::string text = talker + "GSV," + std::to_string(total) + "," + std::to_string(number) + "," +
                     (inView < 10 ? "0" : "") + std::to_string(inView);
  for (auto [prn, snr] : satellites) text += "," + std::to_string(prn) + ",30,120," + std::to_string(snr);
  if (signal) text += std::string(",") + signal;
  return Nmea(text);
}

// Satellites of several systems fill the record's channels, GPS first.
TEST(NmeaSentenceTest, GsvGroupsOfSeveralSystemsJoinGpsFirst) {
  const std::string gp = Gsv("GP", 1, 1, 3, {{2, 40}, {5, 41}, {9, 0}});
  const std::string gl = Gsv("GL", 1, 1, 2, {{70, 30}, {71, 31}});
  const std::string gpTen = Gsv("GP", 3, 1, 10, {{1, 21}, {2, 22}, {3, 23}, {4, 24}}) +
                            Gsv("GP", 3, 2, 10, {{5, 25}, {6, 26}, {7, 27}, {8, 28}}) +
                            Gsv("GP", 3, 3, 10, {{10, 30}, {11, 31}});
  const std::string ga = Gsv("GA", 1, 1, 3, {{301, 33}, {302, 34}, {303, 35}});
  struct Case {
    const char* name;
    std::string stream;
    std::vector<int> prns;  // channel by channel
    int withSignal;
  } cases[] = {
      {"GPS only", gp, {2, 5, 9}, 2},
      {"GPS and GLONASS", gp + gl, {2, 5, 9, 70, 71}, 4},
      {"GLONASS sent first", gl + gp, {2, 5, 9, 70, 71}, 4},
      // Fifteen with a signal: the three weakest are left out.
      {"more than twelve", gpTen + gl + ga, {4, 5, 6, 7, 8, 10, 11, 70, 71, 301, 302, 303}, 12},
      {"signal ids of NMEA 4.10",
       Gsv("GP", 2, 1, 5, {{1, 21}, {2, 22}, {3, 23}, {4, 24}}, "1") + Gsv("GP", 2, 2, 5, {{6, 26}}, "1") +
           Gsv("GP", 1, 1, 2, {{1, 11}, {6, 16}}, "8") + Gsv("GL", 1, 1, 1, {{80, 30}}, "1"),
       {1, 2, 3, 4, 6, 80},
       6},
      {"a system heard no more", gp + gl + gp + gp, {2, 5, 9}, 2},
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(2);
    Feed(*sensor, c.stream);
    Feed(*sensor, Nmea(kRmc));
    GPSFixRecord fix = Fix(*sensor);
    std::vector<int> prns;
    for (size_t i = 0; i < c.prns.size(); ++i) prns.push_back(fix.prn[i]);
    EXPECT_EQ(prns, c.prns) << c.name;
    EXPECT_EQ(fix.satellites, c.withSignal) << c.name;
  }
}

// One epoch of a receiver of four systems (NMEA 4.10: GN fix sentences with
// system ids, a GSV group per system with its signal id): 33 satellites in
// view, 25 of them with a signal, 20 in the fix.
std::string FourSystemGsv() {
  return Gsv("GP", 4, 1, 14, {{1, 0}, {2, 44}, {3, 0}, {5, 40}}, "1") +
         Gsv("GP", 4, 2, 14, {{7, 38}, {8, 0}, {13, 35}, {15, 31}}, "1") +
         Gsv("GP", 4, 3, 14, {{18, 46}, {20, 29}, {23, 42}, {24, 0}}, "1") +
         Gsv("GP", 4, 4, 14, {{28, 25}, {30, 33}}, "1") +
         Gsv("GL", 2, 1, 8, {{65, 0}, {66, 41}, {67, 37}, {75, 30}}, "1") +
         Gsv("GL", 2, 2, 8, {{76, 27}, {82, 39}, {83, 0}, {84, 22}}, "1") +
         Gsv("GA", 2, 1, 6, {{5, 43}, {9, 36}, {11, 32}, {19, 28}}, "7") +
         Gsv("GA", 2, 2, 6, {{26, 24}, {33, 20}}, "7") +
         Gsv("GB", 2, 1, 5, {{6, 0}, {14, 34}, {21, 26}, {27, 0}}, "1") + Gsv("GB", 2, 2, 5, {{32, 21}}, "1");
}

std::string Gga(const std::string& talker, const std::string& satellites) {
  return Nmea(talker + "GGA,092725.00,4717.11399,N,00833.91590,E,1," + satellites + ",0.62,499.6,M,48.0,M,,");
}

// The GSA lists of the fix: GN with system ids, or each system under its own talker.
std::string FourSystemGsa(bool systemIds) {
  const char* lists[4][2] = {{"GP", "02,05,07,13,15,18,20,23,28,30,,"},
                             {"GL", "66,67,75,82,,,,,,,,"},
                             {"GA", "05,09,11,,,,,,,,,"},
                             {"GB", "14,21,32,,,,,,,,,"}};
  std::string out;
  for (int i = 0; i < 4; ++i) {
    const std::string talker = systemIds ? "GN" : lists[i][0];
    out += Nmea(talker + "GSA,A,3," + lists[i][1] + ",1.06,0.62,0.86" + (systemIds ? "," + std::to_string(i + 1) : ""));
  }
  return out;
}

// The channels go to the strongest satellites in view, in the order of the
// systems; the satellites in the fix are counted from GGA and GSA of all talkers.
TEST(NmeaSentenceTest, ManySystemsFillTheChannelsWithTheStrongestAndCountTheFix) {
  const std::string rmc = Nmea("GNRMC,092725.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091224,,,A,V");
  const std::vector<int> strongest = {2, 5, 7, 13, 18, 23, 66, 67, 82, 5, 9, 14};
  const std::string nextEpoch = Nmea("GNRMC,092726.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091224,,,A,V") +
                                Gga("GN", "08") + Nmea("GNGSA,A,3,02,05,07,13,18,,,,,,,,1.06,0.62,0.86,1") +
                                Nmea("GNGSA,A,3,66,67,82,,,,,,,,,,1.06,0.62,0.86,2");
  struct Case {
    const char* name;
    std::string stream;
    int satellites;
  } cases[] = {
      {"GGA and GSA with system ids", rmc + Gga("GN", "20") + FourSystemGsa(true) + FourSystemGsv(), 20},
      {"GGA that stops at 12", rmc + Gga("GN", "12") + FourSystemGsa(true) + FourSystemGsv(), 20},
      {"GSA of each system's talker", rmc + Gga("GP", "") + FourSystemGsa(false) + FourSystemGsv(), 20},
      {"GGA alone", rmc + Gga("GN", "17") + FourSystemGsv(), 17},
      {"no fix sentences: the channels with a signal", rmc + FourSystemGsv(), 12},
      {"the next epoch's lists", rmc + Gga("GN", "20") + FourSystemGsa(true) + FourSystemGsv() + nextEpoch, 8},
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(2);
    Feed(*sensor, c.stream);
    const GPSFixRecord fix = Fix(*sensor);
    EXPECT_EQ(fix.satellites, c.satellites) << c.name;
    std::vector<int> prns(fix.prn, fix.prn + 12);
    EXPECT_EQ(prns, strongest) << c.name;
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(fix.signal[i] >= 34 && fix.used[i] == 1) << c.name << " " << i;
  }
}

// An empty course keeps the last course the receiver sent, and before any the
// velocity points nowhere: never due north for want of a field.
TEST(NmeaSentenceTest, EmptyCourseKeepsTheLastCourse) {
  struct Step {
    const char* speed;
    const char* course;
    double degrees;  // of the velocity; -1 when it is 0
  } steps[] = {
      {"010.0", "", -1}, {"022.4", "084.4", 84.4}, {"010.0", "", 84.4}, {"000.0", "", -1},
      {"005.0", "", 84.4}, {"005.0", "000.0", 0.0}, {"005.0", "", 0.0}, {"005.0", "271.5", 271.5},
  };
  auto sensor = ParserSensor(2);
  for (const Step& s : steps) {
    Feed(*sensor, Nmea(std::string("GPRMC,123519.50,A,4807.038,N,01131.000,E,") + s.speed + "," + s.course +
                       ",230394,003.1,W"));
    const GPSFixRecord fix = Fix(*sensor);
    const std::string trace = std::string(s.speed) + "/" + s.course;
    EXPECT_NEAR(fix.speed, std::atof(s.speed) * 0.514444, 1e-9) << trace;
    if (s.degrees < 0) {
      EXPECT_EQ(fix.velocityEast, 0.0) << trace;
      EXPECT_EQ(fix.velocityNorth, 0.0) << trace;
    } else {
      EXPECT_NEAR(std::hypot(fix.velocityEast, fix.velocityNorth), fix.speed, 1e-9) << trace;
      EXPECT_LT(CourseDifference(CourseDegrees(fix), s.degrees), 1e-9) << trace;
    }
  }
}

// A time just short of a whole second is carried into it, never shown as second 60.
TEST(NmeaSentenceTest, TimesNeverReachSixtySeconds) {
  struct Case {
    const char* time;
    int hhmmss;  // of the record's time
  } cases[] = {
      {"135659.997", 135700}, {"135959.996", 140000}, {"165959.995", 170000}, {"235959.997", 235959},
      {"135659.994", 135659}, {"120000.004", 120000}, {"000000.50", 0},
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(2);
    Feed(*sensor, Nmea(std::string("GPRMC,") + c.time + ",A,4807.038,N,01131.000,E,1,1,230324,,"));
    const GPSFixRecord fix = Fix(*sensor);
    const int whole = static_cast<int>(fix.time / 1000.0f);
    EXPECT_EQ(whole, c.hhmmss) << c.time;
    EXPECT_LT(fix.time / 1000.0 - whole / 100 * 100, 60.0) << c.time;
    SYSTEMTIME t;
    GPSTimeToSystemTime(&t, fix.dateOrWeek, whole, GPS_PROTOCOL_NMEA, nullptr);
    EXPECT_EQ(t.wYear, 2024) << c.time;  // a valid stamp, not the fallback of 2000
  }
}

// The record keeps the time as the receiver's single-precision field has it,
// often a few milliseconds below the second sent; where a time is shown or
// handed out it is the second sent, a later part of a second staying in it.
TEST(NmeaSentenceTest, ShownTimesAreTheSecondSent) {
  struct Case {
    const char* sentence;  // up to the time field
    int hhmmss;
  } cases[] = {
      {"GNRMC,171929.00", 171929},  // stored as 171928.992
      {"GPRMC,134221.000", 134221},  // stored as 134220.992
      {"GPRMC,202121", 202121}, {"GNRMC,093015.00", 93015},
      {"GPRMC,134221.4", 134221},  {"GNRMC,171959.50", 171959},  // stored as 171959.504
      {"GPRMC,195959.70", 195959}, {"GPRMC,000000.50", 0},
      {"GPRMC,155959.995", 160000},  // kept in hundredths: 16:00:00.00
      {"GPRMC,235959.60", 235959},
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(2);
    Feed(*sensor, Nmea(std::string(c.sentence) + ",A,4807.038,N,01131.000,E,1,1,230324,,"));
    const GPSFixRecord fix = Fix(*sensor);
    EXPECT_EQ(fix.time, sensor->m_time * 10.0f) << c.sentence;
    EXPECT_EQ(GPSTimeToWholeSeconds(fix.time, GPS_PROTOCOL_NMEA), c.hhmmss) << c.sentence;
  }
}

TEST(SirfFrameTest, ShownTimesAreTheSecondSent) {
  struct Case {
    uint32_t tow;  // hundredths of a second
    int seconds;
  } cases[] = {
      {39810100, 398101},  // stored 8 ms low
      {39810600, 398106}, {39810228, 398102},
      {39810299, 398103},  // the field holds no hundredths here: 398103.00
      {60479900, 604799},  // stored 24 ms low: late in the week a step of the field is 64 ms
      {60479960, 604799},
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(1);
    Mid2 m;
    m.tow = c.tow;
    Feed(*sensor, m.Bytes());
    const GPSFixRecord fix = Fix(*sensor);
    EXPECT_EQ(fix.time, static_cast<float>(c.tow) * 10.0f) << c.tow;
    EXPECT_EQ(GPSTimeToWholeSeconds(fix.time, GPS_PROTOCOL_SIRF), c.seconds) << c.tow;
  }
}

TEST(NmeaSentenceTest, SetupSentencesCarryTheirChecksums) {
  char sentence[26] = {};
  BuildRateSentence(sentence, "04", "01");
  EXPECT_STREQ(sentence, "$PSRF103,04,00,01,01*21\r\n");
  BuildRateSentence(sentence, "01", "00");
  EXPECT_STREQ(sentence, "$PSRF103,01,00,00,01*25\r\n");
}

TEST(SirfFrameTest, PayloadHoldingTheEndSequenceIsReadWhole) {
  auto sensor = ParserSensor(1);
  Mid2 m;
  m.x = static_cast<int32_t>(0x0042B0B3);  // the frame's end sequence inside its payload
  Feed(*sensor, m.Bytes());
  GPSFixRecord fix = Fix(*sensor);
  EXPECT_EQ(fix.time, 398102280.0f);
  EXPECT_NEAR(fix.longitude, std::atan2(579351.0, 0x0042B0B3) * 180 / M_PI, 1e-9);
}

TEST(SirfFrameTest, ZeroTimeOfWeekKeepsThePositionButTakesSignalLevels) {
  auto sensor = ParserSensor(1);
  Feed(*sensor, Mid2().Bytes());
  Feed(*sensor, Mid4(30));
  GPSFixRecord before = Fix(*sensor);
  Mid2 zero;
  zero.tow = 0;
  zero.x = 1;
  zero.week = 7;
  Feed(*sensor, zero.Bytes());
  Feed(*sensor, Mid4(40));
  GPSFixRecord after = Fix(*sensor);
  EXPECT_EQ(after.latitude, before.latitude);
  EXPECT_EQ(after.longitude, before.longitude);
  EXPECT_EQ(after.dateOrWeek, before.dateOrWeek);
  EXPECT_EQ(after.satellites, before.satellites);
  EXPECT_EQ(before.signal[0], 30);
  EXPECT_EQ(after.signal[0], 40);
  EXPECT_EQ(after.signal[11], 51);
}

// The receiver's 10-bit week counts in the 1024-week era of the build (April
// 2019 to November 2038): week 2 is a date in 2019, not in 1999.
TEST(SirfFrameTest, WeeksAfterTheRolloverGiveTheirDates) {
  ScopedTimeZone utc("UTC0");
  struct Case {
    uint16_t week;
    const char* date;
  } cases[] = {{2, "2019-04-24 12:00:02"}, {1000, "2038-06-09 12:00:02"}};
  for (const Case& c : cases) {
    auto sensor = ParserSensor(1);
    Mid2 m;
    m.week = c.week;
    m.tow = (3 * 86400 + 12 * 3600 + 20) * 100;  // GPS time, 18 s ahead of UTC
    Feed(*sensor, m.Bytes());
    const GPSFixRecord fix = Fix(*sensor);
    EXPECT_EQ(fix.dateOrWeek, c.week);  // the record keeps the week as sent
    SYSTEMTIME t;
    GPSTimeToSystemTime(&t, fix.dateOrWeek, static_cast<int>(fix.time / 1000.0f), GPS_PROTOCOL_SIRF, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    EXPECT_STREQ(text, c.date) << c.week;
  }
}

// The tracker message pairs each channel's satellite with its signal; MID 2
// lists the satellites of the fix in an order of its own.
TEST(SirfFrameTest, ChannelsKeepTheirOwnSatelliteAndSignal) {
  auto sensor = ParserSensor(1);
  Mid2 m;
  m.satellites = 6;
  m.prns = {8, 32, 10, 4, 2, 27};
  struct Channel {
    uint8_t prn, signal;
    bool used;
  } channels[12] = {{27, 43, true},  {12, 39, false}, {32, 41, true},   {8, 44, true},
                    {135, 33, false}, {10, 29, true}, {23, 0, false},   {2, 43, true},
                    {4, 36, true},   {0, 0, false},   {19, 22, false},  {31, 25, false}};
  std::vector<uint8_t> p = {4, 0x01, 0x2E, 0, 0, 0, 0, 12};
  for (const Channel& c : channels) {
    std::vector<uint8_t> record(15, 0);
    record[0] = c.prn;
    record[5] = c.signal;
    record[6] = 99;  // later C/N0 values are not used
    p.insert(p.end(), record.begin(), record.end());
  }
  Feed(*sensor, m.Bytes());
  Feed(*sensor, Frame(p));
  const GPSFixRecord fix = Fix(*sensor);
  int withSignal = 0;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(fix.prn[i], channels[i].prn) << i;
    EXPECT_EQ(fix.signal[i], channels[i].signal) << i;
    EXPECT_EQ(fix.used[i], channels[i].used ? 1 : 0) << i;
    withSignal += fix.prn[i] > 0 && fix.signal[i] > 0;
  }
  EXPECT_EQ(withSignal, 10);
  EXPECT_EQ(fix.satellites, 6);

  // Twelve channels with a signal show twelve satellites, whatever their numbers.
  for (int i = 0; i < 12; ++i) {
    p[8 + 15 * i] = static_cast<uint8_t>(i < 6 ? 30 + i : 120 + i);
    p[8 + 15 * i + 5] = 35;
  }
  Feed(*sensor, Frame(p));
  const GPSFixRecord all = Fix(*sensor);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(all.prn[i], i < 6 ? 30 + i : 120 + i) << i;
    EXPECT_EQ(all.signal[i], 35) << i;
    EXPECT_EQ(all.used[i], i == 2 ? 1 : 0) << i;  // of them only 32 is in the fix
  }
}

TEST(SirfFrameTest, PositionsOnTheMeridianPlaneAndTheAxis) {
  struct Case {
    int32_t x, y, z;
    double longitude, latitude;
  } cases[] = {
      {6378137, 0, 0, 0.0, 0.0},
      {-6378137, 0, 0, -180.0, 0.0},
      {0, 6378137, 0, 90.0, 0.0},
      {0, 0, 6356752, 0.0, 90.0},
      {0, 0, 0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    auto sensor = ParserSensor(1);
    Mid2 m;
    m.x = c.x;
    m.y = c.y;
    m.z = c.z;
    Feed(*sensor, m.Bytes());
    GPSFixRecord fix = Fix(*sensor);
    EXPECT_NEAR(fix.longitude, c.longitude, 1e-9) << c.x << "," << c.y << "," << c.z;
    EXPECT_NEAR(fix.latitude, c.latitude, 1e-9) << c.x << "," << c.y << "," << c.z;
    EXPECT_TRUE(std::isfinite(fix.altitude) && std::isfinite(fix.velocityNorth));
  }
}

TEST(SirfFrameTest, QualityIsTheFixTypeWithoutFlags) {
  for (auto [mode1, quality] : {std::pair{0x04, 4}, {0x84, 4}, {0x80, 0}, {0x36, 6}, {0x07, 7}}) {
    auto sensor = ParserSensor(1);
    Mid2 m;
    m.mode1 = static_cast<uint8_t>(mode1);
    Feed(*sensor, m.Bytes());
    EXPECT_EQ(Fix(*sensor).quality, quality) << mode1;
  }
}

TEST(SirfFrameTest, SwitchingProtocolClearsWhatTheOtherOneStored) {
  auto sensor = ParserSensor(2);
  Feed(*sensor, Nmea(kRmc));
  ASSERT_NE(Fix(*sensor).time, 0.0f);
  sensor->m_protocol = 1;
  // The NMEA text is not taken for a SiRF frame.
  GPSFixRecord fix = Fix(*sensor);
  EXPECT_EQ(sensor->m_timeValid, 0);
  Feed(*sensor, Mid2().Bytes());
  fix = Fix(*sensor);
  EXPECT_EQ(fix.time, 398102280.0f);
  sensor->m_protocol = 2;
  fix = Fix(*sensor);
  EXPECT_EQ(sensor->m_timeValid, 0);
}

// Malformed input: dropped without touching the fix, and the next good data still gets through.
struct Malformed {
  const char* name;
  uint16_t protocol;
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Noise(size_t size, bool withoutMarks) {
  std::mt19937 random(99);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    uint8_t b = static_cast<uint8_t>(random());
    if (withoutMarks && (b == '$' || b == 0x0A || b == 0xA0 || b == 0xB0)) continue;
    out.push_back(b);
  }
  return out;
}

std::vector<Malformed> MalformedCases() {
  const std::string rmc2 = "GPRMC,111111.00,A,1000.000,N,02000.000,E,010.0,000.0,010101,,";
  std::string badSum = Nmea(rmc2);
  badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
  std::string longField = Nmea("GPRMC,111111.00,A," + std::string(3000, '1') + ",N,02000.000,E,1,1,010101,,");
  // Two messages that fit their sentence buffer but not, joined, the satellites slot.
  std::string overlongGsv1 = Nmea("GPGSV,2,1,04,01,02,003,44," + std::string(1500, '9'));
  std::string overlongGsv2 = Nmea("GPGSV,2,2,04,05,06,007,45," + std::string(1500, '8'));

  Mid2 badChecksum;
  badChecksum.tow = 1;
  std::vector<uint8_t> badChecksumFrame = badChecksum.Bytes();
  badChecksumFrame[badChecksumFrame.size() - 3] ^= 0x01;
  std::vector<uint8_t> badEnd = badChecksum.Bytes();
  badEnd.back() = 0xB4;
  std::vector<uint8_t> shortMid2 = Frame({2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0});
  std::vector<uint8_t> shortMid4 = Frame({4, 0, 0, 0, 0, 0, 0, 12, 1, 2, 3});
  std::vector<uint8_t> claims65535 = {0xA0, 0xA2, 0xFF, 0xFF};
  std::vector<uint8_t> noise = Noise(300, false);
  claims65535.insert(claims65535.end(), noise.begin(), noise.end());
  std::vector<uint8_t> claims2045 = {0xA0, 0xA2, 0x07, 0xFD};
  claims2045.insert(claims2045.end(), noise.begin(), noise.end());
  std::vector<uint8_t> longerThanItSays = badChecksum.Bytes();
  longerThanItSays.insert(longerThanItSays.end() - 2, {0x11, 0x22});
  std::vector<uint8_t> zeroLength = {0xA0, 0xA2, 0x00, 0x00, 0xB0, 0xB3};

  return {
      {"line of 10 KB without a newline", 2, Bytes("$GPRMC,111111.00,A," + std::string(10240, '7'))},
      {"bad checksum", 2, Bytes(badSum)},
      {"no checksum", 2, Bytes("$" + rmc2 + "\r\n")},
      {"star inside the type", 2, Bytes(Nmea("GPRM*C,1"))},
      {"sentence longer than its buffer", 2, Bytes(longField)},
      {"satellite group longer than its slot", 2, Bytes(overlongGsv1 + overlongGsv2)},
      {"satellite message numbers that are not digits", 2, Bytes(Nmea("GPGSV,X,1,01,01,02,003,44"))},
      {"sentence cut off by the next one", 2, Bytes("$GPRMC,111111.00,A,10" + Nmea(rmc2))},
      {"binary noise", 2, Noise(4096, false)},
      {"SiRF frames in NMEA mode", 2, ReadCapture("bu303-moving.log")},
      {"frame claiming 65535 bytes", 1, claims65535},
      {"frame claiming 2045 bytes", 1, claims2045},
      {"bad frame checksum", 1, badChecksumFrame},
      {"wrong end sequence", 1, badEnd},
      {"frame longer than its length", 1, longerThanItSays},
      {"MID 2 too short", 1, shortMid2},
      {"MID 4 too short", 1, shortMid4},
      {"frame of length 0", 1, zeroLength},
      {"binary noise", 1, Noise(4096, false)},
      {"NMEA text in SiRF mode", 1, ReadCapture("track.nmea")},
  };
}

TEST(MalformedInputTest, DroppedWithoutHarmAndTheStreamRecovers) {
  for (const Malformed& c : MalformedCases()) {
    SCOPED_TRACE(std::string(c.name) + (c.protocol == 1 ? " (SiRF)" : " (NMEA)"));
    auto sensor = ParserSensor(c.protocol);
    if (c.protocol == 2) {
      Feed(*sensor, Nmea("GPGSV,1,1,01,05,40,100,33"));
      Feed(*sensor, Nmea(kRmc));
    } else {
      Feed(*sensor, Mid2().Bytes());
      Feed(*sensor, Mid4(30));
    }
    GPSFixRecord before = Fix(*sensor);
    ASSERT_NE(before.time, 0.0f);
    Feed(*sensor, c.bytes);
    GPSFixRecord after = Fix(*sensor);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

    // Good data again (a receiver repeats itself every second) is taken once the assembler is back in step.
    if (c.protocol == 2) {
      for (int i = 0; i < 3; ++i) Feed(*sensor, Nmea("GPRMC,222222.00,A,1000.000,N,02000.000,E,1,1,010101,,"));
      EXPECT_NEAR(Fix(*sensor).time, 222222000.0, FloatTolerance(222222000.0));
    } else {
      Mid2 next;
      next.tow = 39820000;
      for (int i = 0; i < 50; ++i) Feed(*sensor, next.Bytes());
      EXPECT_EQ(Fix(*sensor).time, 398200000.0f);
    }
  }
}

}  // namespace
