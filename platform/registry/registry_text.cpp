/*
 * Converts between the in-memory key tree and the registry's text file, and looks up keys and
 * values by folded name. FormatRegistry walks the three roots through FormatTree, which writes a
 * section line per key and one line per value, choosing the sz, dword or hex form in AppendValue.
 * ParseRegistry splits the text into lines: section lines go through ReadSection, which creates
 * the named keys with AddSubkey, and value lines through ReadValueLine, which adds or replaces a
 * value in the current key. Each escape AppendEscaped writes is one that ReadEscaped reads back.
 */
#include <cstdio>
#include <optional>

#include "platform/base/textconv.h"
#include "platform/registry/registry_store.h"

namespace quen::registry {

// Order must match the low bits of the root handles (0, 1, 2); ReadSection compares folded root
// names against these, so they must stay upper case.
const char16_t* const kRootNames[kRootCount] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  // Each UTF-16 unit is mapped on its own, so the folded name has the same length as the original.
  for (auto& c : folded) c = ToUpperW(c);
  return folded;
}

// Values sit in a vector to keep their order, so this is a linear scan that folds every stored
// name on each call.
RegValue* RegKey::FindValue(std::u16string_view valueName) {
  std::u16string folded = FoldName(valueName);
  for (auto& v : values)
    if (FoldName(v.name) == folded) return &v;
  return nullptr;
}

RegKey* RegKey::FindSubkey(std::u16string_view keyName) {
  // Subkeys are stored under their folded name, so a lookup in any case finds the key.
  auto it = subkeys.find(FoldName(keyName));
  return it == subkeys.end() ? nullptr : it->second.get();
}

RegKey& RegKey::AddSubkey(std::u16string_view keyName) {
  // operator[] inserts an empty slot when the name is new. The display name keeps the case of the
  // first call: AddSubkey(u"Apps") and then AddSubkey(u"APPS") both return the key named "Apps".
  auto& slot = subkeys[FoldName(keyName)];
  if (!slot) {
    slot = std::make_unique<RegKey>();
    slot->name = keyName;
  }
  return *slot;
}

namespace {

// ---- writing ----

void AppendEscaped(std::u16string_view text, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    switch (c) {
      case u'\\': out += "\\\\"; continue;
      case u'"': out += "\\\""; continue;
      case 0: out += "\\0"; continue;
      case u'\n': out += "\\n"; continue;
      case u'\r': out += "\\r"; continue;
      case u'\t': out += "\\t"; continue;
      default: break;
    }
    bool high = c >= 0xD800 && c <= 0xDBFF;
    bool pairs = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (pairs) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      AppendUtf8(out, c);
    }
  }
}

void AppendQuoted(std::u16string_view text, std::string& out) {
  out += '"';
  AppendEscaped(text, out);
  out += '"';
}

