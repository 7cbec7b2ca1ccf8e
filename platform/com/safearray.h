// SAFEARRAY: a descriptor with element size, lock count, data pointer and one
// bound (element count, lower bound) per dimension. The runtime keeps the element
// type beside the descriptor. The first dimension varies fastest in memory and
// rgsabound holds the bounds in the order of the dimensions. Element types: the
// integers, VT_R4, VT_R8, VT_BOOL, VT_ERROR, VT_BSTR, VT_VARIANT, VT_UNKNOWN and
// VT_DISPATCH; the array owns BSTRs, VARIANT contents and interface references.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/types.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};
typedef SAFEARRAY* LPSAFEARRAY;

constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// Null for an unsupported element type, no dimensions, bounds that overflow or
// more than quen::com::kMaxSafeArrayBytes of data. Elements start zeroed.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Frees the elements and the array; DISP_E_ARRAYISLOCKED while it is locked.
// Null is allowed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A deep copy; *copy is null for a null array.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// `dim` counts from 1; DISP_E_BADINDEX outside 1..cDims.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayLock(SAFEARRAY* array);
// E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks the array and hands out its data.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
// `indices` holds one index per dimension, the first dimension first.
// GetElement copies out (a new BSTR, a VariantCopy, an AddRef'd pointer) into
// `value`; PutElement copies in from `value`, which points to the element value,
// except that a BSTR or an interface pointer is passed itself. DISP_E_BADINDEX
// for an index out of bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);

namespace quen::com {
// The largest data block an array may have.
constexpr size_t kMaxSafeArrayBytes = size_t{1} << 31;
// Size of one element of type `vt`, or 0 when arrays cannot hold it.
ULONG SafeArrayElementSize(VARTYPE vt);

// The elements of a one-dimensional array handed over by a call (none for
// null), the array then destroyed and set to null. The texts of a
// SAFEARRAY(BSTR) come as std::u16string, or as std::string in UTF-8.
template <class T>
std::vector<T> TakeVector(SAFEARRAY*& array) {
  static_assert(!std::is_same_v<T, BSTR>, "the BSTRs go with the array: take their texts");
  constexpr bool kTexts = std::is_same_v<T, std::u16string> || std::is_same_v<T, std::string>;
  using Element = std::conditional_t<kTexts, BSTR, T>;
  std::vector<T> values;
  if (!array) return values;
  LONG lower = 0, upper = -1;
  void* data = nullptr;
  if (SafeArrayGetLBound(array, 1, &lower) == S_OK && SafeArrayGetUBound(array, 1, &upper) == S_OK &&
      SafeArrayAccessData(array, &data) == S_OK) {
    const Element* elements = static_cast<const Element*>(data);
    for (LONG i = 0; i <= upper - lower; ++i) {
      if constexpr (std::is_same_v<T, std::string>) {
        values.push_back(BstrUtf8(elements[i]));
      } else if constexpr (kTexts) {
        values.emplace_back(BstrView(elements[i]));
      } else {
        values.push_back(elements[i]);
      }
    }
    SafeArrayUnaccessData(array);
  }
  SafeArrayDestroy(array);
  array = nullptr;
  return values;
}
}  // namespace quen::com
