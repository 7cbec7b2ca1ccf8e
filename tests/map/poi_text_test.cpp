// Decoding the texts of points of interest: records through the writer's
// coding and back, the bit order of hand-made trees, every kind of broken
// input, and the choice among a name's languages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "map/poi/poi_text.h"
#include "tools/fixture/poi_text_coder.h"

namespace {

using quen::fixture::EncodePoiTexts;
using quen::fixture::PoiRecordBytes;
using quen::fixture::PoiTokens;

PoiArray ArrayOf(const std::vector<uint8_t>& bytes, DWORD count) { return PoiArray{bytes.data(), count, 0}; }

struct Fields {
  std::vector<std::string> names;
  std::string phone, address, house;
};

Fields Split(char* buffer) {
  PoiRecord r;
  SplitPoiRecord(buffer, r);
  Fields f;
  for (int i = 0; i < r.nameCount; ++i) f.names.push_back(r.Name(i));
  f.phone = r.Phone();
  f.address = r.Address();
  f.house = r.House();
  return f;
}

// A hand-made coding: tree nodes {token, zero, one}, the token texts, the stream.
struct Coding {
  std::vector<uint8_t> tree, tokens, stream;
  void Node(uint16_t token, uint16_t zero = 0, uint16_t one = 0) {
    for (uint16_t w : {token, zero, one}) tree.push_back(static_cast<uint8_t>(w)), tree.push_back(w >> 8);
  }
  uint16_t Token(const std::string& text) {
    const auto at = static_cast<uint16_t>(tokens.size() + 1);
    tokens.insert(tokens.end(), text.begin(), text.end());
    tokens.push_back(0);
    return at;
  }
  bool Decode(char* out, DWORD position = 1) const {
    return DecodePoiText(out, ArrayOf(tree, static_cast<DWORD>(tree.size() / 6)), ArrayOf(tokens, tokens.size()),
                         ArrayOf(stream, stream.size()), position);
  }
};

// Root with two leaves: bit 0 gives `zero`, bit 1 gives `one`.
Coding TwoLeaves(const std::string& zero, const std::string& one, std::vector<uint8_t> stream) {
  Coding c;
  c.Node(0, 1, 2);
  c.Node(c.Token(zero));
  c.Node(c.Token(one));
  c.stream = std::move(stream);
  return c;
}

TEST(PoiTextTest, RecordsDecodeAsWrittenWithWordAndByteTokens) {
  const std::vector<Fields> records = {
      {{"Shell"}, "+423 232 11 22", "Zollstrasse 14", "14"},
      {{}, "", "", ""},                                                  // k = 1, every field empty
      {{}, "555", "Landstrasse", "3a"},                                  // k = 1: telephone first
      {{"Hotel Real", "Real", "Le Real"}, "", "", "9"},                  // three names
      {{std::string("Caf\xE9 M\xFCller")}, "", "Am Platz", ""},          // 8-bit characters
      {{std::string(600, 'x')}, std::string(300, '7'), "", ""},          // long fields
      {{"Shell"}, "", "", ""},                                           // a word again
  };
  for (PoiTokens mode : {PoiTokens::Words, PoiTokens::Bytes}) {
    std::vector<std::string> bytes;
    for (const Fields& f : records) bytes.push_back(PoiRecordBytes(f.names, f.phone, f.address, f.house));
    const auto coding = EncodePoiTexts(bytes, mode);
    for (size_t r = 0; r < records.size(); ++r) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + " record " + std::to_string(r));
      char buffer[kPoiTextBufferSize];
      ASSERT_TRUE(DecodePoiText(buffer, ArrayOf(coding.tree, static_cast<DWORD>(coding.tree.size() / 6)),
                                ArrayOf(coding.tokens, coding.tokens.size()),
                                ArrayOf(coding.stream, coding.stream.size()), coding.positions[r]));
      EXPECT_EQ(std::string(buffer), bytes[r]);  // count, fields, separators, final zero
      const Fields f = Split(buffer);
      EXPECT_EQ(f.names, records[r].names);
      EXPECT_EQ(f.phone, records[r].phone);
      EXPECT_EQ(f.address, records[r].address);
      EXPECT_EQ(f.house, records[r].house);
    }
  }
}

