// The words of a street name as the address search reads them. Each word is
// sorted into what tells the street apart (its distinctive words), what says
// what kind of street it is (the type words of the maps' languages, STREET,
// AVENUE, RUE, STRASSE, CARRER..., and the compass points) and the small words
// that join them (DE, LA, DER, OF...). Words that name the same thing carry the
// same key: ST and STREET, AV and AVENUE, BD and BOULEVARD, 1ER and PREMIER,
// III and 3, 2ND and SECOND. A compound ("KIRCHSTRASSE") is its stem with a
// type word. A search that matches only "STREET" in "DANE STREET" has not
// found MAIN STREET.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quen {

struct StreetWord {
  enum class Kind : uint8_t { Distinctive, Type, Compass, Joining };
  // Upper case, accents folded; a compound with its ending written out in full
  // ("ESSANESTR" as ESSANESTRASSE).
  std::u16string text;
  // The letters before a compound's type ending; 0 for a plain word.
  uint8_t stem = 0;
  Kind kind = Kind::Distinctive;
  // A number (digits, an ordinal such as 3RD or 1ER, a roman numeral): it is
  // the same word only when equal or equivalent, never when merely near.
  bool exact = false;
  // Edits between the word and the table word that gave its keys: 0 for a
  // word in the table, more for a misspelt one ("PREMIE" for PREMIER).
  uint8_t keyEdits = 0;
  // A typed word near a type word ("AVINGGUNDA"), or a type word or compass
  // point taken as distinctive in a name without another ("ALLEY ROAD"): the
  // street's type may be meant, or a name (CASINO is no misspelt CAMINO).
  bool maybeType = false;
  // A type word typed part-way: a lone S after a typed name is the start of
  // STREET (or another type beginning so), never SOUTH.
  bool begun = false;
  // What the word names, from the table of equivalent forms; 0: nothing more.
  std::array<uint16_t, 3> keys{};

  // A typed compound whose ending was abbreviated ("INDUSTR" read as
  // INDUSTRASSE) as it was typed; empty for other words.
  std::u16string written;

  std::u16string_view Stem() const { return stem ? std::u16string_view(text).substr(0, stem) : text; }
  std::u16string_view Written() const { return written.empty() ? std::u16string_view(text) : written; }
  bool SharesKey(const StreetWord& other) const;
};

// A street's words as the address search keeps them: read once, pointed to.
using StreetWordList = std::span<const StreetWord* const>;

// The words of a folded, upper-cased street name. A name typed by a user
// (`typed`) is read forgiving a misspelt long table word ("AVINGGUNDA" for
// AVINGUDA, "PREMEIR" for PREMIER): the word stays distinctive and carries the
// table word's keys. A name without a distinctive word has its type and compass
// words taken as distinctive ("COURT STREET"), else its joining words.
std::vector<StreetWord> ReadStreetWords(std::u16string_view folded, bool typed);

// The length of `street` (a street's name as written, not folded) up to the
// end of its first distinctive word: what tells it from the other streets of
// its town ("Avenue Princesse" of "Avenue Princesse Grace", "Allée des Cèdres"
// whole). The whole name when its words cannot be matched to their reading.
size_t TellingLength(std::u16string_view street);

// What separates the words of a name: blanks, punctuation, quotes, dashes.
bool IsNameSeparator(char16_t c);

// Whether two compass points name opposite directions (N and SOUTH, NE and SW).
bool OppositeCompass(const StreetWord& a, const StreetWord& b);

// An ordinal past twelve spelled as the English names streets ("FORTY-FIFTH"
// for 45); empty outside 13..99.
std::u16string EnglishOrdinal(int n);

}  // namespace quen
