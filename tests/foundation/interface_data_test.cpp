/*
 * Tests the interface description loader. It parses record lines inside the "{:Main Interface
 * Elements:}" block into text buttons, bitmap buttons, settings items, size and display values,
 * then looks them up by key. The tests also cover the message boxes raised for unknown keys,
 * missing files and values that do not fit, and the defaults that come back on release. The
 * fixture clears recorded boxes before each test and frees the interface data after it, so every
 * test starts from defaults. Device tests build an installation with the sample skin, call
 * LoadAllInterfaceResources, then inspect fonts, bitmaps, button frames and caption colours.
 */
#include "foundation/interface/interface_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/interface/button_frames.h"
#include "foundation/interface/interface_fonts.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tests/foundation/cstring_printer.h"
#include "tools/fixture/installation.h"
#include "tools/skin/skin_writer.h"

using namespace quen::fixture;

namespace {

// Interface directory on the temporary device; MakeDevice writes the skin here, and ReplaceLine
// and the missing-file cases build their paths from it.
constexpr char16_t kInterface[] = u"\\Velmora\\Quenlo\\COMMON\\INTERFACE";

class InterfaceDataTest : public ::testing::Test {
 protected:
  void SetUp() override { quen::ui::ClearRecordedMessageBoxes(); }
  void TearDown() override { FreeInterfaceData(); }
  static bool Parse(const std::string& lines) {
    // The header has to open the text, because ParseInterfaceDescription fails on input without
    // the block (see the "no block" check below); this lets cases give bare record lines.
    const std::string file = "{:Main Interface Elements:}\r\n" + lines;
    return ParseInterfaceDescription(file.data(), file.size());
  }
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    // Caption and text are joined with one space, so a whole recorded box compares as one string,
    // in the order the boxes were raised.
    for (const auto& b : quen::ui::RecordedMessageBoxes()) texts.push_back(b.caption + u" " + b.text);
    return texts;
  }
  static StdTxtBtnParms Text(const char16_t* key) {
    StdTxtBtnParms p;
    p.key = key;
    // A failed lookup names its key in the failure message and still returns p, so the caller's
    // checks go on running.
    EXPECT_TRUE(GetStdTxtBtnParms(p)) << CString(key).ToUtf8();
    return p;
  }
  static StdBitBtnParms Image(const char16_t* key) {
    StdBitBtnParms p;
    p.key = key;
    EXPECT_TRUE(GetStdBitBtnParms(p)) << CString(key).ToUtf8();
    return p;
  }
  // A device with the installation, the message file and the sample skin.
  void MakeDevice() {
    // One map is enough for the layout; the message file is copied too because
    // LoadAllInterfaceResources fails without it (see AFileWithoutItsBlockOrMessagesFailsTheLoad).
    Installation inst;
    inst.maps = {u"Map"};
    ASSERT_TRUE(LayOutInstallation(inst));
    ASSERT_TRUE(CopyIntoDevice(std::string(QUEN_SOURCE_DIR) + "/data/QuenloMSG.Inf",
                               std::u16string(kInterface) + u"\\QuenloMSG.Inf"));
    // The sample skin supplies the values the later tests expect, such as size unit 20 and the
    // FLAG anchors 2 and 15.
    quen::skin::WriteInterfaceSkin(quen::skin::SampleSkinDescription(QUEN_SOURCE_DIR), kInterface);
  }
  // Replaces one record line of the written "Quenlo.Inf".
  static void ReplaceLine(const std::string& start, const std::string& line) {
    const std::u16string path = std::u16string(kInterface) + u"\\Quenlo.Inf";
    std::string inf = ReadDeviceFile(path);
    // Searching for CR LF plus the start anchors the match to a line start, so a record on the
    // file's very first line cannot be replaced.
    const size_t at = inf.find("\r\n" + start);
    ASSERT_NE(at, std::string::npos) << start;
    const size_t end = inf.find("\r\n", at + 2);
    // The replacement starts 2 past the match, after the CR LF, and covers up to the next CR LF,
    // so both line ends stay. If the line has no ending, end is npos and replace clamps the length
    // to the rest of the string.
    inf.replace(at + 2, end - at - 2, line);
    ASSERT_TRUE(WriteDeviceFile(path, inf));
  }
};

