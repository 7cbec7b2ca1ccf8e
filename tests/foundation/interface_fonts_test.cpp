/*
 * Tests that ::F and ::V records become the application font and the big and small maneuver fonts,
 * along with the panel and list sizes. A face must be installed under exactly its name, or a
 * warning is raised and no font is made. Without faces there are no fonts and no messages.
 * DrawTextBox picks the font of the given kind and selects the old font back. Make parses inside
 * the block and then creates the fonts; TearDown frees them, so sizes return to their defaults.
 */
#include "foundation/interface/interface_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "platform/ui/messagebox.h"

namespace {

class InterfaceFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { quen::ui::ClearRecordedMessageBoxes(); }
  void TearDown() override { FreeInterfaceData(); }
  void Make(const std::string& lines) {
    const std::string file = "{:Main Interface Elements:}\r\n" + lines;
    ASSERT_TRUE(ParseInterfaceDescription(file.data(), file.size()));
    CreateAllApplicationFonts(nullptr);
  }
  static LOGFONTW Log(CFont* font) {
    LOGFONTW lf{};
    // A null font yields a zeroed LOGFONTW, so a missing font reads as height 0.
    if (font) font->GetLogFont(&lf);
    return lf;
  }
  static std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& b : quen::ui::RecordedMessageBoxes()) texts.push_back(b.caption + u" " + b.text);
    return texts;
  }
};

TEST_F(InterfaceFontsTest, FacesOfTheFileBecomeTheThreeFonts) {
  // The ::V fields are panel sizes 50 and 70, list sizes 30 and 40, the face, big height and
  // weight 22 and 700, then small height and weight 11 and 400.
  Make("::F, DejaVu Sans, -13, 700\r\n::V, 50, 70, 30, 40, DejaVu Sans, 22, 700, 11, 400\r\n");
  const LOGFONTW app = Log(GetApplicationFont());
  EXPECT_EQ(std::u16string(app.lfFaceName), u"DejaVu Sans");
  EXPECT_EQ(app.lfHeight, -13);
  EXPECT_EQ(app.lfWeight, 700);
  EXPECT_EQ(Log(GetManeuverBigFont()).lfHeight, 22);
  EXPECT_EQ(Log(GetManeuverSmallFont()).lfHeight, 11);
  EXPECT_EQ(Log(GetManeuverSmallFont()).lfWeight, 400);
  int a = 0, b = 0;
  GetManeuverPanelSizes(a, b);
  EXPECT_EQ(a * 1000 + b, 50070);
  GetManeuverListSizes(a, b);
  EXPECT_EQ(a * 1000 + b, 30040);
  EXPECT_TRUE(Boxes().empty());

  FreeInterfaceData();
  EXPECT_EQ(GetApplicationFont(), nullptr);
  EXPECT_EQ(GetManeuverBigFont(), nullptr);
  GetManeuverPanelSizes(a, b);
  // After freeing, the defaults come back: panel 45 and 60, list 32 and 45.
  EXPECT_EQ(a * 1000 + b, 45060);
  GetManeuverListSizes(a, b);
  EXPECT_EQ(a * 1000 + b, 32045);
}

TEST_F(InterfaceFontsTest, AFaceMustBeInstalledUnderExactlyItsName) {
  // The lower-case "dejavu sans" does not match, so each record raises one warning and makes no
  // font.
  Make("::F, dejavu sans, 16, 0\r\n::V, 45, 60, 32, 45, No Such Face, 20, 0, 12, 0\r\n");
  EXPECT_EQ(GetApplicationFont(), nullptr);
  EXPECT_EQ(GetManeuverBigFont(), nullptr);
  EXPECT_EQ(GetManeuverSmallFont(), nullptr);
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{
                         u"CreateAllApplicationFonts Warning: Application Font dejavu sans not found...",
                         u"CreateAllApplicationFonts Warning: Maneuver Windows Font No Such Face not found..."}));
}

TEST_F(InterfaceFontsTest, WithoutFacesThereAreNoFontsAndNoMessages) {
  Make("SIZE=20\r\n");
  EXPECT_EQ(GetApplicationFont(), nullptr);
  EXPECT_EQ(GetManeuverBigFont(), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(InterfaceFontsTest, HelpersDrawWithTheFontOfTheirKindAndPutTheOldOneBack) {
  Make("::F, DejaVu Sans, 10, 0\r\n::V, 45, 60, 32, 45, DejaVu Sans, 40, 0, 12, 0\r\n");
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&dc, 200, 200);
  CBitmap* old = dc.SelectObject(&bitmap);
  const HGDIOBJ before = dc.GetCurrentFont()->GetSafeHandle();
  RECT small{0, 0, 200, 0}, big{0, 0, 200, 0};
  // Both boxes start with zero height. The bottoms grow with the text, so the 40-pixel maneuver
  // font gives the taller box, at least 44.
  DrawTextBox(u"Ag", &small, DT_LEFT, &dc, true, 0, 0, 0, kApplicationFontKind);
  DrawTextBox(u"Ag", &big, DT_LEFT, &dc, true, 0, 0, 0, kManeuverBigFontKind);
  EXPECT_LT(small.bottom, big.bottom);
  EXPECT_GE(big.bottom, 40 + 4);
  EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), before);
  dc.SelectObject(old);
}

}  // namespace
