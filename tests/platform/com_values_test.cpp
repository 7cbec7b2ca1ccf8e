// BSTR, GUID text, VARIANT and SAFEARRAY of the automation runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/textconv.h"
#include "platform/com/com.h"

namespace {

using quen::com::BstrView;

struct Variant : VARIANT {
  Variant() { VariantInit(this); }
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
};

TEST(Bstr, KeepsLengthEmbeddedZerosAndOddByteLengths) {
  const char16_t text[] = u"a\0b";
  BSTR s = SysAllocStringLen(text, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(SysStringByteLen(s), 6u);
  EXPECT_EQ(BstrView(s), std::u16string_view(text, 3));
  EXPECT_EQ(s[3], u'\0');
  SysFreeString(s);

  BSTR bytes = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(bytes), 3u);
  EXPECT_EQ(SysStringLen(bytes), 1u);
  EXPECT_EQ(std::memcmp(bytes, "abc\0\0", 5), 0);
  SysFreeString(bytes);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x7FFFFFFF), nullptr);  // beyond the largest BSTR
}

TEST(Bstr, ReallocFromItsOwnText) {
  BSTR s = SysAllocString(u"Hello world");
  ASSERT_TRUE(SysReAllocString(&s, s + 6));
  EXPECT_EQ(BstrView(s), u"world");
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
  SysFreeString(s);
}

TEST(Bstr, MillionCharacters) {
  std::u16string big(1000000, u'x');
  BSTR s = quen::com::AllocBstr(big);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 1000000u);
  SysFreeString(s);
}

TEST(Guid, TextFormRoundTrip) {
  const GUID g = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  OLECHAR text[39];
  ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
  IID back;
  ASSERT_EQ(IIDFromString(u"{01234567-89ab-cdef-0123-456789abcdef}", &back), S_OK);
  EXPECT_EQ(back, g);
  EXPECT_NE(back, IID_NULL);
}

TEST(Guid, RejectsMalformedText) {
  const char16_t* bad[] = {u"", u"01234567-89AB-CDEF-0123-456789ABCDEF", u"{01234567-89AB-CDEF-0123-456789ABCDEF",
                           u"{01234567-89AB-CDEF-0123-456789ABCDEFF}", u"{0123456G-89AB-CDEF-0123-456789ABCDEF}",
                           u"{01234567+89AB-CDEF-0123-456789ABCDEF}"};
  for (const char16_t* text : bad) {
    IID iid;
    EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG) << quen::Utf16ToUtf8(text);
  }
  IID iid;
  EXPECT_EQ(IIDFromString(nullptr, &iid), E_INVALIDARG);
}

VARIANT I4(LONG v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}
VARIANT R8(double v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_R8;
  r.dblVal = v;
  return r;
}
VARIANT Bool(bool v) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BOOL;
  r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}
VARIANT Text(const char16_t* s) {
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BSTR;
  r.bstrVal = SysAllocString(s);
  return r;
}
VARIANT Typed(VARTYPE vt) {
  VARIANT r;
  VariantInit(&r);
  r.vt = vt;
  return r;
}

