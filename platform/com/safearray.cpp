/*
 * Implements the SAFEARRAY functions on top of one heap block per array that holds the element
 * type, the descriptor and its bounds, plus a separate calloc'd data block. SafeArrayCreate checks
 * the bounds and sizes, then fills both blocks; the other functions work through the descriptor
 * pointer it returns. ElementType decides how elements are cleared and copied: BSTRs, VARIANTs and
 * interface pointers are owned, every other type is copied as plain bytes. Element addresses come
 * from ElementAt, with the first dimension varying fastest. cLocks is shared by Lock, AccessData
 * and Destroy, so every lock or access must be undone before the array can be destroyed.
 */
#include "platform/com/safearray.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/com/interfaces.h"

namespace {

// SafeArrayCreate rejects any dimension count above this.
constexpr UINT kMaxDims = 64;

// The element type lives in front of the descriptor.
struct ArrayBlock {
  VARTYPE vt;
  USHORT reserved1;
  ULONG reserved2;
  SAFEARRAY descriptor;  // followed by the bounds of dimensions 2 and up
};

ArrayBlock* BlockOf(SAFEARRAY* array) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, descriptor));
}

// Through a pointer, so that the trailing bounds are reached without indexing
// past the declared one-element array.
SAFEARRAYBOUND* Bounds(SAFEARRAY* array) { return &array->rgsabound[0]; }

// These flags let ElementType still name the owned types when FADF_HAVEVARTYPE is absent.
USHORT FeaturesFor(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_VARIANT: return FADF_VARIANT;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    default: return 0;
  }
}

// The product of all cElements, so it is 0 as soon as one dimension has no elements.
size_t ElementCount(SAFEARRAY* array) {
  size_t count = 1;
  for (UINT d = 0; d < array->cDims; ++d) count *= Bounds(array)[d].cElements;
  return count;
}

// VT_EMPTY means the type is not known; Destroy then frees the data without clearing any element,
// and GetVartype fails.
VARTYPE ElementType(SAFEARRAY* array) {
  if (array->fFeatures & FADF_HAVEVARTYPE) return BlockOf(array)->vt;
  if (array->fFeatures & FADF_BSTR) return VT_BSTR;
  if (array->fFeatures & FADF_VARIANT) return VT_VARIANT;
  if (array->fFeatures & FADF_DISPATCH) return VT_DISPATCH;
  if (array->fFeatures & FADF_UNKNOWN) return VT_UNKNOWN;
  return VT_EMPTY;
}

// Leaves the slot null after releasing it, so clearing the same element twice releases nothing
// twice.
void ClearElement(VARTYPE vt, void* element) {
  switch (vt) {
    case VT_BSTR: {
      BSTR* s = static_cast<BSTR*>(element);
      SysFreeString(*s);
      *s = nullptr;
      break;
    }
    case VT_VARIANT: VariantClear(static_cast<VARIANT*>(element)); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown** p = static_cast<IUnknown**>(element);
      if (*p) (*p)->Release();
      *p = nullptr;
      break;
    }
    default: break;
  }
}

// Copies by byte length, so embedded nulls and odd byte counts survive; a null BSTR stays null.
BSTR CopyBstr(BSTR s) {
  return s ? SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s)) : nullptr;
}

// Copies `src` into the cleared element `dest`.
HRESULT CopyElementInto(VARTYPE vt, ULONG size, void* dest, const void* src) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(src);
      BSTR copy = CopyBstr(s);
      // Only a failed allocation for a non-null source is an error; copying null gives null and
      // S_OK.
      if (s && !copy) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(dest) = copy;
      return S_OK;
    }
    case VT_VARIANT: {
      VARIANT* d = static_cast<VARIANT*>(dest);
      VariantInit(d);
      return VariantCopy(d, static_cast<const VARIANT*>(src));
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* p = *static_cast<IUnknown* const*>(src);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(dest) = p;
      return S_OK;
    }
    default: std::memcpy(dest, src, size); return S_OK;
  }
}

// The address of the element at `indices`, or null when an index is out of bounds.
void* ElementAt(SAFEARRAY* array, const LONG* indices) {
  // Example: bounds {3 elements, lower 0} and {4, lower 1}, indices {2, 3}: d0 gives offset 2 and
  // stride 3; d1 gives i 2, offset 2+2*3 = 8, so the element starts 8*cbElements bytes into the
  // data.
  size_t offset = 0;
  size_t stride = 1;
  for (UINT d = 0; d < array->cDims; ++d) {
    const SAFEARRAYBOUND& b = Bounds(array)[d];
    // Done in 64 bits so that subtracting a negative lower bound cannot overflow LONG.
    int64_t i = static_cast<int64_t>(indices[d]) - b.lLbound;
    if (i < 0 || i >= static_cast<int64_t>(b.cElements)) return nullptr;
    offset += static_cast<size_t>(i) * stride;
    stride *= b.cElements;
  }
  return static_cast<char*>(array->pvData) + offset * array->cbElements;
}

}  // namespace

