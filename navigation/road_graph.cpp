// Loading and unloading the road graph file, with every size, offset, count and
// number in it checked against the file before anything is read through it.
#include "navigation/road_graph.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"

namespace {

// Caption of every load error box; the boxes appear only when m_showMessages is set.
constexpr const WCHAR* kLoadCaption = u"LoadGraph error:";

// Reads through memcpy so any offset works whatever its alignment; the caller must already know
// that offset + 4 lies within the view.
int32_t IntAt(const BYTE* view, size_t offset) {
  int32_t v;
  std::memcpy(&v, view + offset, 4);
  return v;
}

// Rounds up to a multiple of 4, e.g. 5 gives 8 and 8 stays 8.
size_t AlignUp4(size_t v) { return (v + 3) & ~static_cast<size_t>(3); }

}  // namespace

PeakGroupTable::~PeakGroupTable() { Free(); }

// Clears pointers and counts after freeing, so a second call, or one before any allocation, frees
// nothing twice.
void PeakGroupTable::Free() {
  std::free(m_pGroupEnd);
  std::free(m_pGroupBase);
  m_pGroupEnd = nullptr;
  m_pGroupBase = nullptr;
  m_peakCount = 0;
  m_groupCount = 0;
}

LineFlagBuffer::~LineFlagBuffer() { Free(); }

// At least one byte is allocated, so a graph of zero lines still gets a non-null buffer; flags
// start at zero and any old buffer goes first.
bool LineFlagBuffer::Allocate(int count) {
  Free();
  m_pFlags = static_cast<BYTE*>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, 1));
  return m_pFlags != nullptr;
}

void LineFlagBuffer::Free() {
  std::free(m_pFlags);
  m_pFlags = nullptr;
}

RoadGraph::RoadGraph()
    : m_pPeakDegrees13(nullptr),
      m_clockwiseRoundabouts(0),
      m_showMessages(false),
      m_pDegrees(nullptr),
      m_pPeakOffsets(nullptr),
      m_peakCount(0),
      m_pAdjacency(nullptr),
      m_offsetsInFile(0),
      m_startHeading(0.0),
      m_format(kGraphFormatNone),
      m_fileSize(0),
      m_rejoinCount(0),
      m_hFile(nullptr),
      m_hMapping(nullptr),
      m_pView(nullptr),
      m_pPeakSection(nullptr),
      m_flags(0),
      m_loaded(false),
      m_pFromPeak(nullptr),
      m_pToPeak(nullptr),
      m_pLength(nullptr),
      m_pTime(nullptr),
      m_lineCount(0),
      m_classCount(0),
      m_classStart{},
      m_widestLength(0),
      m_widestTime(0) {}

// UnloadGraph already frees the flag buffer and the peak groups; the further calls find them
// cleared.
RoadGraph::~RoadGraph() {
  UnloadGraph();
  m_lineFlags.Free();
  m_peakGroups.Free();
}

// Opens the file only to read its size and first two words, apart from the mapping LoadGraph makes
// later, and returns word 0 whatever format results.
int RoadGraph::ReadGraphFormat(const WCHAR* path) {
  m_format = kGraphFormatNone;
  m_fileSize = 0;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD sizeHigh = 0;
  const DWORD size = GetFileSize(file, &sizeHigh);
  int32_t words[2] = {0, 0};
  DWORD read = 0;
  const BOOL ok = ReadFile(file, words, sizeof(words), &read, nullptr);
  CloseHandle(file);
  // Sizes of 4 GB or more leave the format at none, so every later offset fits in a DWORD.
  if (size == INVALID_FILE_SIZE || sizeHigh != 0) return 0;  // no graph is 4 GB long
  m_fileSize = size;
  // A short read leaves the format at none, so LoadGraph then fails without a message.
  if (!ok || read < sizeof(words)) return read >= 4 ? words[0] : 0;

  const uint32_t w0 = static_cast<uint32_t>(words[0]);
  // E.g. a 1000-byte file whose first word is 1000 and second is kGraphFormatPacked is read as
  // packed; any other second word leaves the format at none.
  if (w0 == size) {
    // Only the two formats with a size word carry their number.
    if (words[1] == kGraphFormatFlags || words[1] == kGraphFormatPacked) m_format = words[1];
  } else if (words[0] == kGraphFormat11ClassCount) {
    m_format = kGraphFormatClasses;
  } else if (w0 > 5 && w0 < size) {
    m_format = kGraphFormatTwoClasses;
  }
  return words[0];
}

