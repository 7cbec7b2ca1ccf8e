// The vCard reader of the contacts store. Input: one card file. The cards read
// come in file order and no field outgrows the longest line kept.
#include <cstdlib>

#include "platform/contacts/vcard_reader.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/vcard_cards.h"

namespace quen::fuzz {
namespace {

void CheckField(const CString& field) {
  // A line break may turn one byte into two characters ("\r\n"); nothing else grows.
  if (static_cast<size_t>(field.GetLength()) > 2 * contacts::kMaxLineBytes) std::abort();
}

void CheckAddress(const contacts::PostalAddress& a) {
  for (const CString* field : {&a.Street, &a.City, &a.State, &a.PostalCode, &a.Country}) CheckField(*field);
}

void RunVCard(const uint8_t* data, size_t size) {
  std::vector<contacts::VCard> cards;
  contacts::ReadVCards(data, size, contacts::kMaxContacts, cards);
  for (size_t i = 0; i < cards.size(); ++i) {
    if (i > 0 && cards[i].position <= cards[i - 1].position) std::abort();
    const contacts::VCard& card = cards[i];
    const contacts::ContactItem& c = card.contact;
    for (const CString* field : {&card.uid, &c.Title, &c.FirstName, &c.MiddleName, &c.LastName, &c.Suffix}) {
      CheckField(*field);
    }
    CheckAddress(c.HomeAddress);
    CheckAddress(c.BusinessAddress);
    CheckAddress(c.OtherAddress);
  }
}

std::vector<Input> VCardSeeds() {
  std::vector<Input> seeds;
  for (const contacts::testing::CardFile& file : contacts::testing::kCardFiles) seeds.push_back(Bytes(file.text));
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(vcard, quen::fuzz::RunVCard, quen::fuzz::VCardSeeds);