namespace quen::com {

// A result of 0 makes SafeArrayCreate refuse the type.
ULONG SafeArrayElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_R8: return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

}  // namespace quen::com

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds) {
  ULONG size = quen::com::SafeArrayElementSize(vt);
  if (size == 0 || dims == 0 || dims > kMaxDims || !bounds) return nullptr;
  size_t count = 1;
  for (UINT d = 0; d < dims; ++d) {
    const SAFEARRAYBOUND& b = bounds[d];
    // The last index must fit in a LONG; for example, lower bound 2147483640 with 10 elements
    // would end at 2147483649 and is refused.
    if (b.cElements > 0 && static_cast<int64_t>(b.lLbound) + b.cElements - 1 > INT32_MAX) return nullptr;
    // Division instead of multiplication, so that the element count is checked before the product
    // could overflow.
    if (b.cElements > 0 && count > quen::com::kMaxSafeArrayBytes / b.cElements) return nullptr;
    count *= b.cElements;
  }
  if (count > quen::com::kMaxSafeArrayBytes / size) return nullptr;

  // Space for the fields in front of the descriptor, the descriptor up to its bounds, and one
  // bound per dimension; with dims 3 the trailing bounds 2 and 3 fit after rgsabound[0].
  size_t blockSize = offsetof(ArrayBlock, descriptor) + offsetof(SAFEARRAY, rgsabound) + dims * sizeof(SAFEARRAYBOUND);
  ArrayBlock* block = static_cast<ArrayBlock*>(std::calloc(1, blockSize));
  if (!block) return nullptr;
  // Never a null data pointer, even for no elements, so that callers can test it.
  void* data = std::calloc(count > 0 ? count : 1, size);
  if (!data) {
    std::free(block);
    return nullptr;
  }
  block->vt = vt;
  SAFEARRAY* array = &block->descriptor;
  array->cDims = static_cast<USHORT>(dims);
  array->fFeatures = FADF_HAVEVARTYPE | FeaturesFor(vt);
  array->cbElements = size;
  array->cLocks = 0;
  array->pvData = data;
  std::memcpy(Bounds(array), bounds, dims * sizeof(SAFEARRAYBOUND));
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(vt, 1, &bound);
}

// Owned elements are released before the data goes; BlockOf then frees the whole block, not only
// the descriptor.
HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  VARTYPE vt = ElementType(array);
  size_t count = ElementCount(array);
  char* data = static_cast<char*>(array->pvData);
  for (size_t i = 0; i < count; ++i) ClearElement(vt, data + i * array->cbElements);
  std::free(array->pvData);
  std::free(BlockOf(array));
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!array) return S_OK;
  VARTYPE vt = ElementType(array);
  // The new elements start zeroed, which meets the requirement of CopyElementInto; the copy keeps
  // the source's bounds and dimension count.
  SAFEARRAY* result = SafeArrayCreate(vt, array->cDims, Bounds(array));
  if (!result) return E_OUTOFMEMORY;
  size_t count = ElementCount(array);
  const char* src = static_cast<const char*>(array->pvData);
  char* dest = static_cast<char*>(result->pvData);
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = CopyElementInto(vt, array->cbElements, dest + i * array->cbElements, src + i * array->cbElements);
    if (FAILED(hr)) {
      // Elements copied so far are released; those not yet reached are still zeroed.
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (!array || !vt) return E_INVALIDARG;
  VARTYPE t = ElementType(array);
  if (t == VT_EMPTY) return E_INVALIDARG;
  *vt = t;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = Bounds(array)[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = Bounds(array)[dim - 1];
  *bound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  ++array->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

// Counts as a lock: SafeArrayUnaccessData must follow, or Destroy keeps answering
// DISP_E_ARRAYISLOCKED.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (!array || !indices || !value) return E_INVALIDARG;
  void* element = ElementAt(array, indices);
  if (!element) return DISP_E_BADINDEX;
  VARTYPE vt = ElementType(array);
  if (vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(value));
  return CopyElementInto(vt, array->cbElements, value, element);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (!array || !indices) return E_INVALIDARG;
  void* element = ElementAt(array, indices);
  if (!element) return DISP_E_BADINDEX;
  VARTYPE vt = ElementType(array);
  switch (vt) {
    case VT_BSTR: {
      // The copy is made before the old element is cleared, so a failed allocation leaves the old
      // text in place.
      BSTR s = static_cast<BSTR>(value);
      BSTR copy = CopyBstr(s);
      if (s && !copy) return E_OUTOFMEMORY;
      ClearElement(vt, element);
      *static_cast<BSTR*>(element) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* p = static_cast<IUnknown*>(value);
      // AddRef comes before the old reference is released, so storing the pointer the element
      // already holds cannot drop its last reference.
      if (p) p->AddRef();
      ClearElement(vt, element);
      *static_cast<IUnknown**>(element) = p;
      return S_OK;
    }
    case VT_VARIANT:
      if (!value) return E_INVALIDARG;
      return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(value));
    default:
      if (!value) return E_INVALIDARG;
      // Exactly cbElements bytes are read from `value`, which must point to a value of the element
      // type.
      std::memcpy(element, value, array->cbElements);
      return S_OK;
  }
}
