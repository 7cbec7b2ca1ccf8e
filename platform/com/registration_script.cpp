/*
 * Reads a registration script into a tree of roots, keys and values, then writes that tree to the
 * registry or removes it again. Parser is a recursive-descent reader with one token of lookahead:
 * Next scans the next token from the text, expanding %NAME% tokens from the caller's table, and
 * Keys recurses once per nested block. Register walks the tree in order, creating keys and setting
 * values, and on the first failure unregisters the whole script. Unregister walks the tree in
 * reverse, children before parents, and keeps going past failures. Both act on the roots stored by
 * the last successful Parse.
 */
#include "platform/com/registration_script.h"

#include <cerrno>
#include <cstdlib>

#include "platform/base/textconv.h"

namespace quen::com {

namespace {

struct Token {
  enum class Kind { End, Open, Close, Equals, Word, Quoted };
  Kind kind = Kind::End;
  std::u16string text;
  bool expanded = false;  // a token was replaced: never a keyword
  // The line on which the token starts, used in error messages.
  int line = 1;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Compares character by character after ToUpperW, so lengths must match: "hkcr" equals "HKCR".
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ToUpperW(a[i]) != ToUpperW(b[i])) return false;
  }
  return true;
}

class Parser {
 public:
  Parser(std::u16string_view text, const ScriptTokens& tokens) : m_text(text), m_tokens(tokens) {}

  // Each pass reads one root: a root key word, '{', then its keys, whose closing '}' Keys
  // consumes. Empty or all-blank text gives no roots and succeeds.
  bool Run(std::vector<ScriptRoot>& roots) {
    if (!Next()) return false;
    while (m_token.kind != Token::Kind::End) {
      ScriptRoot root;
      if (m_token.kind != Token::Kind::Word || !RootKey(m_token.text, root.root)) {
        return Fail("expected a root key (HKCR, HKCU or HKLM)");
      }
      if (!Next()) return false;
      if (m_token.kind != Token::Kind::Open) return Fail("expected '{' after the root key");
      if (!Next()) return false;
      // Null values: a val directly inside a root block fails with "a value needs a key".
      if (!Keys(root.keys, nullptr)) return false;
      roots.push_back(std::move(root));
    }
    return true;
  }

  const std::string& error() const { return m_error; }

 private:
  static bool RootKey(std::u16string_view name, HKEY& root) {
    if (SameNoCase(name, u"HKCR") || SameNoCase(name, u"HKEY_CLASSES_ROOT")) {
      root = HKEY_CLASSES_ROOT;
    } else if (SameNoCase(name, u"HKCU") || SameNoCase(name, u"HKEY_CURRENT_USER")) {
      root = HKEY_CURRENT_USER;
    } else if (SameNoCase(name, u"HKLM") || SameNoCase(name, u"HKEY_LOCAL_MACHINE")) {
      root = HKEY_LOCAL_MACHINE;
    } else {
      return false;
    }
    return true;
  }

  // Only the first message is kept, with the line of the token being read when the error was
  // found. Every level of the parser just passes the false upward.
  bool Fail(const std::string& message) {
    if (m_error.empty()) m_error = "line " + std::to_string(m_token.line) + ": " + message;
    return false;
  }

  bool IsWord(std::u16string_view word) const {
    // Quoted and expanded tokens never match a keyword, so a key may be named 'Delete', 'NoRemove'
    // or 'val' by quoting it.
    return m_token.kind == Token::Kind::Word && !m_token.expanded && SameNoCase(m_token.text, word);
  }

