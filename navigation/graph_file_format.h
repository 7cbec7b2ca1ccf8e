// Layout of the road graph file "\WCE_A.DAT". All integers little-endian; every
// section starts at a multiple of 4 bytes from the start of the file.
//
// Format detection, from the file size S and its first two ints w0, w1:
//   w0 == S: format w1 (12 or 13); w0 == 5: format 11; 5 < w0 < S (unsigned): 10.
//
// Headers:
//   10:     int c0 (lines of the major class), int n
//   11:     int k (= 5), int classStart[k], int n
//   12, 13: int S, int format, int flags, int k, int classStart[k], int n
// then the line arrays, n entries each, one after the other:
//   int fromPeak[n], int toPeak[n], u16 length[n], u16 time[n]
// A negative from-peak forbids travel toward the from-peak (direction 1 only),
// a negative to-peak travel toward the to-peak (direction -1 only); -2 marks a
// one-way line of a roundabout.
//
// Peak section of formats 10-12: int peakCount (m; 0 or negative: -m with an
// offset table), byte degree[m], padding to 4, [int offset[m]], int adjacency[]:
// entry L >= 0 leaves the peak along line L (direction 1), entry ~L against it.
//
// Peak section of format 13: int m, int G (highest degree), int groupEnd[G],
// then 3-byte entries (bits 0-22 line, bit 23 direction -1), group by group,
// peak by peak; every peak of group i has G - i entries. Peak 0 is given none.
//
// Line kinds (formats 12 and 13 with flag kGraphFlagLineKinds): the file ends
// with byte kind[n], padded to a multiple of 4, counted in S. A reader that
// does not know the flag takes these bytes for room after the adjacency that no
// peak uses. With them, every line's time is its driving time.
//
// Line parts (formats 12 and 13 with flag kGraphFlagLineParts): which lines
// lead on to the main network (road_graph_parts.h), found when the map was
// built, so that a reader need not walk the whole graph for them. The section
// lies after the adjacency and before the line kinds, which stay last:
//   byte ways[n] (kLineLeaves... and kLineEntered... bits), padded to 4;
//   int apartCount, then apartCount pairs of ints (line, piece) by ascending
//   line: the lines apart from the main network and the piece of each;
//   u32 check[2]: LinePartsCheck (line_parts_section.h), low word first, of the
//   file's bytes from the line arrays up to the check;
//   int sectionBytes, the whole section's length.
// A reader that does not know the flag takes the section for room after the
// adjacency that no peak uses; one that finds the check wrong finds the parts
// itself.
#pragma once

#include <cstdint>

constexpr int kGraphFormatNone = 0;
constexpr int kGraphFormatTwoClasses = 10;
constexpr int kGraphFormatClasses = 11;
constexpr int kGraphFormatFlags = 12;
constexpr int kGraphFormatPacked = 13;

// Format 11 is recognised by its class count, which is always this.
constexpr int kGraphFormat11ClassCount = 5;
// Class starts the graph keeps, besides the end mark.
constexpr int kMaxRoadClasses = 6;

// Flags word of formats 12 and 13.
constexpr int kGraphFlagCounterClockwise = 0x1;  // clear: roundabouts are followed by their rightmost line
constexpr int kGraphFlagTimesInTenths = 0x4;
constexpr int kGraphFlagLineKinds = 0x8;  // the file ends with a kind byte per line
constexpr int kGraphFlagLineParts = 0x10;  // the line parts follow the adjacency

// Bits of a line's kind byte.
constexpr uint8_t kLineKindDestinationOnly = 0x1;  // entered only to reach or leave a place on it

// Bits of a line's ways in the line parts.
constexpr uint8_t kLineLeavesAlong = 0x1;    // a start leaving along the line reaches the main network
constexpr uint8_t kLineLeavesAgainst = 0x2;  // ... leaving against it
constexpr uint8_t kLineEnteredAlong = 0x4;   // the main network reaches the line, arriving along it
constexpr uint8_t kLineEnteredAgainst = 0x8;

// The marker of a one-way roundabout line in the from-peak or to-peak array.
constexpr int32_t kRoundaboutPeak = -2;

// Format 13 adjacency entries.
constexpr int kPackedEntryBytes = 3;
constexpr uint32_t kPackedLineMask = 0x7FFFFF;
constexpr uint32_t kPackedAgainstBit = 0x800000;
constexpr int kPackedMaxDegree = 127;