TEST(VariantChangeType, SimpleTypes) {
  struct Case {
    const char* name;
    VARIANT src;
    VARTYPE to;
    USHORT flags;
    HRESULT hr;
    double number;          // expected numeric value (for numeric targets)
    const char16_t* text;   // expected text (for VT_BSTR)
  };
  Case cases[] = {
      {"I4 to BSTR", I4(-12), VT_BSTR, 0, S_OK, 0, u"-12"},
      {"R8 to BSTR", R8(1.5), VT_BSTR, 0, S_OK, 0, u"1.5"},
      {"BOOL to BSTR", Bool(true), VT_BSTR, 0, S_OK, 0, u"-1"},
      {"BOOL to BSTR as word", Bool(true), VT_BSTR, VARIANT_ALPHABOOL, S_OK, 0, u"True"},
      {"EMPTY to BSTR", Typed(VT_EMPTY), VT_BSTR, 0, S_OK, 0, u""},
      {"BSTR to I4", Text(u" 42 "), VT_I4, 0, S_OK, 42, nullptr},
      {"BSTR to R8", Text(u"-2.5e1"), VT_R8, 0, S_OK, -25, nullptr},
      {"half to even down", Text(u"2.5"), VT_I4, 0, S_OK, 2, nullptr},
      {"half to even up", R8(3.5), VT_I2, 0, S_OK, 4, nullptr},
      {"BSTR word to BOOL", Text(u"true"), VT_BOOL, 0, S_OK, -1, nullptr},
      {"I4 to BOOL", I4(7), VT_BOOL, 0, S_OK, -1, nullptr},
      {"BOOL to I4", Bool(true), VT_I4, 0, S_OK, -1, nullptr},
      {"EMPTY to I4", Typed(VT_EMPTY), VT_I4, 0, S_OK, 0, nullptr},
      {"I4 to UI1", I4(255), VT_UI1, 0, S_OK, 255, nullptr},
      {"I4 too big for UI1", I4(256), VT_UI1, 0, DISP_E_OVERFLOW, 0, nullptr},
      {"negative to UI4", I4(-1), VT_UI4, 0, DISP_E_OVERFLOW, 0, nullptr},
      {"R8 too big for I4", R8(3e9), VT_I4, 0, DISP_E_OVERFLOW, 0, nullptr},
      {"NaN to I4", R8(std::nan("")), VT_I4, 0, DISP_E_OVERFLOW, 0, nullptr},
      {"R8 too big for R4", R8(1e300), VT_R4, 0, DISP_E_OVERFLOW, 0, nullptr},
      {"text too big for I4", Text(u"99999999999999999999"), VT_I4, 0, DISP_E_OVERFLOW, 0, nullptr},
      {"word to I4", Text(u"abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"hex to I4", Text(u"0x10"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"empty text to I4", Text(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"NULL to I4", Typed(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"I4 to array", I4(1), VT_ARRAY | VT_UI1, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"null object to I4", Typed(VT_DISPATCH), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"unknown source type", Typed(0x7F), VT_I4, 0, DISP_E_BADVARTYPE, 0, nullptr},
      {"unknown target type", I4(1), 0x7F, 0, DISP_E_BADVARTYPE, 0, nullptr},
  };
  for (Case& c : cases) {
    Variant out;
    HRESULT hr = VariantChangeType(&out, &c.src, c.flags, c.to);
    EXPECT_EQ(hr, c.hr) << c.name;
    if (SUCCEEDED(hr)) {
      ASSERT_EQ(out.vt, c.to) << c.name;
      if (c.text) {
        EXPECT_EQ(BstrView(out.bstrVal), c.text) << c.name;
      } else {
        Variant asR8;
        ASSERT_EQ(VariantChangeType(&asR8, &out, 0, VT_R8), S_OK) << c.name;
        EXPECT_EQ(asR8.dblVal, c.number) << c.name;
      }
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY) << c.name << ": the destination keeps its value";
    }
    VariantClear(&c.src);
  }
}

TEST(VariantChangeType, ReadsThroughReferencesAndConvertsInPlace) {
  LONG value = 7;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &value;
  Variant out;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 7.0);

  VARIANT text = Text(u"12");
  ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_I4), S_OK);  // the string is freed
  EXPECT_EQ(text.vt, VT_I4);
  EXPECT_EQ(text.lVal, 12);
}

