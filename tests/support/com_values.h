// Automation values in tests that call the module as a host does: a VARIANT
// that frees itself, and the elements of an IQuen array (BSTR arguments:
// quen::com::Bstr).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

namespace quen::test {

struct Var : VARIANT {
  Var() { VariantInit(this); }
  ~Var() { VariantClear(this); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  // The text of a VT_BSTR ("?" for any other type).
  std::string Text() const { return vt == VT_BSTR ? Utf16ToUtf8(com::BstrView(bstrVal)) : "?"; }
};

// The LONG elements of an IQuen id array (VT_ARRAY | VT_VARIANT of VT_I4);
// -999 for an element of another type.
inline std::vector<LONG> IdsOf(const VARIANT& array) {
  std::vector<LONG> ids;
  if (array.vt != (VT_ARRAY | VT_VARIANT) || !array.parray) return ids;
  const LONG n = static_cast<LONG>(array.parray->rgsabound[0].cElements);
  for (LONG i = 0; i < n; ++i) {
    Var element;
    SafeArrayGetElement(array.parray, &i, static_cast<VARIANT*>(&element));
    ids.push_back(element.vt == VT_I4 ? element.lVal : -999);
  }
  return ids;
}

}  // namespace quen::test
