// Corrupt map and tab files: each is refused with its message, the object stays
// closed and nothing is read outside the files (AddressSanitizer watches).
#include <cstdlib>
#include <cstring>
#include <functional>

#include "map/link_search.h"
#include "map_test_support.h"

namespace quen::maptest {
namespace {

// The pair every corrupt case starts from: two link pages, the first (code 100) using the Extent
// point encoding, and three roads of two to four dots each.
MapDescription Base() {
  MapDescription d;
  LinkPageDescription extent;
  extent.code = 100;
  extent.encoding = PointEncoding::Extent;
  LinkPageDescription fixedPage;
  fixedPage.code = 200;
  d.linkPages = {extent, fixedPage};
  d.roads = {RoadDescription{{}, {{1000, 1000}, {1100, 1050}, {1150, 1200}}, 0},
             RoadDescription{{}, {{3000, 1000}, {3050, 1020}, {3100, 1000}, {3120, 990}}, 0},
             RoadDescription{{}, {{2000, 2000}, {2100, 2050}}, 1}};
  return d;
}

// Reads a T at byte offset at through memcpy, so an unaligned offset into the file image is fine;
// the caller must keep at + sizeof(T) within b.
template <typename T>
T Get(const std::vector<uint8_t>& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
// Writes v's bytes over b at offset at, with the same bounds precondition as Get.
template <typename T>
void Set(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// Where things are in the map file of Base(): the first page (code 100) and its
// first road block.
size_t PagesBlock(const fixture::MapFiles& f) { return Get<uint32_t>(f.map, offsetof(MapHeader, pagesOffset)); }
// Page records start after the kBlockTextSize text that opens the pages block.
size_t FirstPage(const fixture::MapFiles& f) { return PagesBlock(f) + kBlockTextSize; }
// The first page's objectDataOffset counts from the start of the pages block, not from the start
// of the file, so it is added to PagesBlock.
size_t ObjectData(const fixture::MapFiles& f) {
  return PagesBlock(f) + Get<uint32_t>(f.map, FirstPage(f) + offsetof(MapPage, objectDataOffset));
}
// The object data opens with a 4-byte word, which BlockCountTooLarge overwrites as the block
// count; the first road block descriptor follows it.
size_t FirstDesc(const fixture::MapFiles& f) { return ObjectData(f) + 4; }
// Byte offset of word number `word` in the tab directory entry at `entry`, four bytes per word;
// for example, Dir(kTabStreetNames, 2) is entry + 8. The cases use word 0 as an offset, word 1 as
// a count and word 2 as a width.
size_t Dir(uint32_t entry, int word = 0) { return entry + 4 * word; }

// Chooses the expected text: one of the two fixed "is corrupted!" messages built in
// IsRefusedCleanly, or kOther for the case's own text.
enum Expect { kMapCorrupted, kTabCorrupted, kOther };

// A single damaged pair; corrupt edits the built files in memory before they are written.
struct CorruptCase {
  const char* name;
  std::function<void(fixture::MapFiles&)> corrupt;
  Expect expect;
  const char16_t* text = nullptr;  // for kOther; "M" and "T" stand for the paths
  // Only BadLinkPageCode overrides this caption; it expects "MakeProjectionSettings:".
  const char16_t* caption = u"MapOpen Error:";
};

// Makes gtest show the case's name, not its bytes, in its output.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// Replaces every {M} with the map path and every {T} with the tab path, so "Unknown tab file
// format in {T}" ends with the tab file's path.
std::u16string Expand(std::u16string text, const std::u16string& m, const std::u16string& t) {
  for (size_t at; (at = text.find(u"{M}")) != std::u16string::npos;) text.replace(at, 3, m);
  for (size_t at; (at = text.find(u"{T}")) != std::u16string::npos;) text.replace(at, 3, t);
  return text;
}

// Each entry damages Base's files in one way: sizes, signatures, offsets and counts that would
// lead reads past a file are refused as map or tab corruption, and the remaining checks are
// refused with a message of their own.
const CorruptCase kCases[] = {
    {"MapTruncated", [](auto& f) { f.map.resize(f.map.size() - 100); }, kMapCorrupted},
    {"MapBelow512Bytes", [](auto& f) { f.map.resize(511); }, kMapCorrupted},
    {"MapSizeWordWrong", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, fileSize), 4096); }, kMapCorrupted},
    {"MapSignature", [](auto& f) { f.map[0] = 'X'; }, kMapCorrupted},
    {"MapClosingSignature", [](auto& f) { f.map.back() = 'X'; }, kMapCorrupted},
    {"ScalesText", [](auto& f) { f.map[Get<uint32_t>(f.map, offsetof(MapHeader, scalesOffset)) + 3] = 'x'; },
     kMapCorrupted},
    {"PagesOffsetPastEnd",
     [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, pagesOffset), static_cast<uint32_t>(f.map.size() + 64)); },
     kMapCorrupted},
    {"TabTruncated", [](auto& f) { f.tab.resize(f.tab.size() - 8); }, kTabCorrupted},
    {"TabSignature", [](auto& f) { f.tab[1] = 'X'; }, kTabCorrupted},
    {"ScaleCountZero", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, scaleCount), 0); }, kOther,
     u"Scales number is 0 in source file {M}"},
    {"PageCountZero", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, pageCount), 0); }, kOther,
     u"Pages number is 0 in source file {M}"},
    {"MapVersion", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, version), 0x00010001); }, kOther,
     u"Unknown map file format in {M}"},
    {"TabVersion", [](auto& f) { Set<uint32_t>(f.tab, offsetof(TabHeader, tabVersion), 7); }, kOther,
     u"Unknown tab file format in {T}"},
    {"IdentityDiffers", [](auto& f) { f.tab[offsetof(TabHeader, identity) + 119] ^= 1; }, kOther,
     u"Map/tab files {M},{T} - correspondence error!"},
    {"TabPageCountDiffers", [](auto& f) { Set<uint32_t>(f.tab, offsetof(TabHeader, pageCount), 9); }, kOther,
     u"Map/tab files {M},{T} - correspondence error!"},
    {"WestEqualsEast",
     [](auto& f) { Set<double>(f.map, offsetof(MapHeader, east), Get<double>(f.map, offsetof(MapHeader, west))); },
     kOther, u"Bad map clip limits setting!"},
    {"CentreOutside", [](auto& f) { Set<double>(f.map, offsetof(MapHeader, centreLatitude), 80.0); }, kOther,
     u"Bad map clip limits setting!"},
    {"LimitRectangleOutsideTheMap",
     [](auto& f) {
       // These four writes set a one-degree limit rectangle; it must be refused with the same
       // clip-limits message as WestEqualsEast and CentreOutside.
       Set<double>(f.map, offsetof(MapHeader, limitWest), 10.0);
       Set<double>(f.map, offsetof(MapHeader, limitEast), 11.0);
       Set<double>(f.map, offsetof(MapHeader, limitSouth), 50.0);
       Set<double>(f.map, offsetof(MapHeader, limitNorth), 51.0);
     },
     kOther, u"Bad map clip limits setting!"},
    {"DotSizeZero", [](auto& f) { Set<double>(f.map, offsetof(MapHeader, dotSize), 0.0); }, kMapCorrupted},
    {"DotSizeNegative", [](auto& f) { Set<double>(f.map, offsetof(MapHeader, dotSize), -1.0); }, kMapCorrupted},
    {"ReferenceLatitudeAtPole", [](auto& f) { Set<double>(f.map, offsetof(MapHeader, referenceLatitude), 90.0); },
     kMapCorrupted},
    {"PageCountTooLarge",
     [](auto& f) {
       // Both headers get the same count, so the map/tab correspondence check cannot be what
       // refuses it; the open must report map corruption.
       Set<uint32_t>(f.map, offsetof(MapHeader, pageCount), 100000);
       Set<uint32_t>(f.tab, offsetof(TabHeader, pageCount), 100000);
     },
     kMapCorrupted},
    {"ScaleCountTooLarge", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, scaleCount), 0x10000000); },
     kMapCorrupted},
    {"LargestPointCountBeyondTheFile",
     [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, maxPointCount), 0x7FFFFFFF); }, kMapCorrupted},
    {"LinkLongerThanLargestPointCount", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, maxPointCount), 2); },
     kMapCorrupted},
    {"RoadDataOffsetPastEnd",
     [](auto& f) { Set<uint32_t>(f.map, FirstPage(f) + offsetof(MapPage, objectDataOffset), 0x7FFFFF00); },
     kMapCorrupted},
    {"BlockCountTooLarge", [](auto& f) { Set<uint32_t>(f.map, ObjectData(f), 0x08000000); }, kMapCorrupted},
    {"BlockCodeZero", [](auto& f) { Set<uint32_t>(f.map, FirstDesc(f) + offsetof(RoadBlockDesc, code), 0); },
     kMapCorrupted},
    {"BlockEndBeforeItsStart", [](auto& f) { Set<uint32_t>(f.map, FirstDesc(f) + 32 + 4, 0xFFFFFFFF); }, kMapCorrupted},
    {"PointDataOffsetPastEnd",
     [](auto& f) { Set<uint32_t>(f.map, FirstDesc(f) + offsetof(RoadBlockDesc, pointDataOffset), 0x00FFFFFF); },
     kMapCorrupted},
    {"LinkRecordPastEnd",
     [](auto& f) {
       // linkOffsetHigh counts from the object data, like the other offsets inside a page.
       const size_t high = ObjectData(f) + Get<uint32_t>(f.map, FirstDesc(f) + offsetof(RoadBlockDesc, linkOffsetHigh));
       f.map[high + 2] = 0x7F;  // the end of the last record
     },
     kMapCorrupted},
    {"XIndexCountTooLarge",
     [](auto& f) { Set<uint16_t>(f.map, FirstDesc(f) + offsetof(RoadBlockDesc, xIndexCount), 60000); }, kMapCorrupted},
    {"RowTableOffsetPastEnd",
     [](auto& f) { Set<uint32_t>(f.map, FirstDesc(f) + offsetof(RoadBlockDesc, rowTableOffset), 0x10000000); },
     kMapCorrupted},
    {"PackedTableTooWide", [](auto& f) { Set<uint32_t>(f.tab, Dir(kTabLinkNameId, 2), 25); }, kTabCorrupted},
    {"PackedTableCountTooLarge",
     [](auto& f) {
       // 0x40000000 entries of 20 bytes come to 20 GiB, far past the tab file, and that product
       // does not fit in 32 bits.
       Set<uint32_t>(f.tab, Dir(kTabStreetNames, 1), 0x40000000);
       Set<uint32_t>(f.tab, Dir(kTabStreetNames, 2), 20);
     },
     kTabCorrupted},
    {"LinkPageCountTooLarge", [](auto& f) { Set<uint32_t>(f.tab, Dir(kTabLinkPageCodes, 1), 100000); }, kTabCorrupted},
    {"TextPoolPastEnd", [](auto& f) { Set<uint32_t>(f.tab, Dir(kTabTextPool), 0x01000000); }, kTabCorrupted},
    // Grid origins of block 255 must stay 32-bit dots.
    {"BlockShiftBeyondTheDots", [](auto& f) { Set<uint32_t>(f.map, offsetof(MapHeader, blockShift), 31); },
     kMapCorrupted},
    // A table of width 0 stores nothing, yet searches size their work by its count.
    {"WidthZeroTableCountBeyondTheFile",
     [](auto& f) {
       // With width 0, count times width is 0, so only a check of the count itself can refuse this
       // table.
       Set<uint32_t>(f.tab, Dir(kTabZipNames, 1), 0xFFFFFFFF);
       Set<uint32_t>(f.tab, Dir(kTabZipNames, 2), 0);
     },
     kTabCorrupted},
    {"LinkNumbersBeyondSigned32Bits",
     [](auto& f) { Set<uint32_t>(f.tab, Get<uint32_t>(f.tab, Dir(kTabLinkPageLast)), 0x80000000); }, kTabCorrupted},
    {"LinkRangeLargerThanItsRoadPage",
     [](auto& f) {
       // Word 0 of the kTabLinkPageLast entry points at the last-link numbers; raising the first
       // of them by one makes the page's link range one link longer than its road page holds.
       const size_t last = Get<uint32_t>(f.tab, Dir(kTabLinkPageLast));
       Set<uint32_t>(f.tab, last, Get<uint32_t>(f.tab, last) + 1);
     },
     kTabCorrupted},
    {"BadLinkPageCode", [](auto& f) { Set<uint32_t>(f.tab, Get<uint32_t>(f.tab, Dir(kTabLinkPageCodes)), 999); },
     kOther, u"Bad link page # is found!", u"MakeProjectionSettings:"},
};

