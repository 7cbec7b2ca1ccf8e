// The test module: class Calc on the runtime's helpers, built the way the
// system's own module is (dual interface from a dispatch table, cached tear-off
// for the custom twin, two connection points, aggregation allowed).
#include "tests/com_module/test_calc.h"

#include <new>
#include <string>

#include "platform/com/connection_points.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/server.h"

namespace {

using quen::com::In;
using quen::com::InOut;
using quen::com::Out;
using quen::com::RetVal;

quen::com::ModuleCount g_module;

// The largest array the test class makes.
constexpr LONG kMaxCount = 1 << 20;

const quen::com::DispatchTable& CalcTable() {
  static const quen::com::DispatchTable table({
      quen::com::Method<&ITestCalc::Add, In<VT_I4>, In<VT_I4>, RetVal<VT_I4>>(u"Add", 1),
      quen::com::Method<&ITestCalc::Scale, In<VT_R8>, InOut<VT_R8>, RetVal<VT_R8>>(u"Scale", 2),
      quen::com::Method<&ITestCalc::Greet, In<VT_BSTR>, Out<VT_VARIANT>, RetVal<VT_I4>>(u"Greet", 3),
      quen::com::Method<&ITestCalc::Invert, In<VT_BOOL>, Out<VT_BOOL>, RetVal<VT_BOOL>>(u"Invert", 4),
      quen::com::Method<&ITestCalc::SumBytes, In<VT_ARRAY | VT_UI1>, RetVal<VT_I4>>(u"SumBytes", 5),
      quen::com::Method<&ITestCalc::MakeBytes, In<VT_I4>, Out<VT_VARIANT>, RetVal<VT_I4>>(u"MakeBytes", 6),
      quen::com::Method<&ITestCalc::Describe, In<VT_ARRAY | VT_VARIANT>, RetVal<VT_BSTR>>(u"Describe", 7),
      quen::com::Method<&ITestCalc::MakeList, In<VT_I4>, Out<VT_VARIANT>>(u"MakeList", 8),
      quen::com::Method<&ITestCalc::Fire, In<VT_I4>, In<VT_BSTR>>(u"Fire", 9),
      quen::com::Method<&ITestCalc::Echo, In<VT_VARIANT>, RetVal<VT_VARIANT>>(u"Echo", 10),
      quen::com::PropertyGet<&ITestCalc::get_Version, RetVal<VT_I4>>(u"Version", 11),
  });
  return table;
}

const char16_t kRegistrationScript[] = uR"(HKCR
{
  QuenTest.Calc.1 = s 'Calc Class'
  {
    CLSID = s '{F3180776-EBA8-41A3-96BB-7A73E0715434}'
  }
  QuenTest.Calc = s 'Calc Class'
  {
    CLSID = s '{F3180776-EBA8-41A3-96BB-7A73E0715434}'
    CurVer = s 'QuenTest.Calc.1'
  }
  NoRemove CLSID
  {
    ForceRemove {F3180776-EBA8-41A3-96BB-7A73E0715434} = s 'Calc Class'
    {
      ProgID = s 'QuenTest.Calc.1'
      VersionIndependentProgID = s 'QuenTest.Calc'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '{EDE2FB50-A7A6-459C-AC73-2EB0F9084407}'
    }
  }
}
)";

const quen::com::TypeLibraryInfo kTypeLibrary = {LIBID_QuenTestLib, 1, 0, 1033, u"QuenTest 1.0 Type Library"};

HRESULT CheckVector(SAFEARRAY* array, VARTYPE wanted) {
  VARTYPE vt = VT_EMPTY;
  if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &vt)) || vt != wanted) {
    return E_INVALIDARG;
  }
  return S_OK;
}

SAFEARRAY* CountingBytes(LONG count) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(count));
  if (!array) return nullptr;
  BYTE* data = nullptr;
  SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
  for (LONG i = 0; i < count; ++i) data[i] = static_cast<BYTE>(i);
  SafeArrayUnaccessData(array);
  return array;
}

class Calc;

// Answers for ITestCalc2; its identity and lifetime are the owner's.
class Calc2TearOff final : public ITestCalc2 {
 public:
  explicit Calc2TearOff(Calc* owner) : m_owner(owner) {}
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT MakeBytes(LONG count, SAFEARRAY** bytes, LONG* result) override;
  HRESULT Add(LONG a, LONG b, LONG* sum) override;
  HRESULT Greet(BSTR name, BSTR* greeting, LONG* length) override;
  HRESULT Scale(DOUBLE value, DOUBLE* factor, DOUBLE* result) override;
  HRESULT Invert(VARIANT_BOOL flag, VARIANT_BOOL* inverted, VARIANT_BOOL* same) override;
  HRESULT SumBytes(SAFEARRAY* bytes, LONG* total) override;
  HRESULT Fire(LONG number, BSTR text) override;

 private:
  Calc* m_owner;
};

