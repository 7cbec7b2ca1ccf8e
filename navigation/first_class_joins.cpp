/*
 * Finds, for the lines of the first class, the other first-class lines that share an end peak with
 * them. The constructor records both end peaks of every first-class line and fills in the ends the
 * line records leave unknown, using the line lists of the peaks already known. It then sorts the
 * pairs of peak and line so that Joined can look up a peak by binary search. SharedFirstClassJoins
 * builds one table lazily and hands it out until Free; a reference it returned must not be used
 * after Free.
 */
#include "navigation/first_class_joins.h"

#include <algorithm>

#include "navigation/road_graph.h"

FirstClassJoins::FirstClassJoins(const RoadGraph& g) {
  if (!g.m_loaded || g.m_classCount < 2) return;
  // LineClass gives 0 below every later class's start.
  int32_t end = g.m_lineCount;
  for (int i = 1; i < g.m_classCount; ++i) end = std::min(end, g.m_classStart[i]);
  m_end = std::max(end, 0);
  // Slot 2l holds the from peak of line l and slot 2l+1 its to peak; -1 means unknown, and peaks
  // outside the graph stay -1.
  m_peaks.assign(2 * static_cast<size_t>(m_end), -1);
  const int peakCount = g.PeakCount();
  for (int32_t l = 0; l < m_end; ++l) {
    const int from = g.FromPeak(l), to = g.ToPeak(l);
    if (from >= 0 && from < peakCount) m_peaks[2 * static_cast<size_t>(l)] = from;
    if (to >= 0 && to < peakCount) m_peaks[2 * static_cast<size_t>(l) + 1] = to;
  }
  for (size_t k = 0; k < m_peaks.size(); ++k) {
    const int32_t peak = m_peaks[k];
    if (peak < 0) continue;
    g.ForEachPeakLine(peak, [&](int other, int direction) {
      if (other < 0 || other >= m_end) return;
      // At a peak, direction 1 fills the line's from slot and any other direction fills its to
      // slot; slots already known are kept.
      int32_t& known = m_peaks[2 * static_cast<size_t>(other) + (direction == 1 ? 0 : 1)];
      if (known < 0) known = peak;
    });
  }
  m_atPeak.reserve(static_cast<size_t>(std::count_if(m_peaks.begin(), m_peaks.end(), [](int32_t p) { return p >= 0; })));
  for (size_t k = 0; k < m_peaks.size(); ++k)
    if (m_peaks[k] >= 0) m_atPeak.emplace_back(m_peaks[k], static_cast<int32_t>(k / 2));
  std::sort(m_atPeak.begin(), m_atPeak.end());
  // A line whose two ends are the same peak is left with a single pair.
  m_atPeak.erase(std::unique(m_atPeak.begin(), m_atPeak.end()), m_atPeak.end());
}

std::vector<int32_t> FirstClassJoins::Joined(int32_t line) const {
  std::vector<int32_t> joined;
  if (line < 0 || line >= m_end) return joined;
  for (size_t side = 0; side < 2; ++side) {
    const int32_t peak = m_peaks[2 * static_cast<size_t>(line) + side];
    if (peak < 0) continue;
    auto at = std::lower_bound(m_atPeak.begin(), m_atPeak.end(), std::make_pair(peak, INT32_MIN));
    for (; at != m_atPeak.end() && at->first == peak; ++at)
      if (at->second != line && std::find(joined.begin(), joined.end(), at->second) == joined.end())
        joined.push_back(at->second);
  }
  return joined;
}

const FirstClassJoins& SharedFirstClassJoins::Get(const RoadGraph& graph) const {
  // The acquire load pairs with the release store below, so a reader sees the table only after it
  // has been built in full; once a table exists, the graph passed in is not used.
  if (const FirstClassJoins* made = m_made.load(std::memory_order_acquire)) return *made;
  const std::lock_guard<std::mutex> lock(m_making);
  if (!m_joins) {
    m_joins = std::make_unique<const FirstClassJoins>(graph);
    m_made.store(m_joins.get(), std::memory_order_release);
  }
  return *m_joins;
}

void SharedFirstClassJoins::Free() {
  const std::lock_guard<std::mutex> lock(m_making);
  // The pointer is cleared before the table is destroyed, so a later Get builds a new one.
  m_made.store(nullptr, std::memory_order_release);
  m_joins.reset();
}
