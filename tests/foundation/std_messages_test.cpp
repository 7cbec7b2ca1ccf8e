/*
 * Tests the message file parser. Entries are KEY="text" lines inside the "{:Standard Messages:}"
 * block, up to the next "{:" marker or the end of the data. Lookups upper-case the caller's key.
 * An unknown key gives the placeholder "[KEY]" and is reported once. The table has a size limit.
 * The installed English file loads, and a missing file or missing block is reported.
 */
#include "foundation/std_messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/interface/interface_data.h"
#include "platform/ui/messagebox.h"
#include "tests/foundation/cstring_printer.h"
#include "tools/fixture/installation.h"

using namespace quen::fixture;

namespace {

class StdMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { quen::ui::ClearRecordedMessageBoxes(); }
  void TearDown() override { FreeInterfaceData(); }
  std::vector<std::u16string> Boxes() {
    std::vector<std::u16string> texts;
    for (const auto& b : quen::ui::RecordedMessageBoxes()) texts.push_back(b.caption + u" " + b.text);
    return texts;
  }
  // The result is copied into a u16string, so comparisons do not depend on the returned pointer.
  std::u16string Text(const char16_t* key) { return GetStdMsgParms(key); }
  bool Parse(const std::string& bytes) { return ParseInterfaceStrings(bytes.data(), bytes.size()); }
};

}  // namespace

TEST_F(StdMessagesTest, ParsesTheFilesLineRules) {
  const std::string file =
      "IDS_BEFORE=\"ignored\"\r\n"
      "{:Standard Messages:}\r\n"
      "// IDS_COMMENT=\"a comment\"\r\n"
      "x\r\n"
      "\r\n"
      "   IDS_A=\"Hello\"   \r\n"
      "IDS_EMPTY=\"\"\r\n"
      "IDS_QUOTE=\"Say \"yes\" = \"no\"\"\r\n"
      "IDS_SPACED = \"Hello\"\r\n"
      "ids_small=\"small\"\r\n"
      "no equals sign\r\n"
      "IDS_LF=\"one\ntwo\"\r\n"
      "IDS_EURO=\"5 \x80 caf\xE9\"\r\n"
      "IDS_LAST=\"end of block\"{:Other Block:}\r\n"
      "IDS_AFTER=\"ignored\"\r\n";
  ASSERT_TRUE(Parse(file));
  // Nine entries are stored: A, EMPTY, QUOTE, SPACED, ids_small, the line without "=", LF, EURO
  // and LAST. The comment line, "x" and the empty line are skipped.
  EXPECT_EQ(StdMessageCount(), 9);
  EXPECT_EQ(Text(u"IDS_A"), u"Hello");
  EXPECT_EQ(Text(u"ids_a"), u"Hello");  // the caller's key is upper-cased
  EXPECT_EQ(Text(u"IDS_EMPTY"), u"");
  // The text runs from the first quote to the last one on the line, so inner quotes and "=" stay.
  EXPECT_EQ(Text(u"IDS_QUOTE"), u"Say \"yes\" = \"no\"");
  EXPECT_EQ(Text(u"IDS_LF"), u"one\ntwo");  // a lone LF stays in the line
  // The bytes 0x80 and 0xE9 come out as the euro sign and é.
  EXPECT_EQ(Text(u"IDS_EURO"), u"5 \u20ac caf\u00e9");
  EXPECT_EQ(Text(u"IDS_LAST"), u"end of block");  // ends at the next block marker
  EXPECT_TRUE(Boxes().empty());
  // Entries that exist but can never be found.
  for (const char16_t* key : {u"IDS_SPACED", u"IDS_SMALL", u"ids_small", u"IDS_COMMENT", u"IDS_BEFORE", u"IDS_AFTER"}) {
    EXPECT_EQ(Text(key).front(), u'[') << CString(key).ToUtf8();
  }
  // The line without "=": empty key, text without its first and last character.
  EXPECT_EQ(Text(u""), u"o equals sig");
}

TEST_F(StdMessagesTest, LastLineWithoutLineEndAndOverlongLines) {
  // The 3000-character line is dropped as overlong, and the last line is read without a line end,
  // so the count is 1.
  std::string file = "{:Standard Messages:}\r\nIDS_LONG=\"" + std::string(3000, 'a') + "\"\r\nIDS_END=\"last\"";
  ASSERT_TRUE(Parse(file));
  EXPECT_EQ(StdMessageCount(), 1);
  EXPECT_EQ(Text(u"IDS_END"), u"last");
  EXPECT_EQ(Text(u"IDS_LONG"), u"[IDS_LONG]");
}