// One case: record lines, separated by CR LF, that are parsed on their own, and the checks run on
// the result.
struct LineCase {
  const char* lines;
  std::function<void()> check;
};

TEST_F(InterfaceDataTest, RecordLinesGiveTheirValues) {
  // The cases cover text buttons (::T), bitmap buttons (::B), settings items (::Q), SIZE and ::D
  // values, and lines the parser must skip. One case has leading and trailing blanks and a
  // lower-case "::t", and its caption keeps every comma after the seventh field.
  const LineCase cases[] = {
      {"::T, home, 70, lm, rn, DejaVu Sans, 14, Go Home",
       [] {
         // "Home" finds the record written as "home": keys are upper-cased both when stored and in
         // the caller's p.key.
         const StdTxtBtnParms t = Text(u"Home");
         EXPECT_EQ(t.key, CString(u"HOME"));
         EXPECT_EQ(t.width, 70);
         // The field "lm" gives left alignment with multiLine 1, and the mark "rn" comes back
         // upper-cased.
         EXPECT_EQ(t.alignment, u'L');
         EXPECT_EQ(t.multiLine, 1);
         EXPECT_EQ(t.fitFont, 0);
         EXPECT_EQ(t.mark, CString(u"RN"));
         EXPECT_EQ(t.fontFace, CString(u"DejaVu Sans"));
         EXPECT_EQ(t.fontHeight, 14);
         EXPECT_EQ(t.caption, CString(u"Go Home"));
       }},
      {"::T, A, 5, RF, LN, , 0, x\r\n::T, B, 5, X, XX, , 0, y\r\n::T, C, 5, , rn , , 0, z",
       [] {
         // "RF" gives right alignment with neither multi-line nor fit font. "X" gives centre
         // alignment with fitFont 1. The unrecognised mark "XX" comes back empty, while " rn " is
         // trimmed and upper-cased.
         EXPECT_EQ(Text(u"A").alignment, u'R');
         EXPECT_EQ(Text(u"A").multiLine, 0);
         EXPECT_EQ(Text(u"A").fitFont, 0);
         EXPECT_EQ(Text(u"A").mark, CString(u"LN"));
         EXPECT_EQ(Text(u"B").alignment, u'C');
         EXPECT_EQ(Text(u"B").fitFont, 1);
         EXPECT_EQ(Text(u"B").mark, CString(u""));
         EXPECT_EQ(Text(u"C").mark, CString(u"RN"));
       }},
      {"  ::t , CITY_STREET, 120, C, , , 0,  City, street, north  ",
       [] { EXPECT_EQ(Text(u"city_street").caption, CString(u"City, street, north")); }},
      {"::B, ZOOMIN, LEFT, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12\r\n::B, ZOOMOUT, r, -1, x, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
       "7 9",
       [] {
         // "LEFT" is not taken as an alignment, so ZOOMIN reads as centre, while "r" gives right.
         // The twelve numbers fill normal, pressed and disabled in x, y, width, height order. So
         // normal sums 1+2+3+4=10, pressed.x is the fifth value, 5, and disabled.height is the
         // twelfth, 12.
         const StdBitBtnParms in = Image(u"ZOOMIN");
         EXPECT_EQ(in.alignment, u'C');
         EXPECT_EQ(in.normal.x + in.normal.y + in.normal.width + in.normal.height, 10);
         EXPECT_EQ(in.pressed.x, 5);
         EXPECT_EQ(in.disabled.height, 12);
         const StdBitBtnParms out = Image(u"ZOOMOUT");
         EXPECT_EQ(out.alignment, u'R');
         EXPECT_EQ(out.normal.x, -1);
         EXPECT_EQ(out.normal.y, 0);         // no digits
         EXPECT_EQ(out.disabled.height, 7);  // reading stops at the blank
       }},
      {"::Q, h_route, 0, heading, , Route, Type\r\n::Q, ITEM, 2, l, quick, Quickest",
       [] {
         // Settings items are indexed by the order they appear in. Index 2, past the two items,
         // and -1 both give nullptr. The caption keeps its comma, and key, kind and icon key are
         // upper-cased.
         const StdSettingsItem* h = GetStdSettingsItem(0);
         ASSERT_NE(h, nullptr);
         EXPECT_EQ(h->key, CString(u"H_ROUTE"));
         EXPECT_EQ(h->kind, CString(u"HEADING"));
         EXPECT_EQ(h->caption, CString(u"Route, Type"));
         const StdSettingsItem* q = GetStdSettingsItem(1);
         ASSERT_NE(q, nullptr);
         EXPECT_EQ(q->page, 2);
         EXPECT_EQ(q->iconKey, CString(u"QUICK"));
         EXPECT_EQ(GetStdSettingsItem(2), nullptr);
         EXPECT_EQ(GetStdSettingsItem(-1), nullptr);
       }},
      {"SIZE=24\r\n::D, 1, 2, 3\r\n::D, 4, 5, 6",  // the last single value wins
       [] {
         // The second ::D replaces the first, so a*100+b*10+c is 4*100+5*10+6=456.
         EXPECT_EQ(GetSizeUnit(), 24);
         int a = 0, b = 0, c = 0;
         GetDisplayParms(a, b, c);
         EXPECT_EQ(a * 100 + b * 10 + c, 456);
       }},
      {"// ::T, COMMENT, 1, C, , , 0, x\r\nx\r\n::Z, UNKNOWN, 1\r\n::P, SHORT, 1, 2, 3, 4, 5\r\n::I, K, 1, 2, 3\r\n"
       "::P, FULL, 1, 2, 3, 4, 5, 6",
       [] {
         EXPECT_EQ(GetSizeUnit(), kDefaultSizeUnit);
         CBitmap b;
         int e1 = 0, e2 = 0;
         // The full ::P record gives its last two values as anchors: 5*10+6=56. The lookup key
         // "full" also matches FULL.
         EXPECT_TRUE(LoadStdBitmap(b, e1, e2, u"full"));
         EXPECT_EQ(e1 * 10 + e2, 56);
         for (const char16_t* key : {u"SHORT", u"COMMENT"}) EXPECT_FALSE(LoadStdBitmap(b, e1, e2, key));
         EXPECT_FALSE(LoadSetIconsBitmap(b, u"K"));
       }},
  };
  // Each case is freed before its parse, so values from an earlier case cannot satisfy a later
  // check; SCOPED_TRACE labels failures with the case's lines.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.lines);
    FreeInterfaceData();
    ASSERT_TRUE(Parse(std::string(c.lines) + "\r\n"));
    c.check();
  }
}

