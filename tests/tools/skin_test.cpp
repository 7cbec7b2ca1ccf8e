// The sample interface made from data/skin/quenlo.skin: every element key the
// system asks for is in it, every rectangle lies inside its bitmap, the faces
// it names are installed, and the pictures are really drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/interface/button_frames.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "platform/base/textconv.h"
#include "platform/ui/messagebox.h"
#include "tools/fixture/installation.h"
#include "tools/skin/skin_writer.h"

namespace quen::skin {
namespace {

// The device folder where SetUp copies the message file and writes the skin, and from which File
// reads.
constexpr char16_t kInterface[] = u"\\Velmora\\Quenlo\\COMMON\\INTERFACE";

// The element keys that the main window, the screens and the controls name.
const char* const kTextButtons[] = {"MENU",
                                    "DESTINATION",
                                    "SETTINGS_LONG",
                                    "CANCEL_ROUTE",
                                    "SWITCH_MAP",
                                    "SHOW_ROUTE",
                                    "PLAY_RECORD",
                                    "GPS_STATUS",
                                    "HELP",
                                    "MANEUVER_LIST",
                                    "LOCATE",
                                    "EXIT_LONG",
                                    "CITY_STREET",
                                    "ZIP_CODE_STREET",
                                    "STREET_CITY",
                                    "STREET_ZIP_CODE",
                                    "INTERSECTION",
                                    "MAP_CURSOR",
                                    "ADDRESS_BOOK",
                                    "POINTS_OF_INTEREST",
                                    "CONTACTS_LONG",
                                    "PREVIOUS_HISTORY",
                                    "CURRENT_LOCATION",
                                    "HOME",
                                    "BACK",
                                    "STREET",
                                    "CITY",
                                    "ZIP_CODE",
                                    "HOUSE",
                                    "STREET_1",
                                    "STREET_2",
                                    "SHOW",
                                    "NAVIGATE",
                                    "POI_LIST",
                                    "POI_TYPE",
                                    "SETTINGS_SHORT",
                                    "CANCEL",
                                    "LIST",
                                    "EDIT",
                                    "DELETE",
                                    "SAVE",
                                    "SWITCH",
                                    "PLAY",
                                    "RECORD",
                                    "CHECK",
                                    "CONTACTS",
                                    "ADDRESSES",
                                    "SELECT",
                                    "GPS_SETTINGS",
                                    "HOT_RESTART",
                                    "COLD_RESTART",
                                    "AUTO_SEARCH"};
// Its count, with that of kPictures, also fixes how many lines EveryRectangleLiesInsideItsBitmap
// must check.
const char* const kImageButtons[] = {"TOGGLE",       "CITYSTREET", "ITEM",   "ZOOMIN",  "ZOOMOUT", "NAVYMODE",
                                     "SEARCH",       "MAPCUR",     "TOADDR", "POI",     "SORT",    "CLOCK",
                                     "COUNTERCLOCK", "INFO",       "LEFT",   "LEFTTOP", "TOP",     "RIGHTTOP",
                                     "RIGHT",        "RIGHTDOWN",  "DOWN",   "LEFTDOWN"};
const char* const kPictures[] = {"FLAG",  "START",   "FINISH", "DESTINATION", "HOUSE", "STREET", "CITY", "ZIP",
                                 "CROSS", "UNCROSS", "PIN",    "HAND",        "POI",   "CENTER", "PLAY", "RECORD"};
// Seeds the icon keys checked; those of the settings list are added to them.
const char* const kIcons[] = {
    "RAD_BOT_SEL", "RAD_BOT_NOT_SEL", "KM",         "MILES",      "NORTHUP", "HEADUP", "NIGHT",
    "DAY",         "AUTOZOOMOFF",     "AUTOZOOMON", "PEDESTRIAN", "CAR",     "QUICK",  "SHORT"};

std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }

class SkinTest : public ::testing::Test {
 protected:
  // Recorded message boxes are cleared first so that the final check in
  // EveryKeyTheSystemAsksForIsThere sees only those raised by this test; the message file must be
  // in the interface folder beside the skin written last.
  void SetUp() override {
    quen::ui::ClearRecordedMessageBoxes();
    fixture::Installation inst;
    inst.maps = {u"Map"};
    ASSERT_TRUE(fixture::LayOutInstallation(inst));
    ASSERT_TRUE(fixture::CopyIntoDevice(std::string(QUEN_SOURCE_DIR) + "/data/QuenloMSG.Inf",
                                        std::u16string(kInterface) + u"\\QuenloMSG.Inf"));
    WriteInterfaceSkin(SampleSkinDescription(QUEN_SOURCE_DIR), kInterface);
  }
  // Frees what LoadAllInterfaceResources loaded, so the next test loads afresh from its own
  // device.
  void TearDown() override { FreeInterfaceData(); }
  static std::string File(const char16_t* name) { return fixture::ReadDeviceFile(std::u16string(kInterface) + name); }

