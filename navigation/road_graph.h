// RoadGraph: the routable road network of a map folder, read in place from its
// memory-mapped graph file ("\WCE_A.DAT"): lines (road links, numbered as the
// map's links) joined at peaks (junctions), with the per-line flag bytes that
// the route search works in and the rejoin counter of the re-routing.
//
// Four file layouts exist (10, 11, 12, 13); see graph_file_format.h. Every size,
// offset, count, peak and line number of the file is checked when it loads, so
// the readers below trust what they read. User-interface thread only.
#pragma once

#include <cstdint>

#include "navigation/first_class_joins.h"
#include "navigation/graph_file_format.h"
#include "navigation/line_parts_section.h"
#include "navigation/road_graph_parts.h"
#include "navigation/route_search_parts.h"
#include "navigation/search_adjacency.h"
#include "navigation/search_scratch.h"
#include "platform/base/types.h"

// Format 13: peaks grouped by descending degree, entries of 3 bytes.
class PeakGroupTable {
 public:
  PeakGroupTable() = default;
  virtual ~PeakGroupTable();
  PeakGroupTable(const PeakGroupTable&) = delete;
  PeakGroupTable& operator=(const PeakGroupTable&) = delete;
  void Free();

  int m_peakCount = 0;                  // m
  int m_groupCount = 0;                 // G, the highest degree
  int* m_pGroupEnd = nullptr;           // owned copy of groupEnd[G]
  const BYTE** m_pGroupBase = nullptr;  // owned: base[G], first entry byte of each group
};

// One flag byte per line: bits 0-1 the destination-neighbourhood mark, bit 2
// "relaxed in this search", bit 3 like bit 2 (never set), bits 4-7 a left shift
// of the line's time in the quickest-route cost (never set).
class LineFlagBuffer {
 public:
  LineFlagBuffer() = default;
  virtual ~LineFlagBuffer();
  LineFlagBuffer(const LineFlagBuffer&) = delete;
  LineFlagBuffer& operator=(const LineFlagBuffer&) = delete;
  // Replaces the bytes by `count` zeroed ones; false when they cannot be had.
  bool Allocate(int count);
  void Free();

  BYTE* m_pFlags = nullptr;
};

class RoadGraph {
 public:
  RoadGraph();
  virtual ~RoadGraph();
  RoadGraph(const RoadGraph&) = delete;
  RoadGraph& operator=(const RoadGraph&) = delete;

  // Unloads whatever was loaded and loads the file at the device path.
  bool LoadGraph(const WCHAR* path);
  // Releases everything LoadGraph acquired; harmless when nothing is loaded.
  void UnloadGraph();
  // True when the loaded file no longer has the size it was mapped with
  // (written over in place): its view must not be read again. False when
  // nothing is loaded.
  bool FileResized() const;
  // Sets m_format and m_fileSize from the file's first two ints and its size;
  // returns the first int (0 when the file cannot be read).
  int ReadGraphFormat(const WCHAR* path);

  // The adjacency entries of a peak: their number and the first of them.
  void GetPeakLines(int peak, int& degree, const BYTE*& entries) const {
    if (m_format == kGraphFormatPacked) {
      degree = m_pPeakDegrees13[peak];
      if (degree == 0) {
        entries = nullptr;
        return;
      }
      const int group = m_peakGroups.m_groupCount - degree;
      const int groupStart = group == 0 ? 0 : m_peakGroups.m_pGroupEnd[group - 1];
      entries = m_peakGroups.m_pGroupBase[group] + static_cast<size_t>(degree) * (peak - groupStart) * 3;
    } else {
      degree = m_pDegrees[peak];
      entries = reinterpret_cast<const BYTE*>(m_pAdjacency + m_pPeakOffsets[peak]);
    }
  }

  // Entry i of a peak's entries: the line and the direction in which it leaves
  // the peak (1: this peak is its from-peak; -1: its to-peak).
  void GetPeakLine(int i, const BYTE* entries, int& line, int& direction) const {
    if (m_format == kGraphFormatPacked) {
      const BYTE* e = entries + 3 * i;
      line = e[0] | (e[1] << 8) | ((e[2] & 0x7F) << 16);
      direction = (e[2] & 0x80) ? -1 : 1;
    } else {
      int32_t e;
      __builtin_memcpy(&e, entries + 4 * static_cast<size_t>(i), 4);
      if (e < 0) {
        line = ~e;
        direction = -1;
      } else {
        line = e;
        direction = 1;
      }
    }
  }

  // Calls f(line, direction) for each adjacency entry of a peak, the packed
  // format's degree taken without its top bit.
  template <typename F>
  void ForEachPeakLine(int peak, F&& f) const {
    int degree = 0;
    const BYTE* entries = nullptr;
    GetPeakLines(peak, degree, entries);
    if (m_format == kGraphFormatPacked) degree &= 0x7F;
    for (int i = 0; i < degree; ++i) {
      int line = 0, direction = 0;
      GetPeakLine(i, entries, line, direction);
      f(line, direction);
    }
  }