// Only lines between the header and the next "{:" marker count. BEFORE comes before the header and
// AFTER follows "{:Other:}". LAST ends at the marker without a line end, so its caption is "y".
// INSIDE, with a 600-character caption, is dropped as overlong, yet the parse still succeeds.
TEST_F(InterfaceDataTest, OnlyTheBlockCountsAndOverlongLinesAreSkipped) {
  const std::string file = "::T, BEFORE, 1, C, , , 0, x\r\n{:Main Interface Elements:}\r\n::T, INSIDE, 1, C, , , 0, " +
                           std::string(600, 'a') +
                           "\r\n::T, LAST, 1, C, , , 0, y{:Other:}\r\n::T, AFTER, 1, C, , , 0, z";
  ASSERT_TRUE(ParseInterfaceDescription(file.data(), file.size()));
  StdTxtBtnParms p;
  p.key = u"LAST";
  EXPECT_TRUE(GetStdTxtBtnParms(p));
  EXPECT_EQ(p.caption, CString(u"y"));
  for (const char16_t* key : {u"BEFORE", u"INSIDE", u"AFTER"}) {
    p.key = key;
    EXPECT_FALSE(GetStdTxtBtnParms(p));
  }
  EXPECT_FALSE(ParseInterfaceDescription("SIZE=20", 7)) << "no block";
}

TEST_F(InterfaceDataTest, ATableHoldsAtMost512Records) {
  std::string lines;
  // Three more records than the table holds; the parse still succeeds, keeps K0 to K511 and drops
  // the rest.
  for (int i = 0; i < kMaxInterfaceRecords + 3; ++i) lines += "::I, K" + std::to_string(i) + ", 0, 0, 1, 1\r\n";
  ASSERT_TRUE(Parse(lines));
  CBitmap b;
  EXPECT_TRUE(LoadSetIconsBitmap(b, u"K511"));
  EXPECT_FALSE(LoadSetIconsBitmap(b, u"K512"));
}

