// Satellites used in the fix, as the fix sentences count them: the
// satellites-in-use field of GGA and the satellites GSA lists. A receiver of
// several systems sends one GSA per system (under the system's talker, or GN
// with a system id), so the lists of one epoch are joined.
#pragma once

#include <cstdint>

namespace quen {

class UsedSatellites {
 public:
  // `text` runs from the talker to the character before '*', its checksum already checked.
  void AddGga(const char* text, int length);
  void AddGsa(const char* text, int length);
  // An RMC: the next GSA begins the next epoch's list.
  void EndEpoch() { m_listOpen = false; }
  // The larger of the two counts; -1 when no fix sentence gave one.
  int32_t Count() const { return m_ggaCount > m_listedCount ? m_ggaCount : m_listedCount; }
  void Reset();

 private:
  struct Listed {
    char system[2];  // the talker, or for GN the system id
    int32_t prn;
  };
  static constexpr int kMaxListed = 64;

  int32_t m_ggaCount = -1;
  int32_t m_listedCount = -1;  // -1 until a GSA came
  bool m_listOpen = false;     // GSA came since the last RMC or GGA
  Listed m_listed[kMaxListed]{};
};

}  // namespace quen
