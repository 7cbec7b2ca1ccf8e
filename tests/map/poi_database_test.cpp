// The point-of-interest file: shared opening, the checks of a damaged file,
// the language, the icons and the category tree.
#include <cstring>
#include <functional>

#include "foundation/ini_settings.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "poi_test_support.h"
#include "tools/fixture/installation.h"

namespace quen::maptest {
namespace {

using fixture::PoiIcon;
using fixture::PoiName;

// Gives one code its names in the two languages the test files declare.
PoiName Names(const char* english, const char* german) { return {{"ENG", english}, {"DEU", german}}; }

// Two categories: Fuel without grid, Food on a grid of 1000-dot cells over
// two rows.
PoiDescription TwoCategories() {
  PoiDescription d;
  d.languages = {"ENG", "DEU"};
  d.codes.names = {{1, Names("Fuel", "Tankstelle")}, {2, Names("Food", "Essen")}};
  // A 2×2 icon for code 1 whose four colours are listed row by row;
  // IconsBecomeBitmapsOfTheirPixels reads them back in that order.
  d.codes.icons = {{1, PoiIcon{2, 2, 0, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3)}}}};
  PoiCategory fuel{1};
  fuel.points = {Poi(1200, 1000, {"Shell"}), Poi(1800, 1000, {"Esso"})};
  PoiCategory food{2};
  // With 1000-dot cells, y values of 1100 and 1200 fall in row 1 and 2100 in row 2, which gives
  // the two grid rows.
  food.cellSize = 1000;
  food.points = {Poi(1500, 1100, {"Pizza"}), Poi(1600, 1200, {"Pasta"}), Poi(3300, 2100, {"Bahnhof"})};
  d.categories = {fuel, food};
  return d;
}

class PoiDatabaseTest : public PoiTest {};