class Calc : public quen::com::DispatchImpl<ITestCalc>, public quen::com::ObjectHooks {
 public:
  Calc()
      : DispatchImpl(CalcTable()),
        m_container(static_cast<ITestCalc*>(this)),
        m_dispatchEvents(static_cast<ITestCalc*>(this), &m_container, DIID__ITestEvents),
        m_customEvents(static_cast<ITestCalc*>(this), &m_container, IID__ITestEvents2) {
    m_container.Add(&m_dispatchEvents);
    m_container.Add(&m_customEvents);
  }
  ~Calc() { delete m_tearOff; }

  HRESULT FindInterface(REFIID riid, void** object) {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITestCalc) {
      *object = static_cast<ITestCalc*>(this);
    } else if (riid == IID_ITestCalc2) {
      if (!m_tearOff) m_tearOff = new (std::nothrow) Calc2TearOff(this);
      if (!m_tearOff) return E_OUTOFMEMORY;
      *object = static_cast<ITestCalc2*>(m_tearOff);
    } else if (riid == IID_IConnectionPointContainer) {
      *object = static_cast<IConnectionPointContainer*>(&m_container);
    }
    return S_OK;
  }

  HRESULT Add(LONG a, LONG b, LONG* sum) override {
    if (!sum) return E_POINTER;
    *sum = static_cast<LONG>(static_cast<int64_t>(a) + b);
    return S_OK;
  }
  HRESULT Scale(DOUBLE value, DOUBLE* factor, DOUBLE* result) override {
    if (!factor || !result) return E_POINTER;
    *result = value * *factor;
    *factor += 1;
    return S_OK;
  }
  HRESULT Greet(BSTR name, VARIANT* greeting, LONG* length) override {
    if (!greeting || !length) return E_POINTER;
    VariantInit(greeting);
    std::u16string text = u"Hello, " + std::u16string(quen::com::BstrView(name));
    greeting->bstrVal = quen::com::AllocBstr(text);
    if (!greeting->bstrVal) return E_OUTOFMEMORY;
    greeting->vt = VT_BSTR;
    *length = static_cast<LONG>(SysStringLen(name));
    return S_OK;
  }
  HRESULT Invert(VARIANT_BOOL flag, VARIANT_BOOL* inverted, VARIANT_BOOL* same) override {
    if (!inverted || !same) return E_POINTER;
    *inverted = flag ? VARIANT_FALSE : VARIANT_TRUE;
    *same = flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT SumBytes(SAFEARRAY* bytes, LONG* total) override {
    if (!total) return E_POINTER;
    HRESULT hr = CheckVector(bytes, VT_UI1);
    if (FAILED(hr)) return hr;
    BYTE* data = nullptr;
    SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data));
    LONG sum = 0;
    for (ULONG i = 0; i < bytes->rgsabound[0].cElements; ++i) sum += data[i];
    SafeArrayUnaccessData(bytes);
    *total = sum;
    return S_OK;
  }
  HRESULT MakeBytes(LONG count, VARIANT* bytes, LONG* result) override {
    if (!bytes || !result) return E_POINTER;
    VariantInit(bytes);
    if (count < 0) {
      *result = -1;
      return S_OK;
    }
    if (count > kMaxCount) return E_INVALIDARG;
    bytes->parray = CountingBytes(count);
    if (!bytes->parray) return E_OUTOFMEMORY;
    bytes->vt = VT_ARRAY | VT_UI1;
    *result = 0;
    return S_OK;
  }
  HRESULT Describe(SAFEARRAY* items, BSTR* text) override {
    if (!text) return E_POINTER;
    *text = nullptr;
    HRESULT hr = CheckVector(items, VT_VARIANT);
    if (FAILED(hr)) return hr;
    std::u16string joined;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(items, 1, &lower);
    SafeArrayGetUBound(items, 1, &upper);
    for (LONG i = lower; i <= upper; ++i) {
      VARIANT element, asText;
      VariantInit(&element);
      VariantInit(&asText);
      SafeArrayGetElement(items, &i, &element);
      hr = VariantChangeType(&asText, &element, VARIANT_ALPHABOOL, VT_BSTR);
      VariantClear(&element);
      if (FAILED(hr)) return hr;
      if (i > lower) joined += u',';
      joined += quen::com::BstrView(asText.bstrVal);
      VariantClear(&asText);
    }
    *text = quen::com::AllocBstr(joined);
    return *text ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT MakeList(LONG count, VARIANT* list) override {
    if (!list) return E_POINTER;
    VariantInit(list);
    if (count < 0 || count > kMaxCount) return E_INVALIDARG;
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(count));
    if (!array) return E_OUTOFMEMORY;
    for (LONG i = 0; i < count; ++i) {
      VARIANT element;
      VariantInit(&element);
      if (i % 2 == 0) {
        element.vt = VT_I4;
        element.lVal = i;
      } else {
        element.vt = VT_BSTR;
        element.bstrVal = quen::com::AllocBstr(std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
      }
      SafeArrayPutElement(array, &i, &element);
      VariantClear(&element);
    }
    list->vt = VT_ARRAY | VT_VARIANT;
    list->parray = array;
    return S_OK;
  }
  HRESULT Fire(LONG number, BSTR text) override {
    static BYTE kBytes[3] = {1, 2, 3};
    // A sink may release the host's last reference: live until the last event.
    AddRef();
    struct Hold {
      Calc* self;
      ~Hold() { self->Release(); }
    } hold{this};
    // Dispatch sinks first, then custom sinks, for each event.
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = number;
    DISPPARAMS one{&arg, nullptr, 1, 0};
    m_dispatchEvents.FireDispatch(kOnNumber, &one);
    m_customEvents.ForEachSink<_ITestEvents2>([&](_ITestEvents2* sink) { sink->OnNumber(number); });

    arg.vt = VT_BSTR;
    arg.bstrVal = text;  // the caller's string itself
    m_dispatchEvents.FireDispatch(kOnText, &one);
    m_customEvents.ForEachSink<_ITestEvents2>([&](_ITestEvents2* sink) { sink->OnText(text); });

    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_I4;  // last argument first
    args[1].lVal = 3;
    args[0].vt = VT_ARRAY | VT_UI1;
    args[0].parray = SafeArrayCreateVector(VT_UI1, 0, 3);
    if (!args[0].parray) return E_OUTOFMEMORY;
    BYTE* data = nullptr;
    SafeArrayAccessData(args[0].parray, reinterpret_cast<void**>(&data));
    for (int i = 0; i < 3; ++i) data[i] = kBytes[i];
    SafeArrayUnaccessData(args[0].parray);
    DISPPARAMS two{args, nullptr, 2, 0};
    m_dispatchEvents.FireDispatch(kOnBytes, &two);
    m_customEvents.ForEachSink<_ITestEvents2>([&](_ITestEvents2* sink) { sink->OnBytes(3, kBytes); });
    VariantClear(&args[0]);
    return S_OK;
  }
  HRESULT Echo(VARIANT value, VARIANT* copy) override {
    if (!copy) return E_POINTER;
    VariantInit(copy);
    return VariantCopy(copy, &value);
  }
  HRESULT get_Version(LONG* version) override {
    if (!version) return E_POINTER;
    *version = 1;
    return S_OK;
  }

 private:
  quen::com::ConnectionPointContainer m_container;
  quen::com::ConnectionPoint m_dispatchEvents;
  quen::com::ConnectionPoint m_customEvents;
  Calc2TearOff* m_tearOff = nullptr;
};