TEST(PoiTextTest, BitsRunFromTheLeastSignificantAndARecordEndsInsideAToken) {
  // 0x02: bit 0 is 0, then bit 1 is 1. The first token's 0x01 is the count
  // (k = 1, not a separator); the second token's third 0x01 ends the record and
  // the rest of it is not written.
  Coding c = TwoLeaves("\x01" "AB", "\x01\x01\x01ZZ", {0x02});
  char buffer[kPoiTextBufferSize];
  ASSERT_TRUE(c.Decode(buffer));
  EXPECT_EQ(std::string(buffer), "\x01" "AB\x01\x01\x01");
  const Fields f = Split(buffer);
  EXPECT_TRUE(f.names.empty());
  EXPECT_EQ(f.phone, "AB");

  // A leaf reached at the last bit of a byte: the next token starts with bit 0
  // of the next byte. Byte 0: seven "x" tokens (bit 1) after the count; the
  // record ends with bit 0 of byte 1.
  Coding d = TwoLeaves("\x01", "x", {0xFE, 0xF8});  // 0, 1 x7 | 0 0 0: count, seven x, three separators
  ASSERT_TRUE(d.Decode(buffer));
  EXPECT_EQ(std::string(buffer), "\x01xxxxxxx\x01\x01\x01");
}

TEST(PoiTextTest, BrokenInputEndsWithAnErrorInsideItsTables) {
  char buffer[kPoiTextBufferSize];
  struct Case {
    const char* what;
    Coding coding;
    DWORD position;
  };
  std::vector<Case> cases;
  cases.push_back({"position 0", TwoLeaves("\x01", "x", {0x00}), 0});
  cases.push_back({"position beyond the stream", TwoLeaves("\x01", "x", {0x00}), 2});
  cases.push_back({"stream ends before the record", TwoLeaves("\x01", "x", {0xFE}), 1});
  cases.push_back({"field count above 127", TwoLeaves("\x80", "\x01", {0x00}), 1});
  cases.push_back({"endless record fills the buffer", TwoLeaves("\x01", "xxxxxxxx", std::vector<uint8_t>(300, 0xFF)), 1});
  {
    Coding c = TwoLeaves("\x01", "x", {0x00});
    c.tree[2] = 9;  // bit 0 leads to node 9 of 3
    cases.push_back({"child outside the tree", c, 1});
  }
  {
    Coding c = TwoLeaves("\x01", "x", {0x00});
    c.tree[6] = 200;  // the first leaf's token beyond the token texts
    cases.push_back({"token outside the texts", c, 1});
  }
  {
    Coding c = TwoLeaves("\x01", "x", {0x01});
    c.tokens.pop_back();  // "x", read first, ends beyond the texts
    cases.push_back({"token without end", c, 1});
  }
  {
    Coding c;
    c.Node(c.Token("\x01\x01\x01\x01"));  // a leaf root reads no bits
    c.stream = {0};
    cases.push_back({"leaf root", c, 1});
  }
  {
    Coding c = TwoLeaves("\x01", "x", {0x00});
    c.tree.clear();
    cases.push_back({"no tree", c, 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.coding.Decode(buffer, c.position));
  }
}

TEST(PoiTextTest, NamesComeInTheLanguageElseEnglishElseTheFirst) {
  static const char kThree[] = "GERname\0ENGname2\0FRAname3\0";
  static const char kOne[] = "GERname\0";
  struct Case {
    const char* list;
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {kThree, "FRA", "name3"}, {kThree, "ITA", "name2"}, {kThree, "GER", "name"},
      {kThree, "ENG", "name2"}, {kOne, "ITA", "name"},     {nullptr, "ENG", ""},
  };
  CEKrPoi database;
  for (const Case& c : cases) {
    std::memcpy(database.m_language, c.language, 3);
    CString out(u"old");
    database.GetLocalizedText(out, c.list);
    EXPECT_EQ(out.ToUtf8(), c.expected) << c.language;
  }
}

}  // namespace