  // The entries of a block up to its closing brace; `values` is null where named
  // values are not allowed (directly under a root). Blocks nest no deeper than
  // the registry's keys may: each level is a call here and in the writing.
  bool Keys(std::vector<ScriptKey>& keys, std::vector<ScriptValue>* values, size_t depth = 0) {
    if (depth > quen::registry::kMaxKeyDepth) return Fail("keys nested too deep");
    while (m_token.kind != Token::Kind::Close) {
      if (m_token.kind == Token::Kind::End) return Fail("missing '}'");
      if (IsWord(u"val")) {
        if (!values) return Fail("a value needs a key");
        if (!Next()) return false;
        ScriptValue value;
        if (!Name(value.name)) return false;
        if (m_token.kind != Token::Kind::Equals) return Fail("expected '=' after the value name");
        if (!Next() || !Value(value)) return false;
        values->push_back(std::move(value));
        continue;
      }
      ScriptKey key;
      if (IsWord(u"ForceRemove")) {
        key.mode = ScriptKey::Mode::ForceRemove;
      } else if (IsWord(u"NoRemove")) {
        key.mode = ScriptKey::Mode::NoRemove;
      } else if (IsWord(u"Delete")) {
        key.mode = ScriptKey::Mode::Delete;
      }
      // A mode word is consumed before the name. Without one, the current token itself is the
      // name.
      if (key.mode != ScriptKey::Mode::Normal && !Next()) return false;
      if (!Name(key.name)) return false;
      // Rejects names such as "A\\B": each key is one registry level, and nesting is written with
      // braces.
      if (key.name.empty() || key.name.find(u'\\') != std::u16string::npos) {
        return Fail("a key name must be one non-empty name");
      }
      // An optional default value comes first, then an optional block, as in "Key = s 'text' { ...
      // }". A key with neither is still recorded and created on Register.
      if (m_token.kind == Token::Kind::Equals) {
        if (!Next() || !Value(key.defaultValue)) return false;
        key.hasDefault = true;
      }
      if (m_token.kind == Token::Kind::Open) {
        if (!Next() || !Keys(key.subkeys, &key.values, depth + 1)) return false;
      }
      keys.push_back(std::move(key));
    }
    // Consumes the '}' that ended the loop. At root level this leaves the next root key, or End,
    // as the current token.
    return Next();  // past '}'
  }

  bool Name(std::u16string& name) {
    if (m_token.kind != Token::Kind::Word && m_token.kind != Token::Kind::Quoted) return Fail("expected a name");
    name = m_token.text;
    return Next();
  }

  // "s 'text'" or "d 'number'", at the type letter.
  bool Value(ScriptValue& value) {
    // The type letter is a bare word matched without case, so "S" and "D" are accepted too.
    if (IsWord(u"s")) {
      value.type = REG_SZ;
    } else if (IsWord(u"d")) {
      value.type = REG_DWORD;
    } else {
      return Fail("expected a value type (s or d)");
    }
    if (!Next()) return false;
    if (m_token.kind != Token::Kind::Word && m_token.kind != Token::Kind::Quoted) return Fail("expected a value");
    value.text = m_token.text;
    // The text is kept for both types; for d it is also parsed into number, which SetValue writes.
    if (value.type == REG_DWORD && !Number(value.text, value.number)) return Fail("not a 32-bit number");
    return Next();
  }

