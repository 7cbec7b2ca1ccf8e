// VariantChangeType over the simple types.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/textconv.h"
#include "platform/com/interfaces.h"
#include "platform/com/variant.h"
#include "platform/com/variant_internal.h"

namespace {

// A value on its way between types: `i` holds it when `real` is false and `d` when it is true.
// ReadNumber sets only the field it fills, so each conversion uses a fresh Number.
struct Number {
  bool real = false;
  int64_t i = 0;
  double d = 0;
};

bool IsIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: return true;
    default: return false;
  }
}

// Inclusive bounds of each integer target; the default covers VT_UI4 and VT_UINT.
void IntegerRange(VARTYPE vt, int64_t& lo, int64_t& hi) {
  switch (vt) {
    case VT_I1: lo = INT8_MIN, hi = INT8_MAX; break;
    case VT_UI1: lo = 0, hi = UINT8_MAX; break;
    case VT_I2: lo = INT16_MIN, hi = INT16_MAX; break;
    case VT_UI2: lo = 0, hi = UINT16_MAX; break;
    case VT_I4:
    case VT_INT: lo = INT32_MIN, hi = INT32_MAX; break;
    default: lo = 0, hi = UINT32_MAX; break;
  }
}

// Text as the "C" locale writes numbers: optional blanks, sign, digits, one
// point, exponent. Anything else (hex, "inf", "nan", thousands separators) is
// not a number.
HRESULT ParseNumber(BSTR text, Number& n) {
  // Only spaces and tabs are trimmed. Any character other than digits, signs, point and exponent
  // is refused before strtoll or strtod runs, so their own acceptance of hex, "inf" or "nan" never
  // applies.
  std::string s = quen::Utf16ToUtf8(quen::com::BstrView(text));
  size_t first = s.find_first_not_of(" \t");
  size_t last = s.find_last_not_of(" \t");
  if (first == std::string::npos) return DISP_E_TYPEMISMATCH;
  s = s.substr(first, last - first + 1);
  if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return DISP_E_TYPEMISMATCH;
  const char* begin = s.c_str();
  char* end = nullptr;
  errno = 0;
  long long i = std::strtoll(begin, &end, 10);
  // Integer text is tried first so large integers keep full 64-bit precision, while "1.5" stops
  // strtoll at the point and falls through to strtod. Integer text beyond the 64-bit range gives
  // DISP_E_OVERFLOW rather than being read as a real.
  if (*end == '\0' && end != begin) {
    if (errno == ERANGE) return DISP_E_OVERFLOW;
    n.real = false;
    n.i = i;
    return S_OK;
  }
  errno = 0;
  double d = std::strtod(begin, &end);
  // Leftover characters make the text a non-number; for "1e" or "1-2" the parse stops after "1".
  if (*end != '\0' || end == begin) return DISP_E_TYPEMISMATCH;
  // Only an overflow to infinity is refused. An underflow such as "1e-400" keeps the tiny or zero
  // result.
  if (errno == ERANGE && std::isinf(d)) return DISP_E_OVERFLOW;
  n.real = true;
  n.d = d;
  return S_OK;
}

// Each UTF-16 unit of the text is lowered before comparing, so `word` must itself be lower case;
// "TRUE" matches "true".
bool EqualsNoCase(BSTR text, const char* word) {
  std::u16string_view t = quen::com::BstrView(text);
  size_t n = std::strlen(word);
  if (t.size() != n) return false;
  for (size_t k = 0; k < n; ++k) {
    if (quen::ToLowerW(t[k]) != static_cast<char16_t>(word[k])) return false;
  }
  return true;
}

