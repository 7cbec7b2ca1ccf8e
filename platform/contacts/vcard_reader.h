// The reader of vCard files (versions 2.1, 3.0 and 4.0) for the contacts store.
//
// A file holds any number of cards, BEGIN:VCARD ... END:VCARD; text around them
// is passed over. Lines are unfolded (vcard_lines.h); quoted-printable values
// (2.1, with soft line breaks) are decoded, and values are read as UTF-8 or in
// the 2.1 CHARSET given (vcard_property.h). Only N, FN, ADR and UID are read,
// with their groups ("item1.ADR") dropped; every other property, X- and unknown
// ones, is passed over, as are lines that are no property at all (the unindented
// base64 lines some 2.1 writers leave). A property in base64 gives nothing.
// Types come from TYPE parameters (TYPE=home;TYPE=work, TYPE=home,work and
// 4.0's TYPE="home,work") and from the bare parameters of 2.1 (ADR;HOME;WORK).
//
// A card is broken when it has no END:VCARD before the next BEGIN:VCARD or the
// end of the input (a file cut short, or an END line lost in an overlong line):
// it is left out and the cards after it are read. A 2.1 card embedded after an
// empty AGENT property belongs to the card around it and is passed over.
//
// ContactItem (contacts.h) says how N, FN and ADR become a contact's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/contacts/contacts.h"
#include "platform/contacts/vcard_lines.h"  // kMaxLineBytes

namespace quen::contacts {

struct VCard {
  size_t position = 0;   // the card's place among the cards of its file, broken ones counted, from 0
  CString uid;           // empty when the card has none
  ContactItem contact;   // Oid 0: the store gives the ids
};

// Appends the cards of one file's bytes to `cards`, at most `maxCards` of them.
void ReadVCards(const uint8_t* data, size_t size, size_t maxCards, std::vector<VCard>& cards);

}  // namespace quen::contacts
