#include "platform/com/runtime.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/com/apartment.h"
#include "platform/com/stub.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"

namespace {

struct LoadedModule {
  std::string path;
  void* handle = nullptr;
  DllGetClassObjectFunc getClassObject = nullptr;
  DllCanUnloadNowFunc canUnloadNow = nullptr;
};

// Held while a module is looked up, called for its factory or unloaded, so that
// no module is unloaded under a call into it. Recursive: a module may itself
// create objects while it answers.
std::recursive_mutex g_modulesLock;
std::vector<LoadedModule> g_modules;

struct ThreadInit {
  int count = 0;
  DWORD model = 0;
};
thread_local ThreadInit t_init;
thread_local std::string t_loadError;
// The thread's apartment number (0: none yet); numbers are never given twice.
thread_local uint64_t t_apartment = 0;
std::atomic<uint64_t> g_lastApartment{0};

const int kMaxCurVerHops = 8;

bool ReadDefault(const std::u16string& keyPath, std::u16string& value) {
  return quen::registry::ReadString(HKEY_CLASSES_ROOT, keyPath, u"", value) && !value.empty();
}

bool ClassOfProgId(const std::u16string& progId, CLSID& clsid) {
  std::u16string text;
  return ReadDefault(progId + u"\\CLSID", text) && quen::com::ParseGuid(text, clsid);
}

// A ProgID is a key name directly under HKEY_CLASSES_ROOT: no separators.
bool IsProgIdName(std::u16string_view name) {
  return !name.empty() && name.find(u'\\') == std::u16string_view::npos && name.find(u'/') == std::u16string_view::npos;
}

// The registry's file in the device folder, for reports.
std::string RegistryFileName() { return (quen::fs::DeviceRoot() / quen::registry::kFileName).string(); }

// The registry lies on the device: a class looked for and not found gets one
// line on standard error that says where it was looked for and what lacks it
// (no device, a folder that is not there, one where nothing was registered, a
// registry file that does not name the class).
void ExplainNotRegistered(const std::string& name) {
  const std::filesystem::path root = quen::fs::DeviceRoot();
  if (root.empty()) {
    std::fprintf(stderr, "%s: not registered: QUENLO_DEVICE_ROOT is not set (the device folder the module was registered on)\n",
                 name.c_str());
    return;
  }
  std::error_code error;
  std::string lack;
  if (!std::filesystem::exists(root, error))
    lack = "does not exist";
  else if (!std::filesystem::is_directory(root, error))
    lack = "is not a folder";
  else if (!std::filesystem::exists(root / quen::registry::kFileName, error))
    lack = std::string("has no ") + quen::registry::kFileName + " (nothing was registered there)";
  if (!lack.empty()) {
    std::fprintf(stderr, "%s: not registered: the device folder %s %s\n", name.c_str(), root.c_str(), lack.c_str());
    return;
  }
  std::fprintf(stderr, "%s: not registered: %s does not name it\n", name.c_str(), RegistryFileName().c_str());
}

// A class as reports name it: its id, and its ProgID where the registry gives one.
std::string ClassName(REFCLSID clsid) {
  const std::u16string id = quen::com::GuidToString(clsid);
  std::u16string progId;
  if (!ReadDefault(u"CLSID\\" + id + u"\\ProgID", progId)) return quen::Utf16ToUtf8(id);
  return quen::Utf16ToUtf8(progId + u" " + id);
}

LoadedModule* FindOrLoad(const std::string& path, HRESULT& hr) {
  for (LoadedModule& m : g_modules) {
    if (m.path == path) return &m;
  }
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    t_loadError = error ? error : "cannot load " + path;
    hr = CO_E_DLLNOTFOUND;
    return nullptr;
  }
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, "DllGetClassObject"));
  if (!getClassObject) {
    t_loadError = path + ": no DllGetClassObject";
    dlclose(handle);
    hr = CO_E_ERRORINDLL;
    return nullptr;
  }
  LoadedModule module;
  module.path = path;
  module.handle = handle;
  module.getClassObject = getClassObject;
  module.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunc>(dlsym(handle, "DllCanUnloadNow"));
  g_modules.push_back(module);
  return &g_modules.back();
}

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void*, DWORD model) {
  DWORD wanted = model & COINIT_APARTMENTTHREADED;
  if (t_init.count > 0 && t_init.model != wanted) return RPC_E_CHANGED_MODE;
  t_init.model = wanted;
  if (t_init.count++ > 0) return S_FALSE;
  quen::com::CurrentApartmentId();
  return S_OK;
}

