// One content line of a vCard, "[group.]NAME[;PARAM...]:value", split into what
// the contacts store reads, and the decoding of its value into text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quen::contacts {

struct VCardProperty {
  std::string name;                // upper case, without its group
  std::vector<std::string> types;  // lower case: TYPE values, and the bare parameters of 2.1 (ADR;HOME;WORK)
  std::string charset;             // upper case; empty when not given
  bool quotedPrintable = false;
  bool base64 = false;
  std::string_view value;          // as it stands in the line
};

// False when the line is no property (no colon outside quotes, or no name).
// `property.value` points into `line`.
bool ParseVCardProperty(std::string_view line, VCardProperty& property);

// The property's value as text: quoted-printable decoded, then read in its
// charset (UTF-8 unless CHARSET names ISO-8859-1 or Windows-1252; bytes that are
// not valid UTF-8 are read as Windows-1252). Escapes are left for SplitValue.
std::u16string DecodeValue(const VCardProperty& property);

// The value's components at unescaped separators (";" for N and ADR, "," for the
// lists inside a component), still escaped.
std::vector<std::u16string> SplitValue(std::u16string_view text, char16_t separator);

// Resolves the escapes "\\", "\;", "\,", "\:" and "\n" (or "\N"); any line break
// becomes "\r\n". An unknown escape stays as it is.
std::u16string Unescape(std::u16string_view text);

}  // namespace quen::contacts