  static bool Number(const std::u16string& text, DWORD& number) {
    std::string s = Utf16ToUtf8(text);
    // The character filter rejects signs and blanks that strtoull would otherwise accept, so "-1"
    // fails instead of wrapping around.
    if (s.empty() || s.find_first_not_of("0123456789abcdefABCDEFxX") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 takes the radix from the prefix: "0x10" is 16 and "010" is 8. "08" stops at '8', so
    // end is not at the terminator and it fails. "4294967296" exceeds 0xFFFFFFFF and fails.
    unsigned long long v = std::strtoull(s.c_str(), &end, 0);
    if (*end != '\0' || errno == ERANGE || v > 0xFFFFFFFFull) return false;
    number = static_cast<DWORD>(v);
    return true;
  }

  // Replaces %NAME% tokens; the replacement is never scanned again.
  bool Expand(std::u16string& text) {
    if (text.find(u'%') == std::u16string::npos) return true;
    // Set as soon as a '%' appears, even for a lone "%%", so such a word is never taken as a
    // keyword.
    m_token.expanded = true;
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != u'%') {
        out += text[i];
        continue;
      }
      size_t close = text.find(u'%', i + 1);
      if (close == std::u16string::npos) return Fail("unclosed '%' token");
      std::u16string name = text.substr(i + 1, close - i - 1);
      // An empty name, from "%%", gives one '%': "50%%" becomes "50%".
      if (name.empty()) {
        out += u'%';
      } else {
        bool found = false;
        // Names match without case and the first match wins: with a token X standing for "1",
        // "a%x%b" becomes "a1b".
        for (const auto& [tokenName, replacement] : m_tokens) {
          if (SameNoCase(tokenName, name)) {
            out += replacement;
            found = true;
            break;
          }
        }
        if (!found) return Fail("unknown token %" + Utf16ToUtf8(name) + "%");
      }
      // Scanning resumes after the closing '%', so a '%' inside a replacement is left as it is.
      i = close;
    }
    text = std::move(out);
    return true;
  }

  // Leaves an End token when the text runs out, which Run and Keys test for. m_line counts every
  // newline passed, including those inside quotes.
  bool Next() {
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) {
      if (m_text[m_pos] == u'\n') ++m_line;
      ++m_pos;
    }
    m_token = Token();
    m_token.line = m_line;
    if (m_pos >= m_text.size()) return true;
    char16_t c = m_text[m_pos];
    // A brace stands alone; one that starts a word ("{6B29FC40-...}") is a name.
    bool alone = m_pos + 1 >= m_text.size() || IsBlank(m_text[m_pos + 1]);
    // '=' is always its own token, so "Name=s" splits into Name, '=' and s.
    if (((c == u'{' || c == u'}') && alone) || c == u'=') {
      m_token.kind = c == u'{' ? Token::Kind::Open : c == u'}' ? Token::Kind::Close : Token::Kind::Equals;
      ++m_pos;
      return true;
    }
    if (c == u'\'') {
      m_token.kind = Token::Kind::Quoted;
      ++m_pos;
      for (;;) {
        if (m_pos >= m_text.size()) return Fail("unclosed quote");
        char16_t q = m_text[m_pos++];
        if (q == u'\'') {
          // A doubled quote inside a quoted string stands for one quote: 'it''s' reads as it's.
          if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
            m_token.text += u'\'';
            ++m_pos;
            continue;
          }
          break;
        }
        if (q == u'\n') ++m_line;
        m_token.text += q;
      }
      return Expand(m_token.text);
    }
    m_token.kind = Token::Kind::Word;
    while (m_pos < m_text.size()) {
      char16_t w = m_text[m_pos];
      // A word ends at a blank, '=' or a quote, but not at a brace, so a brace inside a word stays
      // part of it.
      if (IsBlank(w) || w == u'=' || w == u'\'') break;
      m_token.text += w;
      ++m_pos;
    }
    return Expand(m_token.text);
  }

  std::u16string_view m_text;
  const ScriptTokens& m_tokens;
  size_t m_pos = 0;
  int m_line = 1;
  Token m_token;
  std::string m_error;
};

// An empty name sets the key's default value. That is how defaultValue, whose name the parser
// never sets, gets written.
LONG SetValue(HKEY key, const ScriptValue& value) {
  if (value.type == REG_DWORD) {
    return RegSetValueExW(key, value.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                          sizeof(DWORD));
  }
  // REG_SZ data includes the terminating null: "abc" is written as (3 + 1) * 2 = 8 bytes.
  return RegSetValueExW(key, value.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                        static_cast<DWORD>((value.text.size() + 1) * sizeof(WCHAR)));
}

LONG RegisterKey(HKEY parent, const ScriptKey& key) {
  // A missing key counts as removed. Delete stops after the removal, while ForceRemove falls
  // through to create the key anew.
  if (key.mode == ScriptKey::Mode::Delete || key.mode == ScriptKey::Mode::ForceRemove) {
    LONG rc = RegDeleteKeyW(parent, key.name.c_str());
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND) return rc;
    if (key.mode == ScriptKey::Mode::Delete) return ERROR_SUCCESS;
  }
  HKEY handle = nullptr;
  // Opens the key if it already exists, otherwise creates it; Normal and NoRemove keys take only
  // this path.
  LONG rc = RegCreateKeyExW(parent, key.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &handle, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  if (key.hasDefault) rc = SetValue(handle, key.defaultValue);
  // Writes the default value, then the named values, then the subkeys, stopping at the first
  // failure. The handle is closed on every path after a successful create.
  for (size_t i = 0; rc == ERROR_SUCCESS && i < key.values.size(); ++i) rc = SetValue(handle, key.values[i]);
  for (size_t i = 0; rc == ERROR_SUCCESS && i < key.subkeys.size(); ++i) rc = RegisterKey(handle, key.subkeys[i]);
  RegCloseKey(handle);
  return rc;
}