// Shows the message only if one is given and messages are on, then unloads whatever was set up;
// returning false lets callers write `return FailLoad(...)`.
bool RoadGraph::FailLoad(const WCHAR* message) {
  if (message && m_showMessages) MessageBoxW(nullptr, message, kLoadCaption, MB_OK | MB_ICONERROR);
  UnloadGraph();
  return false;
}

// Compares the open file against the size recorded when it was loaded; false when nothing is
// loaded.
bool RoadGraph::FileResized() const { return m_loaded && quen::fs::MappedSizeChanged(m_hFile, m_fileSize); }

bool RoadGraph::LoadGraph(const WCHAR* path) {
  // Unloading first means a failed load leaves nothing of an earlier graph; ReadGraphFormat sets
  // m_format and m_fileSize, which every check below uses.
  UnloadGraph();
  ReadGraphFormat(path);

  m_hFile = CreateFileForMappingW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_READONLY,
                                  nullptr);
  if (m_hFile == INVALID_HANDLE_VALUE) {
    m_hFile = nullptr;
    return FailLoad(u"Graph file not found...");
  }
  m_hMapping = CreateFileMappingW(m_hFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!m_hMapping) return FailLoad(u"MapFile creation error...");
  m_pView = static_cast<const BYTE*>(MapViewOfFile(m_hMapping, FILE_MAP_READ, 0, 0, 0));
  if (!m_pView) return FailLoad(u"MapView creation error...");

  m_clockwiseRoundabouts = 0;
  // A format outside the supported range fails without a message.
  if (m_format < kGraphFormatTwoClasses || m_format > kGraphFormatPacked) return FailLoad(nullptr);

  // The size the format was detected with must be the size that was mapped.
  DWORD sizeHigh = 0;
  // All bounds checks use m_fileSize, so the mapped file must still have that size.
  if (GetFileSize(m_hFile, &sizeHigh) != m_fileSize || sizeHigh != 0) return FailLoad(u"Graph file is damaged...");

  size_t linesAt = 0;
  if (!ReadHeader(linesAt)) return FailLoad(u"Graph file is damaged...");
  // Lines take 12 bytes each: n from-peaks and n to-peaks (int32), then n lengths and n times
  // (uint16); e.g. n 100 from byte 24 puts the to-peaks at 424, lengths at 824, times at 1024 and
  // the peaks at 1224.
  const size_t n = static_cast<size_t>(m_lineCount);
  m_pFromPeak = reinterpret_cast<const int32_t*>(m_pView + linesAt);
  m_pToPeak = reinterpret_cast<const int32_t*>(m_pView + linesAt + 4 * n);
  m_pLength = reinterpret_cast<const uint16_t*>(m_pView + linesAt + 8 * n);
  m_pTime = reinterpret_cast<const uint16_t*>(m_pView + linesAt + 10 * n);
  const size_t peakSection = linesAt + 12 * n;
  m_pPeakSection = m_pView + peakSection;
  size_t peaksEnd = m_fileSize;
  // Line kinds, one byte per line padded to 4, sit at the end of the file and shorten the peak
  // section.
  if (m_flags & kGraphFlagLineKinds) {
    const size_t kinds = AlignUp4(n);
    if (peakSection + kinds > m_fileSize) return FailLoad(u"Graph file is damaged...");
    peaksEnd = m_fileSize - kinds;
    m_pLineKinds = m_pView + peaksEnd;
  }
  // A flagged line-parts section ends the peak section at its start.
  if (m_flags & kGraphFlagLineParts) {
    if (!FindLinePartsSection(m_pView, peakSection, peaksEnd, m_lineCount, m_linePartsSection))
      return FailLoad(u"Graph file is damaged...");
    peaksEnd = m_linePartsSection.begin;
  }

  const bool peaksRead = m_format == kGraphFormatPacked ? ReadPeaksPacked(peakSection, peaksEnd)
                                                        : ReadPeaksFlat(peakSection, peaksEnd);
  if (!peaksRead) return false;  // ReadPeaks* reported and unloaded
  // Comes after the peaks are read because PeakCount depends on them.
  if (!CheckLineEnds()) return FailLoad(u"Graph file is damaged...");
  if (!m_lineFlags.Allocate(m_lineCount)) return FailLoad(u"No memory for internal graph data allocation error...");

  // Set only after every check passes, so FileResized and GetLineTravelDirection treat a
  // half-loaded graph as unloaded.
  m_loaded = true;
  return true;
}

