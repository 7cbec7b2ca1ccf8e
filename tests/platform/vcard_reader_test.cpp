#include "platform/contacts/vcard_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/vcard_cards.h"

namespace quen::contacts {
namespace {

std::vector<VCard> Read(const std::string& text, size_t maxCards = kMaxContacts) {
  std::vector<VCard> cards;
  ReadVCards(reinterpret_cast<const uint8_t*>(text.data()), text.size(), maxCards, cards);
  return cards;
}

std::string Rendered(const std::vector<VCard>& cards) {
  std::string all;
  for (const VCard& card : cards) all += (all.empty() ? "" : " | ") + testing::RenderContact(card.contact);
  return all;
}

TEST(VCardReaderTest, EachFileGivesItsContacts) {
  for (const testing::CardFile& file : testing::kCardFiles) {
    EXPECT_EQ(Rendered(Read(file.text)), file.contacts) << file.what;
  }
}

TEST(VCardReaderTest, PositionsCountBrokenCardsAndUidIsKept) {
  std::vector<VCard> cards = Read(
      "BEGIN:VCARD\nN:A;;;;\nUID:a-1\nEND:VCARD\n"
      "BEGIN:VCARD\nN:Broken;;;;\n"
      "BEGIN:VCARD\nN:C;;;;\nUID:c\\,2\nUID:second\nEND:VCARD\n");
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].position, 0u);
  EXPECT_EQ(cards[0].uid, u"a-1");
  EXPECT_EQ(cards[1].position, 2u);
  EXPECT_EQ(cards[1].uid, u"c,2");
}

TEST(VCardReaderTest, SizesFromTheFileAreCapped) {
  // A note folded without end is read past, a name longer than a line may be is
  // dropped, and neither costs the card or the cards after it.
  std::string endlessFold = "BEGIN:VCARD\nNOTE:start\n";
  for (int i = 0; i < 100000; ++i) endlessFold += " more text of the note\n";
  endlessFold += "N:Kept;;;;\nEND:VCARD\n";
  std::string hugeName = "BEGIN:VCARD\nN:" + std::string(kMaxLineBytes, 'x') + ";;;;\nFN:Fallback\nEND:VCARD\n";
  std::vector<VCard> cards = Read(endlessFold + hugeName + "BEGIN:VCARD\nN:After;;;;\nEND:VCARD\n");
  EXPECT_EQ(Rendered(cards), "///Kept/ | ///Fallback/ | ///After/");

  std::string many;
  for (int i = 0; i < 5; ++i) many += "BEGIN:VCARD\nN:Card" + std::to_string(i) + ";;;;\nEND:VCARD\n";
  EXPECT_EQ(Rendered(Read(many, 2)), "///Card0/ | ///Card1/");
}

TEST(VCardReaderTest, BytesThatAreNotUtf8AreReadAsTheCodePage) {
  // An 8-bit export without a CHARSET: the bytes are read as Windows-1252.
  EXPECT_EQ(Rendered(Read("BEGIN:VCARD\nVERSION:2.1\nN:M\xFCller;\x80uro;;;\nEND:VCARD\n")),
            "/\xE2\x82\xACuro//M\xC3\xBCller/");
}

}  // namespace
}  // namespace quen::contacts