  // Constructed with the fixture before SetUp runs and destroyed after TearDown.
  fixture::TemporaryDevice device_;
};

// The u"KEY" literals (capitals, digits, '_') in a text.
std::vector<std::string> KeyLiterals(const std::string& text) {
  // Scans every u" opening, takes the text up to the next quote and keeps it only if it is not
  // empty and is made of capitals, digits and underscores: u"HOME" gives HOME, u"Home" and u""
  // give nothing.
  std::vector<std::string> keys;
  for (size_t at = text.find("u\""); at != std::string::npos; at = text.find("u\"", at + 2)) {
    const size_t end = text.find('"', at + 2);
    // An unclosed literal ends the scan.
    if (end == std::string::npos) break;
    const std::string key = text.substr(at + 2, end - at - 2);
    if (!key.empty() && key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos)
      keys.push_back(key);
  }
  return keys;
}

// Keys written as literals in calls of the system's own code.
std::vector<std::pair<std::string, std::string>> KeysInTheCode() {
  // Each pair holds the lookup that a key is checked with and the key.
  std::vector<std::pair<std::string, std::string>> keys;
  for (const char* folder : {"foundation", "map", "navigation", "controls", "app", "screens"}) {
    const std::filesystem::path root = std::filesystem::path(QUEN_SOURCE_DIR) / folder;
    // A folder that does not exist in the source tree is skipped, not an error.
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = text.str();
      // The calls that take a key, and the lookup each one makes (the screens'
      // helpers make buttons and symbols).
      const std::pair<const char*, const char*> calls[] = {
          {"CreateTxtBtn", "CreateTxtBtn"},        {"CreateBitBtn", "CreateBitBtn"},
          {"LoadStdBitmap", "LoadStdBitmap"},      {"LoadSetIconsBitmap", "LoadSetIconsBitmap"},
          {"MakeTextButton", "CreateTxtBtn"},      {"MakeImageButton", "CreateBitBtn"},
          {"LoadSymbol", "LoadStdBitmap"}};
      for (const auto& [call, lookup] : calls) {
        // Each occurrence of the call name is tried, including those inside longer names.
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
          const size_t open = source.find_first_not_of(" \t\n", at + std::strlen(call));
          // A name followed by anything but '(' after blanks, such as CreateTxtBtnEx, is not the
          // call and is skipped.
          if (open == std::string::npos || source[open] != '(') continue;
          // Keys are taken from the '(' up to the first ';', so a literal anywhere in that
          // statement counts; with no ';' the substring runs to the end of the file.
          for (const std::string& key : KeyLiterals(source.substr(open, source.find(';', open) - open)))
            keys.emplace_back(lookup, key);
        }
      }
    }
  }
  return keys;
}

