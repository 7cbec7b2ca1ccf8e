// Registration scripts: the text that says which registry keys a module writes
// when it registers and removes when it unregisters.
//
//   HKCR
//   {
//     Example.Thing.1 = s 'Thing Class'
//     {
//       CLSID = s '{...}'
//     }
//     NoRemove CLSID
//     {
//       ForceRemove {...} = s 'Thing Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// A block names a root (HKCR, HKCU, HKLM or their long names) and holds keys.
// A key is a name, optionally "= s 'text'" or "= d 'number'" for its default
// value, optionally a block of values ("val name = s|d 'value'") and subkeys.
// Names and values are bare words or quoted with single quotes ('' is a quote);
// braces and words are separated by blanks ("{...}" written together is a name).
// Before a key:
//   ForceRemove  registering deletes the key first; unregistering deletes it whole
//   NoRemove     unregistering keeps the key (its subkeys and named values go)
//   Delete       registering deletes the key; unregistering leaves it alone
// A plain key is removed on unregistration once none of its subkeys is left.
// %NAME% in a name or value is replaced by the token's text, taken literally (a
// module path cannot change the script's structure); %% is a percent sign.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/registry/registry.h"

namespace quen::com {

using ScriptTokens = std::vector<std::pair<std::u16string, std::u16string>>;

struct ScriptValue {
  std::u16string name;  // empty for a key's default value
  DWORD type = REG_SZ;  // REG_SZ or REG_DWORD
  std::u16string text;
  DWORD number = 0;
};

struct ScriptKey {
  enum class Mode { Normal, ForceRemove, NoRemove, Delete };
  Mode mode = Mode::Normal;
  std::u16string name;
  bool hasDefault = false;
  ScriptValue defaultValue;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> subkeys;
};

struct ScriptRoot {
  HKEY root = nullptr;
  std::vector<ScriptKey> keys;
};

class RegistrationScript {
 public:
  // False with `error` set ("line 7: ...") when the text is not a valid script or
  // names a token that is not given.
  bool Parse(std::u16string_view text, const ScriptTokens& tokens, std::string* error);
  // Writes the keys. When a write fails, what was written is removed again.
  HRESULT Register() const;
  HRESULT Unregister() const;
  const std::vector<ScriptRoot>& roots() const { return m_roots; }

 private:
  std::vector<ScriptRoot> m_roots;
};

// Parses and runs a script in one step; E_INVALIDARG for a script that does not
// parse, else the first registry failure as an HRESULT.
HRESULT RunRegistrationScript(std::u16string_view text, const ScriptTokens& tokens, bool reg,
                              std::string* error = nullptr);

}  // namespace quen::com
