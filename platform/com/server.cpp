/*
 * Supplies the server-side bodies for an in-process module. GetClassObject matches a class id
 * against the module's entries and hands out a fresh ClassFactory, which is counted in the
 * module's ModuleCount while it lives and calls the entry's creation function on CreateInstance.
 * ModulePath finds the loaded shared object that holds an address. RegisterServer and
 * RegisterTypeLibrary pass that path as the MODULE token to RunRegistrationScript, which writes or
 * removes keys according to `reg`.
 */
#include "platform/com/server.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/base/textconv.h"

namespace quen::com {

namespace {

// A class factory lives as long as its callers hold it, and keeps the module
// loaded meanwhile.
class ClassFactory final : public IClassFactory {
 public:
  // The module's object count rises here and falls in the destructor, so CanUnloadNow answers
  // S_FALSE while any factory is alive.
  ClassFactory(ModuleCount& module, CreateInstanceFunc create) : m_module(module), m_create(create) {
    m_module.AddObject();
  }
  ~ClassFactory() { m_module.RemoveObject(); }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_refs; }
  // The count starts at zero. The last Release deletes the factory, and its destructor gives back
  // the module's object count.
  ULONG Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return m_create(outer, riid, object);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock) {
      m_module.Lock();
    } else {
      m_module.Unlock();
    }
    return S_OK;
  }

 private:
  ModuleCount& m_module;
  CreateInstanceFunc m_create;
  std::atomic<ULONG> m_refs{0};
};

std::u16string HexLocale(LCID lcid) {
  char buffer[16];
  // The locale is written in lowercase hex with no prefix or leading zeros: 0x409 gives "409", and
  // 0 gives "0".
  std::snprintf(buffer, sizeof buffer, "%x", static_cast<unsigned>(lcid));
  return Utf8ToUtf16(buffer);
}

}  // namespace

HRESULT GetClassObject(ModuleCount& module, std::span<const ClassEntry> classes, REFCLSID clsid, REFIID riid,
                       void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ClassEntry& entry : classes) {
    if (*entry.clsid != clsid) continue;
    // Each request gets a new factory, whose count stays at zero until the AddRef below.
    ClassFactory* factory = new (std::nothrow) ClassFactory(module, entry.create);
    if (!factory) return E_OUTOFMEMORY;
    factory->AddRef();
    // If QueryInterface fails, the Release below brings the count back to zero and deletes the
    // factory. On success the caller keeps the one reference that QueryInterface added.
    HRESULT hr = factory->QueryInterface(riid, object);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

std::u16string ModulePath(const void* address) {
  Dl_info info{};
  // dladdr names the shared object mapped at `address`. An unknown address or an empty file name
  // gives an empty path, which both registration functions report as failure.
  if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
  char resolved[PATH_MAX];
  // realpath makes the name absolute; when it fails, the name that dladdr reported is used as it
  // stands.
  if (realpath(info.dli_fname, resolved)) return Utf8ToUtf16(resolved);
  return Utf8ToUtf16(info.dli_fname);
}

HRESULT RegisterServer(std::u16string_view script, const void* addressInModule, bool reg, const ScriptTokens& tokens) {
  std::u16string path = ModulePath(addressInModule);
  if (path.empty()) return SELFREG_E_CLASS;
  ScriptTokens all = tokens;
  all.emplace_back(u"MODULE", path);
  return SUCCEEDED(RunRegistrationScript(script, all, reg)) ? S_OK : SELFREG_E_CLASS;
}

HRESULT RegisterTypeLibrary(const TypeLibraryInfo& library, const void* addressInModule, bool reg) {
  std::u16string path = ModulePath(addressInModule);
  if (path.empty()) return SELFREG_E_TYPELIB;
  size_t slash = path.rfind(u'/');
  // The folder for HELPDIR: "/opt/app/lib.so" gives "/opt/app", and a path without a slash gives
  // an empty folder.
  std::u16string folder = slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
  // The whole library key is ours; TypeLib itself is shared.
  static const char16_t kScript[] =
      u"HKCR { NoRemove TypeLib { ForceRemove '%LIBID%' { '%VERSION%' = s '%HELPSTRING%' {"
      u" '%LOCALE%' { win32 = s '%MODULE%' } FLAGS = s '0' HELPDIR = s '%HELPDIR%' } } } }";
  // The version key is major.minor in decimal: major 2 and minor 10 give "2.10".
  std::u16string version = Utf8ToUtf16(std::to_string(library.major) + "." + std::to_string(library.minor));
  ScriptTokens tokens = {{u"LIBID", GuidToString(library.libid)}, {u"VERSION", version},
                         {u"HELPSTRING", library.helpString}, {u"LOCALE", HexLocale(library.lcid)},
                         {u"MODULE", path},                    {u"HELPDIR", folder}};
  // Any failure of the script, whether registering or unregistering, is reported as
  // SELFREG_E_TYPELIB.
  return SUCCEEDED(RunRegistrationScript(kScript, tokens, reg)) ? S_OK : SELFREG_E_TYPELIB;
}

}  // namespace quen::com