// Fills the class starts, class count and line count and sets linesAt to the first line byte;
// false when the header or the 12 bytes per line run past the file.
bool RoadGraph::ReadHeader(size_t& linesAt) {
  const size_t size = m_fileSize;
  int k = 0;
  int n = 0;
  switch (m_format) {
    case kGraphFormatTwoClasses: {
      // Word 0 is where class 1 starts and word 1 is the line count, e.g. 300 and 1000 give
      // classes [0, 300) and [300, 1000); a word 0 not below the count makes one class.
      const int c0 = IntAt(m_pView, 0);
      n = IntAt(m_pView, 4);
      if (c0 < n) {
        k = 2;
        m_classStart[0] = 0;
        m_classStart[1] = c0;
      } else {
        k = 1;
        m_classStart[0] = c0;  // unused with one class
      }
      linesAt = 8;
      break;
    }
    case kGraphFormatClasses: {
      k = IntAt(m_pView, 0);
      const size_t classesAt = 4;
      if (classesAt + 4 * static_cast<size_t>(k) + 4 > size) return false;
      for (int i = 0; i < k; ++i) m_classStart[i] = IntAt(m_pView, classesAt + 4 * i);
      n = IntAt(m_pView, classesAt + 4 * k);
      linesAt = classesAt + 4 * k + 4;
      break;
    }
    default: {  // 12, 13
      if (size < 16) return false;
      m_flags = IntAt(m_pView, 8);
      // Roundabouts count as clockwise unless the counter-clockwise flag is set.
      if ((m_flags & kGraphFlagCounterClockwise) == 0) m_clockwiseRoundabouts = 1;
      k = IntAt(m_pView, 12);
      if (k < 0 || k > kMaxRoadClasses) return false;
      const size_t classesAt = 16;
      if (classesAt + 4 * static_cast<size_t>(k) + 4 > size) return false;
      for (int i = 0; i < k; ++i) m_classStart[i] = IntAt(m_pView, classesAt + 4 * i);
      n = IntAt(m_pView, classesAt + 4 * k);
      linesAt = classesAt + 4 * k + 4;
      break;
    }
  }
  if (k < 0 || k > kMaxRoadClasses || n < 0) return false;
  m_classCount = k;
  // The entry after the last class start holds the line count, closing the last class.
  m_classStart[k] = n;
  m_lineCount = n;
  // Computed in 64 bits so 12 * n cannot wrap.
  return linesAt + 12 * static_cast<uint64_t>(n) <= size;
}