// Uses MapFilesTest's device root and helpers, with one CorruptCase per run.
class CorruptFileTest : public MapFilesTest, public ::testing::WithParamInterface<CorruptCase> {};

// The open must fail with exactly one matching box. It must also leave the object closed with no
// point buffer, leave every map list slot empty, and hold no open file handle.
TEST_P(CorruptFileTest, IsRefusedCleanly) {
  fixture::MapFiles files = fixture::BuildMapFiles(Base());
  GetParam().corrupt(files);
  const auto w = fixture::WriteFilePair(files, u"\\Maps\\Bad");
  CEKrMap map;
  EXPECT_FALSE(map.MapOpen(w.mapPath.c_str(), w.tabPath.c_str(), nullptr, 1, 1));
  std::u16string text;
  switch (GetParam().expect) {
    case kMapCorrupted:
      text = u"Map file " + w.mapPath + u" is corrupted!";
      break;
    case kTabCorrupted:
      text = u"Tab file " + w.tabPath + u" is corrupted!";
      break;
    case kOther:
      text = Expand(GetParam().text, w.mapPath, w.tabPath);
      break;
  }
  const auto boxes = Boxes();
  // The assertion stops the test before boxes[0] is read when no box was recorded.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(boxes[0].caption, GetParam().caption);
  EXPECT_FALSE(map.m_isOpen);
  EXPECT_EQ(map.m_pPoints, nullptr);
  for (int i = 0; i < kMapListSlots; ++i) {
    EXPECT_EQ(GetMapListEntry(i)->pGlobals, nullptr);
    EXPECT_TRUE(GetMapListEntry(i)->mapPath.IsEmpty());
  }
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}

