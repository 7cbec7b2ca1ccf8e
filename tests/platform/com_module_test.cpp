// The runtime as a host uses it, with the test module: registration, creation by
// ProgID, calls by name and through the vtable, events, bad calls, lifetime.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/com/dispatch.h"
#include "tests/com_module/test_calc.h"
#include "tests/platform/com_fixture.h"

namespace {

using quen::com::BstrView;
using quen::com::HResultName;

// A VARIANT that frees itself.
struct Var : VARIANT {
  Var() { VariantInit(this); }
  explicit Var(LONG v) : Var() { vt = VT_I4, lVal = v; }
  explicit Var(double v) : Var() { vt = VT_R8, dblVal = v; }
  explicit Var(const char16_t* s) : Var() { vt = VT_BSTR, bstrVal = SysAllocString(s); }
  ~Var() { VariantClear(this); }
  Var(const Var&) = delete;
  // A reference to this variant, for out arguments.
  VARIANT Ref() {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_BYREF | VT_VARIANT;
    r.pvarVal = this;
    return r;
  }
};

VARIANT ByteArray(std::initializer_list<BYTE> bytes, VARTYPE vt = VT_UI1) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | vt;
  v.parray = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(bytes.size()));
  LONG i = 0;
  for (BYTE b : bytes) {
    Var element;
    element.vt = VT_UI1;
    element.bVal = b;
    if (vt == VT_VARIANT) {
      SafeArrayPutElement(v.parray, &i, &element);
    } else if (vt == VT_UI1) {
      SafeArrayPutElement(v.parray, &i, &b);
    } else {
      LONG wide = b;
      SafeArrayPutElement(v.parray, &i, &wide);
    }
    ++i;
  }
  return v;
}

class ModuleTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    WriteDeviceClasses();
    before_ = quen::registry::Dump(HKEY_CLASSES_ROOT);
    ASSERT_EQ(RegisterModule(true), S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(TEST_CALC_PROGID, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&calc_)),
              S_OK);
  }
  void TearDown() override {
    if (calc_) calc_->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(quen::com::LoadedModuleCount(), 0u) << "an object or lock outlived the test";
    ComTest::TearDown();
  }

  // Calls by name with the arguments first to last.
  HRESULT Call(const char16_t* name, std::vector<VARIANT> args, VARIANT* result, UINT* argError = nullptr,
               WORD flags = DISPATCH_METHOD, EXCEPINFO* exception = nullptr) {
    return quen::com::InvokeByName(calc_, name, args, result, exception, argError, flags);
  }

  std::vector<std::string> before_;
  IDispatch* calc_ = nullptr;
};

