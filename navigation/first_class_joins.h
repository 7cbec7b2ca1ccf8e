// Where the graph's first-class lines (motorways, trunk roads and their ramps)
// meet one another: the two peaks of each, and the first-class lines at a peak.
//
// The graph file gives a one-way line only the peak it leads to; the peak it
// leaves is known from the entries of the peaks that other first-class lines
// reach, so a line that leaves a peak only lower roads reach keeps that end
// unknown (it meets no first-class line there that the table could name).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class RoadGraph;

class FirstClassJoins {
 public:
  explicit FirstClassJoins(const RoadGraph& graph);

  // Lines below this number are of the first class.
  int32_t End() const { return m_end; }
  // The first-class lines other than `line` that share a peak with it.
  std::vector<int32_t> Joined(int32_t line) const;

 private:
  int32_t m_end = 0;
  std::vector<std::pair<int32_t, int32_t>> m_atPeak;  // (peak, line), by peak
  std::vector<int32_t> m_peaks;                       // per line: from-peak, to-peak (-1 unknown)
};

// The table of a loaded graph, made once at its first use: a whole-map pass
// that a country's graph takes a tenth of a second for, too much for every
// route end placed beside a cut motorway. Any thread that routes may ask;
// the table does not change once made.
class SharedFirstClassJoins {
 public:
  const FirstClassJoins& Get(const RoadGraph& graph) const;
  // With the graph unloaded; no thread may be asking.
  void Free();

 private:
  mutable std::mutex m_making;
  mutable std::unique_ptr<const FirstClassJoins> m_joins;
  mutable std::atomic<const FirstClassJoins*> m_made{nullptr};
};
