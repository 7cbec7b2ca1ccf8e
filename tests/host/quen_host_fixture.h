// A C++ host of QuenDLL for tests: a fresh device root, the runtime initialised,
// the module registered as a registration tool does it, the object created by
// its ProgID. It uses the module's header and the automation runtime only.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/interfaces/quendll.h"
#include "platform/com/dispatch.h"
#include "tests/support/device_root_test.h"

// A VARIANT that frees itself.
struct Var : VARIANT {
  Var() { VariantInit(this); }
  explicit Var(LONG v) : Var() { vt = VT_I4, lVal = v; }
  explicit Var(double v) : Var() { vt = VT_R8, dblVal = v; }
  explicit Var(const char16_t* s) : Var() { vt = VT_BSTR, bstrVal = SysAllocString(s); }
  ~Var() { VariantClear(this); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  // A reference to this variant, for out arguments.
  VARIANT Ref() {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_BYREF | VT_VARIANT;
    r.pvarVal = this;
    return r;
  }
};

class QuenHostTest : public DeviceRootTest {
 protected:
  void SetUp() override {
    DeviceRootTest::SetUp();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    // What a device's registry holds before: other classes beside ours.
    quen::registry::WriteString(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-1111-2222-3333-444444444444}", u"",
                                u"Other Class");
    quen::registry::WriteString(HKEY_CLASSES_ROOT, u"TypeLib\\{00000000-1111-2222-3333-555555555555}\\1.0", u"",
                                u"Other Library");
    before_ = quen::registry::Dump(HKEY_CLASSES_ROOT);
    ASSERT_EQ(RunExport("DllRegisterServer"), S_OK);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(QUEN_PROGID, &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQuen, reinterpret_cast<void**>(&quen_)),
              S_OK);
  }
  void TearDown() override {
    if (quen_) quen_->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(quen::com::LoadedModuleCount(), 0u) << "an object or lock outlived the test";
    CoUninitialize();
    DeviceRootTest::TearDown();
  }

  // Runs DllRegisterServer or DllUnregisterServer of the module file.
  static HRESULT RunExport(const char* name) {
    void* handle = dlopen(QUEN_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, name));
    HRESULT hr = entry ? entry() : CO_E_ERRORINDLL;
    dlclose(handle);
    return hr;
  }

  IQuen2* Quen2() {
    IQuen2* quen2 = nullptr;
    EXPECT_EQ(quen_->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&quen2)), S_OK);
    return quen2;
  }

  // Calls by name with the arguments first to last.
  HRESULT Call(const char16_t* name, std::vector<VARIANT> args, VARIANT* result, UINT* argError = nullptr) {
    return quen::com::InvokeByName(quen_, name, args, result, nullptr, argError);
  }

  std::vector<std::string> before_;
  IQuen* quen_ = nullptr;
};
