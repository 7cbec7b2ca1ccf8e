/*
 * Checks variant type codes and frees, copies and dereferences VARIANT values. IsValidVariantType
 * guards each public entry point, so an unknown code is refused before anything is freed or
 * copied. VariantCopy and VariantCopyInd build the whole copy in a local first (VariantCopyInd
 * through ReadThrough for a VT_BYREF source). Only then do they clear the destination and move the
 * copy in, and if clearing fails the local copy is freed and the destination keeps its old value.
 */
#include "platform/com/variant.h"

#include "platform/com/interfaces.h"
#include "platform/com/safearray.h"
#include "platform/com/variant_internal.h"

namespace quen::com {

// These types sit directly in the 8-byte value field and own nothing. Only they, plus the text,
// variant and interface types, may be referenced through VT_BYREF.
bool IsScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_ERROR: return true;
    default: return false;
  }
}

// Only VT_ARRAY and VT_BYREF may sit above the base code. The array test runs first, so
// VT_ARRAY|VT_BYREF|VT_I4 passes whenever SafeArrayElementSize gives a nonzero size for VT_I4.
// VT_VARIANT is accepted only by reference, never as a plain value.
bool IsValidVariantType(VARTYPE vt) {
  if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) return false;
  VARTYPE base = vt & VT_TYPEMASK;
  if (vt & VT_ARRAY) return SafeArrayElementSize(base) != 0;
  if (vt & VT_BYREF) {
    return IsScalarType(base) || base == VT_BSTR || base == VT_VARIANT || base == VT_UNKNOWN || base == VT_DISPATCH;
  }
  return base == VT_EMPTY || base == VT_NULL || base == VT_BSTR || base == VT_UNKNOWN || base == VT_DISPATCH ||
         IsScalarType(base);
}

// Produces an owned value: BSTRs and arrays are duplicated and interfaces AddRef'd, so the caller
// must clear `value`. A null pointer gives E_INVALIDARG before `value` is initialised.
HRESULT ReadThrough(const VARIANT& src, VARIANT& value) {
  VARTYPE base = src.vt & ~VT_BYREF;
  if (!src.byref) return E_INVALIDARG;
  VariantInit(&value);
  // The result is a copy of the pointed-to variant itself, so its type is whatever that variant
  // holds.
  if (base == VT_VARIANT) return VariantCopy(&value, src.pvarVal);
  // Only VT_BYREF was masked off, so VT_ARRAY|VT_BYREF|VT_I4 becomes a copied array typed
  // VT_ARRAY|VT_I4.
  if (base & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    HRESULT hr = SafeArrayCopy(*src.pparray, &copy);
    if (FAILED(hr)) return hr;
    value.parray = copy;
    value.vt = base;
    return S_OK;
  }
  switch (base) {
    case VT_I1: value.cVal = *src.pcVal; break;
    case VT_UI1: value.bVal = *src.pbVal; break;
    // VT_BOOL shares the 16-bit slot with VT_I2, just as VT_ERROR shares the 32-bit slot with
    // VT_I4.
    case VT_I2:
    case VT_BOOL: value.iVal = *src.piVal; break;
    case VT_UI2: value.uiVal = *src.puiVal; break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR: value.lVal = *src.plVal; break;
    case VT_UI4:
    case VT_UINT: value.ulVal = *src.pulVal; break;
    case VT_R4: value.fltVal = *src.pfltVal; break;
    case VT_R8: value.dblVal = *src.pdblVal; break;
    case VT_BSTR: {
      BSTR s = *src.pbstrVal;
      // Copying by byte length keeps embedded nulls and odd byte counts. A null BSTR stays null
      // and is not taken as out of memory.
      value.bstrVal = s ? SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s)) : nullptr;
      if (s && !value.bstrVal) return E_OUTOFMEMORY;
      break;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH:
      value.punkVal = *src.ppunkVal;
      if (value.punkVal) value.punkVal->AddRef();
      break;
    default: return DISP_E_BADVARTYPE;
  }
  value.vt = base;
  return S_OK;
}

}  // namespace quen::com

void VariantInit(VARIANTARG* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  if (!quen::com::IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
  // A by-reference variant owns nothing, so only its type is reset.
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  // Copying onto itself would clear the source before reading it, so it returns at once.
  if (dest == src) return S_OK;
  if (!quen::com::IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  // This starts as a shallow copy, and only the owned parts are then replaced by duplicates. A
  // by-reference value therefore keeps its pointer.
  VARIANT copy = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (src->vt == VT_BSTR && src->bstrVal) {
      copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(src->bstrVal), SysStringByteLen(src->bstrVal));
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
      src->punkVal->AddRef();
    }
  }
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  // A plain source takes the deep-copy path with no dereference.
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  if (!quen::com::IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT value;
  HRESULT hr = quen::com::ReadThrough(*src, value);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  *dest = value;
  return S_OK;
}