TEST(Variant, CopyIsDeepAndClearFrees) {
  Variant src;
  src.vt = VT_ARRAY | VT_BSTR;
  src.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG i = 1;
  BSTR x = SysAllocString(u"x");
  ASSERT_EQ(SafeArrayPutElement(src.parray, &i, x), S_OK);  // copied in
  SysFreeString(x);
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &src), S_OK);
  ASSERT_NE(copy.parray, src.parray);
  BSTR element = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &element), S_OK);
  EXPECT_EQ(BstrView(element), u"x");
  SysFreeString(element);

  Variant text;
  *static_cast<VARIANT*>(&text) = Text(u"abc");
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);  // the copied array is freed first
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(BstrView(copy.bstrVal), u"abc");
  EXPECT_EQ(VariantCopy(&copy, &copy), S_OK);

  VARIANT bad = Typed(0x7F);
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, ClearRefusesLockedArray) {
  VARIANT v = Typed(VT_ARRAY | VT_UI1);
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(v.parray, &data), S_OK);
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1);
  SafeArrayUnaccessData(v.parray);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(SafeArray, VectorBoundsElementsAndType) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, -2, 5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SafeArrayGetDim(a), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(a), 4u);
  LONG lower = 0, upper = 0;
  EXPECT_EQ(SafeArrayGetLBound(a, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 1, &upper), S_OK);
  EXPECT_EQ(lower, -2);
  EXPECT_EQ(upper, 2);
  EXPECT_EQ(SafeArrayGetLBound(a, 2, &lower), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(a, 0, &upper), DISP_E_BADINDEX);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);

  for (LONG i = -2; i <= 2; ++i) {
    LONG v = i * 10;
    ASSERT_EQ(SafeArrayPutElement(a, &i, &v), S_OK);
  }
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a, reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(data[0], -20);
  EXPECT_EQ(data[4], 20);
  EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(a), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);

  LONG outside = 3, got = 0;
  EXPECT_EQ(SafeArrayGetElement(a, &outside, &got), DISP_E_BADINDEX);
  outside = -3;
  EXPECT_EQ(SafeArrayPutElement(a, &outside, &got), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, VariantElementsAreOwned) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SafeArrayGetElemsize(a), 16u);
  VARIANT text = Text(u"owned");
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(a, &i, &text), S_OK);
  VariantClear(&text);  // the array holds its own copy
  i = 1;
  VARIANT number = I4(5);
  ASSERT_EQ(SafeArrayPutElement(a, &i, &number), S_OK);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(a, &copy), S_OK);
  ASSERT_EQ(SafeArrayDestroy(a), S_OK);
  Variant element;
  i = 0;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &element), S_OK);
  EXPECT_EQ(element.vt, VT_BSTR);
  EXPECT_EQ(BstrView(element.bstrVal), u"owned");
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, TwoDimensionsFirstVariesFastest) {
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};
  SAFEARRAY* a = SafeArrayCreate(VT_UI1, 2, bounds);
  ASSERT_NE(a, nullptr);
  LONG at[2] = {1, 2};
  BYTE v = 9;
  ASSERT_EQ(SafeArrayPutElement(a, at, &v), S_OK);
  EXPECT_EQ(static_cast<BYTE*>(a->pvData)[1 + 2 * (2 - 1)], 9);
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(a, 2, &upper), S_OK);
  EXPECT_EQ(upper, 3);
  SafeArrayDestroy(a);
}

TEST(SafeArray, RefusesWhatItCannotHold) {
  EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_ARRAY | VT_I4, 0, 1), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0x7FFFFFFF), nullptr);  // beyond the largest data block
  EXPECT_EQ(SafeArrayCreateVector(VT_UI1, 0x7FFFFFFF, 2), nullptr);     // upper bound overflows
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 0, nullptr), nullptr);
  SAFEARRAY* empty = SafeArrayCreateVector(VT_BSTR, 0, 0);
  ASSERT_NE(empty, nullptr);
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(empty, 1, &upper), S_OK);
  EXPECT_EQ(upper, -1);
  SafeArrayDestroy(empty);
}

TEST(ComValues, NullPointersAnswerCodes) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  ASSERT_NE(a, nullptr);
  LONG i = 0, bound = 0;
  void* data = nullptr;
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayAccessData(nullptr, &data), E_INVALIDARG);
  EXPECT_EQ(SafeArrayAccessData(a, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayUnaccessData(nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(a, &i, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(a, nullptr, &data), E_INVALIDARG);
  EXPECT_EQ(SafeArrayPutElement(a, &i, nullptr), E_INVALIDARG);  // a VARIANT element needs a value
  EXPECT_EQ(SafeArrayGetLBound(a, 1, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetUBound(nullptr, 1, &bound), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetVartype(nullptr, &vt), E_INVALIDARG);
  EXPECT_EQ(SafeArrayCopy(a, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);

  VARIANT ref;  // references that point nowhere
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  Variant out;
  EXPECT_EQ(VariantCopyInd(&out, &ref), E_INVALIDARG);
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), E_INVALIDARG);
  ref.vt = VT_BYREF | VT_VARIANT;
  EXPECT_EQ(VariantCopyInd(&out, &ref), E_INVALIDARG);
  EXPECT_EQ(out.vt, VT_EMPTY);
  EXPECT_EQ(VariantCopy(&out, &ref), S_OK) << "a reference is copied as the pointer";
  EXPECT_EQ(VariantChangeType(nullptr, &ref, 0, VT_I4), E_INVALIDARG);
  EXPECT_EQ(VariantCopyInd(nullptr, &ref), E_INVALIDARG);
  EXPECT_EQ(StringFromGUID2(GUID_NULL, nullptr, 39), 0);
}

}  // namespace