// The name generator gives each run its case name, so a failure reads as
// Files/CorruptFileTest.IsRefusedCleanly/MapTruncated.
INSTANTIATE_TEST_SUITE_P(Files, CorruptFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The undamaged Base pair must open with no message, so each refusal above comes from its case's
// edit.
TEST_F(MapFilesTest, TheUncorruptedBaseOpens) {
  const auto w = fixture::WriteFilePair(fixture::BuildMapFiles(Base()), u"\\Maps\\Good");
  CEKrMap map;
  EXPECT_TRUE(map.MapOpen(w.mapPath.c_str(), w.tabPath.c_str(), nullptr, 1, 1)) << LastBox();
  EXPECT_TRUE(Boxes().empty());
}

// The scales block text keeps its kScalesBlockText letters, and the rest of its kBlockTextSize
// bytes becomes '#'. The pair must still open, whereas ScalesText, which changes the letter at
// index 3, is refused.
TEST_F(MapFilesTest, BlockTextsAreComparedOverTheirLettersOnly) {
  fixture::MapFiles files = fixture::BuildMapFiles(Base());
  const size_t scales = Get<uint32_t>(files.map, offsetof(MapHeader, scalesOffset));
  for (size_t i = std::strlen(kScalesBlockText); i < kBlockTextSize; ++i) files.map[scales + i] = '#';
  const auto w = fixture::WriteFilePair(files, u"\\Maps\\Text");
  CEKrMap map;
  EXPECT_TRUE(map.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str())) << LastBox();
}

}  // namespace
}  // namespace quen::maptest