TEST_F(PoiDatabaseTest, OneMappingPerPathSharedUntilTheLastClose) {
  Load(TwoCategories());
  PoiFileEntry* slot = poi.m_pFile;
  EXPECT_EQ(slot->references, 1);
  CEKrPoi other;
  // The same path in upper case with padding spaces still finds the open slot, so paths are
  // matched trimmed and case-insensitively.
  std::u16string upper = path;
  for (auto& c : upper) c = static_cast<char16_t>(std::toupper(c));
  ASSERT_TRUE(other.LoadPoi((u"  " + upper + u" ").c_str(), nullptr, nullptr));
  EXPECT_EQ(other.m_pFile, slot);
  EXPECT_EQ(slot->references, 2);
  // Closing one holder only lowers the count, and the mapping stays for the other holder.
  other.PoiClose();
  EXPECT_EQ(other.m_pFile, nullptr);
  EXPECT_EQ(slot->references, 1);
  EXPECT_NE(slot->view, nullptr);
  // Reloading the same path keeps one reference.
  ASSERT_TRUE(poi.LoadPoi(path.c_str(), nullptr, nullptr));
  EXPECT_EQ(poi.m_pFile->references, 1);
  poi.PoiClose();
  // The last close frees the slot: the count drops to 0, the path is emptied and the view is
  // released.
  EXPECT_EQ(slot->references, 0);
  EXPECT_TRUE(slot->path.IsEmpty());
  EXPECT_EQ(slot->view, nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PoiDatabaseTest, AFolderWithoutPoiFileRunsWithoutDatabase) {
  EXPECT_FALSE(poi.LoadPoi(u"\\Maps\\Test\\WCE_A.POI", nullptr, nullptr));
  EXPECT_FALSE(poi.LoadPoi(u"", nullptr, nullptr));
  // This holds for both a missing path and an empty one.
  EXPECT_TRUE(Boxes().empty());  // a missing file is no error
  // Every call copes with a database without file.
  int32_t* values = nullptr;
  CString** lines = nullptr;
  int32_t count = -1;
  // Each query on a database without a file returns empty results without raising any message.
  poi.SearchPoi(1, -1, 0, values, lines, count, 0, 0, 0, &map);
  EXPECT_EQ(count, 0);
  PoiKeyInfo keys;
  poi.GetPoiKeys(keys);
  EXPECT_EQ(keys.count, 0);
  PoiKeyList list;
  poi.FindPoiForKey(1, -1, 0, 0, 0, 0, &map, list);
  EXPECT_EQ(list.count, 0);
  PoiTreeNode root;
  // FillCategoryTree fails without a file but still names the root node POI.
  EXPECT_FALSE(poi.FillCategoryTree(nullptr, nullptr, 16, 16, nullptr, nullptr, root));
  EXPECT_EQ(root.name, u"POI");

  // As the start-up opens it: the current map folder, the interface language.
  ResetSettingsState();
  fixture::Installation inst;
  inst.maps = {u"Town"};
  ASSERT_TRUE(fixture::LayOutInstallation(inst));
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Town"));
  const std::u16string folder = std::u16string(fixture::kDefaultInstallFolder) + u"\\Town";
  fixture::WriteFilePair(w.files, folder);
  // With only the map files in the folder, no database opens. Once the POI file is written, it
  // opens with DEU as its language.
  EXPECT_EQ(OpenPoiDatabase(nullptr), nullptr);
  WritePoi(TwoCategories(), folder);
  CEKrPoi* database = OpenPoiDatabase(nullptr);
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(std::string(database->m_language, 3), "DEU");
  // The caller owns the returned database and deletes it.
  delete database;
  EXPECT_TRUE(Boxes().empty());
  ResetSettingsState();
}

TEST_F(PoiDatabaseTest, TheLanguageIsOneOfTheFileElseEnglish) {
  // Without a file, no language can be set.
  EXPECT_FALSE(poi.SetLanguage(u"DEU"));  // no file
  Load(TwoCategories());
  // DEUTSCH selects DEU, so only the leading three characters are matched against the file's
  // languages.
  EXPECT_TRUE(poi.SetLanguage(u"DEUTSCH"));
  EXPECT_EQ(std::string(poi.m_language, 3), "DEU");
  // A language the file lacks fails and falls back to ENG.
  EXPECT_FALSE(poi.SetLanguage(u"FRA"));
  EXPECT_EQ(std::string(poi.m_language, 3), "ENG");
  EXPECT_FALSE(poi.SetLanguage(u"deu"));  // case-sensitive
  // A null name selects English and counts as success.
  EXPECT_TRUE(poi.SetLanguage(nullptr));
  EXPECT_EQ(std::string(poi.m_language, 3), "ENG");
}

TEST_F(PoiDatabaseTest, IconsBecomeBitmapsOfTheirPixels) {
  PoiDescription d = TwoCategories();
  // Giving the icon code 3 makes the SubFood table three slots long, with only slot 2 holding a
  // bitmap.
  d.subFoods.icons = {{3, PoiIcon{16, 16, RGB(10, 20, 30)}}};  // 8 + 768 bytes
  Load(d);
  EXPECT_EQ(poi.m_pFile->iconCounts[kPoiCode], 1u);
  EXPECT_EQ(poi.m_pFile->iconCounts[kPoiSubCode], 0u);
  EXPECT_EQ(poi.m_pFile->iconCounts[kPoiSubFood], 3u);
  EXPECT_EQ(poi.m_pIcons[kPoiSubFood][0], nullptr);
  // Reads one pixel by selecting the bitmap into a memory DC and restoring the previous selection
  // afterwards.
  auto pixel = [](CBitmap* bitmap, int x, int y) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(bitmap);
    const COLORREF c = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return c;
  };
  CBitmap* fuel = poi.m_pIcons[kPoiCode][0];
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(pixel(fuel, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(pixel(fuel, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(pixel(fuel, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(pixel(fuel, 1, 1), RGB(1, 2, 3));
  ASSERT_NE(poi.m_pIcons[kPoiSubFood][2], nullptr);
  EXPECT_EQ(pixel(poi.m_pIcons[kPoiSubFood][2], 15, 15), RGB(10, 20, 30));
}

// The file's bytes with its header, entries and grid tables at hand.
struct Damage {
  // Both members are references, so damage done through them reaches the loop's own bytes and
  // header copy.
  std::vector<uint8_t>& bytes;
  PoiFileHeader& h;
  PoiKeyEntry Entry(int e) const {
    PoiKeyEntry entry;
    // Key entries lie back to back from categoryOffset, one entry size apart.
    std::memcpy(&entry, bytes.data() + h.categoryOffset + sizeof entry * e, sizeof entry);
    return entry;
  }
  void SetEntry(int e, const PoiKeyEntry& entry) {
    std::memcpy(bytes.data() + h.categoryOffset + sizeof entry * e, &entry, sizeof entry);
  }
  // Byte `at` of cell entry `k` of the grid tables of entry `e` (rows, then columns).
  uint8_t& Cell(int e, int k, int at) { return bytes[h.dataOffset + Entry(e).rowTableOffset + 6 * k + at]; }
  // Tree nodes are 6 bytes each, counted from the tree's offset.
  uint8_t& Tree(int node, int at) { return bytes[h.tree.Offset + 6 * node + at]; }
};

TEST_F(PoiDatabaseTest, DamagedFilesAreRefusedWithTheirMessage) {
  const PoiDescription d = TwoCategories();
  // The undamaged file is built once and copied for each case.
  const std::vector<uint8_t> good = fixture::BuildPoiFile(d, w.files.map).bytes;
  // A wrong size ends the message in one way and other structural damage in the other; the bad
  // version and the wrong map each have their own ending.
  const char* const kSize = " - broken structure!";
  const char* const kBroken = " has broken structure!";
  struct Case {
    const char* what;
    std::function<void(Damage&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"size one byte off", [](Damage& x) { x.h.fileSize += 1; }, kSize},
      {"truncated", [](Damage& x) { x.bytes.resize(x.bytes.size() - 10); }, kSize},
      {"shorter than its header", [](Damage& x) { x.bytes.resize(300); }, kSize},
      {"no closing signature", [](Damage& x) { x.bytes.back() = 'X'; }, kBroken},
      {"version", [](Damage& x) { x.h.version = 0x00020002; }, " - bad version number!"},
      {"another map", [](Damage& x) { x.h.mapBytes[100] ^= 1; }, " - unappropriate MAP file!"},
      {"triple beyond the file", [](Damage& x) { x.h.tokenTexts.Count = x.h.fileSize; }, kBroken},
      {"languages beyond the file", [](Damage& x) { x.h.languages.Count = 0x55555555; }, kBroken},
      {"name offset beyond its pool",
       [](Damage& x) {
         // One past the pool's length is the first offset that cannot lie in the pool.
         const uint32_t beyond = x.h.groups[kPoiCode].nameTexts.Count + 1;
         std::memcpy(x.bytes.data() + x.h.groups[kPoiCode].names.Offset, &beyond, 4);
       },
       kBroken},
      {"name list without end",
       [](Damage& x) {
         const PoiTripleRecord& pool = x.h.groups[kPoiCode].nameTexts;
         // Overwriting the pool's last byte leaves the final name in the list without its end.
         x.bytes[pool.Offset + pool.Count - 1] = 'x';
       },
       kBroken},
      {"icon beyond the icon data",
       [](Damage& x) {
         const int32_t wide = 1000;
         // A width of 1000 makes the first icon's pixels run past the icon data.
         std::memcpy(x.bytes.data() + x.h.iconData.Offset, &wide, 4);
       },
       kBroken},
      {"tree child outside the tree", [](Damage& x) { x.Tree(0, 2) = static_cast<uint8_t>(x.h.tree.Count); },
       kBroken},
      {"tree that loops to its root", [](Damage& x) { x.Tree(0, 4) = 0, x.Tree(0, 5) = 0; }, kBroken},
      {"leaf root", [](Damage& x) { x.Tree(0, 0) = 1; }, kBroken},
      {"token beyond the token texts",
       [](Damage& x) {
         // Each node with a nonzero token gets the largest 16-bit token, beyond every token text.
         for (uint32_t n = 0; n < x.h.tree.Count; ++n)
           if (x.Tree(n, 0) | x.Tree(n, 1)) x.Tree(n, 0) = 0xFF, x.Tree(n, 1) = 0xFF;
       },
       kBroken},
      {"categories beyond the file", [](Damage& x) { x.h.categoryCount = 1000; }, kBroken},
      {"code 0", [](Damage& x) { PoiKeyEntry e = x.Entry(0); e.code = 0; x.SetEntry(0, e); }, kBroken},
      {"codes out of order", [](Damage& x) { PoiKeyEntry e = x.Entry(1); e.code = 0; x.SetEntry(1, e); }, kBroken},
      {"fewer lines than points",
       [](Damage& x) { PoiKeyEntry e = x.Entry(0); e.lineCount = 1; x.SetEntry(0, e); }, kBroken},
      {"points beyond the file",
       [](Damage& x) { PoiKeyEntry e = x.Entry(0); e.pointCount = e.lineCount = 0x100000; x.SetEntry(0, e); },
       kBroken},
      {"packed table 25 bits wide",
       [](Damage& x) { PoiKeyEntry e = x.Entry(0); e.texts.Width = 25; x.SetEntry(0, e); }, kBroken},
      {"packed table beyond the file",
       [](Damage& x) { PoiKeyEntry e = x.Entry(0); e.streets.Offset = x.h.fileSize; x.SetEntry(0, e); }, kBroken},
      {"packed table shorter than the points",
       [](Damage& x) { PoiKeyEntry e = x.Entry(0); e.texts.Count = 1; x.SetEntry(0, e); }, kBroken},
      // Food's grid: rows 1 and 2 (entries 0, 1), then the columns (2, 3).
      {"grid rows out of order", [](Damage& x) { x.Cell(1, 1, 0) = 1; }, kBroken},
      {"grid row beyond the columns", [](Damage& x) { x.Cell(1, 1, 4) = 9; }, kBroken},
      {"grid column beyond its entry's points", [](Damage& x) { x.Cell(1, 3, 4) = 3; }, kBroken},
      {"grid beyond the file",
       [](Damage& x) { PoiKeyEntry e = x.Entry(1); e.rowCount = 0xFFFF; x.SetEntry(1, e); }, kBroken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    PoiFileHeader h;
    // The header is copied out and damaged through Damage, then written back into the bytes.
    std::memcpy(&h, bytes.data(), sizeof h);
    Damage damage{bytes, h};
    c.damage(damage);
    // The write-back is skipped when the bytes were cut below the header size, as in the 300-byte
    // case.
    if (bytes.size() >= sizeof h) std::memcpy(bytes.data(), &h, sizeof h);
    const std::u16string written = fixture::WritePoiBytes(bytes, u"\\Maps\\Test");
    // Messages are cleared for each case, so each case must raise exactly one.
    ui::ClearRecordedMessageBoxes();
    EXPECT_FALSE(poi.LoadPoi(written.c_str(), nullptr, nullptr));
    // A refused file leaves the database without a file slot.
    EXPECT_EQ(poi.m_pFile, nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, u"PoiOpen Error:");
    EXPECT_EQ(CString(Boxes()[0].text).ToUtf8(), "Poi file " + CString(written).ToUtf8() + c.message);
  }
  // No slot stays taken, and the sound file still opens.
  for (int i = 0; i < kPoiFileSlots; ++i) EXPECT_TRUE(GetPoiFileEntry(i)->path.IsEmpty());
  // The good bytes alone, in a folder without its map files, are refused with their own message.
  ui::ClearRecordedMessageBoxes();
  const std::u16string lonely = fixture::WritePoiBytes(good, u"\\Maps\\Lonely");
  EXPECT_FALSE(poi.LoadPoi(lonely.c_str(), nullptr, nullptr));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(CString(Boxes()[0].text).ToUtf8(), "Poi file " + CString(lonely).ToUtf8() + " - MAP file not found!");
  // The description loads normally after all the refusals.
  Load(d);
}

TEST_F(PoiDatabaseTest, CategoryTreeHasATopNodePerCodeAndChildrenForSeveralEntries) {
  PoiDescription d;
  d.languages = {"ENG", "DEU"};
  // Only code 1 has its own icon. Code 3 has two entries (3 and 3/4) and code 5 has three (5, 5/2
  // and 5/0/7), while code 1 has a single entry.
  d.codes.names = {{1, Names("Fuel", "Tankstelle")}, {3, Names("Bars", "Kneipen")}, {5, Names("Food", "Essen")}};
  d.codes.icons = {{1, PoiIcon{16, 16, RGB(200, 0, 0)}}};
  d.subCodes.names = {{2, Names("Cafe", "Cafe")}, {4, Names("Pub", "Kneipe")}};
  d.subCodes.icons = {{2, PoiIcon{16, 16, RGB(0, 0, 200)}}};
  d.subFoods.names = {{7, Names("Italian", "Italienisch")}, {12, Names("Other", "Andere")}};
  d.categories = {PoiCategory{1}, PoiCategory{3}, PoiCategory{3, 4}, PoiCategory{5}, PoiCategory{5, 2},
                  PoiCategory{5, 0, 7}};
  Load(d);
  ASSERT_TRUE(poi.SetLanguage(u"DEU"));

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 128, 128), &host, 208));
  CImageList images;
  // The default icon: magenta corners (made white: transparent) around a blue middle.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap defaultIcon;
  defaultIcon.CreateCompatibleBitmap(&dc, 16, 16);
  CBitmap* old = dc.SelectObject(&defaultIcon);
  dc.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 255));
  dc.FillSolidRect(4, 4, 8, 8, RGB(0, 0, 255));
  dc.SelectObject(old);

  PoiTreeNode root;
  // Root is a head node that gets no tree item; the top-level codes hang from it as siblings.
  ASSERT_TRUE(poi.FillCategoryTree(&tree, &images, 16, 16, &defaultIcon, nullptr, root));
  EXPECT_EQ(root.name, u"POI");
  EXPECT_EQ(root.item, nullptr);
  // Top nodes follow code order 1, 3, 5, not the name order of the tree items.
  PoiTreeNode* fuel = root.nextSibling;
  ASSERT_NE(fuel, nullptr);
  PoiTreeNode* bars = fuel->nextSibling;
  ASSERT_NE(bars, nullptr);
  PoiTreeNode* food = bars->nextSibling;
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(food->nextSibling, nullptr);
  EXPECT_EQ(fuel->code, 1);
  // Entries count from 1 in category order, so Fuel is 1 and Food's first entry, the fourth
  // category, is 4.
  EXPECT_EQ(fuel->entry, 1);
  EXPECT_EQ(fuel->name, u"Tankstelle");
  EXPECT_EQ(fuel->firstChild, nullptr);  // a single entry has no children
  EXPECT_EQ(food->entry, 4);

  struct Child {
    int32_t entry, code;
    const char16_t* name;
  };
  // Food's entries 4 to 6 become its children. Its bare entry appears as code 0 under sub-food
  // 12's name, the 5/2 entry keeps sub-code 2, and the 5/0/7 entry carries its sub-food code
  // negated to -7.
  const Child expected[] = {{4, 0, u"Andere"}, {5, 2, u"Cafe"}, {6, -7, u"Italienisch"}};
  PoiTreeNode* child = food->firstChild;
  for (const Child& e : expected) {
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->entry, e.entry);
    EXPECT_EQ(child->code, e.code);
    EXPECT_EQ(child->name, e.name);
    child = child->nextSibling;
  }
  EXPECT_EQ(child, nullptr);

  // Icons: Fuel its own, Bars the default (made once), Food sharing it; the
  // Cafe its own, the others their parent's.
  EXPECT_TRUE(fuel->owned);
  EXPECT_TRUE(bars->owned);
  EXPECT_FALSE(food->owned);
  EXPECT_EQ(food->bitmap, bars->bitmap);
  EXPECT_EQ(food->imageIndex, bars->imageIndex);
  PoiTreeNode* other = food->firstChild;
  PoiTreeNode* cafe = other->nextSibling;
  EXPECT_TRUE(cafe->owned);
  EXPECT_NE(cafe->imageIndex, food->imageIndex);
  EXPECT_EQ(other->bitmap, food->bitmap);
  EXPECT_EQ(cafe->nextSibling->imageIndex, food->imageIndex);
  // Three images: Fuel's, the default made once for Bars and shared, and the Cafe's.
  EXPECT_EQ(images.GetImageCount(), 3);
  // Reading Bars' bitmap back shows the corners turned white and the middle still blue.
  old = dc.SelectObject(bars->bitmap);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(8, 8), RGB(0, 0, 255));
  dc.SelectObject(old);

  // The items: sorted by name at each level.
  HTREEITEM first = tree.GetRootItem();
  // Items are sorted by their German names: Essen before Kneipen, and Andere first under Essen.
  EXPECT_EQ(tree.GetItemText(first), u"Essen");
  EXPECT_EQ(first, food->item);
  EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(first)), u"Kneipen");
  EXPECT_EQ(tree.GetItemText(tree.GetChildItem(first)), u"Andere");
  EXPECT_EQ(tree.GetParentItem(cafe->item), food->item);
  int image = -1, selected = -1;
  tree.GetItemImage(fuel->item, image, selected);
  EXPECT_EQ(image, fuel->imageIndex);
  // Freeing the nodes leaves root with no siblings.
  FreePoiTreeNodes(root);
  EXPECT_EQ(root.nextSibling, nullptr);
  host.DestroyWindow();
}

}  // namespace
}  // namespace quen::maptest
