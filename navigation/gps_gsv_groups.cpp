#include "navigation/gps_gsv_groups.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "navigation/gps_number.h"

namespace quen {
namespace {

// Talkers in the order their satellites fill the record: GPS first.
constexpr char kTalkers[][3] = {"GP", "GL", "GA", "GB", "BD", "GQ", "GN"};
constexpr int kTalkerCount = sizeof kTalkers / sizeof kTalkers[0];
constexpr int kFieldsStart = 10;  // "GPGSV,t,n,"
constexpr int kChannels = 12;     // a fix record's channels

int TalkerRank(const char talker[2]) {
  for (int i = 0; i < kTalkerCount; ++i) {
    if (talker[0] == kTalkers[i][0] && talker[1] == kTalkers[i][1]) return i;
  }
  return kTalkerCount;
}

bool SameKey(const GsvGroup& g, const char talker[2], char signal) {
  return g.talker[0] == talker[0] && g.talker[1] == talker[1] && g.signal == signal;
}

// Appends `prefix` and then `value` in decimal at `at`, never past `size`, and
// terminates the text; false (and nothing appended) when they do not fit.
bool Append(char* out, int size, int& at, const char* prefix, int32_t value) {
  char text[24];
  int n = 0;
  for (; prefix[n]; ++n) text[n] = prefix[n];
  char digits[11];
  int d = 0;
  uint32_t v = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[d++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) text[n++] = '-';
  while (d > 0) text[n++] = digits[--d];
  if (n >= size - at) return false;
  std::memcpy(out + at, text, static_cast<size_t>(n));
  at += n;
  out[at] = 0;
  return true;
}

}  // namespace

bool IsSatelliteTalker(const char talker[2]) { return TalkerRank(talker) < kTalkerCount; }

void GsvGroups::Reset() {
  m_assemblingActive = false;
  m_currentCount = 0;
  m_previousCount = 0;
}

bool GsvGroups::AddMessage(const char* text, int length) {
  if (length < kFieldsStart || text[5] != ',' || text[7] != ',' || text[9] != ',' || text[6] < '1' ||
      text[6] > '9' || text[8] < '1' || text[8] > '9') {
    return false;
  }
  const int total = text[6] - '0';
  const int number = text[8] - '0';

  // The fields after the header: satellites in view, then four per satellite,
  // and from NMEA 4.10 on one more, the signal id.
  const char* starts[64];
  const char* ends[64];
  int fields = 0;
  const char* p = text + kFieldsStart;
  const char* end = text + length;
  for (;;) {
    const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
    if (fields == 64) return false;  // no GSV message has this many fields
    starts[fields] = p;
    ends[fields] = comma ? comma : end;
    ++fields;
    if (!comma) break;
    p = comma + 1;
  }
  int satelliteFields = fields - 1;
  char signal = '0';
  if (satelliteFields % 4 == 1) {
    --satelliteFields;
    if (starts[fields - 1] < ends[fields - 1]) signal = *starts[fields - 1];
  }

  if (number == 1 || !m_assemblingActive || !SameKey(m_assembling, text, signal)) {
    // A group starts; without its first message its count stays unknown (0).
    m_assembling = GsvGroup{};
    m_assembling.talker[0] = text[0];
    m_assembling.talker[1] = text[1];
    m_assembling.signal = signal;
    m_assembling.inView = number == 1 ? FieldToInt(starts[0], ends[0]) : 0;
    m_assemblingActive = true;
  }
  for (int f = 1; f <= satelliteFields && m_assembling.count < GsvGroup::kKept; f += 4) {
    GsvSatellite& s = m_assembling.satellites[m_assembling.count++];
    s.fields = static_cast<uint8_t>(satelliteFields - f + 1 >= 4 ? 4 : satelliteFields - f + 1);
    s.prn = FieldToInt(starts[f], ends[f]);
    s.snr = s.fields == 4 ? FieldToInt(starts[f + 3], ends[f + 3]) : 0;
  }
  if (number != total) return false;
  Complete();
  return true;
}

void GsvGroups::Complete() {
  m_assemblingActive = false;
  // A group heard again in this epoch starts the next one.
  bool heardAgain = m_currentCount == kMaxGroups;
  for (int i = 0; i < m_currentCount && !heardAgain; ++i) {
    heardAgain = SameKey(m_current[i], m_assembling.talker, m_assembling.signal);
  }
  if (heardAgain) {
    std::memcpy(m_previous, m_current, sizeof m_current);
    m_previousCount = m_currentCount;
    m_currentCount = 0;
  }
  m_current[m_currentCount++] = m_assembling;
}

const GsvGroup* GsvGroups::GroupFor(const char talker[2], char signal) const {
  for (int i = 0; i < m_currentCount; ++i) {
    if (SameKey(m_current[i], talker, signal)) return &m_current[i];
  }
  for (int i = 0; i < m_previousCount; ++i) {
    if (SameKey(m_previous[i], talker, signal)) return &m_previous[i];
  }
  return nullptr;
}

void GsvGroups::JoinedText(char* out, int size) const {
  // The groups to join: this epoch's, and the last epoch's of talkers not heard since.
  const GsvGroup* groups[2 * kMaxGroups];
  int n = 0;
  for (int i = 0; i < m_currentCount; ++i) groups[n++] = &m_current[i];
  for (int i = 0; i < m_previousCount; ++i) {
    if (GroupFor(m_previous[i].talker, m_previous[i].signal) == &m_previous[i]) groups[n++] = &m_previous[i];
  }
  // GPS first, then by signal.
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0; --j) {
      const GsvGroup& a = *groups[j - 1];
      const GsvGroup& b = *groups[j];
      const int ra = TalkerRank(a.talker), rb = TalkerRank(b.talker);
      if (ra < rb || (ra == rb && a.signal <= b.signal)) break;
      std::swap(groups[j - 1], groups[j]);
    }
  }

  int at = 0;
  out[0] = 0;
  if (n == 0) return;
  int64_t inView = 0;
  for (int i = 0; i < n; ++i) inView += groups[i]->inView > 0 ? groups[i]->inView : 0;
  if (!Append(out, size, at, "", static_cast<int32_t>(inView > 999 ? 999 : inView))) return;

  // The satellites that may take a channel, in the order of the groups.
  struct Candidate {
    const GsvSatellite* satellite;
    int order;
    int level;
  };
  Candidate candidates[2 * kMaxGroups * GsvGroup::kKept];
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const GsvGroup& g = *groups[i];
    for (int k = 0; k < g.count; ++k) {
      const GsvSatellite& s = g.satellites[k];
      if (s.fields < 4) continue;  // cut short: no level to judge it by
      // A satellite heard on two signals counts once, with its first signal.
      bool seen = false;
      for (int e = 0; e < i && !seen; ++e) {
        if (groups[e]->talker[0] != g.talker[0] || groups[e]->talker[1] != g.talker[1]) continue;
        for (int m = 0; m < groups[e]->count && !seen; ++m) seen = groups[e]->satellites[m].prn == s.prn;
      }
      if (seen) continue;
      candidates[count] = Candidate{&s, count, s.snr > 0 ? s.snr : 0};
      ++count;
    }
  }
  if (count > kChannels) {
    // More than the channels: those with a signal first, strongest first, the
    // earlier between equals; the chosen keep the order of the groups.
    std::sort(candidates, candidates + count, [](const Candidate& a, const Candidate& b) {
      return a.level != b.level ? a.level > b.level : a.order < b.order;
    });
    std::sort(candidates, candidates + kChannels,
              [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    count = kChannels;
  }
  for (int i = 0; i < count; ++i) {
    const GsvSatellite& s = *candidates[i].satellite;
    if (!Append(out, size, at, ",", s.prn) || !Append(out, size, at, ",0,0,", s.snr)) return;
  }
}

}  // namespace quen