TEST_F(SkinTest, EveryKeyTheSystemAsksForIsThere) {
  // Every lookup below reads the resources loaded here.
  ASSERT_TRUE(LoadAllInterfaceResources(nullptr));
  for (const char* key : kTextButtons) {
    StdTxtBtnParms p;
    p.key = Wide(key);
    EXPECT_TRUE(GetStdTxtBtnParms(p)) << key;
    EXPECT_GT(p.width, 0) << key;
    EXPECT_LE(p.width, 120) << key << ": two fit side by side on the screen";
    EXPECT_FALSE(p.caption.IsEmpty()) << key;
  }
  for (const char* key : kImageButtons) {
    StdBitBtnParms p;
    p.key = Wide(key);
    EXPECT_TRUE(GetStdBitBtnParms(p)) << key;
    EXPECT_GT(p.normal.width, 0) << key;
  }
  for (const char* key : kPictures) {
    CBitmap b;
    int x = 0, y = 0;
    EXPECT_TRUE(LoadStdBitmap(b, x, y, Wide(key).c_str())) << key;
    EXPECT_NE(b.GetSafeHandle(), nullptr) << key;
  }
  // A set, so keys named both here and in the settings list are checked once.
  std::set<std::string> iconKeys(std::begin(kIcons), std::end(kIcons));
  // The settings list: headings and items, each item's icon there, each page 1 to 7 reachable.
  std::set<int> pages;
  // Walks the settings items from 0 until GetStdSettingsItem returns null.
  for (int i = 0; const StdSettingsItem* item = GetStdSettingsItem(i); ++i) {
    // Asserted first because kind[0] is read next.
    ASSERT_FALSE(item->kind.IsEmpty());
    const WCHAR kind = item->kind[0];
    EXPECT_TRUE(kind == u'H' || kind == u'L' || kind == u'R') << item->key.ToUtf8();
    // Headings give no page and no icon, so only L and R items add to the sets.
    if (kind == u'H') continue;
    pages.insert(item->page);
    iconKeys.insert(item->iconKey.ToUtf8());
  }
  // The pages of the items must be exactly 1 to 7, none missing and none beyond.
  EXPECT_EQ(pages, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
  for (const std::string& key : iconKeys) {
    CBitmap b;
    EXPECT_TRUE(LoadSetIconsBitmap(b, Wide(key).c_str())) << key;
    EXPECT_NE(b.GetSafeHandle(), nullptr) << key;
  }
  // Each key found in the source is checked with the lookup its call was mapped to; anything not
  // mapped to one of the first three lookups is an icon.
  for (const auto& [call, key] : KeysInTheCode()) {
    CBitmap b;
    int x = 0, y = 0;
    StdTxtBtnParms t;
    StdBitBtnParms i;
    t.key = i.key = Wide(key);
    // t.key serves the bitmap lookups too, as both keys were set to the same text.
    const bool found = call == "CreateTxtBtn"    ? GetStdTxtBtnParms(t)
                       : call == "CreateBitBtn"  ? GetStdBitBtnParms(i)
                       : call == "LoadStdBitmap" ? LoadStdBitmap(b, x, y, t.key)
                                                 : LoadSetIconsBitmap(b, t.key);
    EXPECT_TRUE(found) << call << " " << key;
  }
  // The faces the file names are installed: the fonts exist, with no warning.
  EXPECT_NE(GetApplicationFont(), nullptr);
  EXPECT_NE(GetManeuverBigFont(), nullptr);
  EXPECT_NE(GetManeuverSmallFont(), nullptr);
  EXPECT_NE(GetBtnFramePressed(), nullptr);
  EXPECT_NE(GetRnMarkDisabled(), nullptr);
  // SetUp cleared the record, so any box here was raised while the interface resources and fonts
  // were loaded.
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
}

// Width and height of a BMP file's header.
std::pair<int, int> BmpSize(const std::string& bytes) {
  // BMP width and height are the 32-bit fields at offsets 18 and 22 of the file; a file too short
  // to hold them gives {0, 0}, which no rectangle fits.
  int32_t w = 0, h = 0;
  if (bytes.size() < 26) return {0, 0};
  std::memcpy(&w, bytes.data() + 18, 4);
  std::memcpy(&h, bytes.data() + 22, 4);
  return {w, h};
}

TEST_F(SkinTest, EveryRectangleLiesInsideItsBitmap) {
  const auto quenlo = BmpSize(File(u"\\Quenlo.Bmp"));
  const auto icons = BmpSize(File(u"\\SetIcons.Bmp"));
  const auto buttons = BmpSize(File(u"\\QuenloBtn.Bmp"));
  // Reads v[at] to v[at + 3] as x, y, width and height: the origin must not be negative, the size
  // must be positive, and the far edges must stay within the bitmap, so x 10 with width 20 needs a
  // bitmap at least 30 wide.
  auto inside = [](const std::vector<int>& v, size_t at, std::pair<int, int> size) {
    return v[at] >= 0 && v[at + 1] >= 0 && v[at + 2] > 0 && v[at + 3] > 0 && v[at] + v[at + 2] <= size.first &&
           v[at + 1] + v[at + 3] <= size.second;
  };
  std::istringstream lines(File(u"\\Quenlo.Inf"));
  size_t checked = 0;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // Fields are split on commas only, with no trimming, and atoi reads each one.
    for (std::string f; std::getline(parts, f, ',');) fields.push_back(f);
    // Lines with fewer than six fields are not rectangle lines.
    if (fields.size() < 6) continue;
    std::vector<int> v;
    // Values start at the third field, so v[0] is fields[2]; fields[1] is skipped except for ::C.
    for (size_t i = 2; i < fields.size(); ++i) v.push_back(std::atoi(fields[i].c_str()));
    const std::string& tag = fields[0];
    if (tag == "::B") {
      // Three rectangles, at v[1], v[5] and v[9].
      for (size_t r = 1; r < 13; r += 4) EXPECT_TRUE(inside(v, r, quenlo)) << line;
    } else if (tag == "::P") {
      EXPECT_TRUE(inside(v, 0, quenlo)) << line;
    } else if (tag == "::I") {
      EXPECT_TRUE(inside(v, 0, icons)) << line;
    } else if (tag == "::C") {
      // After field 1 is put in front, v[0] is fields[1]; each face's frame is at v[2f], v[2f + 1]
      // with width v[7] and height v[6], its mark at v[8 + 2f], v[9 + 2f] sized by v[21] and
      // v[20], and its caption colour is the single pixel at v[22 + 2f], v[23 + 2f].
      v.insert(v.begin(), std::atoi(fields[1].c_str()));  // C1 .. C28
      for (int face = 0; face < 3; ++face) {
        EXPECT_TRUE(inside({v[2 * face], v[2 * face + 1], v[7], v[6]}, 0, buttons)) << "frame " << face;
        EXPECT_TRUE(inside({v[8 + 2 * face], v[9 + 2 * face], v[21], v[20]}, 0, buttons)) << "mark " << face;
        EXPECT_TRUE(inside({v[22 + 2 * face], v[23 + 2 * face], 1, 1}, 0, buttons)) << "caption colour " << face;
      }
    } else {
      // Lines with other tags are not counted.
      continue;
    }
    ++checked;
  }
  // Each checked line counts once, so the skin must have exactly this many tagged lines and a key
  // added to kImageButtons or kPictures must come with its line.
  EXPECT_EQ(checked, 1 + std::size(kImageButtons) + std::size(kPictures) + 15);
}

