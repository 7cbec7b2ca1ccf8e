// Conversions between the hosts' automation values and the API layer's: texts
// and BSTRs, out VARIANTs of IQuen, and arrays (SAFEARRAYs of VARIANTs for
// IQuen, typed SAFEARRAYs for IQuen2). Everything made here is new and
// becomes the host's.
#pragma once

#include <vector>

#include "app/api/quen_api.h"
#include "platform/com/com.h"

namespace quen::app {

// A host's BSTR as text (null is empty).
CString TextOf(BSTR text);
// A new BSTR of the text; null for no text.
BSTR NewBstr(const OptionalText& text);

// IQuen's out VARIANTs: the type and the value, written over what the variant
// holds without freeing it (an out argument's former contents are the caller's).
void PutI2(VARIANT* out, SHORT value);
void PutI4(VARIANT* out, LONG value);
void PutR8(VARIANT* out, double value);
void PutText(VARIANT* out, const OptionalText& text);
// An array: `array` as `vt` (VT_ARRAY|...), null when none was made.
void PutArray(VARIANT* out, VARTYPE vt, SAFEARRAY* array);

// VT_ARRAY|VT_VARIANT arrays whose elements hold the values (IQuen).
SAFEARRAY* VariantArrayOf(const std::vector<LONG>& values);
SAFEARRAY* VariantArrayOf(const std::vector<double>& values);
SAFEARRAY* VariantArrayOf(const std::vector<CString>& values);
SAFEARRAY* VariantArrayOf(const std::vector<BYTE>& values);
// Typed arrays (IQuen2, and IQuen's byte images).
SAFEARRAY* TypedArrayOf(const std::vector<LONG>& values);
SAFEARRAY* TypedArrayOf(const std::vector<double>& values);
SAFEARRAY* TypedArrayOf(const std::vector<CString>& values);
SAFEARRAY* TypedArrayOf(const std::vector<BYTE>& values);

// Any of the out pointers null.
template <class... P>
bool AnyNull(P*... pointers) {
  return ((pointers == nullptr) || ...);
}

// A window check result that means the operation produced nothing.
inline bool WindowMissing(LONG commandResult) {
  return commandResult == kQuenNoWindowObject || commandResult == kQuenNoWindow;
}

}  // namespace quen::app
