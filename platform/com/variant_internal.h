// Helpers shared by the variant functions and the dispatch tables.
#pragma once

#include "platform/com/variant.h"

namespace quen::com {

// The numeric types and VT_BOOL and VT_ERROR: values held in the variant itself.
bool IsScalarType(VARTYPE vt);
// A type code that a VARIANT may carry.
bool IsValidVariantType(VARTYPE vt);
// Copies the value a VT_BYREF variant points to into `value` (deeply), typed
// without VT_BYREF.
HRESULT ReadThrough(const VARIANT& src, VARIANT& value);

}  // namespace quen::com
