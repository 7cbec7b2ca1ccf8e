// BSTR: a length-prefixed UTF-16 string allocated by the runtime. The pointer
// addresses the first character; the 32-bit byte length sits just before it and
// a zero character follows the text (which may itself contain zeros). A null BSTR
// is a valid empty string. Every BSTR that crosses a module boundary is allocated
// and freed here, in the one platform library.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "platform/com/guid.h"

typedef OLECHAR* BSTR;

// Copies a zero-terminated string; null for a null argument or when out of memory.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters, copied from `text` when it is not null (else left zeroed).
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `length` bytes, copied from `bytes` when it is not null; the byte length is kept as
// given (it may be odd) and a zero character follows.
BSTR SysAllocStringByteLen(const char* bytes, UINT length);
// Frees; null is allowed.
void SysFreeString(BSTR text);
// Replaces *target with a copy of `text` (which may point into *target); FALSE
// when `target` is null or memory is short, leaving *target as it was.
INT SysReAllocString(BSTR* target, const OLECHAR* text);
// Length in characters (bytes / 2); 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

namespace quen::com {

// The longest text a BSTR holds, in bytes; longer requests fail as out of memory.
constexpr UINT kMaxBstrBytes = 0x7FFFFFF0u;

BSTR AllocBstr(std::u16string_view text);
// The text of a BSTR (empty for null), without copying.
inline std::u16string_view BstrView(BSTR text) {
  return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}
// The text of a BSTR in UTF-8 (empty for null).
std::string BstrUtf8(BSTR text);
// Takes a BSTR handed over by a call: its text, the BSTR freed and set to null.
std::u16string TakeBstr(BSTR& text);

// A BSTR its holder owns, as the argument of a call.
class Bstr {
 public:
  explicit Bstr(std::u16string_view text) : m_text(AllocBstr(text)) {}
  explicit Bstr(std::string_view utf8);
  ~Bstr() { SysFreeString(m_text); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return m_text; }  // NOLINT: passed as the argument it stands for

 private:
  BSTR m_text;
};

}  // namespace quen::com
