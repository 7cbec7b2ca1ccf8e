/*
 * Parses one content line into its upper-cased name and its parameters, and turns the raw value
 * into text. Colons, semicolons and commas count as separators only outside double quotes.
 * ParseVCardProperty fills a VCardProperty whose value still points into the line. DecodeValue
 * then undoes quoted-printable and picks a charset. SplitValue cuts the result at unescaped
 * separators, and Unescape resolves each part last, so an escaped ";" never splits.
 */
#include "platform/contacts/vcard_property.h"

#include "platform/base/textconv.h"
#include "platform/contacts/vcard_text.h"

namespace quen::contacts {
namespace {

// Splits at `separator` outside double quotes.
std::vector<std::string_view> SplitOutsideQuotes(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Each quote flips the state, so "a\";\"b;c" splits only at the last semicolon.
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == separator && !quoted) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // Always at least one part: an empty input gives one empty part, so head[0] below always exists.
  parts.push_back(s.substr(start));
  return parts;
}

std::string_view Unquoted(std::string_view s) {
  s = Trim(s);
  // Only one enclosing pair is removed, after trimming: " \"home\" " gives home.
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

void TakeEncoding(const std::string& value, VCardProperty& property) {
  if (value == "QUOTED-PRINTABLE") property.quotedPrintable = true;
  if (value == "BASE64" || value == "B") property.base64 = true;
}

void TakeParameter(std::string_view parameter, VCardProperty& property) {
  size_t equals = parameter.find('=');
  if (equals == std::string_view::npos) {
    // 2.1: a bare value is a type or an encoding.
    std::string bare = Upper(Trim(parameter));
    if (bare.empty()) return;
    TakeEncoding(bare, property);
    if (!property.quotedPrintable && !property.base64) property.types.push_back(Lower(bare));
    return;
  }
  std::string key = Upper(Trim(parameter.substr(0, equals)));
  std::string_view value = parameter.substr(equals + 1);
  if (key == "TYPE") {
    for (std::string_view item : SplitOutsideQuotes(value, ',')) {
      // 4.0 quotes a whole list: TYPE="home,work".
      for (std::string_view type : SplitOutsideQuotes(Unquoted(item), ',')) {
        if (!Trim(type).empty()) property.types.push_back(Lower(Trim(type)));
      }
    }
  } else if (key == "ENCODING") {
    TakeEncoding(Upper(Unquoted(value)), property);
  } else if (key == "CHARSET") {
    property.charset = Upper(Unquoted(value));
  }
}

std::string DecodeQuotedPrintable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '=') {
      // A trailing "=" is dropped.
      if (i + 1 == s.size()) break;  // a soft break at the very end
      int hi = HexDigit(s[i + 1]);
      int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
      if (hi >= 0 && lo >= 0) {
        // Two hex digits give one byte: "=C3=A9" gives the bytes 0xC3 0xA9.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    // "=" before a non-hex character, as in "=G1", is kept as it stands.
    out += s[i];  // not an escape: kept as it stands
  }
  return out;
}

}  // namespace

bool ParseVCardProperty(std::string_view line, VCardProperty& property) {
  property = VCardProperty();
  size_t colon = std::string_view::npos;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) return false;
  std::vector<std::string_view> head = SplitOutsideQuotes(line.substr(0, colon), ';');
  std::string_view name = Trim(head[0]);
  size_t dot = name.rfind('.');
  // The group is dropped: "item1.ADR" gives ADR, and a name ending in "." is refused.
  if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
  if (name.empty()) return false;
  property.name = Upper(name);
  for (size_t i = 1; i < head.size(); ++i) TakeParameter(head[i], property);
  property.value = line.substr(colon + 1);
  return true;
}

std::u16string DecodeValue(const VCardProperty& property) {
  std::string bytes = property.quotedPrintable ? DecodeQuotedPrintable(property.value) : std::string(property.value);
  const std::string& charset = property.charset;
  // Charset names are stored upper case, so the comparison is exact.
  bool eightBit = charset == "ISO-8859-1" || charset == "LATIN1" || charset == "WINDOWS-1252" || charset == "CP1252";
  if (eightBit || !IsValidUtf8(bytes)) return AnsiToUtf16(bytes);
  return Utf8ToUtf16(bytes);
}

std::vector<std::u16string> SplitValue(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    // The backslash and the character it escapes are copied together, so "Doe\;Jr;John" splits
    // into "Doe\;Jr" and "John".
    if (text[i] == u'\\' && i + 1 < text.size()) {
      parts.back() += text[i];
      parts.back() += text[++i];
    } else if (text[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

std::u16string Unescape(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      char16_t next = text[i + 1];
      if (next == u'n' || next == u'N') {
        out += u"\r\n";
        ++i;
        continue;
      }
      if (next == u'\\' || next == u';' || next == u',' || next == u':') {
        out += next;
        ++i;
        continue;
      }
    }
    if (c == u'\r' || c == u'\n') {
      // A CR LF pair becomes a single "\r\n", not two.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace quen::contacts
