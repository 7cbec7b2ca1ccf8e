// A fresh device root with an empty registry, the runtime initialised on the test
// thread, and helpers for the test module.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "tests/support/device_root_test.h"

class ComTest : public DeviceRootTest {
 protected:
  void SetUp() override {
    DeviceRootTest::SetUp();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    DeviceRootTest::TearDown();
  }

  // Runs the test module's DllRegisterServer or DllUnregisterServer, as a
  // registration tool does.
  static HRESULT RegisterModule(bool reg) {
    void* handle = dlopen(QUEN_TEST_COM_MODULE, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<DllRegisterServerFunc>(dlsym(handle, reg ? "DllRegisterServer" : "DllUnregisterServer"));
    HRESULT hr = entry ? entry() : CO_E_ERRORINDLL;
    dlclose(handle);
    return hr;
  }

  // What a handheld's registry holds before any module registers: other classes
  // and type libraries beside ours.
  static void WriteDeviceClasses() {
    quen::registry::WriteString(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-1111-2222-3333-444444444444}", u"",
                                u"Other Class");
    quen::registry::WriteString(HKEY_CLASSES_ROOT, u"TypeLib\\{00000000-1111-2222-3333-555555555555}\\1.0", u"",
                                u"Other Library");
    quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Other.Thing", u"", u"Other Thing");
  }

};
