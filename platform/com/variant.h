// VARIANT: a tagged value of the automation types, 16 bytes (a 16-bit type code,
// three reserved words, then an 8-byte value), with the functions that free,
// copy and convert it. Dispatch calls carry their arguments in DISPPARAMS.
#pragma once

#include "platform/base/lcid.h"
#include "platform/base/types.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef LONG DISPID;
typedef DISPID MEMBERID;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_INT = 22,
  VT_UINT = 23,
  // Codes that only type descriptions use, never a VARIANT.
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_USERDEFINED = 29,
  VT_INT_PTR = 37,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    CHAR cVal;
    BYTE bVal;
    SHORT iVal;
    USHORT uiVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    CHAR* pcVal;
    BYTE* pbVal;
    SHORT* piVal;
    USHORT* puiVal;
    LONG* plVal;
    ULONG* pulVal;
    INT* pintVal;
    UINT* puintVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
    LONGLONG llVal;
  };
};
static_assert(sizeof(VARIANT) == 16);
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
constexpr USHORT VARIANT_ALPHABOOL = 0x2;

// Sets VT_EMPTY without freeing anything.
void VariantInit(VARIANTARG* v);
// Frees what the variant owns (BSTR, array, interface reference; nothing for
// VT_BYREF) and sets VT_EMPTY. DISP_E_BADVARTYPE for an unknown type (left as it
// was), DISP_E_ARRAYISLOCKED for a locked array, E_INVALIDARG for null.
HRESULT VariantClear(VARIANTARG* v);
// Clears `dest`, then copies `src` deeply (new BSTR, copied array, AddRef);
// VT_BYREF values are copied as the pointer.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// As VariantCopy, but a VT_BYREF source is copied as the value it points to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
// Converts between the simple types: the integers, VT_R4, VT_R8, VT_BOOL,
// VT_BSTR (text in the "C" form: "-12", "1.5", "True"/"False" with
// VARIANT_ALPHABOOL), VT_EMPTY as the source (0, "" or false), and interface
// pointers between VT_DISPATCH and VT_UNKNOWN. A VT_BYREF source is read through.
// `dest` may be `src`. DISP_E_OVERFLOW when the value does not fit,
// DISP_E_TYPEMISMATCH when it cannot be converted, DISP_E_BADVARTYPE for a type
// the runtime does not know; `dest` is then left as it was.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);

// Arguments of IDispatch::Invoke: rgvarg holds them last first.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;