// Flat layout: a count word, one degree byte per peak, padding to 4, optional int32 offsets per
// peak, then 4-byte adjacency entries up to `size`.
bool RoadGraph::ReadPeaksFlat(size_t peakSection, size_t size) {
  if (peakSection + 4 > size) return FailLoad(u"Graph file is damaged...");
  const int32_t word = IntAt(m_pView, peakSection);
  if (word == INT_MIN) return FailLoad(u"Graph file is damaged...");
  // A zero or negative count word means offsets are stored in the file, and its magnitude is the
  // count, e.g. -500 gives 500 peaks; INT_MIN is refused above because its negation overflows.
  m_offsetsInFile = word <= 0 ? 1 : 0;
  m_peakCount = word <= 0 ? -word : word;
  const size_t m = static_cast<size_t>(m_peakCount);

  const size_t degreesAt = peakSection + 4;
  if (degreesAt + m > size) return FailLoad(u"Graph file is damaged...");
  m_pDegrees = m_pView + degreesAt;
  size_t next = AlignUp4(degreesAt + m);
  if (m_offsetsInFile) {
    if (next + 4 * m > size) return FailLoad(u"Graph file is damaged...");
    m_pPeakOffsets = reinterpret_cast<const int32_t*>(m_pView + next);
    next += 4 * m;
  }
  if (next > size) return FailLoad(u"Graph file is damaged...");
  m_pAdjacency = reinterpret_cast<const int32_t*>(m_pView + next);
  // Whole 4-byte entries left in the section.
  const int64_t entries = static_cast<int64_t>((size - next) / 4);

  if (!m_offsetsInFile) {
    // Without stored offsets they are built as running sums of degrees, e.g. degrees 2, 3, 1 give
    // 0, 2, 5, and the total may not exceed the entries; UnloadGraph frees this buffer only in
    // this case.
    int32_t* offsets = static_cast<int32_t*>(std::malloc(4 * (m > 0 ? m : 1)));
    if (!offsets) return FailLoad(u"No memory for internal graph data allocation error...");
    m_pPeakOffsets = offsets;
    int64_t sum = 0;
    for (size_t p = 0; p < m; ++p) {
      offsets[p] = static_cast<int32_t>(sum);
      sum += m_pDegrees[p];
      if (sum > entries) return FailLoad(u"Graph file is damaged...");
    }
  } else {
    for (size_t p = 0; p < m; ++p) {
      const int64_t first = IntAt(reinterpret_cast<const BYTE*>(m_pPeakOffsets), 4 * p);
      // Each stored offset must keep its peak's whole run of entries inside the section.
      if (first < 0 || first + m_pDegrees[p] > entries) return FailLoad(u"Graph file is damaged...");
    }
  }

  // Every entry that a peak owns must name a line of the graph.
  for (size_t p = 0; p < m; ++p) {
    int degree = 0;
    const BYTE* first = nullptr;
    // Uses the same accessors as later lookups, so the check covers exactly what they will decode.
    GetPeakLines(static_cast<int>(p), degree, first);
    for (int i = 0; i < degree; ++i) {
      int line = 0;
      int direction = 0;
      GetPeakLine(i, first, line, direction);
      if (line < 0 || line >= m_lineCount) return FailLoad(u"Graph file is damaged...");
    }
  }
  return true;
}

// Packed layout: peak count, group count, each group's end peak, then the groups' entries; a peak
// in group i has groups - i lines, so earlier groups hold the higher degrees.
bool RoadGraph::ReadPeaksPacked(size_t peakSection, size_t size) {
  if (peakSection + 8 > size) return FailLoad(u"Graph file is damaged...");
  const int32_t m = IntAt(m_pView, peakSection);
  const int32_t groups = IntAt(m_pView, peakSection + 4);
  if (m < 0 || groups < 0 || groups > kPackedMaxDegree) return FailLoad(u"Graph file is damaged...");
  // Peaks of degree 0 take no bytes, so only the lines bound their number: every
  // line has two ends, and peak 0 is never one.
  if (m > 2 * static_cast<int64_t>(m_lineCount) + 1) return FailLoad(u"Graph file is damaged...");
  const size_t groupEndAt = peakSection + 8;
  if (groupEndAt + 4 * static_cast<size_t>(groups) > size) return FailLoad(u"Graph file is damaged...");

  // The counts are set before allocating so Free, reached through FailLoad, sees consistent state.
  m_peakGroups.m_peakCount = m;
  m_peakGroups.m_groupCount = groups;
  m_peakGroups.m_pGroupEnd = static_cast<int*>(std::malloc(4 * static_cast<size_t>(groups > 0 ? groups : 1)));
  m_peakGroups.m_pGroupBase =
      static_cast<const BYTE**>(std::malloc(sizeof(BYTE*) * static_cast<size_t>(groups > 0 ? groups : 1)));
  m_pPeakDegrees13 = static_cast<BYTE*>(std::calloc(m > 0 ? static_cast<size_t>(m) : 1, 1));
  if (!m_peakGroups.m_pGroupEnd || !m_peakGroups.m_pGroupBase || !m_pPeakDegrees13)
    return FailLoad(u"No memory for internal graph data allocation error...");

  // Group ends ascend and stay within the peaks; each group's entries lie in the file.
  uint64_t base = groupEndAt + 4 * static_cast<size_t>(groups);
  int previousEnd = 0;
  for (int i = 0; i < groups; ++i) {
    const int end = IntAt(m_pView, groupEndAt + 4 * static_cast<size_t>(i));
    if (end < previousEnd || end > m) return FailLoad(u"Graph file is damaged...");
    m_peakGroups.m_pGroupEnd[i] = end;
    m_peakGroups.m_pGroupBase[i] = m_pView + base;
    // A group takes its peak count times its degree times kPackedEntryBytes; e.g. 3 groups ending
    // at 10, 25 and 40 hold 10 peaks of degree 3, 15 of degree 2 and 15 of degree 1.
    base += static_cast<uint64_t>(end - previousEnd) * static_cast<uint64_t>(groups - i) * kPackedEntryBytes;
    if (base > size) return FailLoad(u"Graph file is damaged...");
    previousEnd = end;
  }

  // Degrees by group; peak 0 is given no lines.
  int group = 0;
  // Peak 0 keeps degree 0 from calloc, and peaks at or past the last group end get 0.
  for (int p = 1; p < m; ++p) {
    while (group < groups && p >= m_peakGroups.m_pGroupEnd[group]) ++group;
    m_pPeakDegrees13[p] = static_cast<BYTE>(group < groups ? groups - group : 0);
  }

  // Every decoded line must lie below the line count.
  for (int p = 1; p < m; ++p) {
    int degree = 0;
    const BYTE* first = nullptr;
    GetPeakLines(p, degree, first);
    for (int i = 0; i < degree; ++i) {
      int line = 0;
      int direction = 0;
      GetPeakLine(i, first, line, direction);
      if (line >= m_lineCount) return FailLoad(u"Graph file is damaged...");
    }
  }
  return true;
}

