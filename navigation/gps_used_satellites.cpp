/*
 * Turns GGA and GSA sentences into the two counts that UsedSatellites::Count compares. SplitFields
 * cuts the text after the six-character header into comma-separated fields. AddGga keeps the
 * satellites-in-use field. AddGsa adds each PRN above zero to a list keyed by talker, or by system
 * id under GN. That list stays open until EndEpoch or a GGA closes it, and the next GSA then
 * starts it again from zero; Reset puts both counts back to -1.
 */
#include "navigation/gps_used_satellites.h"

#include <cstring>

#include "navigation/gps_number.h"

namespace quen {
namespace {

constexpr int kHeader = 6;            // "GPGGA,", "GNGSA,"
constexpr int kGgaSatellitesField = 7;
constexpr int kGsaFirstPrnField = 3;  // after the mode and the fix type
constexpr int kGsaPrnFields = 12;
constexpr int kGsaSystemField = 18;   // NMEA 4.10: after the three dilutions

// The fields after the header, as (start, end) pairs; how many there are.
int SplitFields(const char* text, int length, const char** starts, const char** ends, int most) {
  int count = 0;
  const char* p = text + kHeader;
  const char* end = text + length;
  // A text shorter than the header gives no fields.
  if (p > end) return 0;
  while (count < most) {
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
    starts[count] = p;
    // The last field runs to the end of the text, so k commas after the header give k + 1 fields,
    // up to `most`.
    ends[count] = comma ? comma : end;
    ++count;
    if (!comma) break;
    p = comma + 1;
  }
  return count;
}

}  // namespace

void UsedSatellites::Reset() {
  m_ggaCount = -1;
  m_listedCount = -1;
  m_listOpen = false;
}

void UsedSatellites::AddGga(const char* text, int length) {
  m_listOpen = false;
  const char* starts[kGgaSatellitesField + 1];
  const char* ends[kGgaSatellitesField + 1];
  const int fields = SplitFields(text, length, starts, ends, kGgaSatellitesField + 1);
  // Field 7 must be followed by the rest of the sentence to be whole.
  if (fields <= kGgaSatellitesField) return;
  // Fields count from 1, so field 7 lies at index 6.
  const char* begin = starts[kGgaSatellitesField - 1];
  const char* end = ends[kGgaSatellitesField - 1];
  m_ggaCount = begin == end ? -1 : FieldToInt(begin, end);
  if (m_ggaCount < 0) m_ggaCount = -1;
}

void UsedSatellites::AddGsa(const char* text, int length) {
  const char* starts[kGsaSystemField];
  const char* ends[kGsaSystemField];
  const int fields = SplitFields(text, length, starts, ends, kGsaSystemField);
  // A GSA without the system id still has 17 fields; fewer means the sentence was cut short.
  if (fields < kGsaSystemField - 1) return;  // not a whole GSA
  if (!m_listOpen) {
    m_listOpen = true;
    // The first GSA after a closing starts the count at zero, so the list holds only this epoch's
    // satellites.
    m_listedCount = 0;
  }
  // For example, "GN" with a last field of "3" gives {'G', '3'}, so a GN list and a talker's own
  // list stay apart.
  char system[2] = {text[0], text[1]};
  if (fields == kGsaSystemField && system[0] == 'G' && system[1] == 'N') {
    const char* id = starts[kGsaSystemField - 1];
    if (id < ends[kGsaSystemField - 1]) system[1] = *id;
  }
  // PRN fields 3 to 14 lie at indexes 2 to 13.
  for (int f = kGsaFirstPrnField; f < kGsaFirstPrnField + kGsaPrnFields; ++f) {
    if (starts[f - 1] == ends[f - 1]) continue;
    const int32_t prn = FieldToInt(starts[f - 1], ends[f - 1]);
    if (prn <= 0) continue;
    bool listed = false;
    // The same PRN under another system counts as another satellite.
    for (int i = 0; i < m_listedCount && !listed; ++i) {
      listed = m_listed[i].prn == prn && m_listed[i].system[0] == system[0] && m_listed[i].system[1] == system[1];
    }
    // Once 64 are listed, further PRNs are dropped.
    if (listed || m_listedCount == kMaxListed) continue;
    m_listed[m_listedCount++] = Listed{{system[0], system[1]}, prn};
  }
}

}  // namespace quen