// A failed lookup returns false and leaves the caller's outputs as they were, except the key,
// which is upper-cased in place. Each failure raises one box naming the function and the
// upper-cased key.
TEST_F(InterfaceDataTest, UnknownKeysAreReportedAndLeaveTheCallersObjectsAlone) {
  ASSERT_TRUE(Parse("::P, FLAG, 0, 0, 1, 1, 0, 0\r\n"));
  CBitmap bitmap;
  int e1 = 7, e2 = 8;
  EXPECT_FALSE(LoadStdBitmap(bitmap, e1, e2, u"nope"));
  // No bitmap was created, and the anchors keep 7 and 8: 7*10+8=78.
  EXPECT_EQ(bitmap.GetSafeHandle(), nullptr);
  EXPECT_EQ(e1 * 10 + e2, 78);
  StdTxtBtnParms t;
  t.key = u"menu";
  t.width = 99;
  EXPECT_FALSE(GetStdTxtBtnParms(t));
  EXPECT_EQ(t.key, CString(u"MENU"));
  EXPECT_EQ(t.width, 99);
  StdBitBtnParms b;
  b.key = u"Left";
  EXPECT_FALSE(GetStdBitBtnParms(b));
  EXPECT_FALSE(LoadSetIconsBitmap(bitmap, u"km"));
  EXPECT_EQ(Boxes(),
            (std::vector<std::u16string>{u"LoadStdBitmap Error: Unknown Standard Bitmap code is found: NOPE",
                                         u"GetStdTxtBtnParms Error: Unknown Standard Text Button code is found: MENU",
                                         u"GetStdBitBtnParms Error: Unknown Standard BitButton code is found: LEFT",
                                         u"LoadSetIconsBitmap Error: Unknown Settings Icon code is found: KM"}));
}

// After a full parse and font creation, FreeInterfaceData restores every default: size unit 20, no
// settings items, display 640, 480, 640 (packed as a*1000000+b*1000+c), and no fonts or device
// contexts.
TEST_F(InterfaceDataTest, TheReleaseBringsBackTheDefaults) {
  ASSERT_TRUE(
      Parse("SIZE=30\r\n::D, 1, 2, 3\r\n::F, DejaVu Sans, 10, 700\r\n::V, 1, 2, 3, 4, DejaVu Sans, 5, 6, 7, 8\r\n"
            "::Q, A, 1, L, X, A\r\n::C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, "
            "22, 23, 24, 25, 26, 27, 28\r\n"));
  CreateAllApplicationFonts(nullptr);
  ASSERT_NE(GetApplicationFont(), nullptr);
  FreeInterfaceData();
  EXPECT_EQ(GetSizeUnit(), 20);
  EXPECT_EQ(GetStdSettingsItem(0), nullptr);
  int a = 0, b = 0, c = 0;
  GetDisplayParms(a, b, c);
  EXPECT_EQ(a * 1000000 + b * 1000 + c, 640480640);
  EXPECT_EQ(GetApplicationFont(), nullptr);
  EXPECT_EQ(GetManeuverBigFont(), nullptr);
  EXPECT_EQ(GetStdBitmapsDC(), nullptr);
  POINT centre{}, points[12]{};
  // dc starts as a non-null dummy, so the check proves GetSatelliteView writes nullptr rather than
  // leaving the value alone.
  CDC* dc = reinterpret_cast<CDC*>(1);
  GetSatelliteView(centre, points, a, b, dc);
  EXPECT_EQ(a + b, 0);
  EXPECT_EQ(dc, nullptr);
  GetAboutBitmap(a, b, dc);
  EXPECT_EQ(dc, nullptr);
  // Without the button bitmap there is nothing to cut or sample.
  LoadBtnFrameBitmaps();
  EXPECT_EQ(GetBtnFrameNormal(), nullptr);
  EXPECT_EQ(GetBtnTextColor(kBtnFaceNormal), COLORREF{0xFFFFFF});
  EXPECT_TRUE(Boxes().empty());
}