  // The peak a line leads to when travelled in `direction` (negative: not that way).
  int PeakAhead(int line, int direction) const { return direction == 1 ? ToPeak(line) : FromPeak(line); }
  int FromPeak(int line) const { return ReadInt(m_pFromPeak, line); }
  int ToPeak(int line) const { return ReadInt(m_pToPeak, line); }
  int LineLength(int line) const { return ReadU16(m_pLength, line); }
  int LineTime(int line) const { return ReadU16(m_pTime, line); }
  // m, for either adjacency layout.
  int PeakCount() const { return m_format == kGraphFormatPacked ? m_peakGroups.m_peakCount : m_peakCount; }
  // The road class of a line: the last class whose start is at or below it.
  int LineClass(int line) const;
  bool TimesInTenths() const { return (m_flags & kGraphFlagTimesInTenths) != 0; }
  // Whether the file gives the lines' kinds (graph_file_format.h).
  bool HasLineKinds() const { return m_pLineKinds != nullptr; }
  // A line to be entered only to reach or leave a place on it; false on a
  // graph without line kinds.
  bool LineDestinationOnly(int line) const {
    return m_pLineKinds && (m_pLineKinds[line] & kLineKindDestinationOnly) != 0;
  }
  // Length per time unit of a line, a time below one unit counting as one; a
  // graph with times in tenths has its times read as tenths.
  double LineSpeed(int line) const {
    double time = LineTime(line);
    if (TimesInTenths()) time /= 10.0;
    return LineLength(line) / (time < 1.0 ? 1.0 : time);
  }

  // --- Fields -----------------------------------------------------------------
  BYTE* m_pPeakDegrees13;         // format 13: degree per peak, built at load
  int m_clockwiseRoundabouts;     // flags bit 0 clear (formats 12, 13)
  bool m_showMessages;            // load and search errors also as message boxes
  const BYTE* m_pDegrees;         // formats 10-12: degree per peak, in the file
  const int32_t* m_pPeakOffsets;  // formats 10-12: first entry of each peak
  int m_peakCount;                // formats 10-12: m
  const int32_t* m_pAdjacency;    // formats 10-12: first adjacency entry
  PeakGroupTable m_peakGroups;    // format 13
  int m_offsetsInFile;            // 1: offsets in the file, 0: built at load
  double m_startHeading;          // heading of the last route's start line, radians from north
  int m_format;                   // 10..13, 0 when not recognised
  uint32_t m_fileSize;
  int m_rejoinCount;  // consecutive rejoins of RejoinPath
  HANDLE m_hFile;
  HANDLE m_hMapping;
  const BYTE* m_pView;
  const BYTE* m_pPeakSection;
  int m_flags;  // formats 12, 13; 0 otherwise
  // Set by the main window from its map's header flag word (its inverse);
  // nothing in the graph reads it.
  uint8_t m_mapFlag = 0;
  LineFlagBuffer m_lineFlags;
  bool m_loaded;
  const int32_t* m_pFromPeak;
  const int32_t* m_pToPeak;
  const uint16_t* m_pLength;
  const uint16_t* m_pTime;
  const BYTE* m_pLineKinds = nullptr;     // kind[n] at the file's end, or null
  LinePartsSection m_linePartsSection;    // the file's line parts (ways null without them), not yet checked
  int m_lineCount;                        // n
  int m_classCount;                       // k
  int m_classStart[kMaxRoadClasses + 1];  // class starts and the end mark n
  // The longest length and time of any line, found at load: the width of the
  // route search's open-list ring.
  int m_widestLength;
  int m_widestTime;
  // The route search's working memory and its copy of the adjacency, kept while
  // the graph is loaded.
  SearchScratch m_searchScratch;
  SearchAdjacency m_searchAdjacency;
  // Which lines lead on to the main network, read from the file or found by
  // the first route request that places its ends (route_ends.h).
  RoadGraphParts m_parts;
  // The parts the destination-only lines form, made by the first search that needs them.
  DestinationOnlyParts m_destinationOnlyParts;
  // Where its motorways, trunk roads and ramps meet, made by the first route
  // end placed beside a cut one (route_end_roads.h).
  SharedFirstClassJoins m_firstClassJoins;

 private:
  static int ReadInt(const int32_t* a, int i) {
    int32_t v;
    __builtin_memcpy(&v, a + i, 4);
    return v;
  }
  static int ReadU16(const uint16_t* a, int i) {
    uint16_t v;
    __builtin_memcpy(&v, a + i, 2);
    return v;
  }
  bool FailLoad(const WCHAR* message);
  bool ReadHeader(size_t& linesAt);
  // The peak section ends at `end`: the file's size, or where its line parts or kinds begin.
  bool ReadPeaksFlat(size_t peakSection, size_t end);
  bool ReadPeaksPacked(size_t peakSection, size_t end);
  bool CheckLineEnds();
};

// The direction code in which a line may be travelled: 0 for a line outside the
// graph, 1 when its from-peak is negative, -1 when its to-peak is, 2 otherwise.
int GetLineTravelDirection(const RoadGraph& graph, int line);
