#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include "platform/base/textconv.h"

TEST(CStringTest, FormatConversions) {
  struct Case {
    CString got;
    const char16_t* want;
  } cases[] = {
      {FormatString(u"%d m", 120), u"120 m"},
      {FormatString(u"%X", 0xBEEF), u"BEEF"},
      {FormatString(u"%.1f %s", 2.25, u"km"), u"2.2 km"},
      {FormatString(u"%s (%d%%)", u"Map", 40), u"Map (40%)"},
      {FormatString(u"%05.1f|%-4d|%4s", 3.14159, 7, u"ab"), u"003.1|7   |  ab"},
      {FormatString(u"%hs#%c", "abc", u'Z'), u"abc#Z"},
      {FormatString(u"%ld %u %lld", -5L, 4000000000u, -9000000000LL), u"-5 4000000000 -9000000000"},
      {FormatString(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.got.ToUtf8();
}

TEST(CStringTest, FormatTakesCStringsAsTextAndKeepsLongResultsWhole) {
  const CString caption(u"Longitude");
  CString s;
  s.Format(u"%s: %.4f", caption, 9.5);
  EXPECT_EQ(s, u"Longitude: 9.5000");
  s.AppendFormat(u" %s%d", CString(u"#"), 3);
  EXPECT_EQ(s, u"Longitude: 9.5000 #3");
  EXPECT_EQ(FormatString(u"%s%d,8,1,0*", CString(u"$PSRF100,0,"), 4800), u"$PSRF100,0,4800,8,1,0*");

  // Results longer than any fixed buffer, and widths too large to be meant, stay sound.
  CString big = FormatString(u"%.300f", 1e300);
  EXPECT_EQ(big.GetLength(), 301 + 1 + 300);
  EXPECT_EQ(big.Left(2), u"10");
  EXPECT_EQ(FormatString(u"%99999999999d|", 1).GetLength(), 4096 + 1);
}

TEST(CStringTest, SubstringsAndSearch) {
  CString s(u"Vaduz, Landstrasse 12");
  EXPECT_EQ(s.Left(5), u"Vaduz");
  EXPECT_EQ(s.Mid(7, 11), u"Landstrasse");
  EXPECT_EQ(s.Right(2), u"12");
  EXPECT_EQ(s.Mid(100), u"");
  EXPECT_EQ(s.Left(-3), u"");
  EXPECT_EQ(s.Find(u','), 5);
  EXPECT_EQ(s.Find(u"strasse"), 11);
  EXPECT_EQ(s.Find(u'a', 30), -1);
  EXPECT_EQ(s.ReverseFind(u'a'), 14);
  CString t(u"  x y  ");
  EXPECT_EQ(CString(t).TrimLeft(), u"x y  ");
  EXPECT_EQ(CString(t).TrimRight(), u"  x y");
  CString r(u"a-b-c");
  EXPECT_EQ(r.Replace(u"-", u"--"), 2);
  EXPECT_EQ(r, u"a--b--c");
  EXPECT_EQ(r.Delete(1, 2), 5);
  EXPECT_EQ(r, u"ab--c");
}

TEST(CStringTest, CaseFoldingCoversAccentedLetters) {
  EXPECT_EQ(CString(u"Straße Ötz àé").MakeUpper(), u"STRAßE ÖTZ ÀÉ");
  EXPECT_EQ(CString(u"ŠKODA ŁÓDŹ").MakeLower(), u"škoda łódź");
  EXPECT_EQ(CString(u"Égalité").CompareNoCase(u"ÉGALITÉ"), 0);
  EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
}

TEST(CStringTest, BufferAccess) {
  CString s;
  WCHAR* p = s.GetBuffer(10);
  p[0] = u'h';
  p[1] = u'i';
  p[2] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"hi");
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(TextConversionTest, CodePageAndUtf8RoundTrips) {
  // 0x80 is the euro sign in the 8-bit code page, 0xE9 is e-acute.
  EXPECT_EQ(quen::AnsiToUtf16("\x80 caf\xE9"), u"€ café");
  EXPECT_EQ(quen::Utf16ToAnsi(u"€ café ☃"), "\x80 caf\xE9 ?");
  EXPECT_EQ(quen::Utf16ToUtf8(u"Zürich 𝄞"), "Zürich 𝄞");
  EXPECT_EQ(quen::Utf8ToUtf16("Zürich 𝄞"), u"Zürich 𝄞");
  EXPECT_EQ(quen::Utf8ToUtf16("a\xC3"), u"a\xFFFD");  // truncated sequence
  EXPECT_EQ(CString("M\xFC" "hle").ToUtf8(), "Mühle");
}

TEST(TextConversionTest, WideNumbers) {
  const WCHAR* end = nullptr;
  EXPECT_DOUBLE_EQ(wcstod16(u"4916.45,N", &end), 4916.45);
  EXPECT_EQ(*end, u',');
  EXPECT_DOUBLE_EQ(wcstod16(u"  -0.5E1", nullptr), -5.0);
  EXPECT_DOUBLE_EQ(wcstod16(u"N", &end), 0.0);
  EXPECT_DOUBLE_EQ(wcstod16(u"inf", nullptr), 0.0);
}

TEST(RectTest, IntersectUnionAndPointTests) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{5, 5, 10, 10}));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{0, 0, 20, 20}));
  RECT c{10, 0, 12, 10};
  EXPECT_FALSE(IntersectRect(&r, &a, &c));  // touching edges do not intersect
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge is exclusive
}
