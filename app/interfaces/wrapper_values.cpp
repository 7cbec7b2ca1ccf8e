/*
 * Builds the COM automation values the header declares: scalar and text out VARIANTs, and new
 * SAFEARRAYs. Each VariantArrayOf overload goes through VariantArray, which wraps every value with
 * the ElementOf overload for its type. The numeric TypedArrayOf overloads copy the vector's raw
 * bytes through PlainArray, and the text one allocates one BSTR per element.
 */
#include "app/interfaces/wrapper_values.h"

#include <cstring>

namespace quen::app {

namespace {

// Each ElementOf overload sets the VARIANT tag for its argument type, so the vector's element type
// decides what the host sees: a std::vector<BYTE> gives VT_UI1 elements, not VT_I4.
VARIANT ElementOf(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT ElementOf(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

VARIANT ElementOf(BYTE value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UI1;
  v.bVal = value;
  return v;
}

// The element variants own their strings: the array takes them over.
VARIANT ElementOf(const CString& value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = NewBstr(value);
  return v;
}

template <class T>
SAFEARRAY* VariantArray(const std::vector<T>& values) {
  // Elements are written straight into pvData, which for a VT_VARIANT vector is a zero-based run
  // of values.size() VARIANTs. An empty vector still gives a valid zero-length array.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
  if (!array) return nullptr;
  VARIANT* elements = static_cast<VARIANT*>(array->pvData);
  for (size_t i = 0; i < values.size(); ++i) elements[i] = ElementOf(values[i]);
  return array;
}

template <class T>
SAFEARRAY* PlainArray(VARTYPE vt, const std::vector<T>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
  // The byte copy depends on sizeof(T) matching the element size of vt: 4 for LONG as VT_I4, 8 for
  // double as VT_R8, and 1 for BYTE as VT_UI1.
  if (array && !values.empty()) std::memcpy(array->pvData, values.data(), values.size() * sizeof(T));
  return array;
}

}  // namespace

CString TextOf(BSTR text) { return CString(com::BstrView(text)); }

BSTR NewBstr(const OptionalText& text) { return text ? com::AllocBstr(text->str()) : nullptr; }

void PutI2(VARIANT* out, SHORT value) {
  VariantInit(out);
  out->vt = VT_I2;
  out->iVal = value;
}

void PutI4(VARIANT* out, LONG value) {
  VariantInit(out);
  out->vt = VT_I4;
  out->lVal = value;
}

void PutR8(VARIANT* out, double value) {
  VariantInit(out);
  out->vt = VT_R8;
  out->dblVal = value;
}

// An absent text leaves a null BSTR under the VT_BSTR tag, which COM treats as an empty string.
void PutText(VARIANT* out, const OptionalText& text) {
  VariantInit(out);
  out->vt = VT_BSTR;
  out->bstrVal = NewBstr(text);
}

void PutArray(VARIANT* out, VARTYPE vt, SAFEARRAY* array) {
  VariantInit(out);
  out->vt = vt;
  out->parray = array;
}

SAFEARRAY* VariantArrayOf(const std::vector<LONG>& values) { return VariantArray(values); }
SAFEARRAY* VariantArrayOf(const std::vector<double>& values) { return VariantArray(values); }
SAFEARRAY* VariantArrayOf(const std::vector<CString>& values) { return VariantArray(values); }
SAFEARRAY* VariantArrayOf(const std::vector<BYTE>& values) { return VariantArray(values); }

SAFEARRAY* TypedArrayOf(const std::vector<LONG>& values) { return PlainArray(VT_I4, values); }
SAFEARRAY* TypedArrayOf(const std::vector<double>& values) { return PlainArray(VT_R8, values); }
SAFEARRAY* TypedArrayOf(const std::vector<BYTE>& values) { return PlainArray(VT_UI1, values); }

SAFEARRAY* TypedArrayOf(const std::vector<CString>& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(values.size()));
  if (!array) return nullptr;
  BSTR* elements = static_cast<BSTR*>(array->pvData);
  // Each element owns its new BSTR, so SafeArrayDestroy on the array frees them all.
  for (size_t i = 0; i < values.size(); ++i) elements[i] = NewBstr(values[i]);
  return array;
}

}  // namespace quen::app