TEST_F(SkinTest, PicturesAreDrawnOnTheKeyColour) {
  ASSERT_TRUE(LoadAllInterfaceResources(nullptr));
  CDC dc;
  // A memory DC compatible with the screen, used only to read pixels of bitmaps selected into it.
  dc.CreateCompatibleDC(nullptr);
  auto pixel = [&](CBitmap& b, int x, int y) {
    // The previous object is selected back after the read, so the bitmap is not left selected in
    // the DC when it is read again or destroyed.
    CBitmap* old = dc.SelectObject(&b);
    const COLORREF c = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return c;
  };
  CBitmap flag;
  int ax = 0, ay = 0;
  ASSERT_TRUE(LoadStdBitmap(flag, ax, ay, u"FLAG"));
  // Magenta is the key colour that stands for transparent.
  EXPECT_EQ(pixel(flag, 0, 0), RGB(255, 0, 255)) << "transparent";
  // LoadStdBitmap also returns the picture's anchor, read here at ax, ay.
  EXPECT_EQ(pixel(flag, ax, ay), RGB(0x20, 0x20, 0x20)) << "the anchor on the pole";
  // An image button's faces carry their faces' glyph colours.
  StdBitBtnParms zoom;
  zoom.key = u"ZOOMIN";
  ASSERT_TRUE(GetStdBitBtnParms(zoom));
  CDC* skin = GetStdBitmapsDC();
  ASSERT_NE(skin, nullptr);
  // The centre offsets come from the normal face and are applied to the pressed and disabled faces
  // too.
  const int cx = zoom.normal.width / 2, cy = zoom.normal.height / 2;
  // The face's top-left corner is left in the key colour.
  EXPECT_EQ(skin->GetPixel(zoom.normal.x, zoom.normal.y), RGB(255, 0, 255));
  EXPECT_EQ(skin->GetPixel(zoom.normal.x + cx, zoom.normal.y + cy), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(skin->GetPixel(zoom.pressed.x + cx, zoom.pressed.y + cy), RGB(0xFF, 0xFF, 0x60));
  EXPECT_EQ(skin->GetPixel(zoom.disabled.x + cx, zoom.disabled.y + cy), RGB(0xC0, 0xC0, 0xC0));
  // A settings icon shows nothing of its neighbours on the sheet: not the
  // handle of the fixed-zoom magnifier left of the automatic one (a stray tick
  // under it in the settings list), nor the sun's ray above the speaker.
  auto blank = [&](const char16_t* key, RECT area) {
    CBitmap icon;
    EXPECT_TRUE(LoadSetIconsBitmap(icon, key)) << CString(key).ToUtf8();
    int inked = 0;
    for (LONG y = area.top; y < area.bottom; ++y)
      for (LONG x = area.left; x < area.right; ++x) inked += pixel(icon, x, y) != RGB(255, 0, 255);
    return inked;
  };
  // RECT is left, top, right, bottom: a 12 by 12 square at the icon's bottom left.
  EXPECT_EQ(blank(u"AUTOZOOMON", RECT{0, 36, 12, 48}), 0) << "its bottom-left corner";
  // The top four rows across 48 pixels.
  EXPECT_EQ(blank(u"VOICE", RECT{0, 0, 48, 4}), 0) << "its top";
}

// Each bad text must throw std::runtime_error whose message contains the expected fragment, which
// tells the line or the name that is wrong.
TEST(SkinDescription, MistakesNameTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"size 20\nsizes 20\n", "line 2: unknown statement 'sizes'"},
      {"key #FF00F\n", "line 1: not a colour"},
      {"text HOME 70 CF -\n", "line 1: 'text' takes 5 or 7 values"},
      {"picture FLAG 16 x 0 0 flag\n", "line 1: not a number: x"},
      {"glyph g\n  blob 1 2\nend\n", "line 2: unknown shape 'blob'"},
      {"glyph g\n  rect 1 2 3 4\n", "has no 'end'"},
      {"button ZOOMIN C nowhere\n", "glyph 'nowhere' of ZOOMIN is not described"},
      {"text HOME 70 CF - \"Home\n", "line 1: a quote is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // A parse that returns normally is recorded as a failure.
      ParseSkinDescription(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      // Matched as a substring, so the message may carry text before or after the fragment.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quen::skin