bool HasSubkeys(HKEY key) {
  WCHAR name[256];
  DWORD size = 256;
  // Only index 0 is asked for. ERROR_MORE_DATA means a subkey exists whose name did not fit the
  // buffer; ERROR_NO_MORE_ITEMS means there is none.
  LONG rc = RegEnumKeyExW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr);
  return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

LONG UnregisterKey(HKEY parent, const ScriptKey& key) {
  // A Delete key only removed something on Register, so here it is left alone.
  if (key.mode == ScriptKey::Mode::Delete) return ERROR_SUCCESS;
  if (key.mode == ScriptKey::Mode::ForceRemove) {
    LONG rc = RegDeleteKeyW(parent, key.name.c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
  }
  HKEY handle = nullptr;
  LONG rc = RegOpenKeyExW(parent, key.name.c_str(), 0, KEY_ALL_ACCESS, &handle);
  // A key that is already gone counts as unregistered.
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  // Subkeys go in the reverse of the order Register created them, stopping at the first failure.
  for (auto it = key.subkeys.rbegin(); rc == ERROR_SUCCESS && it != key.subkeys.rend(); ++it) {
    rc = UnregisterKey(handle, *it);
  }
  // A Normal key is removed only when nothing is left under it; a subkey written by something else
  // keeps it in place. A NoRemove key, or a key that is kept, only loses the named values the
  // script lists.
  bool removeKey = rc == ERROR_SUCCESS && key.mode == ScriptKey::Mode::Normal && !HasSubkeys(handle);
  if (rc == ERROR_SUCCESS && !removeKey) {
    for (const ScriptValue& value : key.values) {
      LONG vr = RegDeleteValueW(handle, value.name.c_str());
      // A value that is already missing is fine; otherwise the last failing delete is what gets
      // returned.
      if (vr != ERROR_SUCCESS && vr != ERROR_FILE_NOT_FOUND) rc = vr;
    }
  }
  RegCloseKey(handle);
  if (removeKey) {
    // Deleted through the parent, after the handle has been closed.
    rc = RegDeleteKeyW(parent, key.name.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  }
  return rc;
}

}  // namespace

// m_roots is replaced only on success. On failure the earlier script is kept, and error, when
// given, receives the first message.
bool RegistrationScript::Parse(std::u16string_view text, const ScriptTokens& tokens, std::string* error) {
  std::vector<ScriptRoot> roots;
  Parser parser(text, tokens);
  if (!parser.Run(roots)) {
    if (error) *error = parser.error();
    return false;
  }
  m_roots = std::move(roots);
  return true;
}

HRESULT RegistrationScript::Register() const {
  for (const ScriptRoot& root : m_roots) {
    for (const ScriptKey& key : root.keys) {
      LONG rc = RegisterKey(root.root, key);
      if (rc != ERROR_SUCCESS) {
        // Removes what the script describes, by the same rules as an explicit Unregister; its
        // result is dropped and the failing write's error is returned.
        Unregister();
        return HRESULT_FROM_WIN32(static_cast<DWORD>(rc));
      }
    }
  }
  return S_OK;
}

HRESULT RegistrationScript::Unregister() const {
  LONG first = ERROR_SUCCESS;
  // Every key is tried even after a failure, and the first failure is reported. With none,
  // HRESULT_FROM_WIN32(ERROR_SUCCESS) gives S_OK.
  for (auto root = m_roots.rbegin(); root != m_roots.rend(); ++root) {
    for (auto key = root->keys.rbegin(); key != root->keys.rend(); ++key) {
      LONG rc = UnregisterKey(root->root, *key);
      if (first == ERROR_SUCCESS) first = rc;
    }
  }
  return HRESULT_FROM_WIN32(static_cast<DWORD>(first));
}

HRESULT RunRegistrationScript(std::u16string_view text, const ScriptTokens& tokens, bool reg, std::string* error) {
  RegistrationScript script;
  // A parse error becomes E_INVALIDARG; the message goes only to error.
  if (!script.Parse(text, tokens, error)) return E_INVALIDARG;
  return reg ? script.Register() : script.Unregister();
}

}  // namespace quen::com