namespace quen::maptest {
namespace {

// Random damage anywhere in either file: the pair either opens or is refused,
// and an opened pair reads and searches every link within the files.
TEST_F(MapFilesTest, RandomDamageNeverReadsOutsideTheFiles) {
  // Base is extended so that its three pages use the Extent, Explicit and Step encodings; the new
  // page (code 300) holds one road.
  MapDescription d = Base();
  d.linkPages[1].encoding = PointEncoding::Explicit;
  d.linkPages.push_back(LinkPageDescription{300, kRoadPageFlag, kObjectLines, PointEncoding::Step});
  d.roads.push_back(RoadDescription{{}, {{1500, 1500}, {1600, 1400}}, 2});
  const fixture::MapFiles good = fixture::BuildMapFiles(d);
  uint32_t seed = 12345;
  // This is a linear congruential generator with a fixed seed, so every run damages the same
  // bytes; returning seed >> 8 drops the low bits, whose periods are shortest.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  int opened = 0;
  for (int round = 0; round < 400; ++round) {
    fixture::MapFiles files = good;
    // One round in four damages the tab and the rest damage the map; one to four random bytes each
    // get a random value.
    std::vector<uint8_t>& target = next() % 4 == 0 ? files.tab : files.map;
    const int damage = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < damage; ++k) target[next() % target.size()] = static_cast<uint8_t>(next());
    const auto w = fixture::WriteFilePair(files, u"\\Maps\\Damaged");
    CEKrMap map;
    // Refused pairs are skipped, because only a pair that opens goes on to be read.
    if (!map.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str())) continue;
    ++opened;
    // Link numbers run from -1 to one past the last link of the undamaged file, so numbers that
    // are out of range on both sides are asked too.
    for (int32_t link = -1; link <= static_cast<int32_t>(good.links.size()); ++link) {
      int32_t n = 0;
      // The copied line is freed with free; n is checked against PointsCapacity whether or not a
      // line came back.
      free(map.CopyLineForLink(link, n, 0));
      EXPECT_LE(static_cast<DWORD>(n), map.PointsCapacity());
      const MapPage* page = nullptr;
      int32_t index = 0;
      if (map.FindPageForLink(link, page, index, 0)) {
        DWORD a, b, c, e;
        // The results are ignored; these calls are made only for the reads they perform.
        map.GetLimitsForLink(page, index, a, b, c, e);
        int32_t percent = 0;
        map.FindPercentToEnd(page, index, 1000, 1000, percent);
      }
    }
    RoadSegment segments[64];
    int32_t count = 0, links[64];
    // The searches are centred on one dot of each Base road, converted to degrees through the
    // damaged map's own DotToDeg.
    for (const DotPoint at : {DotPoint{1000, 1000}, DotPoint{3000, 1000}, DotPoint{2000, 2000}}) {
      double lon = 0, lat = 0;
      map.DotToDeg(at.x, at.y, lon, lat);
      map.FindSegmentsAroundPoint(64, lon, lat, count, segments, 500, 0);
      map.FindLinksAroundPoint(2000, 64, lon, lat, count, links, 0);
    }
  }
  // At least 51 of the 400 rounds must open, so the reads above are actually exercised.
  EXPECT_GT(opened, 50);  // damage often lands where nothing is read
  // Clears the boxes that the refused rounds recorded.
  quen::ui::ClearRecordedMessageBoxes();
}

}  // namespace
}  // namespace quen::maptest
