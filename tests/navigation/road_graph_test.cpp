/*
 * Writes road graphs through the fixture writer in formats 10 to 13, or builds and damages their
 * byte images by hand, then loads them through RoadGraph and checks what each format yields. The
 * checks cover lines, lengths, times, classes, flags and the adjacency of each peak. Sample
 * supplies one shared network, and LeavingLines reads its adjacency back through GetPeakLines and
 * GetPeakLine. WriteBytes places raw images under root_, where paths such as "\\K.DAT" given to
 * LoadGraph find them. Error boxes are recorded only when m_showMessages is set on the graph
 * before loading.
 */
#include "navigation/road_graph.h"

#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

#include "platform/base/handle.h"
#include "tests/navigation/navigation_test_support.h"
#include "tests/support/graph_parts_reference.h"

namespace quen::navtest {
namespace {

using RoadGraphTest = NavigationTest;

// A small network: a two-way square 1-2-3-4, a one-way diagonal 1->3, one line
// usable only against its points (5 <- 4), and a roundabout line.
GraphDescription Sample() {
  GraphDescription g = Graph(
      {
          {1, 2, 100, 10},
          {2, 3, 120, 12},
          {3, 4, 130, 13},
          {4, 1, 140, 14},
          {1, 3, 150, 9, 1},
          {5, 4, 60, 6, -1},
          {4, 6, 30, 3, 1, true},
      },
      {0, 6});
  return g;
}

// The lines that leave each real peak, by the peak numbers of the file (which
// format 13 renumbers), read as (line, direction, line's far peak as line ends).
std::set<std::tuple<int, int, int>> LeavingLines(const RoadGraph& g, int peak) {
  // A set is used, so an entry listed twice at one peak counts once. The third value is 1 when
  // PeakAhead finds a peak at the end the line travels to.
  std::set<std::tuple<int, int, int>> out;
  int degree = 0;
  const BYTE* entries = nullptr;
  // GetPeakLines gives the peak's degree and a pointer to its entries, and GetPeakLine decodes
  // entry i into a line and a direction.
  g.GetPeakLines(peak, degree, entries);
  for (int i = 0; i < degree; ++i) {
    int line = 0, direction = 0;
    g.GetPeakLine(i, entries, line, direction);
    out.emplace(line, direction, g.PeakAhead(line, direction) >= 0 ? 1 : 0);
  }
  return out;
}

TEST_F(RoadGraphTest, EveryFormatLoadsTheSameLinesAndAdjacency) {
  const GraphDescription d = Sample();
  struct Case {
    int format;
    bool offsets;
  } cases[] = {{10, false}, {10, true}, {11, false}, {11, true}, {12, false}, {12, true}, {13, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format << (c.offsets ? " with offsets" : ""));
    RoadGraph g;
    Load(g, d, c.format, c.offsets);
    ASSERT_TRUE(g.m_loaded);
    EXPECT_EQ(g.m_format, c.format);
    EXPECT_EQ(g.m_lineCount, 7);
    EXPECT_EQ(g.PeakCount(), 7);
    // The offsets flag is checked only for formats 10 to 12.
    if (c.format != 13) {
      EXPECT_EQ(g.m_offsetsInFile, c.offsets ? 1 : 0);
    }
    for (int line = 0; line < 7; ++line) {
      EXPECT_EQ(g.LineLength(line), d.lines[line].length);
      EXPECT_EQ(g.LineTime(line), d.lines[line].time);
    }
    EXPECT_EQ(GetLineTravelDirection(g, 0), 2);
    EXPECT_EQ(GetLineTravelDirection(g, 4), 1);
    EXPECT_EQ(GetLineTravelDirection(g, 5), -1);
    EXPECT_EQ(GetLineTravelDirection(g, 7), 0);
    EXPECT_EQ(GetLineTravelDirection(g, -1), 0);
    // The roundabout line's from-peak reads as kRoundaboutPeak, not peak 4.
    EXPECT_EQ(g.FromPeak(6), kRoundaboutPeak);
    // Every line appears at its from-peak in direction 1 (if allowed) and at its
    // to-peak in direction -1 (if allowed), and nowhere else.
    int entries = 0;
    for (int p = 0; p < g.PeakCount(); ++p) {
      for (auto [line, direction, open] : LeavingLines(g, p)) {
        ++entries;
        EXPECT_EQ(open, 1) << "line " << line << " leaves peak " << p << " toward a closed end";
        // From- and to-peaks can be negative (roundabout or closed ends), so only non-negative
        // peaks are compared.
        if (direction == 1 && g.FromPeak(line) >= 0) {
          EXPECT_EQ(g.FromPeak(line), p);
        }
        if (direction == -1 && g.ToPeak(line) >= 0) {
          EXPECT_EQ(g.ToPeak(line), p);
        }
      }
    }
    // The four square lines appear at both ends (8 entries). The three one-way lines, 1->3, 5<-4
    // and 4->6, appear once each, which gives 11.
    EXPECT_EQ(entries, 4 * 2 + 3);
    int peak0 = 0;
    const BYTE* none = nullptr;
    // Peak 0 has no lines and yields degree 0.
    g.GetPeakLines(0, peak0, none);
    EXPECT_EQ(peak0, 0);
    if (c.format == 10) {
      EXPECT_EQ(g.m_classCount, 2);
    } else if (c.format == 11) {
      EXPECT_EQ(g.m_classCount, 5);
      EXPECT_EQ(g.m_classStart[4], 6);
      EXPECT_EQ(g.m_classStart[3], 0);
    } else {
      EXPECT_EQ(g.m_classCount, 2);
    }
    // The entry after the last class is the line count, 7.
    EXPECT_EQ(g.m_classStart[g.m_classCount], 7);
    EXPECT_EQ(g.LineClass(3), c.format == 11 ? 3 : 0);
    EXPECT_EQ(g.LineClass(6), c.format == 11 ? 4 : 1);
  }
}

TEST_F(RoadGraphTest, FlagsWordSetsRoundaboutSenseAndTenths) {
  GraphDescription d = Sample();
  RoadGraph g;
  // The same RoadGraph is loaded three times, and each load replaces the flags the previous one
  // set.
  Load(g, d, 12);
  EXPECT_EQ(g.m_clockwiseRoundabouts, 0);
  EXPECT_FALSE(g.TimesInTenths());
  d.clockwiseRoundabouts = true;
  d.timesInTenths = true;
  Load(g, d, 13);
  EXPECT_EQ(g.m_clockwiseRoundabouts, 1);
  EXPECT_TRUE(g.TimesInTenths());
  d.clockwiseRoundabouts = false;
  d.timesInTenths = false;
  // Before this format 11 load both flags are turned off again, and m_flags then reads 0.
  Load(g, d, 11);
  EXPECT_EQ(g.m_clockwiseRoundabouts, 0);
  EXPECT_EQ(g.m_flags, 0);
}

// Creates the folders and writes the raw image under the device root, where LoadGraph's "\\X.DAT"
// paths find it.
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The lines' kinds end the file, the line parts follow the adjacency; without
// a flag a reader takes its section for room after the adjacency, as readers
// that do not know the flag do, and finds the parts itself.
TEST_F(RoadGraphTest, LineKindsAndPartsAreSkippedByAReaderWithoutTheirFlags) {
  GraphDescription d = Sample();
  d.lineKinds = true;
  d.lineParts = true;
  d.lines[1].destinationOnly = true;
  d.lines[4].destinationOnly = true;
  for (int format : {12, 13}) {
    for (bool offsets : {false, true}) {
      // Format 13 has no offsets form.
      if (format == 13 && offsets) continue;
      const std::vector<uint8_t> whole = fixture::BuildGraphFile(d, {format, offsets});
      // Readers came to know the kinds first, then the parts.
      for (int cleared : {0, kGraphFlagLineParts, kGraphFlagLineKinds | kGraphFlagLineParts}) {
        SCOPED_TRACE(::testing::Message() << "format " << format << (offsets ? " with offsets" : "")
                                          << ", flags cleared " << cleared);
        std::vector<uint8_t> bytes = whole;
        // The flag bits sit in byte 8 of the image; clearing one leaves its section in place as
        // unread room.
        bytes[8] &= static_cast<uint8_t>(~cleared);
        WriteBytes(root_ / "K.DAT", bytes);
        RoadGraph g;
        ASSERT_TRUE(g.LoadGraph(u"\\K.DAT"));
        const bool kinds = !(cleared & kGraphFlagLineKinds), parts = !(cleared & kGraphFlagLineParts);
        EXPECT_EQ(g.HasLineKinds(), kinds);
        for (int line = 0; line < 7; ++line)
          EXPECT_EQ(g.LineDestinationOnly(line), kinds && (line == 1 || line == 4)) << "line " << line;
        int entries = 0;
        for (int p = 0; p < g.PeakCount(); ++p) entries += static_cast<int>(LeavingLines(g, p).size());
        EXPECT_EQ(entries, 4 * 2 + 3);
        ASSERT_TRUE(g.m_parts.Make(g));
        // Parts are read from the file only when their flag is kept; otherwise they are found from
        // the graph, and either way they match the reference.
        EXPECT_EQ(g.m_parts.ReadFromFile(), parts);
        test::ExpectSameGraphParts(test::KeptGraphParts(g), test::ReferenceGraphParts(g));
      }
    }
  }
}

TEST_F(RoadGraphTest, FormatDetectionFollowsTheSizeWord) {
  std::vector<uint8_t> bytes = fixture::BuildGraphFile(Sample(), {12, false});
  WriteBytes(root_ / "G.DAT", bytes);
  RoadGraph g;
  // For a size word equal to the file's length, ReadGraphFormat returns that length and records
  // format 12 and the file size.
  EXPECT_EQ(g.ReadGraphFormat(u"\\G.DAT"), static_cast<int>(bytes.size()));
  EXPECT_EQ(g.m_format, 12);
  EXPECT_EQ(g.m_fileSize, bytes.size());

  // One byte longer: the first int now lies between 5 and the size: format 10.
  bytes.push_back(0);
  WriteBytes(root_ / "G.DAT", bytes);
  g.ReadGraphFormat(u"\\G.DAT");
  EXPECT_EQ(g.m_format, 10);
  // One byte shorter: the first int exceeds the size: nothing.
  bytes.erase(bytes.end() - 2, bytes.end());
  WriteBytes(root_ / "G.DAT", bytes);
  g.ReadGraphFormat(u"\\G.DAT");
  EXPECT_EQ(g.m_format, 0);
  // The refused file fails quietly, because m_showMessages is off by default.
  EXPECT_FALSE(g.LoadGraph(u"\\G.DAT"));
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  // A size word with a format number other than 12 or 13 is not a graph.
  bytes = fixture::BuildGraphFile(Sample(), {12, false});
  // Byte 4 holds the format number, and 11 there is refused even with a correct size word.
  const int32_t eleven = 11;
  std::memcpy(bytes.data() + 4, &eleven, 4);
  WriteBytes(root_ / "G.DAT", bytes);
  g.ReadGraphFormat(u"\\G.DAT");
  EXPECT_EQ(g.m_format, 0);
}

TEST_F(RoadGraphTest, FormatTenWithAMajorClassBelowTheLineCountHasTwoClasses) {
  GraphDescription d;
  d.peakCount = 9;
  // Seven lines chain peaks 1 to 8, and peakCount 9 leaves peak 0 without lines.
  for (int i = 1; i < 8; ++i) d.lines.push_back({i, i + 1, 0, false, 10, 10});
  d.classStarts = {0, 6};
  RoadGraph g;
  Load(g, d, 10);
  EXPECT_EQ(g.m_classCount, 2);
  EXPECT_EQ(g.m_classStart[1], 6);
  EXPECT_EQ(g.m_classStart[2], 7);
  d.classStarts = {};
  Load(g, d, 10);
  EXPECT_EQ(g.m_classCount, 1);
  EXPECT_EQ(g.m_classStart[1], 7);
}

// The packed layout of the example: G = 3, groupEnd = (4, 10, 12), 14 peaks.
TEST_F(RoadGraphTest, PackedGroupsGiveDegreesAndEntryPositions) {
  // The image starts with a size word, which is overwritten at the end, format 13 and three header
  // words. These are followed by 40 lines, with 4-byte from- and to-peaks and 2-byte lengths (10)
  // and times (5). Then come 14 peaks, 3 groups ending at peaks 4, 10 and 12, and the 3-byte
  // adjacency entries.
  const int n = 40;
  std::vector<uint8_t> b;
  auto put = [&](int32_t v) { b.insert(b.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
  put(0);
  put(13);
  put(1);
  put(1);
  put(0);  // k = 1, classStart 0
  put(n);
  for (int i = 0; i < n; ++i) put(1 + i % 12);  // from-peaks
  for (int i = 0; i < n; ++i) put(1 + (i + 1) % 12);
  for (int i = 0; i < n; ++i) b.push_back(10), b.push_back(0);
  for (int i = 0; i < n; ++i) b.push_back(5), b.push_back(0);
  put(14);
  put(3);
  put(4);
  put(10);
  put(12);
  const size_t adjacency = b.size();
  auto entry = [&](int line, bool against) {
    b.push_back(static_cast<uint8_t>(line));
    b.push_back(0);
    b.push_back(against ? 0x80 : 0);
  };
  for (int p = 0; p < 4; ++p)
    for (int i = 0; i < 3; ++i) entry(3 * p + i, p == 2);
  for (int p = 4; p < 10; ++p)
    for (int i = 0; i < 2; ++i) entry(3 * p + i, false);
  for (int p = 10; p < 12; ++p) entry(3 * p, false);
  while (b.size() % 4) b.push_back(0);
  const int32_t size = static_cast<int32_t>(b.size());
  std::memcpy(b.data(), &size, 4);
  WriteBytes(root_ / "P.DAT", b);

  RoadGraph g;
  ASSERT_TRUE(g.LoadGraph(u"\\P.DAT"));
  EXPECT_EQ(g.m_format, 13);
  // Peak 0 still reads degree 0, although its slot in group 0 takes three entries' room.
  const int expected[14] = {0, 3, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0};
  for (int p = 0; p < 14; ++p) {
    int degree = -1;
    const BYTE* entries = nullptr;
    g.GetPeakLines(p, degree, entries);
    EXPECT_EQ(degree, expected[p]) << "peak " << p;
    if (degree > 0) {
      int line = 0, direction = 0;
      g.GetPeakLine(0, entries, line, direction);
      EXPECT_EQ(line, 3 * p) << "peak " << p;
      EXPECT_EQ(direction, p == 2 ? -1 : 1);
    }
  }
  EXPECT_EQ(g.m_peakGroups.m_pGroupBase[0], g.m_pView + adjacency);
  // Group 0 holds 4 peaks × 3 entries × 3 bytes = 36 bytes, and group 1 holds 6 × 2 × 3 = 36, so
  // the groups begin at +0, +36 and +72.
  EXPECT_EQ(g.m_peakGroups.m_pGroupBase[1], g.m_pView + adjacency + 36);
  EXPECT_EQ(g.m_peakGroups.m_pGroupBase[2], g.m_pView + adjacency + 72);
  int degree = 0;
  const BYTE* entries = nullptr;
  g.GetPeakLines(5, degree, entries);
  // Peak 5 is the second peak of group 1, so its entries start at base[1] + (5 - 4) × 2 entries ×
  // 3 bytes = base[1] + 6.
  EXPECT_EQ(entries, g.m_peakGroups.m_pGroupBase[1] + 1 * 2 * 3);
  const BYTE against[4] = {5, 0, 0x80, 0};
  const BYTE along[4] = {5, 0, 0, 0};
  int line = 0, direction = 0;
  g.GetPeakLine(0, against, line, direction);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(direction, -1);
  g.GetPeakLine(0, along, line, direction);
  EXPECT_EQ(direction, 1);
}

TEST_F(RoadGraphTest, GetLineTravelDirectionOfALineClosedAtBothEndsIsAlong) {
  GraphDescription d = Sample();
  std::vector<uint8_t> bytes = fixture::BuildGraphFile(d, {12, false});
  // Line 0's to-peak also closed: from-peak and to-peak both negative.
  const size_t toPeaks = 16 + 4 * 2 + 4 + 4 * 7;
  const int32_t closed = -1;
  std::memcpy(bytes.data() + toPeaks, &closed, 4);
  std::memcpy(bytes.data() + toPeaks - 4 * 7, &closed, 4);
  WriteBytes(root_ / "C.DAT", bytes);
  RoadGraph g;
  ASSERT_TRUE(g.LoadGraph(u"\\C.DAT"));
  EXPECT_EQ(GetLineTravelDirection(g, 0), 1);
}

TEST_F(RoadGraphTest, MissingFileIsReportedOnlyWithMessagesOn) {
  RoadGraph g;
  // With messages off, a missing file fails without a box.
  EXPECT_FALSE(g.LoadGraph(u"\\Maps\\None\\WCE_A.DAT"));
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  g.m_showMessages = true;
  EXPECT_FALSE(g.LoadGraph(u"\\Maps\\None\\WCE_A.DAT"));
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"LoadGraph error:");
  EXPECT_EQ(boxes[0].text, u"Graph file not found...");
  EXPECT_FALSE(g.m_loaded);
}

TEST_F(RoadGraphTest, SecondLoadReleasesTheFirstAndAFailedOneLeavesNothingLoaded) {
  const size_t handles = quen::OpenHandleCount();
  RoadGraph g;
  Load(g, Sample(), 12, false, u"\\A");
  Load(g, Sample(), 13, false, u"\\B");
  // The second load released the first one's handles, leaving one file and one mapping.
  EXPECT_EQ(quen::OpenHandleCount(), handles + 2);  // one file and one mapping
  EXPECT_EQ(g.m_format, 13);
  // A failed load releases everything the previous load held, so pointers are null, the handle
  // count is back and directions read 0.
  EXPECT_FALSE(g.LoadGraph(u"\\C\\WCE_A.DAT"));
  EXPECT_FALSE(g.m_loaded);
  EXPECT_EQ(g.m_pView, nullptr);
  EXPECT_EQ(g.m_pPeakDegrees13, nullptr);
  EXPECT_EQ(g.m_lineFlags.m_pFlags, nullptr);
  EXPECT_EQ(quen::OpenHandleCount(), handles);
  EXPECT_EQ(GetLineTravelDirection(g, 0), 0);
  // Unloading an unloaded graph twice must not fail.
  g.UnloadGraph();
  g.UnloadGraph();
}

// Every truncation, and every damaged count or number, is refused without a crash.
TEST_F(RoadGraphTest, DamagedFilesAreRefused) {
  for (int format : {10, 11, 12, 13}) {
    for (int variant = 0; variant < 8; ++variant) {
      const bool offsets = variant & 1, kinds = variant & 2, parts = variant & 4;
      // Skips format 13 with offsets, and kinds or parts on formats before 12 or with offsets.
      if ((format == 13 && offsets) || ((kinds || parts) && (format < 12 || offsets))) continue;
      SCOPED_TRACE(::testing::Message() << "format " << format << (offsets ? " with offsets" : "")
                                        << (kinds ? " with the lines' kinds" : "")
                                        << (parts ? " with the line parts" : ""));
      GraphDescription d = Sample();
      d.lineKinds = kinds;
      d.lineParts = parts;
      const std::vector<uint8_t> whole = fixture::BuildGraphFile(d, {format, offsets});
      // Every cut from byte 0 to 31 is tried, then every fifth byte.
      for (size_t cut = 0; cut < whole.size(); cut += cut < 32 ? 1 : 5) {  // every header byte, then a sample
        std::vector<uint8_t> part(whole.begin(), whole.begin() + cut);
        if (format >= 12 && cut >= 4) {
          // Making the size word match the cut length gets the image past format detection, so the
          // loader must refuse it for its content.
          const int32_t size = static_cast<int32_t>(cut);  // keep the size word honest
          std::memcpy(part.data(), &size, 4);
        }
        WriteBytes(root_ / "T.DAT", part);
        RoadGraph g;
        const bool loaded = g.LoadGraph(u"\\T.DAT");
        // Only the last 3 bytes may be padding, so any earlier cut must be refused.
        if (cut + 3 < whole.size()) {  // the last bytes may be padding
          EXPECT_FALSE(loaded) << "cut at " << cut;
        }
      }
    }
  }

  auto damaged = [&](int format, size_t at, int32_t value) {
    std::vector<uint8_t> bytes = fixture::BuildGraphFile(Sample(), {format, false});
    std::memcpy(bytes.data() + at, &value, 4);
    WriteBytes(root_ / "D.DAT", bytes);
    RoadGraph g;
    g.m_showMessages = true;
    return g.LoadGraph(u"\\D.DAT");
  };
  // lines12 is 28, where the from-peaks start. 28 bytes of from-peaks, 28 of to-peaks and 14 each
  // of lengths and times put the peak count at lines12 + 84.
  const size_t lines12 = 16 + 4 * 2 + 4;  // format 12 with two classes
  EXPECT_FALSE(damaged(12, lines12, 7)) << "a from-peak beyond the peaks";
  EXPECT_FALSE(damaged(12, lines12 + 4 * 7 + 8, 99)) << "a to-peak beyond the peaks";
  // Word 12 is the class count.
  EXPECT_FALSE(damaged(12, 12, 7)) << "seven classes";
  EXPECT_FALSE(damaged(12, 12, -1)) << "a negative class count";
  EXPECT_FALSE(damaged(12, lines12 - 4, 1000)) << "more lines than the file holds";
  EXPECT_FALSE(damaged(12, lines12 + 12 * 7, 1000)) << "more peaks than the file holds";
  // In format 13 the word after the peak count is the group count, capped at 127, and the next
  // word is the first group end.
  EXPECT_FALSE(damaged(13, lines12 + 12 * 7 + 4, 200)) << "a degree beyond 127";
  EXPECT_FALSE(damaged(13, lines12 + 12 * 7 + 8, 99)) << "a group end beyond the peaks";
  // Peaks without lines take no bytes in format 13: once 200 million of them
  // loaded from a tiny file, and every search sized its work by them.
  EXPECT_FALSE(damaged(13, lines12 + 12 * 7, 200000000)) << "more peaks than lines have ends";
  // Seven lines have 14 ends, so 16 is one past 2 × 7 + 1 peaks.
  EXPECT_FALSE(damaged(13, lines12 + 12 * 7, 2 * 7 + 2)) << "one peak more than lines have ends";
  {
    // The line parts' lengths, from the section's end: its length, the count of lines apart.
    GraphDescription d = Sample();
    d.lineParts = true;
    const std::vector<uint8_t> whole = fixture::BuildGraphFile(d, {12, false});
    const size_t end = whole.size(), apartCount = end - 16 - 8 * 2;  // Sample's lines 5 and 6 lie apart
    struct Case {
      const char* what;
      size_t at;
      int32_t value;
    } cases[] = {
        {"a section longer than the file", end - 4, 4000},
        {"a section into the adjacency", end - 4, 48},
        {"a section length not in words", end - 4, 42},
        {"a negative section length", end - 4, -8},
        {"more lines apart than the section holds", apartCount, 3},
        {"a negative count of lines apart", apartCount, -1},
    };
    int32_t apart = 0;
    std::memcpy(&apart, whole.data() + apartCount, 4);
    // Reading back 2 confirms that apartCount points at the count of lines apart.
    ASSERT_EQ(apart, 2);
    for (const Case& c : cases) {
      std::vector<uint8_t> bytes = whole;
      std::memcpy(bytes.data() + c.at, &c.value, 4);
      WriteBytes(root_ / "D.DAT", bytes);
      RoadGraph g;
      g.m_showMessages = true;
      EXPECT_FALSE(g.LoadGraph(u"\\D.DAT")) << c.what;
    }
  }
  {
    std::vector<uint8_t> bytes = fixture::BuildGraphFile(Sample(), {12, false});
    // Byte size - 4 is the low byte of the last adjacency entry's line; the sample has only 7
    // lines, so 50 names none.
    bytes[bytes.size() - 4] = 50;  // the last adjacency entry names line 50
    WriteBytes(root_ / "D.DAT", bytes);
    RoadGraph g;
    EXPECT_FALSE(g.LoadGraph(u"\\D.DAT")) << "an entry naming no line";
  }
  {
    std::vector<uint8_t> bytes = fixture::BuildGraphFile(Sample(), {12, true});
    // After the peak count come 7 degree bytes padded to 8, so the offset table starts here, and
    // its second offset is pushed past the adjacency.
    const size_t offsets = lines12 + 12 * 7 + 4 + 8;  // after 7 degree bytes and padding
    const int32_t far = 1000;
    std::memcpy(bytes.data() + offsets + 4, &far, 4);
    WriteBytes(root_ / "D.DAT", bytes);
    RoadGraph g;
    EXPECT_FALSE(g.LoadGraph(u"\\D.DAT")) << "an offset past the adjacency";
  }
  // The last damaged loads ran with messages on, so the final box is the damaged-file message.
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().caption, u"LoadGraph error:");
  EXPECT_EQ(boxes.back().text, u"Graph file is damaged...");
}

TEST_F(RoadGraphTest, FixtureGraphFollowsTheMapsLinkNumbering) {
  // Two classes on their own pages: the map numbers the links page by page.
  const fixture::AsciiMap ascii = fixture::MapFromAscii(
      "a---b---c\n"
      "    |\n"
      "    d",
      {{"bd", 0, false, 1}, {"ab"}, {"bc", 1}});
  const fixture::MapFiles files = fixture::BuildMapFiles(ascii.description);
  const GraphDescription d = fixture::GraphFromMap(ascii.description, files);
  ASSERT_EQ(d.lines.size(), 3u);
  // Road 0, bd, is in class 1, so its link number 2 follows ab and bc, which are numbered 0 and 1.
  EXPECT_EQ(files.linkOfRoad[0], 2);  // the class-1 road comes after both class-0 roads
  EXPECT_EQ(d.classStarts, (std::vector<int32_t>{0, 2}));
  const GraphLine& ab = d.lines[static_cast<size_t>(files.linkOfRoad[1])];
  const GraphLine& bc = d.lines[static_cast<size_t>(files.linkOfRoad[2])];
  const GraphLine& bd = d.lines[static_cast<size_t>(files.linkOfRoad[0])];
  // ab's to-peak is both bc's and bd's from-peak: the junction at b is one peak.
  EXPECT_EQ(ab.toPeak, bc.fromPeak);
  EXPECT_EQ(ab.toPeak, bd.fromPeak);
  EXPECT_EQ(ab.length, 40);  // 4 characters of 10 dots of 1 m
  EXPECT_EQ(bd.length, 20);
  EXPECT_EQ(bc.oneWay, 1);
  EXPECT_EQ(bd.time, 1);  // 20 m at 20 m per time unit
}

}  // namespace
}  // namespace quen::navtest
