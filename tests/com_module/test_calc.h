// The test module's interfaces, as a host sees them: a creatable class "Calc"
// with a dual interface, a custom twin of it, and two event interfaces (one
// dispatch-only, one custom). It exercises every argument kind the system's own
// interfaces use: I4, R8, BSTR, VARIANT_BOOL, VARIANT and SAFEARRAYs of UI1 and
// of VARIANT, as in, in-and-out, out and result arguments.
#pragma once

#include "platform/com/com.h"

inline constexpr CLSID CLSID_TestCalc = {0xF3180776, 0xEBA8, 0x41A3, {0x96, 0xBB, 0x7A, 0x73, 0xE0, 0x71, 0x54, 0x34}};
inline constexpr IID IID_ITestCalc = {0x4E3037A6, 0xF9E1, 0x49D9, {0xAA, 0x13, 0xCC, 0xF3, 0x50, 0xE1, 0xB3, 0x53}};
inline constexpr IID IID_ITestCalc2 = {0x81030508, 0xEF7B, 0x4BD3, {0x86, 0x38, 0x06, 0x2E, 0xE2, 0x07, 0x90, 0x36}};
inline constexpr IID DIID__ITestEvents = {
    0x3B75DC8C, 0x1C08, 0x4E5A, {0xBE, 0x10, 0x6F, 0x5B, 0x57, 0x27, 0x5F, 0xD8}};
inline constexpr IID IID__ITestEvents2 = {
    0x99328195, 0xA5E4, 0x4468, {0x9B, 0x98, 0x80, 0x49, 0xB8, 0x3B, 0x10, 0x7E}};
inline constexpr GUID LIBID_QuenTestLib = {
    0xEDE2FB50, 0xA7A6, 0x459C, {0xAC, 0x73, 0x2E, 0xB0, 0xF9, 0x08, 0x44, 0x07}};

#define TEST_CALC_PROGID u"QuenTest.Calc"
#define TEST_CALC_PROGID_1 u"QuenTest.Calc.1"

// Dispatch ids equal the method's position after IDispatch's seven.
struct ITestCalc : IDispatch {
  // 1: sum = a + b
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  // 2: result = value * factor; factor becomes factor + 1
  virtual HRESULT Scale(DOUBLE value, DOUBLE* factor, DOUBLE* result) = 0;
  // 3: greeting (VT_BSTR) = "Hello, " + name; length = characters of name
  virtual HRESULT Greet(BSTR name, VARIANT* greeting, LONG* length) = 0;
  // 4: inverted = !flag; same = flag
  virtual HRESULT Invert(VARIANT_BOOL flag, VARIANT_BOOL* inverted, VARIANT_BOOL* same) = 0;
  // 5: total = sum of the bytes of a one-dimensional array
  virtual HRESULT SumBytes(SAFEARRAY* bytes, LONG* total) = 0;
  // 6: bytes = VT_ARRAY|VT_UI1 of 0, 1, ... count-1; result 0, or -1 (and VT_EMPTY)
  //    for a negative count
  virtual HRESULT MakeBytes(LONG count, VARIANT* bytes, LONG* result) = 0;
  // 7: text = the elements as text, joined by ","
  virtual HRESULT Describe(SAFEARRAY* items, BSTR* text) = 0;
  // 8: list = VT_ARRAY|VT_VARIANT: element i is VT_I4 i when i is even, else VT_BSTR
  virtual HRESULT MakeList(LONG count, VARIANT* list) = 0;
  // 9: fires OnNumber(number), OnText(text), OnBytes(3, {1, 2, 3}) to every sink
  virtual HRESULT Fire(LONG number, BSTR text) = 0;
  // 10: copy = a copy of value
  virtual HRESULT Echo(VARIANT value, VARIANT* copy) = 0;
  // 11: property: the interface version, 1
  virtual HRESULT get_Version(LONG* version) = 0;
};

// The same operations through the vtable, in another order; a null out pointer
// answers E_POINTER.
struct ITestCalc2 : IUnknown {
  virtual HRESULT MakeBytes(LONG count, SAFEARRAY** bytes, LONG* result) = 0;
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  virtual HRESULT Greet(BSTR name, BSTR* greeting, LONG* length) = 0;
  virtual HRESULT Scale(DOUBLE value, DOUBLE* factor, DOUBLE* result) = 0;
  virtual HRESULT Invert(VARIANT_BOOL flag, VARIANT_BOOL* inverted, VARIANT_BOOL* same) = 0;
  virtual HRESULT SumBytes(SAFEARRAY* bytes, LONG* total) = 0;
  virtual HRESULT Fire(LONG number, BSTR text) = 0;
};

// _ITestEvents is dispatch-only: 1 OnNumber(I4), 2 OnText(BSTR),
// 3 OnBytes(I4 count, VARIANT VT_ARRAY|VT_UI1).
enum TestEventId : DISPID { kOnNumber = 1, kOnText = 2, kOnBytes = 3 };

struct _ITestEvents2 : IUnknown {
  virtual void OnNumber(LONG number) = 0;
  virtual void OnText(BSTR text) = 0;
  virtual void OnBytes(LONG count, BYTE* bytes) = 0;
};