// Also records the largest length and time over all lines.
bool RoadGraph::CheckLineEnds() {
  const int m = PeakCount();
  m_widestLength = 0;
  m_widestTime = 0;
  for (int line = 0; line < m_lineCount; ++line) {
    // Only the upper bound is checked; a negative end passes, and GetLineTravelDirection reads it.
    if (FromPeak(line) >= m || ToPeak(line) >= m) return false;
    if (LineLength(line) > m_widestLength) m_widestLength = LineLength(line);
    if (LineTime(line) > m_widestTime) m_widestTime = LineTime(line);
  }
  return true;
}

// Works from any state, a partly loaded one included; every pointer into the view is cleared
// because it dangles once the view is unmapped.
void RoadGraph::UnloadGraph() {
  m_searchScratch.Release();
  m_searchAdjacency.Free();
  m_parts.Free();
  m_destinationOnlyParts.Free();
  m_firstClassJoins.Free();
  m_lineFlags.Free();
  std::free(m_pPeakDegrees13);
  m_pPeakDegrees13 = nullptr;
  m_peakGroups.Free();
  if (m_pView) UnmapViewOfFile(m_pView);
  if (m_hMapping) CloseHandle(m_hMapping);
  if (m_hFile) CloseHandle(m_hFile);
  // Offsets read from the file point into the view and are not freed; only the ones ReadPeaksFlat
  // built are.
  if (!m_offsetsInFile && m_pPeakOffsets) std::free(const_cast<int32_t*>(m_pPeakOffsets));
  m_pView = nullptr;
  m_hMapping = nullptr;
  m_hFile = nullptr;
  m_pPeakOffsets = nullptr;
  m_offsetsInFile = 0;
  m_pDegrees = nullptr;
  m_pAdjacency = nullptr;
  m_pPeakSection = nullptr;
  m_pFromPeak = nullptr;
  m_pToPeak = nullptr;
  m_pLength = nullptr;
  m_pTime = nullptr;
  m_pLineKinds = nullptr;
  m_linePartsSection = LinePartsSection{};
  m_peakCount = 0;
  m_lineCount = 0;
  m_classCount = 0;
  m_flags = 0;
  m_widestLength = 0;
  m_widestTime = 0;
  m_loaded = false;
}

int RoadGraph::LineClass(int line) const {
  int cls = 0;
  for (int i = 1; i < m_classCount; ++i) {
    if (line >= m_classStart[i]) cls = i;
  }
  return cls;
}

// 0 for no loaded graph or a line outside it, 1 when the from end is negative, -1 when the to end
// is negative, else 2.
int GetLineTravelDirection(const RoadGraph& graph, int line) {
  if (!graph.m_loaded || line < 0 || line >= graph.m_lineCount) return 0;
  if (graph.FromPeak(line) < 0) return 1;
  if (graph.ToPeak(line) < 0) return -1;
  return 2;
}
