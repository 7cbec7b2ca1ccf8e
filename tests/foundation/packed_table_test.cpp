/*
 * Tests values of a fixed bit width packed back to back in a byte stream, least significant bit
 * first. GetPackedValue reads them, SetPackedValue writes them and PackedTableBytes sizes the
 * buffer. The file also tests the code-page conversions AnsiToString and AnsiToDouble.
 */
#include "foundation/packed_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(PackedTable, WidthZeroIsZeroWhateverTheData) {
  const BYTE data[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // With width 0 every index reads 0, whatever bytes are there.
  for (DWORD i = 0; i < 100; ++i) EXPECT_EQ(GetPackedValue(i, 0, data), 0u);
}

TEST(PackedTable, ElementsShareBytesLeastSignificantBitFirst) {
  const BYTE data[6] = {0xB4, 0x01, 0x00, 0x00, 0x00, 0x00};
  const DWORD threeBit[] = {4, 6, 6, 0, 0};
  for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(GetPackedValue(i, 3, data), threeBit[i]) << i;
  const DWORD fiveBit[] = {20, 13, 0};
  for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(GetPackedValue(i, 5, data), fiveBit[i]) << i;
}

TEST(PackedTable, WideElementAtBitOffsetSevenUsesFourBytes) {
  // Width 23, element 1 starts at stream bit 23: byte 2, bit 7, spanning four bytes.
  std::vector<BYTE> data(6, 0);
  // Element 1 covers bits 23 to 45. Byte 2 gets only its bit 7 (0x80), and byte 5 gets bits 40 to
  // 45 (0x3F).
  SetPackedValue(1, 23, (1u << 23) - 1, data.data());
  EXPECT_EQ(GetPackedValue(1, 23, data.data()), (1u << 23) - 1);
  EXPECT_EQ(data[2], 0x80);
  EXPECT_EQ(data[5], 0x3F);
  // The largest 24-bit value.
  SetPackedValue(0, 24, 0xFFFFFF, data.data());
  EXPECT_EQ(GetPackedValue(0, 24, data.data()), 0xFFFFFFu);
}

TEST(PackedTable, LastElementReadsNothingBeyondTheArray) {
  // Exactly the bytes of the array on the heap: AddressSanitizer catches any overread.
  for (DWORD width : {1u, 5u, 7u, 12u, 17u, 24u}) {
    const DWORD count = 13;
    const size_t bytes = PackedTableBytes(count, width);
    // The scratch buffer has 4 spare bytes so the writes need no exact size. Only the reads run on
    // the exact-size copy.
    std::vector<BYTE> scratch(bytes + 4, 0);
    for (DWORD i = 0; i < count; ++i) SetPackedValue(i, width, (i * 2654435761u) & ((1u << width) - 1), scratch.data());
    auto exact = std::make_unique<BYTE[]>(bytes);
    std::copy(scratch.begin(), scratch.begin() + static_cast<long>(bytes), exact.get());
    for (DWORD i = 0; i < count; ++i)
      EXPECT_EQ(GetPackedValue(i, width, exact.get()), (i * 2654435761u) & ((1u << width) - 1)) << width << " " << i;
  }
}

TEST(PackedTable, SetKeepsNeighbours) {
  std::vector<BYTE> data(16, 0);
  const DWORD width = 7;
  for (DWORD i = 0; i < 10; ++i) SetPackedValue(i, width, 100 + i, data.data());
  // Overwriting element 4 must leave its neighbours, which share its bytes, unchanged.
  SetPackedValue(4, width, 3, data.data());
  for (DWORD i = 0; i < 10; ++i) EXPECT_EQ(GetPackedValue(i, width, data.data()), i == 4 ? 3u : 100 + i) << i;
}

TEST(AnsiText, StringConversion) {
  CString s(u"old");
  // nullptr and "" both empty the string.
  AnsiToString(nullptr, s);
  EXPECT_TRUE(s.IsEmpty());
  s = u"old";
  AnsiToString("", s);
  EXPECT_TRUE(s.IsEmpty());
  AnsiToString(
      "Stra\xDF"
      "e \x80",
      s);  // code page 1252: sharp s, euro sign
  EXPECT_EQ(s, u"Straße €");
  const std::string longText(700, 'a');
  AnsiToString(longText.c_str(), s);
  // 700 characters are cut to 511.
  EXPECT_EQ(s.GetLength(), 511);
  const char unterminated[3] = {'a', 'b', 'c'};
  // The length overload reads exactly 3 bytes, with no terminator needed.
  AnsiToString(unterminated, sizeof unterminated, s);
  EXPECT_EQ(s, u"abc");
}

TEST(AnsiText, NumberConversion) {
  EXPECT_DOUBLE_EQ(AnsiToDouble("4916.45"), 4916.45);
  EXPECT_DOUBLE_EQ(AnsiToDouble("-0.5E1"), -5.0);
  // Leading blanks are skipped and reading stops at the comma.
  EXPECT_DOUBLE_EQ(AnsiToDouble("  12.5,N"), 12.5);
  EXPECT_DOUBLE_EQ(AnsiToDouble(""), 0.0);
  EXPECT_DOUBLE_EQ(AnsiToDouble("N"), 0.0);
  EXPECT_DOUBLE_EQ(AnsiToDouble(nullptr), 0.0);
  const std::string longNumber = "1" + std::string(60, '0');
  // A 61-character number reads as 1e30 because only its first 31 characters count.
  EXPECT_DOUBLE_EQ(AnsiToDouble(longNumber.c_str()), 1e30);  // only the first 31 characters count
}

}  // namespace
