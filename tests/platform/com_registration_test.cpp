// Registration scripts and the registry lookups of the runtime: ProgIDs and
// class ids, and the errors of creating a class that cannot be loaded.
#include <gtest/gtest.h>

#include <thread>

#include "platform/com/registration_script.h"
#include "platform/com/runtime.h"
#include "platform/com/server.h"
#include "platform/base/textconv.h"
#include "tests/platform/com_fixture.h"

namespace {

using quen::com::RunRegistrationScript;
using quen::registry::Dump;
using quen::registry::ReadString;

std::u16string Read(const std::u16string& key, const std::u16string& name = u"") {
  std::u16string value;
  return ReadString(HKEY_CLASSES_ROOT, key, name, value) ? value : u"<missing>";
}

class RegistrationScriptTest : public ComTest {};

TEST_F(RegistrationScriptTest, RejectsMalformedScripts) {
  struct Case {
    const char16_t* script;
    const char* error;
  };
  const Case cases[] = {
      {u"HKCR\n{\n  A = s 'x'\n", "line 4: missing '}'"},
      {u"HKXX { }", "line 1: expected a root key"},
      {u"HKCR { A = s 'x }", "unclosed quote"},
      {u"HKCR { val A = s 'x' }", "a value needs a key"},
      {u"HKCR { A = d '4294967296' }", "not a 32-bit number"},
      {u"HKCR { A = d 'twelve' }", "not a 32-bit number"},
      {u"HKCR { A = q 'x' }", "expected a value type"},
      {u"HKCR { A = s '%NOPE%' }", "unknown token %NOPE%"},
      {u"HKCR { 'A\\B' }", "one non-empty name"},
      {u"HKCR { %MODULE% }", "one non-empty name"},  // a token cannot add key levels
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(RunRegistrationScript(c.script, {{u"MODULE", u"/lib\\x"}}, true, &error), E_INVALIDARG)
        << c.error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Blocks nested beyond what the registry holds: once each level was one more
  // call, and a long enough script overflowed the stack.
  std::u16string deep = u"HKCR {";
  for (int i = 0; i < 100000; ++i) deep += u" k {";
  std::string error;
  EXPECT_EQ(RunRegistrationScript(deep, {}, true, &error), E_INVALIDARG);
  EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
  EXPECT_EQ(Dump(HKEY_CLASSES_ROOT).size(), 1u) << "nothing was written";
}

TEST_F(RegistrationScriptTest, ModifiersOnRegistration) {
  quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Fresh\\Stale", u"", u"left from before");
  quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Gone", u"", u"deleted on registration");
  const char16_t script[] = uR"(HKCR
{
  ForceRemove Fresh = s 'Fresh Key'
  {
    val Count = d '0x10'
    val Name = s 'It''s %%ours%%'
  }
  Delete Gone
}
)";
  ASSERT_EQ(RunRegistrationScript(script, {}, true), S_OK);
  EXPECT_EQ(Read(u"Fresh"), u"Fresh Key");
  EXPECT_EQ(Read(u"Fresh\\Stale"), u"<missing>") << "ForceRemove replaces the key whole";
  EXPECT_EQ(Read(u"Fresh", u"Name"), u"It's %ours%");
  DWORD count = 0;
  EXPECT_TRUE(quen::registry::ReadDword(HKEY_CLASSES_ROOT, u"Fresh", u"Count", count));
  EXPECT_EQ(count, 16u);
  EXPECT_EQ(Read(u"Gone"), u"<missing>");
}

TEST_F(RegistrationScriptTest, UnregistrationRestoresTheRegistry) {
  WriteDeviceClasses();
  quen::registry::WriteString(HKEY_CLASSES_ROOT, u"Shared\\Foreign", u"", u"someone else's");
  const std::vector<std::string> before = Dump(HKEY_CLASSES_ROOT);
  const char16_t script[] = uR"(HKCR
{
  Shared
  {
    Mine = s 'mine'
  }
  Fresh = s 'Fresh Key'
  {
    Sub = s 'x'
    {
      val Named = s 'y'
    }
  }
  NoRemove CLSID
  {
    ForceRemove {6B29FC40-CA47-1067-B31D-00DD010662DA} = s 'Thing'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
    }
  }
}
)";
  ASSERT_EQ(RunRegistrationScript(script, {{u"MODULE", u"/opt/x.so"}}, true), S_OK);
  EXPECT_EQ(Read(u"CLSID\\{6B29FC40-CA47-1067-B31D-00DD010662DA}\\InprocServer32"), u"/opt/x.so");
  EXPECT_EQ(Read(u"Shared\\Mine"), u"mine");
  ASSERT_EQ(RunRegistrationScript(script, {{u"MODULE", u"/opt/x.so"}}, false), S_OK);
  // Shared keeps its foreign subkey, CLSID and the other classes stay.
  EXPECT_EQ(Dump(HKEY_CLASSES_ROOT), before);
  // A second unregistration finds nothing to remove.
  EXPECT_EQ(RunRegistrationScript(script, {{u"MODULE", u"/opt/x.so"}}, false), S_OK);
  EXPECT_EQ(Dump(HKEY_CLASSES_ROOT), before);
}