TEST_F(ModuleTest, RegistersCreatesAndUnregisters) {
  CLSID versioned, independent;
  ASSERT_EQ(CLSIDFromProgID(TEST_CALC_PROGID_1, &versioned), S_OK);
  ASSERT_EQ(CLSIDFromProgID(TEST_CALC_PROGID, &independent), S_OK);
  EXPECT_EQ(versioned, CLSID_TestCalc);
  EXPECT_EQ(independent, CLSID_TestCalc);
  std::u16string path;
  ASSERT_TRUE(quen::registry::ReadString(HKEY_CLASSES_ROOT,
                                         u"CLSID\\" + quen::com::GuidToString(CLSID_TestCalc) + u"\\InprocServer32",
                                         u"", path));
  EXPECT_EQ(std::filesystem::path(quen::Utf16ToUtf8(path)), std::filesystem::canonical(QUEN_TEST_COM_MODULE));

  // The keys of the registration script and of the type library.
  const std::u16string clsidKey = u"CLSID\\" + quen::com::GuidToString(CLSID_TestCalc);
  const std::u16string libKey = u"TypeLib\\" + quen::com::GuidToString(LIBID_QuenTestLib) + u"\\1.0";
  const std::u16string folder = path.substr(0, path.rfind(u'/'));
  const struct {
    std::u16string key, name, value;
  } entries[] = {
      {u"QuenTest.Calc.1", u"", u"Calc Class"},
      {u"QuenTest.Calc.1\\CLSID", u"", quen::com::GuidToString(CLSID_TestCalc)},
      {u"QuenTest.Calc", u"", u"Calc Class"},
      {u"QuenTest.Calc\\CurVer", u"", u"QuenTest.Calc.1"},
      {clsidKey, u"", u"Calc Class"},
      {clsidKey + u"\\ProgID", u"", u"QuenTest.Calc.1"},
      {clsidKey + u"\\VersionIndependentProgID", u"", u"QuenTest.Calc"},
      {clsidKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {clsidKey + u"\\TypeLib", u"", quen::com::GuidToString(LIBID_QuenTestLib)},
      {libKey, u"", u"QuenTest 1.0 Type Library"},
      {libKey + u"\\409\\win32", u"", path},
      {libKey + u"\\FLAGS", u"", u"0"},
      {libKey + u"\\HELPDIR", u"", folder},
  };
  for (const auto& e : entries) {
    std::u16string value;
    EXPECT_TRUE(quen::registry::ReadString(HKEY_CLASSES_ROOT, e.key, e.name, value)) << quen::Utf16ToUtf8(e.key);
    EXPECT_EQ(value, e.value) << quen::Utf16ToUtf8(e.key);
  }
  HKEY programmable = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (clsidKey + u"\\Programmable").c_str(), 0, KEY_READ, &programmable),
            ERROR_SUCCESS);
  if (programmable) RegCloseKey(programmable);

  calc_->Release();
  calc_ = nullptr;
  ASSERT_EQ(RegisterModule(false), S_OK);
  EXPECT_EQ(quen::registry::Dump(HKEY_CLASSES_ROOT), before_);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(TEST_CALC_PROGID, &clsid), CO_E_CLASSSTRING);
  IUnknown* object = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(ModuleTest, CallsByNameWithEveryArgumentKind) {
  {
    Var sum;
    EXPECT_EQ(Call(u"Add", {Var(2), Var(3)}, &sum), S_OK);
    EXPECT_EQ(sum.vt, VT_I4);
    EXPECT_EQ(sum.lVal, 5);
    Var text(u"40"), coerced;  // a string and a double become the I4 parameters
    EXPECT_EQ(Call(u"aDD", {text, Var(2.0)}, &coerced), S_OK);
    EXPECT_EQ(coerced.lVal, 42);
  }
  {
    Var factor(3.0), result;
    EXPECT_EQ(Call(u"Scale", {Var(2.0), factor.Ref()}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_EQ(result.dblVal, 6.0);
    EXPECT_EQ(factor.vt, VT_R8);
    EXPECT_EQ(factor.dblVal, 4.0);
    double typed = 5.0;  // an in-and-out argument by typed reference
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_R8;
    ref.pdblVal = &typed;
    EXPECT_EQ(Call(u"Scale", {Var(2.0), ref}, &result), S_OK);
    EXPECT_EQ(result.dblVal, 10.0);
    EXPECT_EQ(typed, 6.0);
  }
  {
    Var name(u"Ann"), greeting(u"former contents, freed"), length;
    EXPECT_EQ(Call(u"Greet", {name, greeting.Ref()}, &length), S_OK);
    EXPECT_EQ(length.lVal, 3);
    EXPECT_EQ(greeting.vt, VT_BSTR);
    EXPECT_EQ(BstrView(greeting.bstrVal), u"Hello, Ann");
  }
  {
    Var flag, inverted, same;
    flag.vt = VT_BOOL;
    flag.boolVal = VARIANT_TRUE;
    EXPECT_EQ(Call(u"Invert", {flag, inverted.Ref()}, &same), S_OK);
    EXPECT_EQ(inverted.vt, VT_BOOL);
    EXPECT_EQ(inverted.boolVal, VARIANT_FALSE);
    EXPECT_EQ(same.boolVal, VARIANT_TRUE);
  }
  {
    VARIANT bytes = ByteArray({1, 2, 250});
    Var total;
    EXPECT_EQ(Call(u"SumBytes", {bytes}, &total), S_OK);
    EXPECT_EQ(total.lVal, 253);
    VARIANT ref;  // an array by reference
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_ARRAY | VT_UI1;
    ref.pparray = &bytes.parray;
    EXPECT_EQ(Call(u"SumBytes", {ref}, &total), S_OK);
    EXPECT_EQ(total.lVal, 253);
    VariantClear(&bytes);
  }
  {
    Var bytes, result;
    EXPECT_EQ(Call(u"MakeBytes", {Var(3), bytes.Ref()}, &result), S_OK);
    EXPECT_EQ(result.lVal, 0);
    ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    LONG upper = 0;
    SafeArrayGetUBound(bytes.parray, 1, &upper);
    EXPECT_EQ(upper, 2);
  }
  {
    VARIANT items = ByteArray({7, 8}, VT_VARIANT);
    Var text;
    EXPECT_EQ(Call(u"Describe", {items}, &text), S_OK);
    EXPECT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(BstrView(text.bstrVal), u"7,8");
    VariantClear(&items);
  }
  {
    Var list;
    EXPECT_EQ(Call(u"MakeList", {Var(3), list.Ref()}, nullptr), S_OK);
    ASSERT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    Var element;
    LONG i = 1;
    ASSERT_EQ(SafeArrayGetElement(list.parray, &i, &element), S_OK);
    EXPECT_EQ(element.vt, VT_BSTR);
  }
  {
    Var value(u"echo"), copy;
    EXPECT_EQ(Call(u"Echo", {value}, &copy), S_OK);
    EXPECT_EQ(BstrView(copy.bstrVal), u"echo");
    EXPECT_NE(copy.bstrVal, value.bstrVal);
  }
  {
    Var version;
    EXPECT_EQ(Call(u"Version", {}, &version, nullptr, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(version.lVal, 1);
    EXPECT_EQ(Call(u"Version", {}, &version, nullptr, DISPATCH_METHOD), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(u"Add", {Var(1), Var(2)}, &version, nullptr, DISPATCH_PROPERTYGET), DISP_E_MEMBERNOTFOUND);
  }
}

TEST_F(ModuleTest, BadCallsByNameGiveTheirCodes) {
  Var text(u"x"), out;
  Var ints;
  *static_cast<VARIANT*>(&ints) = ByteArray({1, 2}, VT_I4);
  Var disguised;  // an I4 array that claims to hold bytes
  disguised.vt = VT_ARRAY | VT_UI1;
  SafeArrayCopy(ints.parray, &disguised.parray);
  Var nullArray;
  nullArray.vt = VT_ARRAY | VT_UI1;
  VARIANT leftOut;
  VariantInit(&leftOut);
  leftOut.vt = VT_ERROR;
  leftOut.scode = DISP_E_PARAMNOTFOUND;
  VARIANT nullRef;
  VariantInit(&nullRef);
  nullRef.vt = VT_BYREF | VT_VARIANT;
  VARIANT nullIntRef;  // an in argument by a null typed reference
  VariantInit(&nullIntRef);
  nullIntRef.vt = VT_BYREF | VT_I4;
  VARIANT nullArrayRef;
  VariantInit(&nullArrayRef);
  nullArrayRef.vt = VT_BYREF | VT_ARRAY | VT_UI1;
  VARIANT unknownType;  // no such type code
  VariantInit(&unknownType);
  unknownType.vt = 0x0FFF;
  Var notANumber(u"abc");

  struct Case {
    const char* what;
    const char16_t* method;
    std::vector<VARIANT> args;
    HRESULT hr;
    UINT argError;  // in call order; -1 when none is reported
    HRESULT scode;
  };
  const UINT none = UINT(-1);
  std::vector<Case> cases = {
      {"unknown name", u"Subtract", {Var(1), Var(2)}, DISP_E_UNKNOWNNAME, none, S_OK},
      {"too few", u"Add", {Var(1)}, DISP_E_BADPARAMCOUNT, none, S_OK},
      {"too many", u"Add", {Var(1), Var(2), Var(3)}, DISP_E_BADPARAMCOUNT, none, S_OK},
      {"text for a number", u"Add", {Var(1), text}, DISP_E_TYPEMISMATCH, 1, S_OK},
      {"too big", u"Add", {Var(1e12), Var(1)}, DISP_E_OVERFLOW, 0, S_OK},
      {"left out", u"Add", {Var(1), leftOut}, DISP_E_PARAMNOTOPTIONAL, 1, S_OK},
      {"out by value", u"Greet", {text, Var(1)}, DISP_E_TYPEMISMATCH, 1, S_OK},
      {"out of the wrong type", u"Scale", {Var(1.0), [&] {
         VARIANT r;
         VariantInit(&r);
         r.vt = VT_BYREF | VT_BSTR;
         r.pbstrVal = &text.bstrVal;
         return r;
       }()}, DISP_E_TYPEMISMATCH, 1, S_OK},
      {"null out reference", u"Greet", {text, nullRef}, E_POINTER, 1, S_OK},
      {"null in reference", u"Add", {Var(1), nullIntRef}, E_POINTER, 1, S_OK},
      {"null array reference", u"SumBytes", {nullArrayRef}, E_POINTER, 0, S_OK},
      {"unknown type code", u"Add", {unknownType, Var(1)}, DISP_E_TYPEMISMATCH, 0, S_OK},
      {"in-and-out text for a number", u"Scale", {Var(1.0), notANumber.Ref()}, DISP_E_TYPEMISMATCH, 1, S_OK},
      {"unknown type for a variant", u"Echo", {unknownType}, DISP_E_EXCEPTION, none, DISP_E_BADVARTYPE},
      {"array of I4 for bytes", u"SumBytes", {ints}, DISP_E_TYPEMISMATCH, 0, S_OK},
      {"array lying about its type", u"SumBytes", {disguised}, DISP_E_TYPEMISMATCH, 0, S_OK},
      {"bytes for variants", u"Describe", {ByteArray({1})}, DISP_E_TYPEMISMATCH, 0, S_OK},
      {"null array", u"SumBytes", {nullArray}, DISP_E_EXCEPTION, none, E_INVALIDARG},
      {"method refuses", u"MakeList", {Var(-1), out.Ref()}, DISP_E_EXCEPTION, none, E_INVALIDARG},
  };
  for (Case& c : cases) {
    Var result;
    UINT argError = none;
    EXCEPINFO exception{};
    HRESULT hr = Call(c.method, c.args, &result, &argError, DISPATCH_METHOD, &exception);
    EXPECT_EQ(HResultName(hr), HResultName(c.hr)) << c.what;
    EXPECT_EQ(argError, c.argError) << c.what;
    EXPECT_EQ(HResultName(exception.scode), HResultName(c.scode)) << c.what;
    EXPECT_EQ(result.vt, VT_EMPTY) << c.what;
  }
  for (Case& c : cases) {
    if (std::string(c.what) == "bytes for variants") VariantClear(&c.args[0]);
  }
  EXPECT_EQ(out.vt, VT_EMPTY);
}

TEST_F(ModuleTest, BadDispatchRequests) {
  LPOLESTR names[2] = {const_cast<LPOLESTR>(u"Add"), const_cast<LPOLESTR>(u"a")};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(calc_->GetIDsOfNames(IID_NULL, names, 1, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(calc_->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(calc_->GetIDsOfNames(IID_IDispatch, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(calc_->GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), E_INVALIDARG);
  LPOLESTR nullName[1] = {nullptr};
  EXPECT_EQ(calc_->GetIDsOfNames(IID_NULL, nullName, 1, 0, ids), DISP_E_UNKNOWNNAME);

  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_I4;
  DISPID named = 0;
  DISPPARAMS withNames{args, &named, 2, 1};
  DISPPARAMS plain{args, nullptr, 2, 0};
  DISPPARAMS missing{nullptr, nullptr, 2, 0};
  Var result;
  EXPECT_EQ(calc_->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &withNames, &result, nullptr, nullptr), DISP_E_NONAMEDARGS);
  EXPECT_EQ(calc_->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &plain, &result, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(calc_->Invoke(1, IID_IDispatch, 0, DISPATCH_METHOD, &plain, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(calc_->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYPUT, &plain, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(calc_->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(calc_->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &missing, &result, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(calc_->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &plain, nullptr, nullptr, nullptr), S_OK);

  UINT count = 1;
  EXPECT_EQ(calc_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(calc_->GetTypeInfo(0, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
}

TEST_F(ModuleTest, MillionCharacterString) {
  std::u16string big(1000000, u'q');
  Var name, greeting, length;
  name.vt = VT_BSTR;
  name.bstrVal = quen::com::AllocBstr(big);
  ASSERT_EQ(Call(u"Greet", {name, greeting.Ref()}, &length), S_OK);
  EXPECT_EQ(length.lVal, 1000000);
  EXPECT_EQ(SysStringLen(greeting.bstrVal), 1000007u);

  ITestCalc2* calc2 = nullptr;
  ASSERT_EQ(calc_->QueryInterface(IID_ITestCalc2, reinterpret_cast<void**>(&calc2)), S_OK);
  BSTR out = nullptr;
  LONG n = 0;
  EXPECT_EQ(calc2->Greet(name.bstrVal, &out, &n), S_OK);
  EXPECT_EQ(n, 1000000);
  SysFreeString(out);
  calc2->Release();
}

TEST_F(ModuleTest, CallsThroughTheVtables) {
  ITestCalc* calc = nullptr;
  ASSERT_EQ(calc_->QueryInterface(IID_ITestCalc, reinterpret_cast<void**>(&calc)), S_OK);
  EXPECT_EQ(static_cast<IDispatch*>(calc), calc_) << "the dual interface is the IDispatch";
  ITestCalc2* calc2 = nullptr;
  ITestCalc2* again = nullptr;
  ASSERT_EQ(calc->QueryInterface(IID_ITestCalc2, reinterpret_cast<void**>(&calc2)), S_OK);
  ASSERT_EQ(calc2->QueryInterface(IID_ITestCalc2, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(calc2, again) << "the tear-off is made once";
  IUnknown* identity1 = nullptr;
  IUnknown* identity2 = nullptr;
  calc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity1));
  calc2->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity2));
  EXPECT_EQ(identity1, identity2);
  identity1->Release();
  identity2->Release();
  again->Release();
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(calc->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);

  LONG sum = 0;
  EXPECT_EQ(calc->Add(20, 22, &sum), S_OK);
  EXPECT_EQ(sum, 42);
  EXPECT_EQ(calc2->Add(1, 2, &sum), S_OK);
  EXPECT_EQ(sum, 3);
  double factor = 2, result = 0;
  EXPECT_EQ(calc2->Scale(4, &factor, &result), S_OK);
  EXPECT_EQ(result, 8);
  EXPECT_EQ(factor, 3);
  BSTR greeting = nullptr;
  LONG length = 0;
  EXPECT_EQ(calc2->Greet(nullptr, &greeting, &length), S_OK);  // a null BSTR is empty
  EXPECT_EQ(BstrView(greeting), u"Hello, ");
  EXPECT_EQ(length, 0);
  SysFreeString(greeting);
  SAFEARRAY* bytes = nullptr;
  LONG code = 1;
  EXPECT_EQ(calc2->MakeBytes(4, &bytes, &code), S_OK);
  EXPECT_EQ(code, 0);
  LONG total = 0;
  EXPECT_EQ(calc2->SumBytes(bytes, &total), S_OK);
  EXPECT_EQ(total, 6);
  SafeArrayDestroy(bytes);
  EXPECT_EQ(calc2->MakeBytes(-1, &bytes, &code), S_OK);
  EXPECT_EQ(code, -1);
  EXPECT_EQ(bytes, nullptr);
  VARIANT_BOOL inverted = 0, same = 0;
  EXPECT_EQ(calc2->Invert(VARIANT_FALSE, &inverted, &same), S_OK);
  EXPECT_EQ(inverted, VARIANT_TRUE);

  // Null pointers and wrong arrays answer codes, never crash.
  EXPECT_EQ(calc2->Add(1, 2, nullptr), E_POINTER);
  EXPECT_EQ(calc2->Greet(nullptr, nullptr, &length), E_POINTER);
  EXPECT_EQ(calc2->MakeBytes(1, nullptr, &code), E_POINTER);
  EXPECT_EQ(calc2->SumBytes(nullptr, &total), E_INVALIDARG);
  SAFEARRAY* ints = SafeArrayCreateVector(VT_I4, 0, 2);
  EXPECT_EQ(calc2->SumBytes(ints, &total), E_INVALIDARG);
  SafeArrayDestroy(ints);
  EXPECT_EQ(calc->Describe(nullptr, nullptr), E_POINTER);
  calc2->Release();
  calc->Release();
}

// Records events of both kinds into one log.
class DispatchSink final : public IDispatch {
 public:
  DispatchSink(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID__ITestEvents) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override {
    std::string entry = m_name + ":" + std::to_string(id);
    EXPECT_EQ(riid, IID_NULL);
    EXPECT_EQ(lcid, LOCALE_USER_DEFAULT);
    EXPECT_EQ(flags, DISPATCH_METHOD);
    EXPECT_TRUE(!result && !exception && !argError && params->cNamedArgs == 0);
    for (UINT i = params->cArgs; i > 0; --i) {
      const VARIANT& a = params->rgvarg[i - 1];
      if (a.vt == VT_I4) entry += " " + std::to_string(a.lVal);
      if (a.vt == VT_BSTR) entry += " " + quen::Utf16ToUtf8(BstrView(a.bstrVal));
      if (a.vt == (VT_ARRAY | VT_UI1)) entry += " bytes";
    }
    m_log.push_back(entry);
    if (onEvent) onEvent();
    return E_FAIL;  // a failing sink does not stop the delivery
  }
  ULONG refs = 0;
  std::function<void()> onEvent;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class CustomSink final : public _ITestEvents2 {
 public:
  CustomSink(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID__ITestEvents2) {
      *object = static_cast<_ITestEvents2*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  void OnNumber(LONG number) override { m_log.push_back(m_name + ":1 " + std::to_string(number)); }
  void OnText(BSTR text) override { m_log.push_back(m_name + ":2 " + quen::Utf16ToUtf8(BstrView(text))); }
  void OnBytes(LONG count, BYTE* bytes) override {
    m_log.push_back(m_name + ":3 " + std::to_string(count) + " " + std::to_string(bytes[0] + bytes[1] + bytes[2]));
  }
  ULONG refs = 0;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class EventsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(calc_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(DIID__ITestEvents, &dispatchPoint_), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(IID__ITestEvents2, &customPoint_), S_OK);
    container->Release();
  }
  void TearDown() override {
    if (dispatchPoint_) dispatchPoint_->Release();
    if (customPoint_) customPoint_->Release();
    ModuleTest::TearDown();
  }
  void Fire() {
    ITestCalc2* calc2 = nullptr;
    ASSERT_EQ(calc_->QueryInterface(IID_ITestCalc2, reinterpret_cast<void**>(&calc2)), S_OK);
    BSTR text = SysAllocString(u"hi");
    EXPECT_EQ(calc2->Fire(7, text), S_OK);
    SysFreeString(text);
    calc2->Release();
  }

  std::vector<std::string> log_;
  IConnectionPoint* dispatchPoint_ = nullptr;
  IConnectionPoint* customPoint_ = nullptr;
};

TEST_F(EventsTest, DispatchSinksFirstThenCustomInAdviseOrder) {
  DispatchSink a(log_, "A"), b(log_, "B"), c(log_, "C");
  CustomSink x(log_, "X"), y(log_, "Y");
  DWORD ca = 0, cb = 0, cc = 0, cx = 0, cy = 0;
  // Interleaved advising: each kind keeps its own order.
  ASSERT_EQ(customPoint_->Advise(&y, &cy), S_OK);
  ASSERT_EQ(dispatchPoint_->Advise(&a, &ca), S_OK);
  ASSERT_EQ(dispatchPoint_->Advise(&b, &cb), S_OK);
  ASSERT_EQ(customPoint_->Advise(&x, &cx), S_OK);
  ASSERT_EQ(dispatchPoint_->Advise(&c, &cc), S_OK);
  EXPECT_EQ(ca, 1u);
  EXPECT_EQ(cb, 2u);
  EXPECT_EQ(cc, 3u);
  ASSERT_EQ(dispatchPoint_->Unadvise(cb), S_OK);  // an empty slot, skipped

  Fire();
  const std::vector<std::string> expected = {
      "A:1 7",   "C:1 7",   "Y:1 7",   "X:1 7",   "A:2 hi",  "C:2 hi",
      "Y:2 hi",  "X:2 hi",  "A:3 3 bytes", "C:3 3 bytes", "Y:3 3 6", "X:3 3 6"};
  EXPECT_EQ(log_, expected);
  for (auto* sink : {&a, &c}) EXPECT_EQ(sink->refs, 1u) << "one reference per advise";
  EXPECT_EQ(b.refs, 0u);

  EXPECT_EQ(dispatchPoint_->Unadvise(cb), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(dispatchPoint_->Unadvise(0), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(dispatchPoint_->Unadvise(ca), S_OK);
  EXPECT_EQ(dispatchPoint_->Unadvise(cc), S_OK);
  EXPECT_EQ(customPoint_->Unadvise(cx), S_OK);
  EXPECT_EQ(customPoint_->Unadvise(cy), S_OK);
  EXPECT_EQ(a.refs + c.refs + x.refs + y.refs, 0u);
  log_.clear();
  Fire();
  EXPECT_TRUE(log_.empty());
}

TEST_F(EventsTest, SinkThatUnadvisesDuringAnEvent) {
  DispatchSink a(log_, "A"), b(log_, "B"), c(log_, "C");
  DWORD ca = 0, cb = 0, cc = 0;
  dispatchPoint_->Advise(&a, &ca);
  dispatchPoint_->Advise(&b, &cb);
  dispatchPoint_->Advise(&c, &cc);
  // A removes B and itself at its first event; C still gets every event.
  a.onEvent = [&] {
    dispatchPoint_->Unadvise(cb);
    dispatchPoint_->Unadvise(ca);
    a.onEvent = nullptr;
  };
  Fire();
  const std::vector<std::string> expected = {"A:1 7", "C:1 7", "C:2 hi", "C:3 3 bytes"};
  EXPECT_EQ(log_, expected);
  dispatchPoint_->Unadvise(cc);
  EXPECT_EQ(a.refs + b.refs + c.refs, 0u);
}

TEST_F(EventsTest, AdviseRefusalsAndEnumeration) {
  CustomSink wrongKind(log_, "W");
  DWORD cookie = 99;
  EXPECT_EQ(dispatchPoint_->Advise(&wrongKind, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  EXPECT_EQ(dispatchPoint_->Advise(nullptr, &cookie), E_POINTER);
  EXPECT_EQ(dispatchPoint_->Advise(&wrongKind, nullptr), E_POINTER);

  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(calc_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point, nullptr);
  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* found[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(3, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  IID iid;
  found[0]->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, DIID__ITestEvents);
  found[1]->GetConnectionInterface(&iid);
  EXPECT_EQ(iid, IID__ITestEvents2);
  IConnectionPointContainer* back = nullptr;
  ASSERT_EQ(found[1]->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back, container);
  back->Release();
  found[0]->Release();
  found[1]->Release();
  EXPECT_EQ(points->Next(2, found, nullptr), E_POINTER);
  EXPECT_EQ(points->Reset(), S_OK);
  EXPECT_EQ(points->Skip(3), S_FALSE);
  points->Release();
  container->Release();

  CustomSink x(log_, "X"), y(log_, "Y");
  DWORD cx = 0, cy = 0;
  customPoint_->Advise(&x, &cx);
  customPoint_->Advise(&y, &cy);
  IEnumConnections* connections = nullptr;
  ASSERT_EQ(customPoint_->EnumConnections(&connections), S_OK);
  customPoint_->Unadvise(cx);  // the enumeration is a snapshot
  IEnumConnections* clone = nullptr;
  ASSERT_EQ(connections->Skip(1), S_OK);
  ASSERT_EQ(connections->Clone(&clone), S_OK);
  CONNECTDATA data[2] = {};
  EXPECT_EQ(clone->Next(1, data, nullptr), S_OK);
  EXPECT_EQ(data[0].dwCookie, cy);
  data[0].pUnk->Release();
  connections->Reset();
  EXPECT_EQ(connections->Next(2, data, &fetched), S_OK);
  EXPECT_EQ(data[0].dwCookie, cx);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(&x));
  EXPECT_EQ(data[1].dwCookie, cy);
  data[0].pUnk->Release();
  data[1].pUnk->Release();
  clone->Release();
  connections->Release();
  EXPECT_EQ(x.refs, 0u);
  customPoint_->Unadvise(cy);
  EXPECT_EQ(y.refs, 0u);
}

TEST_F(ModuleTest, ReleasingTheObjectReleasesItsSinks) {
  std::vector<std::string> log;
  DispatchSink sink(log, "S");
  IConnectionPointContainer* container = nullptr;
  calc_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  IConnectionPoint* point = nullptr;
  container->FindConnectionPoint(DIID__ITestEvents, &point);
  DWORD cookie = 0;
  point->Advise(&sink, &cookie);
  point->Release();
  container->Release();
  EXPECT_EQ(sink.refs, 1u);
  calc_->Release();
  calc_ = nullptr;
  EXPECT_EQ(sink.refs, 0u);
}

TEST_F(ModuleTest, SinkMayReleaseTheLastReferenceDuringAnEvent) {
  std::vector<std::string> log;
  DispatchSink sink(log, "S");
  IConnectionPointContainer* container = nullptr;
  calc_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  IConnectionPoint* point = nullptr;
  container->FindConnectionPoint(DIID__ITestEvents, &point);
  DWORD cookie = 0;
  point->Advise(&sink, &cookie);
  point->Release();
  container->Release();
  ITestCalc2* calc2 = nullptr;
  ASSERT_EQ(calc_->QueryInterface(IID_ITestCalc2, reinterpret_cast<void**>(&calc2)), S_OK);
  calc_->Release();
  calc_ = nullptr;
  sink.onEvent = [&] {
    sink.onEvent = nullptr;
    calc2->Release();  // the host's last reference
  };
  BSTR text = SysAllocString(u"bye");
  EXPECT_EQ(calc2->Fire(1, text), S_OK);
  SysFreeString(text);
  const std::vector<std::string> expected = {"S:1 1", "S:2 bye", "S:3 3 bytes"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(sink.refs, 0u) << "the object is gone and has let its sinks go";
}

TEST_F(ModuleTest, ModuleStaysLoadedWhileUsed) {
  void* handle = dlopen(QUEN_TEST_COM_MODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunc>(dlsym(handle, "DllCanUnloadNow"));
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, "DllGetClassObject"));
  dlclose(handle);
  ASSERT_NE(canUnloadNow, nullptr);
  ASSERT_NE(getClassObject, nullptr);
  IUnknown* unknownClass = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(getClassObject(IID_ITestCalc, IID_IClassFactory, reinterpret_cast<void**>(&unknownClass)),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(unknownClass, nullptr);
  EXPECT_EQ(getClassObject(CLSID_TestCalc, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "an object lives";

  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  calc_->Release();
  calc_ = nullptr;
  EXPECT_EQ(canUnloadNow(), S_FALSE) << "locked";
  CoFreeUnusedLibraries();
  EXPECT_EQ(quen::com::LoadedModuleCount(), 1u);

  ASSERT_EQ(CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_EQ(quen::com::LoadedModuleCount(), 0u);

  IClassFactory* other = nullptr;
  EXPECT_EQ(CoGetClassObject(IID_NULL, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&other)),
            REGDB_E_CLASSNOTREG);
}

// An object that aggregates the test class: it hands out the class's interfaces
// as its own.
class Outer final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return inner ? inner->QueryInterface(riid, object) : E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  IUnknown* inner = nullptr;
  ULONG refs = 1;
};

TEST_F(ModuleTest, Aggregation) {
  Outer outer;
  EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, &outer, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&outer.inner)),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  ITestCalc* calc = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_ITestCalc, reinterpret_cast<void**>(&calc)), S_OK);
  EXPECT_EQ(outer.refs, 2u) << "the inner object's interfaces count on the outer object";
  IUnknown* identity = nullptr;
  ASSERT_EQ(calc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, &outer);
  identity->Release();
  LONG sum = 0;
  EXPECT_EQ(calc->Add(1, 1, &sum), S_OK);
  EXPECT_EQ(sum, 2);
  calc->Release();
  EXPECT_EQ(outer.refs, 1u);
  outer.inner->Release();
}

}  // namespace
