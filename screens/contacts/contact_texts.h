// The texts the contacts screens make from a contact: its display name, one
// postal address as the choice screen shows it, the street as the address
// search gets it, and the choice screen's caption.
#pragma once

#include "platform/base/cstring.h"
#include "platform/contacts/contacts.h"

// One postal address of a contact, in the order the screens keep it.
struct ContactAddress {
  CString City;
  CString Street;
  CString Country;
  CString PostalCode;
  CString State;
};

ContactAddress ToContactAddress(const quen::contacts::PostalAddress& address);

// Title, first, middle, last name and suffix joined by blanks, trailing blanks
// of each part dropped; "Unnamed contact" when nothing is left.
CString ContactDisplayName(const quen::contacts::ContactItem& contact);

// "street, city,\r\nzip,\r\nstate, country." with the empty fields (trimmed)
// left out; empty for an empty address.
CString FormatAddress(const ContactAddress& address);

// The street as the address index searches it: upper case, line breaks as
// blanks, the words "ST." and "STREET" left out (whole words only: "1ST." and
// "STREETSBORO" stay), blanks run together and trimmed.
CString CleanStreetText(const CString& street);

// The message `pattern` with its first "%s" replaced by `value` as plain text
// (the value's own "%" signs stay as they are).
CString FillNamePlaceholder(const CString& pattern, const CString& value);