TEST_F(RegistrationScriptTest, TokensAreTakenLiterally) {
  // A module path that looks like script text stays a value.
  const std::u16string path = u"/tmp/it's } HKLM { Evil = s 'x";
  ASSERT_EQ(RunRegistrationScript(u"HKCR { Key = s '%MODULE%' }", {{u"MODULE", path}}, true), S_OK);
  EXPECT_EQ(Read(u"Key"), path);
  EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE).size(), 1u);
}

TEST_F(ComTest, ProgIdLeadsToItsCurrentVersion) {
  auto write = [](const std::u16string& key, const std::u16string& value) {
    quen::registry::WriteString(HKEY_CLASSES_ROOT, key, u"", value);
  };
  write(u"Thing.1\\CLSID", u"{11111111-0000-0000-0000-000000000001}");
  write(u"Thing.2\\CLSID", u"{11111111-0000-0000-0000-000000000002}");
  write(u"Thing\\CLSID", u"{11111111-0000-0000-0000-000000000001}");
  write(u"Thing\\CurVer", u"Thing.2");
  write(u"Loop\\CLSID", u"{11111111-0000-0000-0000-000000000003}");
  write(u"Loop\\CurVer", u"LoopB");
  write(u"LoopB\\CurVer", u"Loop");
  write(u"Dangling\\CLSID", u"{11111111-0000-0000-0000-000000000004}");
  write(u"Dangling\\CurVer", u"Nowhere");
  write(u"Broken\\CLSID", u"not a class id");

  struct Case {
    const char16_t* progId;
    HRESULT hr;
    const char16_t* clsid;
  };
  const Case cases[] = {
      {u"Thing", S_OK, u"{11111111-0000-0000-0000-000000000002}"},
      {u"thing.1", S_OK, u"{11111111-0000-0000-0000-000000000001}"},
      {u"Loop", S_OK, u"{11111111-0000-0000-0000-000000000003}"},
      {u"Dangling", S_OK, u"{11111111-0000-0000-0000-000000000004}"},
      {u"Broken", CO_E_CLASSSTRING, nullptr},
      {u"Missing", CO_E_CLASSSTRING, nullptr},
      {u"Thing\\CLSID", CO_E_CLASSSTRING, nullptr},
      {u"", CO_E_CLASSSTRING, nullptr},
  };
  for (const Case& c : cases) {
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.hr) << quen::Utf16ToUtf8(c.progId);
    if (c.clsid) {
      EXPECT_EQ(quen::com::GuidToString(clsid), c.clsid);
    }
  }
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromString(u"Thing", &clsid), S_OK);
  EXPECT_EQ(quen::com::GuidToString(clsid), u"{11111111-0000-0000-0000-000000000002}");
  EXPECT_EQ(CLSIDFromString(u"{11111111-0000-0000-0000-00000000000Z}", &clsid), CO_E_CLASSSTRING);
}

TEST_F(ComTest, CreationErrorsOfUnloadableClasses) {
  const CLSID missing = {0x22222222, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  const CLSID noFile = {0x22222222, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
  const CLSID noExport = {0x22222222, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
  auto server = [](REFCLSID clsid, const std::u16string& path) {
    quen::registry::WriteString(HKEY_CLASSES_ROOT, u"CLSID\\" + quen::com::GuidToString(clsid) + u"\\InprocServer32",
                                u"", path);
  };
  server(noFile, u"/nonexistent/libnothing.so");
  // The platform library is a loadable module without the exports.
  server(noExport, quen::com::ModulePath(reinterpret_cast<const void*>(&SysAllocString)));

  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CoCreateInstance(noFile, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            CO_E_DLLNOTFOUND);
  EXPECT_NE(quen::com::LastModuleLoadError().find("libnothing"), std::string::npos);
  EXPECT_EQ(CoCreateInstance(noExport, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            CO_E_ERRORINDLL);
  EXPECT_EQ(CoCreateInstance(noFile, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(CoCreateInstance(noFile, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ComTest, ThreadsInitialiseOnTheirOwn) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  CoUninitialize();
  HRESULT other = S_OK;
  std::thread([&] {
    IUnknown* object = nullptr;
    other = CoCreateInstance(IID_NULL, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object));
  }).join();
  EXPECT_EQ(other, CO_E_NOTINITIALIZED);
}

}  // namespace