// Loads the whole sample interface with no boxes. The satellite view centre is (117, 94) and the
// last point is (13, 98), each packed as x*1000+y. Every point lies inside the w by h picture, the
// about picture is 240 by 300, and FLAG is 16 by 16 with anchors 2 and 15.
TEST_F(InterfaceDataTest, TheSampleInterfaceLoadsWhole) {
  TemporaryDevice device;
  MakeDevice();
  ASSERT_TRUE(LoadAllInterfaceResources(nullptr));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(GetSizeUnit(), 20);
  EXPECT_NE(GetApplicationFont(), nullptr);
  EXPECT_NE(GetManeuverBigFont(), nullptr);
  EXPECT_NE(GetManeuverSmallFont(), nullptr);
  POINT centre{}, points[12]{};
  int w = 0, h = 0;
  CDC* dc = nullptr;
  GetSatelliteView(centre, points, w, h, dc);
  EXPECT_EQ(centre.x * 1000 + centre.y, 117094);
  EXPECT_EQ(points[11].x * 1000 + points[11].y, 13098);
  ASSERT_NE(dc, nullptr);
  for (const POINT& p : points) {
    EXPECT_LT(p.x, w);
    EXPECT_LT(p.y, h);
  }
  GetAboutBitmap(w, h, dc);
  EXPECT_EQ(w * 1000 + h, 240300);
  ASSERT_NE(GetStdBitmapsDC(), nullptr);
  // Pictures come out at their size, with their anchors.
  CBitmap flag;
  int ax = 0, ay = 0;
  ASSERT_TRUE(LoadStdBitmap(flag, ax, ay, u"FLAG"));
  BITMAP bm{};
  flag.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth * 1000 + bm.bmHeight, 16016);
  EXPECT_EQ(ax * 100 + ay, 215);
  // Caption colours of the three faces, sampled from the button bitmap.
  EXPECT_EQ(GetBtnTextColor(kBtnFaceNormal), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(GetBtnTextColor(kBtnFacePressed), RGB(0xFF, 0xFF, 0x60));
  EXPECT_EQ(GetBtnTextColor(kBtnFaceDisabled), RGB(0xC8, 0xC8, 0xC8));
  // Indices 0 and 4 also give white, the same colour the released state returns in
  // TheReleaseBringsBackTheDefaults.
  EXPECT_EQ(GetBtnTextColor(0), COLORREF{0xFFFFFF});
  EXPECT_EQ(GetBtnTextColor(4), COLORREF{0xFFFFFF});
  // Both mark variants are cut from the same place.
  CDC a, b;
  a.CreateCompatibleDC(nullptr);
  b.CreateCompatibleDC(nullptr);
  CBitmap* oldA = a.SelectObject(GetRnMarkNormal());
  CBitmap* oldB = b.SelectObject(GetLnMarkNormal());
  // Compares every pixel of the 8 by 12 area of the RN and LN marks.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y));
  a.SelectObject(oldA);
  b.SelectObject(oldB);
}

TEST_F(InterfaceDataTest, AMissingFileIsReportedOnceAndTheCallerSeesIt) {
  struct Missing {
    const char16_t* file;
    const char16_t* text;
  };
  // Each file is deleted from a fresh device in turn. The load then fails, InterfaceLoadFailed
  // reports it, and exactly two boxes appear: the file's own message, then "Bad file data...".
  for (const Missing& m : {Missing{u"\\Quenlo.Bmp", u"Quenlo.Bmp file not found!"},
                           Missing{u"\\SetIcons.Bmp", u"SetIcon.Bmp file not found!"},
                           Missing{u"\\About.Bmp", u"About.Bmp file not found!"},
                           Missing{u"\\Quenlo.Inf", u"Quenlo.Inf file not found!"}}) {
    SCOPED_TRACE(CString(m.file).ToUtf8());
    TemporaryDevice device;
    MakeDevice();
    ASSERT_TRUE(quen::fs::FileExists(std::u16string(kInterface) + m.file));
    ASSERT_TRUE(DeleteFileW((std::u16string(kInterface) + m.file).c_str()));
    // Cleared after MakeDevice, so only the load's boxes are compared.
    quen::ui::ClearRecordedMessageBoxes();
    EXPECT_FALSE(LoadAllInterfaceResources(nullptr));
    EXPECT_TRUE(InterfaceLoadFailed());
    // The later lookups of every screen stay silent: the failure was reported.
    StdTxtBtnParms t;
    t.key = u"HOME";
    EXPECT_FALSE(GetStdTxtBtnParms(t));
    EXPECT_EQ(GetStdBitmapsDC(), nullptr);
    EXPECT_EQ(GetBtnFrameNormal(), nullptr);
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"LoadInterfaceData Error: " + std::u16string(m.text),
                                                    u"LoadInterfaceData Error: Bad file data..."}));
  }
}

