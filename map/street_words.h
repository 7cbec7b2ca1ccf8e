// The distinctive part of a street name: what is left without the street-type
// words of the maps' languages (STREET, AVENUE, RUE, STRASSE, VIA, CARRER...)
// and the small words that join them (DE, LA, DER, OF...). A search that
// matches only "STREET" in "DANE STREET" has not found MAIN STREET.
#pragma once

#include <string>
#include <string_view>

namespace quen {

// The distinctive words of an upper-cased street name, joined by blanks:
// "RUE DE LA PAIX" -> "PAIX", "KIRCHSTRASSE" -> "KIRCH", "N MAIN ST" -> "N MAIN".
// The whole name when nothing else is left ("AVENUE" -> "AVENUE"). Type words
// of six letters and more are recognised with one letter wrong ("STRET");
// read leniently, those of four letters and more too ("ELM RAOD" -> "ELM").
std::u16string DistinctiveStreetName(std::u16string_view upper, bool lenient = false);

}  // namespace quen