// `target` only decides whether "true"/"false" text is accepted, which happens for VT_BOOL alone.
// VT_EMPTY reads as integer 0, and interfaces, VT_NULL and VT_ERROR are a type mismatch.
HRESULT ReadNumber(const VARIANT& v, VARTYPE target, Number& n) {
  switch (v.vt) {
    case VT_EMPTY: n.i = 0; return S_OK;
    case VT_I1: n.i = v.cVal; return S_OK;
    case VT_UI1: n.i = v.bVal; return S_OK;
    case VT_I2: n.i = v.iVal; return S_OK;
    case VT_UI2: n.i = v.uiVal; return S_OK;
    case VT_I4:
    case VT_INT: n.i = v.lVal; return S_OK;
    case VT_UI4:
    // The unsigned 32-bit read keeps values up to 4294967295 positive in the int64.
    case VT_UINT: n.i = v.ulVal; return S_OK;
    case VT_BOOL: n.i = v.boolVal ? -1 : 0; return S_OK;
    case VT_R4: n.real = true; n.d = v.fltVal; return S_OK;
    case VT_R8: n.real = true; n.d = v.dblVal; return S_OK;
    case VT_BSTR:
      if (target == VT_BOOL && EqualsNoCase(v.bstrVal, "true")) {
        n.i = -1;
        return S_OK;
      }
      if (target == VT_BOOL && EqualsNoCase(v.bstrVal, "false")) {
        n.i = 0;
        return S_OK;
      }
      return ParseNumber(v.bstrVal, n);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// For an integer target a real is first rounded and then checked against IntegerRange. On any
// failure `out` is left VT_EMPTY because its type is set only at the end.
HRESULT WriteNumber(const Number& n, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  if (IsIntegerType(vt)) {
    int64_t value = n.i;
    if (n.real) {
      if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
      // Halves go to the even neighbour, as automation rounds.
      double r = std::nearbyint(n.d);
      // No integer target can hold more than 9.2e18, so these bounds refuse nothing that could
      // fit, and they keep the int64 cast defined.
      if (r < -9.2e18 || r > 9.2e18) return DISP_E_OVERFLOW;
      value = static_cast<int64_t>(r);
    }
    int64_t lo = 0, hi = 0;
    IntegerRange(vt, lo, hi);
    // For example, 300 into VT_UI1 or -1 into VT_UI4 gives DISP_E_OVERFLOW.
    if (value < lo || value > hi) return DISP_E_OVERFLOW;
    switch (vt) {
      case VT_I1: out.cVal = static_cast<CHAR>(value); break;
      case VT_UI1: out.bVal = static_cast<BYTE>(value); break;
      case VT_I2: out.iVal = static_cast<SHORT>(value); break;
      case VT_UI2: out.uiVal = static_cast<USHORT>(value); break;
      case VT_I4:
      case VT_INT: out.lVal = static_cast<LONG>(value); break;
      default: out.ulVal = static_cast<ULONG>(value); break;
    }
  } else if (vt == VT_R4) {
    double d = n.real ? n.d : static_cast<double>(n.i);
    // Infinities pass to float unchanged, and only finite values beyond FLT_MAX overflow.
    // Precision lost in narrowing is not an error.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
    out.fltVal = static_cast<float>(d);
  } else if (vt == VT_R8) {
    out.dblVal = n.real ? n.d : static_cast<double>(n.i);
  } else if (vt == VT_BOOL) {
    // Any nonzero value is true, so 0.1 becomes VARIANT_TRUE.
    out.boolVal = (n.real ? n.d != 0 : n.i != 0) ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  out.vt = vt;
  return S_OK;
}

// Reals use %G with 7 or 15 significant digits, giving for example "1.5" or "1E+20". Booleans
// become "-1"/"0" unless VARIANT_ALPHABOOL asks for "True"/"False".
HRESULT FormatText(const VARIANT& v, USHORT flags, VARIANT& out) {
  char buffer[64];
  switch (v.vt) {
    case VT_EMPTY: buffer[0] = '\0'; break;
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL) {
        std::snprintf(buffer, sizeof buffer, "%s", v.boolVal ? "True" : "False");
      } else {
        std::snprintf(buffer, sizeof buffer, "%d", v.boolVal ? -1 : 0);
      }
      break;
    case VT_R4: std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(v.fltVal)); break;
    case VT_R8: std::snprintf(buffer, sizeof buffer, "%.15G", v.dblVal); break;
    // Integer types arrive here and print as the decimal form of the int64 that ReadNumber fills.
    default: {
      Number n;
      HRESULT hr = ReadNumber(v, VT_BSTR, n);
      if (FAILED(hr)) return hr;
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n.i));
      break;
    }
  }
  VariantInit(&out);
  out.bstrVal = quen::com::AllocBstr(quen::Utf8ToUtf16(buffer));
  if (!out.bstrVal) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  return S_OK;
}

// An array target is accepted here, but Convert then succeeds only when the source already has
// exactly that type.
bool IsTargetType(VARTYPE vt) {
  return vt == VT_EMPTY || vt == VT_NULL || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN ||
         quen::com::IsScalarType(vt) || ((vt & VT_ARRAY) && quen::com::IsValidVariantType(vt));
}

// Converts the plain (not VT_BYREF) value `v` into `out`.
HRESULT Convert(const VARIANT& v, USHORT flags, VARTYPE vt, VARIANT& out) {
  VariantInit(&out);
  // The same type gives a deep copy, and VT_EMPTY as the target gives an empty value whatever the
  // source is.
  if (v.vt == vt) return VariantCopy(&out, &v);
  if (vt == VT_EMPTY) return S_OK;
  // VT_NULL and VT_ERROR convert only to themselves, which the same-type copy above already
  // handled.
  if (vt == VT_NULL || v.vt == VT_NULL || v.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if ((vt & VT_ARRAY) || (v.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  // The object is asked for the target interface, so the result holds its own reference. A null
  // pointer converts to a null of the new type, and an object without IDispatch gives a type
  // mismatch.
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    out.vt = vt;
    if (!v.punkVal) return S_OK;
    HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                           reinterpret_cast<void**>(&out.punkVal));
    if (FAILED(hr)) {
      VariantInit(&out);
      return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
  }
  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (vt == VT_BSTR) return FormatText(v, flags, out);
  Number n;
  HRESULT hr = ReadNumber(v, vt, n);
  if (FAILED(hr)) return hr;
  return WriteNumber(n, vt, out);
}

}  // namespace

// A by-reference source is read into an owned temporary and converted into a separate result, and
// only then is dest cleared and replaced. Because the source is fully read before dest is touched,
// dest may be src.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (!quen::com::IsValidVariantType(src->vt) || !IsTargetType(vt)) return DISP_E_BADVARTYPE;
  VARIANT plain;
  VariantInit(&plain);
  if (src->vt & VT_BYREF) {
    HRESULT hr = quen::com::ReadThrough(*src, plain);
    if (FAILED(hr)) return hr;
  } else {
    plain = *src;  // borrowed, not owned
  }
  VARIANT result;
  HRESULT hr = Convert(plain, flags, vt, result);
  // Only the temporary made by ReadThrough is owned; the borrowed plain copy must not be cleared.
  if (src->vt & VT_BYREF) VariantClear(&plain);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // If dest cannot be cleared, the new result is freed and dest stays as it was.
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  *dest = result;
  return S_OK;
}