TEST_F(InterfaceDataTest, AFileWithoutItsBlockOrMessagesFailsTheLoad) {
  TemporaryDevice device;
  MakeDevice();
  ASSERT_TRUE(WriteDeviceFile(std::u16string(kInterface) + u"\\Quenlo.Inf", "SIZE=20\r\n"));
  EXPECT_FALSE(LoadAllInterfaceResources(nullptr));
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"LoadInterfaceData Error: Standard Buttons Data Block not found!",
                                                  u"LoadInterfaceData Error: Bad file data..."}));
  // The texts alone do not make an interface; the texts missing unmake it.
  FreeInterfaceData();
  MakeDevice();
  ASSERT_TRUE(DeleteFileW((std::u16string(kInterface) + u"\\QuenloMSG.Inf").c_str()));
  quen::ui::ClearRecordedMessageBoxes();
  EXPECT_FALSE(LoadAllInterfaceResources(nullptr));
  EXPECT_EQ(GetStdBitmapsDC(), nullptr) << "everything freed";
  EXPECT_EQ(Boxes().size(), 2u);
}

// Values that do not fit are refused but the load succeeds, with all refusals gathered into two
// boxes. The first box names each refused record and part, such as the FLAG rectangle, ZOOMIN
// pressed (width -14), ZOOMIN disabled (width 2147483647), KM, SIZE=-20 and HOME's width. The
// second box names the refused ::C parts.
TEST_F(InterfaceDataTest, RectanglesAndSizesThatDoNotFitAreRefusedInOneReport) {
  TemporaryDevice device;
  MakeDevice();
  ReplaceLine("::P, FLAG,", "::P, FLAG, 230, 60, 16, 16, 2, 15");  // past the right edge
  ReplaceLine("::B, ZOOMIN,", "::B, ZOOMIN, C, 0, 0, 14, 14, 0, 0, -14, 14, 0, 0, 2147483647, 14");
  ReplaceLine("::I, KM,", "::I, KM, 0, 0, 48, 100000");
  ReplaceLine("SIZE=", "SIZE=-20");
  ReplaceLine("::T, HOME,", "::T, HOME, 99999, CF, , , 0, Home");
  ReplaceLine(
      "::C,",
      "::C, 0, 0, 12, 0, 2000, 0, 12, 12, 0, 12, 8, 12, 16, 12, 0, 0, 0, 0, 0, 0, 12, 8, 36, 0, 36, 200, 36, 4");
  EXPECT_TRUE(LoadAllInterfaceResources(nullptr));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const char16_t* named :
       {u"::P FLAG", u"::B ZOOMIN pressed", u"::B ZOOMIN disabled", u"::I KM", u"SIZE=", u"::T HOME"}) {
    EXPECT_NE(boxes[0].find(named), std::u16string::npos) << CString(named).ToUtf8();
  }
  // The ZOOMIN normal rectangle fits, so it is kept and not reported.
  EXPECT_EQ(boxes[0].find(u"ZOOMIN normal"), std::u16string::npos);
  EXPECT_NE(boxes[1].find(u"::C frame disabled"), std::u16string::npos);
  EXPECT_NE(boxes[1].find(u"::C caption colour pressed"), std::u16string::npos);

  // What was refused is empty; the rest of each item is kept.
  CBitmap flag;
  int ax = 0, ay = 0;
  // The FLAG record is still found with its anchors 2 and 15, but it has no bitmap.
  EXPECT_TRUE(LoadStdBitmap(flag, ax, ay, u"FLAG"));
  EXPECT_EQ(flag.GetSafeHandle(), nullptr);
  EXPECT_EQ(ax * 100 + ay, 215);
  const StdBitBtnParms zoom = Image(u"ZOOMIN");
  EXPECT_EQ(zoom.normal.width, 14);
  EXPECT_EQ(zoom.pressed.width, 0);
  EXPECT_EQ(zoom.disabled.width, 0);
  // The refused negative SIZE leaves the default unit 20, and the refused HOME width reads back as
  // 0.
  EXPECT_EQ(GetSizeUnit(), 20);
  EXPECT_EQ(Text(u"HOME").width, 0);
  EXPECT_NE(GetBtnFrameNormal(), nullptr);
  EXPECT_EQ(GetBtnFrameDisabled(), nullptr);
  // The refused pressed caption colour falls back to white, while the normal frame is kept and
  // only the disabled frame is missing.
  EXPECT_EQ(GetBtnTextColor(kBtnFacePressed), COLORREF{0xFFFFFF});
}

