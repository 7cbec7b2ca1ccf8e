// Internal to the registry: the tree of keys and values and its text file.
//
// The file "quenlo-registry.txt" is UTF-8 text, one line per item, every line
// ended by a line feed:
//
//   ; comment
//   [HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Velmora Quenlo]
//   "InstlDir"=sz:"\\Program Files\\Quenlo"
//   "Port"=dword:00000002
//   "Blob"=hex:00ff10
//   "Names"=multi_sz:"one\0two\0"
//   "Odd"=hex(11):0102
//
// A section line names a key by its full path; the value lines below it belong
// to that key; "" is the key's default value. Key paths and texts are quoted the
// same way: \\ \" \0 \n \r \t and \uXXXX (other control characters and lone
// surrogates) are escaped, everything else is plain UTF-8. Key names cannot hold
// a backslash, so the unescaped path splits at each one. String values are
// written without their final terminating zero; "dword" is 8 hex digits; "hex"
// is the data's bytes, "hex(N)" those of a value of type N.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/registry/registry.h"

namespace quen::registry {

struct RegValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
};

struct RegKey {
  std::u16string name;
  std::vector<RegValue> values;  // in the order they were first set
  std::map<std::u16string, std::unique_ptr<RegKey>> subkeys;  // by folded name, so enumerated in name order

  RegValue* FindValue(std::u16string_view valueName);
  RegKey* FindSubkey(std::u16string_view keyName);
  RegKey& AddSubkey(std::u16string_view keyName);  // the existing one when there is one
};

// Indexed by the low bits of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE.
constexpr int kRootCount = 3;
extern const char16_t* const kRootNames[kRootCount];
using Roots = RegKey[kRootCount];

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

// The case-insensitive form of a key or value name.
std::u16string FoldName(std::u16string_view name);

// The file's text for one key tree (`path` is the key's own full path).
void FormatTree(const RegKey& key, const std::u16string& path, bool withHeader, std::string& out);
std::string FormatRegistry(const Roots& roots);

// Adds what `text` holds to `roots`; bad lines are skipped and described, one
// entry per problem ("line 3: unknown value type").
std::vector<std::string> ParseRegistry(std::string_view text, Roots& roots);

}  // namespace quen::registry