void AppendHex(const std::vector<uint8_t>& data, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  for (uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

void AppendValue(const RegValue& v, std::string& out) {
  AppendQuoted(v.name, out);
  out += '=';
  // The text form is used only for even-length data ending in a zero unit. Odd or unterminated
  // string data falls through to hex(N), so it round-trips byte for byte.
  if (IsStringType(v.type) && v.data.size() % 2 == 0 && v.data.size() >= 2 && v.data[v.data.size() - 1] == 0 &&
      v.data[v.data.size() - 2] == 0) {
    out += v.type == REG_SZ ? "sz:" : v.type == REG_EXPAND_SZ ? "expand_sz:" : "multi_sz:";
    std::u16string text;
    // Drops only the final zero unit. Inner zeros, such as multi_sz separators, stay in the text
    // and are written as \0.
    for (size_t i = 0; i + 2 < v.data.size(); i += 2) text += static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
    AppendQuoted(text, out);
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    char buf[16];
    // The data is little-endian: bytes 02 00 00 00 are written as dword:00000002.
    std::snprintf(buf, sizeof buf, "dword:%08x",
                  static_cast<unsigned>(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (v.data[3] << 24)));
    out += buf;
  } else {
    // Any other type, and a REG_DWORD whose size is not 4, lands here; REG_DWORD then appears as
    // hex(4).
    out += v.type == REG_BINARY ? "hex:" : "hex(" + std::to_string(v.type) + "):";
    AppendHex(v.data, out);
  }
  out += '\n';
}

}  // namespace

// Recurses once per level; each subkey's path is built from the display names, in the map's
// folded-name order.
void FormatTree(const RegKey& key, const std::u16string& path, bool withHeader, std::string& out) {
  if (withHeader) {
    out += '[';
    AppendEscaped(path, out);
    out += "]\n";
  }
  for (const auto& v : key.values) AppendValue(v, out);
  for (const auto& [folded, sub] : key.subkeys) FormatTree(*sub, path + u"\\" + sub->name, true, out);
}

std::string FormatRegistry(const Roots& roots) {
  std::string out = "; Quenlo registry: [key path], then \"value name\"=type:data lines\n";
  // A root gets a section line only when it has values of its own. Its subkeys' section lines
  // carry full paths, so they need no root section.
  for (int r = 0; r < kRootCount; ++r) FormatTree(roots[r], kRootNames[r], !roots[r].values.empty(), out);
  return out;
}

namespace {

// ---- reading ----

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& cp) {
  unsigned char b = static_cast<unsigned char>(s[pos]);
  int extra;
  char32_t min;
  if (b < 0x80) {
    cp = b;
    ++pos;
    return true;
  } else if (b >= 0xC2 && b <= 0xDF) {
    cp = b & 0x1F, extra = 1, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    cp = b & 0x0F, extra = 2, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    cp = b & 0x07, extra = 3, min = 0x10000;
  } else {
    return false;
  }
  // The last continuation byte, at pos + extra, must lie inside s.
  if (pos + extra >= s.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    unsigned char c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 minimum.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  pos += extra + 1;
  return true;
}

// Reads escaped text from `pos` up to an unescaped `quote` (consumed), or to the
// end of `s` when `quote` is 0.
std::optional<std::u16string> ReadEscaped(std::string_view s, size_t& pos, char quote, std::string& error) {
  std::u16string text;
  for (;;) {
    // With quote 0, as for section bodies, the end of the input ends the text without error.
    if (pos >= s.size()) {
      if (quote == 0) return text;
      error = "unterminated text";
      return std::nullopt;
    }
    char c = s[pos];
    if (quote != 0 && c == quote) {
      ++pos;
      return text;
    }
    if (c == '\\') {
      if (pos + 1 >= s.size()) {
        error = "bad escape";
        return std::nullopt;
      }
      char e = s[pos + 1];
      pos += 2;
      switch (e) {
        case '\\': text += u'\\'; break;
        case '"': text += u'"'; break;
        case '0': text += u'\0'; break;
        case 'n': text += u'\n'; break;
        case 'r': text += u'\r'; break;
        case 't': text += u'\t'; break;
        case 'u': {
          char16_t unit = 0;
          for (int i = 0; i < 4; ++i) {
            // Exactly four hex digits make one UTF-16 unit; running out of input counts as a bad
            // digit.
            int d = pos < s.size() ? HexDigit(s[pos]) : -1;
            if (d < 0) {
              error = "bad \\u escape";
              return std::nullopt;
            }
            unit = static_cast<char16_t>((unit << 4) | d);
            ++pos;
          }
          text += unit;
          break;
        }
        default:
          error = "bad escape";
          return std::nullopt;
      }
      continue;
    }
    // The writer always escapes these characters, so a raw one means the line is malformed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      error = "control character in text";
      return std::nullopt;
    }
    char32_t cp;
    if (!DecodeUtf8(s, pos, cp)) {
      error = "invalid UTF-8";
      return std::nullopt;
    }
    // Example: 0x1F600 becomes D83D DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (cp >> 10));
      text += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      text += static_cast<char16_t>(cp);
    }
  }
}

std::optional<std::vector<uint8_t>> ReadHexBytes(std::string_view s) {
  // Odd lengths are rejected; an empty string gives empty data, so "hex:" is a valid zero-length
  // value.
  if (s.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> data;
  data.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    data.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return data;
}

std::optional<DWORD> ReadDecimal(std::string_view s) {
  // Ten digits fit in uint64_t without overflow, and the range check then rejects values such as
  // "4294967296".
  if (s.empty() || s.size() > 10) return std::nullopt;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<DWORD>(n);
}

// Little-endian UTF-16 with one zero unit appended, which is the inverse of the trimming in
// AppendValue.
std::vector<uint8_t> StringBytes(const std::u16string& text) {
  std::vector<uint8_t> data;
  data.reserve(text.size() * 2 + 2);
  for (char16_t c : text) {
    data.push_back(static_cast<uint8_t>(c & 0xFF));
    data.push_back(static_cast<uint8_t>(c >> 8));
  }
  data.push_back(0);
  data.push_back(0);
  return data;
}

// The key a section line names, created as needed, or null with `error`.
RegKey* ReadSection(std::string_view body, Roots& roots, std::string& error) {
  size_t pos = 0;
  auto path = ReadEscaped(body, pos, 0, error);
  if (!path) return nullptr;
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    // Splits at every backslash, so a doubled or trailing backslash yields an empty part, which
    // the name check rejects.
    size_t end = path->find(u'\\', start);
    parts.push_back(path->substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  RegKey* key = nullptr;
  std::u16string rootName = FoldName(parts[0]);
  for (int r = 0; r < kRootCount; ++r)
    if (rootName == kRootNames[r]) key = &roots[r];
  if (!key) {
    error = "unknown root key";
    return nullptr;
  }
  // parts always holds at least the root name, so the subtraction cannot wrap.
  if (parts.size() - 1 > kMaxKeyDepth) {
    error = "key path too deep";
    return nullptr;
  }
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > kMaxKeyNameLength) {
      error = "bad key name";
      return nullptr;
    }
  }
  // Every check runs before this loop, so a rejected section creates no keys.
  for (size_t i = 1; i < parts.size(); ++i) key = &key->AddSubkey(parts[i]);
  return key;
}