// Draws the normal frame at 40 by 20 and at 90 by 34, then compares corners, edges, fill and
// outline between the two sizes.
TEST_F(InterfaceDataTest, AFrameStretchesItsEdgesAndKeepsItsCorners) {
  TemporaryDevice device;
  MakeDevice();
  ASSERT_TRUE(LoadAllInterfaceResources(nullptr));
  CBitmap* frame = GetBtnFrameNormal();
  ASSERT_NE(frame, nullptr);
  struct Face {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old;
    // Creates a memory DC with a w by h bitmap and draws the normal frame with fallback colour 0.
    // The destructor selects the old bitmap back before the members are destroyed.
    Face(int w, int h) {
      dc.CreateCompatibleDC(nullptr);
      bitmap.CreateCompatibleBitmap(&dc, w, h);
      old = dc.SelectObject(&bitmap);
      DrawButtonFrame(&dc, w, h, GetBtnFrameNormal(), 0);
    }
    ~Face() { dc.SelectObject(old); }
  };
  Face small(40, 20), large(90, 34);
  // Corners (4 x 4, a third of the 12-pixel frame) are the same at both sizes.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(small.dc.GetPixel(x, y), large.dc.GetPixel(x, y));
      // Bottom-right corners are compared by mirrored coordinates: 39-x, 19-y in the small face
      // against 89-x, 33-y in the large one.
      EXPECT_EQ(small.dc.GetPixel(39 - x, 19 - y), large.dc.GetPixel(89 - x, 33 - y));
    }
  }
  // Edges are stretched: every column of the top edge looks like the frame's middle column.
  for (int y = 0; y < 4; ++y) {
    // Middle columns 20 and 45 match, and within the large face columns 10 and 80 match as well.
    EXPECT_EQ(small.dc.GetPixel(20, y), large.dc.GetPixel(45, y));
    EXPECT_EQ(large.dc.GetPixel(10, y), large.dc.GetPixel(80, y));
  }
  // The left edge at each face's vertical middle, rows 10 and 25.
  EXPECT_EQ(small.dc.GetPixel(0, 10), large.dc.GetPixel(0, 25));
  // The middle is the face's fill, the centre colour of the frame.
  EXPECT_EQ(small.dc.GetPixel(20, 10), RGB(0x28, 0x50, 0xA0));
  EXPECT_EQ(large.dc.GetPixel(45, 17), RGB(0x28, 0x50, 0xA0));
  EXPECT_EQ(small.dc.GetPixel(0, 0), RGB(0x0C, 0x18, 0x38));  // the outline
  EXPECT_EQ(small.dc.GetPixel(1, 1), RGB(0x78, 0x98, 0xE0));  // the bevel's light side

  // Without a frame the face is still drawn, in the fallback colour.
  Face bare(10, 10);
  // Drawn over the existing face with a null frame, so the centre takes the fallback colour.
  DrawButtonFrame(&bare.dc, 10, 10, nullptr, RGB(1, 2, 3));
  EXPECT_EQ(bare.dc.GetPixel(5, 5), RGB(1, 2, 3));
}

}  // namespace