HRESULT Calc2TearOff::QueryInterface(REFIID riid, void** object) { return m_owner->QueryInterface(riid, object); }
ULONG Calc2TearOff::AddRef() { return m_owner->AddRef(); }
ULONG Calc2TearOff::Release() { return m_owner->Release(); }
HRESULT Calc2TearOff::MakeBytes(LONG count, SAFEARRAY** bytes, LONG* result) {
  if (!bytes || !result) return E_POINTER;
  *bytes = nullptr;
  VARIANT v;
  HRESULT hr = m_owner->MakeBytes(count, &v, result);
  if (SUCCEEDED(hr) && v.vt == (VT_ARRAY | VT_UI1)) *bytes = v.parray;
  return hr;
}
HRESULT Calc2TearOff::Add(LONG a, LONG b, LONG* sum) { return m_owner->Add(a, b, sum); }
HRESULT Calc2TearOff::Greet(BSTR name, BSTR* greeting, LONG* length) {
  if (!greeting || !length) return E_POINTER;
  *greeting = nullptr;
  VARIANT v;
  HRESULT hr = m_owner->Greet(name, &v, length);
  if (SUCCEEDED(hr)) *greeting = v.bstrVal;
  return hr;
}
HRESULT Calc2TearOff::Scale(DOUBLE value, DOUBLE* factor, DOUBLE* result) {
  return m_owner->Scale(value, factor, result);
}
HRESULT Calc2TearOff::Invert(VARIANT_BOOL flag, VARIANT_BOOL* inverted, VARIANT_BOOL* same) {
  return m_owner->Invert(flag, inverted, same);
}
HRESULT Calc2TearOff::SumBytes(SAFEARRAY* bytes, LONG* total) { return m_owner->SumBytes(bytes, total); }
HRESULT Calc2TearOff::Fire(LONG number, BSTR text) { return m_owner->Fire(number, text); }

HRESULT CreateCalc(IUnknown* outer, REFIID riid, void** object) {
  return quen::com::ComObject<Calc>::Create(g_module, outer, riid, object);
}

const quen::com::ClassEntry kClasses[] = {{&CLSID_TestCalc, &CreateCalc}};

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return quen::com::GetClassObject(g_module, kClasses, clsid, riid, object);
}

extern "C" HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

extern "C" HRESULT DllRegisterServer() {
  HRESULT hr = quen::com::RegisterServer(kRegistrationScript, &g_module, true);
  if (FAILED(hr)) return hr;
  return quen::com::RegisterTypeLibrary(kTypeLibrary, &g_module, true);
}

extern "C" HRESULT DllUnregisterServer() {
  HRESULT typeLibrary = quen::com::RegisterTypeLibrary(kTypeLibrary, &g_module, false);
  HRESULT hr = quen::com::RegisterServer(kRegistrationScript, &g_module, false);
  return FAILED(hr) ? hr : typeLibrary;
}
