// Globally unique identifiers of classes and interfaces, with comparison and the
// text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/types.h"
#include "platform/com/hresult.h"

typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
// An arbitrary but fixed order, for maps keyed by identifiers.
inline bool operator<(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// Writes the braced text form with its terminating zero; returns the number of
// characters written including the zero (39), or 0 when `max` is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int max);
// Parses the braced text form (hex digits in either case). E_INVALIDARG for a
// null argument or text that is not exactly that form.
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);

namespace quen::com {
std::u16string GuidToString(REFGUID guid);
// True when `text` is exactly the braced form.
bool ParseGuid(std::u16string_view text, GUID& guid);
}  // namespace quen::com
