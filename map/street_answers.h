// How one street of the map answers an address's street line under each of
// the line's readings (map/street_line.h): as the street the line names
// without a house, and as the street the house is looked for on. The words
// asked are read once a search, and a street is matched against every
// reading at once (the whole line's match serves them all).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/street_line.h"
#include "map/street_match.h"

namespace quen {

// A street's answer under one reading of the line.
struct StreetAnswer {
  // The street without the house: named by the whole line, else by its name
  // alone; score 0: not this street.
  StreetMatch plain;
  // The whole line names it, the number given its own (ROUTE 5, PIER with
  // house 7 for PIER 7).
  bool takesNumber = false;
  // The street the house is looked for on; score 0: the number is no house of it.
  StreetMatch housed;
  // The texts the two were matched with, as the line wrote them.
  std::u16string_view plainText, housedText;
};

class AskedStreet {
 public:
  // `line`: the street line, folded and upper-cased; `houseText` the house
  // given apart, trimmed and upper-cased (empty: none, the line may hold it
  // when `houseMayLead`).
  AskedStreet(std::u16string_view line, std::u16string_view houseText, bool houseMayLead);

  size_t Readings() const { return m_readings.size(); }
  // The house number under reading `r`; 0 or less: none.
  int32_t House(size_t r) const { return m_readings[r].house; }

  // The street's answers under the first out.size() readings.
  void Answer(StreetWordList street, std::span<StreetAnswer> out) const;

 private:
  struct Reading {
    StreetLine line;
    int32_t house = 0;
    bool split = false;  // the house taken from the line
    std::vector<StreetWord> rest;  // the name without the house (split)
  };
  std::vector<Reading> m_readings;
  // Every reading's line without its flat: the same text.
  std::vector<StreetWord> m_whole;
  bool m_flatAfter = false;
  // The house given apart as the name's number: PIER with house 7 is PIER 7.
  std::u16string m_numberedText;
  std::vector<StreetWord> m_numbered;
};

}  // namespace quen