bool ReadValueLine(std::string_view line, RegKey& key, std::string& error) {
  // Starts past the opening quote that ParseRegistry has already checked.
  size_t pos = 1;
  auto name = ReadEscaped(line, pos, '"', error);
  if (!name) return false;
  if (name->size() > kMaxValueNameLength) {
    error = "value name too long";
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') {
    error = "expected '=' after the value name";
    return false;
  }
  // Type names hold no colon, so the first one ends the type, and the data may contain colons.
  size_t colon = line.find(':', pos + 1);
  if (colon == std::string_view::npos) {
    error = "expected type:data";
    return false;
  }
  std::string_view type = line.substr(pos + 1, colon - pos - 1);
  std::string_view body = line.substr(colon + 1);

  RegValue value;
  value.name = *name;
  if (type == "sz" || type == "expand_sz" || type == "multi_sz") {
    value.type = type == "sz" ? REG_SZ : type == "expand_sz" ? REG_EXPAND_SZ : REG_MULTI_SZ;
    size_t p = 1;
    std::optional<std::u16string> text;
    // Text after the closing quote is rejected. An error set by ReadEscaped is kept; only
    // otherwise is the generic message used.
    if (body.empty() || body[0] != '"' || !(text = ReadEscaped(body, p, '"', error)) || p != body.size()) {
      if (error.empty()) error = "bad text value";
      return false;
    }
    value.data = StringBytes(*text);
  } else if (type == "dword") {
    auto bytes = ReadHexBytes(body);
    // Example: "00000002" reads as 00 00 00 02, and the reversal stores 02 00 00 00.
    if (body.size() != 8 || !bytes) {
      error = "bad dword value";
      return false;
    }
    value.type = REG_DWORD;
    value.data.assign(bytes->rbegin(), bytes->rend());  // written most significant digit first
  } else if (type == "hex" || (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')')) {
    std::optional<DWORD> number = type == "hex" ? std::optional<DWORD>(REG_BINARY)
                                                : ReadDecimal(type.substr(4, type.size() - 5));
    auto bytes = ReadHexBytes(body);
    if (!number || !bytes) {
      error = "bad hex value";
      return false;
    }
    value.type = *number;
    value.data = std::move(*bytes);
  } else {
    error = "unknown value type";
    return false;
  }
  // A repeated value name, in any case, replaces the earlier value in its original position and
  // takes the later spelling.
  if (RegValue* existing = key.FindValue(value.name))
    *existing = std::move(value);
  else
    key.values.push_back(std::move(value));
  return true;
}

}  // namespace

std::vector<std::string> ParseRegistry(std::string_view text, Roots& roots) {
  std::vector<std::string> problems;
  // A leading UTF-8 byte order mark is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  RegKey* current = nullptr;
  bool inBadSection = false;
  size_t lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++lineNumber;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      // Every line the registry writes ends with a line feed: this one was cut short.
      problems.push_back("line " + std::to_string(lineNumber) + ": truncated");
      break;
    }
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Tolerates CRLF line ends.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;

    std::string error;
    if (line[0] == '[') {
      if (line.size() < 2 || line.back() != ']') {
        error = "bad section line";
      } else {
        current = ReadSection(line.substr(1, line.size() - 2), roots, error);
      }
      // After a rejected section, its value lines are dropped without a report each, until the
      // next good section.
      inBadSection = current == nullptr;
    } else if (line[0] == '"') {
      // A value line that fails reports through error. One before any section is reported as
      // outside a key section.
      if (current)
        ReadValueLine(line, *current, error);
      else if (!inBadSection)
        error = "value outside a key section";
    } else {
      error = "not a section or a value";
    }
    if (!error.empty()) problems.push_back("line " + std::to_string(lineNumber) + ": " + error);
  }
  return problems;
}

}  // namespace quen::registry
