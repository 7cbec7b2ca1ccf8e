// Sets the TZ environment variable for the life of one test.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_old) {
      setenv("TZ", m_old->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  // POSIX rules, so that the tests do not depend on the installed zone database.
  static constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
  static constexpr const char* kEasternAustralia = "AEST-10AEDT,M10.1.0,M4.1.0/3";

 private:
  std::optional<std::string> m_old;
};
