// Satellites in view from GSV groups: a receiver sends one group of GSV
// messages per constellation (talker GP for GPS, GL, GA, GB or BD, GQ for the
// others) and, from NMEA 4.10 on, per signal. The groups of one epoch are joined
// into the text the satellites slot holds, GPS first, as many satellites as a
// fix record has channels. When more are in view than it has, the channels go
// to the satellites with a signal, strongest first; those without one only
// fill what is left.
#pragma once

#include <cstdint>

namespace quen {

struct GsvSatellite {
  int32_t prn;
  int32_t snr;
  uint8_t fields;  // of number, elevation, azimuth and level, how many the message held (1-4)
};

struct GsvGroup {
  char talker[2];
  char signal;      // NMEA 4.10 signal id, '0' when the messages carry none
  int32_t inView;   // satellites-in-view field of the first message; 0 when it was lost
  int count;        // satellites kept
  static constexpr int kKept = 36;  // every satellite of a group: at most 9 messages of 4
  GsvSatellite satellites[kKept];
};

class GsvGroups {
 public:
  static constexpr int kMaxGroups = 8;

  // Takes one GSV message: `text` runs from the talker to the character before
  // '*' ("GPGSV,3,1,11,03,03,111,00,..."), its checksum already checked. True
  // when it completed a group; the joined text then changed.
  bool AddMessage(const char* text, int length);
  // The joined text, zero-terminated, into `out` of `size` bytes: the satellites
  // in view, then number, elevation, azimuth and level of each satellite given
  // a channel, in the order of the groups and of their messages.
  void JoinedText(char* out, int size) const;
  void Reset();

 private:
  void Complete();
  const GsvGroup* GroupFor(const char talker[2], char signal) const;

  GsvGroup m_assembling{};
  bool m_assemblingActive = false;
  // The groups of the epoch being received, and of the epoch before for the
  // talkers not yet heard in this one.
  GsvGroup m_current[kMaxGroups]{};
  int m_currentCount = 0;
  GsvGroup m_previous[kMaxGroups]{};
  int m_previousCount = 0;
};

// Whether a talker's RMC, GGA and GSV sentences are read (GP, GN, GL, GA, GB, BD, GQ).
bool IsSatelliteTalker(const char talker[2]);

}  // namespace quen