void CoUninitialize() {
  if (t_init.count == 0) return;
  if (--t_init.count > 0) return;
  // The objects that only other threads' proxies still hold go with the
  // apartment, on its own thread; then the apartment's number.
  quen::com::DisconnectApartment();
  t_apartment = 0;
  CoFreeUnusedLibraries();
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  std::u16string name(progId);
  if (!IsProgIdName(name)) return CO_E_CLASSSTRING;
  // Follow CurVer to the current version; a chain that loops or names nothing
  // falls back to the ProgID's own class.
  std::u16string current = name;
  for (int hop = 0; hop < kMaxCurVerHops; ++hop) {
    std::u16string next;
    if (!ReadDefault(current + u"\\CurVer", next) || !IsProgIdName(next) || next == current) break;
    CLSID found;
    if (ClassOfProgId(next, found)) {
      *clsid = found;
      return S_OK;
    }
    current = next;
  }
  if (ClassOfProgId(name, *clsid)) return S_OK;
  ExplainNotRegistered(quen::Utf16ToUtf8(name));
  return CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  if (text[0] == u'{') {
    std::u16string_view view(text);
    return view.size() == 38 && quen::com::ParseGuid(view, *clsid) ? S_OK : CO_E_CLASSSTRING;
  }
  return CLSIDFromProgID(text, clsid);
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (t_init.count == 0) return CO_E_NOTINITIALIZED;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::u16string path;
  if (!ReadDefault(u"CLSID\\" + quen::com::GuidToString(clsid) + u"\\InprocServer32", path)) {
    ExplainNotRegistered(ClassName(clsid));
    return REGDB_E_CLASSNOTREG;
  }
  std::lock_guard<std::recursive_mutex> lock(g_modulesLock);
  HRESULT hr = S_OK;
  LoadedModule* module = FindOrLoad(quen::Utf16ToUtf8(path), hr);
  if (!module) {
    // A module moved or replaced since it was registered.
    std::fprintf(stderr, "%s: the module that %s registers cannot be loaded: %s\n", ClassName(clsid).c_str(),
                 RegistryFileName().c_str(), t_loadError.c_str());
    return hr;
  }
  DllGetClassObjectFunc getClassObject = module->getClassObject;
  return getClassObject(clsid, riid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  hr = factory->CreateInstance(outer, riid, object);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::lock_guard<std::recursive_mutex> lock(g_modulesLock);
  for (size_t i = 0; i < g_modules.size();) {
    LoadedModule& m = g_modules[i];
    if (m.canUnloadNow && m.canUnloadNow() == S_OK) {
      dlclose(m.handle);
      g_modules.erase(g_modules.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void* CoTaskMemAlloc(size_t size) { return std::malloc(size); }

void* CoTaskMemRealloc(void* block, size_t size) { return std::realloc(block, size); }

void CoTaskMemFree(void* block) { std::free(block); }

namespace quen::com {

bool ThreadInitialized() { return t_init.count > 0; }

uint64_t CurrentApartmentId() {
  if (t_apartment == 0) t_apartment = ++g_lastApartment;
  return t_apartment;
}

size_t LoadedModuleCount() {
  std::lock_guard<std::recursive_mutex> lock(g_modulesLock);
  return g_modules.size();
}

std::string LastModuleLoadError() { return t_loadError; }

}  // namespace quen::com