TEST_F(StdMessagesTest, UnknownKeyGivesAPlaceholderAndOneReport) {
  ASSERT_TRUE(Parse("{:Standard Messages:}\r\nIDS_A=\"A\"\r\n"));
  // Five lookups of the same missing key raise only one box.
  for (int paint = 0; paint < 5; ++paint) EXPECT_EQ(Text(u"ids_missing"), u"[IDS_MISSING]");
  EXPECT_EQ(Boxes(), std::vector<std::u16string>{u"GetStdMsgParms Error: Unknown Standard Msg code is found: IDS_MISSING"});
  const WCHAR* first = GetStdMsgParms(u"IDS_MISSING");
  // Repeated lookups of a missing key return the same pointer.
  EXPECT_EQ(first, GetStdMsgParms(u"IDS_MISSING"));  // the same text stays valid
}

TEST_F(StdMessagesTest, AtMostTheTableSizeIsLoaded) {
  std::string file = "{:Standard Messages:}\r\n";
  // Ten more entries than the table holds; only the first kMaxStdMessages stay, so here K2047 is
  // found and K2048 is not.
  for (int i = 0; i < kMaxStdMessages + 10; ++i) file += "IDS_K" + std::to_string(i) + "=\"" + std::to_string(i) + "\"\r\n";
  ASSERT_TRUE(Parse(file));
  EXPECT_EQ(StdMessageCount(), kMaxStdMessages);
  EXPECT_EQ(Text(u"IDS_K0"), u"0");
  EXPECT_EQ(Text(u"IDS_K2047"), u"2047");
  EXPECT_EQ(Text(u"IDS_K2048"), u"[IDS_K2048]");
}

TEST_F(StdMessagesTest, LoadsTheInstalledEnglishFile) {
  TemporaryDevice device;
  Installation inst;
  inst.maps = {u"Map"};
  ASSERT_TRUE(LayOutInstallation(inst));
  ASSERT_TRUE(CopyIntoDevice(std::string(QUEN_SOURCE_DIR) + "/data/QuenloMSG.Inf",
                             u"\\Velmora\\Quenlo\\COMMON\\INTERFACE\\QuenloMSG.Inf"));
  LoadInterfaceStrings();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_GT(StdMessageCount(), 120);
  EXPECT_EQ(Text(u"QUENLO_INTERFACE_LAGUAGE"), u"ENG");
  EXPECT_EQ(Text(u"IDS_APPLICATIONNAME"), u"Quenlo Navigator");
  EXPECT_NE(Text(u"IDS_LOCATE_MSG1").find(u"[house1]"), std::u16string::npos);
  EXPECT_NE(Text(u"IDS_LOCATE_MSG2").find(u"[house2]"), std::u16string::npos);
  EXPECT_NE(Text(u"IDS_CHOOSEMAP_MSG1").find(u"[name]"), std::u16string::npos);
  EXPECT_NE(Text(u"IDC_CONTACTS04").find(u"%s"), std::u16string::npos);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StdMessagesTest, EveryKeyOfTheEnglishFileIsReachableAndUnique) {
  // Reads the file directly and walks each line after the block header, skipping empty and "//"
  // lines. Each line must end in a quote, its key before "=" must appear once and must be found by
  // lookup. The number of keys must equal the stored count.
  std::ifstream in(std::string(QUEN_SOURCE_DIR) + "/data/QuenloMSG.Inf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Parse(bytes));
  std::set<std::string> keys;
  size_t lineStart = bytes.find("{:Standard Messages:}");
  ASSERT_NE(lineStart, std::string::npos);
  for (size_t pos = bytes.find("\r\n", lineStart); pos != std::string::npos;) {
    const size_t next = bytes.find("\r\n", pos + 2);
    const std::string line = bytes.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
    pos = next;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    ASSERT_EQ(line.back(), '"') << line;
    const std::string key = line.substr(0, line.find('='));
    EXPECT_TRUE(keys.insert(key).second) << "repeated " << key;
    const std::u16string wide(key.begin(), key.end());
    EXPECT_NE(Text(wide.c_str()).front(), u'[') << "unreachable " << key;
  }
  EXPECT_EQ(static_cast<int>(keys.size()), StdMessageCount());
}

TEST_F(StdMessagesTest, MissingFileOrBlockReportsBadFileData) {
  TemporaryDevice device;
  Installation inst;
  inst.maps = {u"Map"};
  ASSERT_TRUE(LayOutInstallation(inst));
  // The table is filled first, so the count of 0 after the failed load shows the load freed it.
  ASSERT_TRUE(Parse("{:Standard Messages:}\r\nIDS_A=\"A\"\r\n"));
  LoadInterfaceStrings();
  EXPECT_EQ(StdMessageCount(), 0);  // the table is freed
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"LoadInterfaceStrings Error: QuenloMsg.Inf file not found!",
                                                  u"LoadInterfaceStrings Error: Bad file data..."}));

  quen::ui::ClearRecordedMessageBoxes();
  // A file with entries but no block header fails in the same two-box way.
  ASSERT_TRUE(WriteDeviceFile(u"\\Velmora\\Quenlo\\COMMON\\INTERFACE\\QuenloMSG.Inf", "IDS_A=\"A\"\r\n"));
  LoadInterfaceStrings();
  EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"LoadInterfaceStrings Error: Standard Message Data Block not found!",
                                                  u"LoadInterfaceStrings Error: Bad file data..."}));
}
