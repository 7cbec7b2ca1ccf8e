// The server side of the runtime, for in-process modules: the count that answers
// DllCanUnloadNow, a class factory, and the bodies of DllGetClassObject,
// DllRegisterServer and DllUnregisterServer.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/interfaces.h"
#include "platform/com/registration_script.h"

namespace quen::com {

// What keeps a module loaded: its live objects (class factories included) and
// the locks taken with IClassFactory::LockServer. One per module.
class ModuleCount {
 public:
  void AddObject() { ++m_objects; }
  void RemoveObject() { --m_objects; }
  void Lock() { ++m_locks; }
  void Unlock() { --m_locks; }
  LONG Objects() const { return m_objects; }
  LONG Locks() const { return m_locks; }
  // The body of DllCanUnloadNow: S_OK when nothing keeps the module, else S_FALSE.
  HRESULT CanUnloadNow() const { return m_objects == 0 && m_locks == 0 ? S_OK : S_FALSE; }

 private:
  std::atomic<LONG> m_objects{0};
  std::atomic<LONG> m_locks{0};
};

// Creates an instance of a class: `outer` is the controlling unknown when the
// new object is to be aggregated.
typedef HRESULT (*CreateInstanceFunc)(IUnknown* outer, REFIID riid, void** object);

struct ClassEntry {
  const CLSID* clsid;
  CreateInstanceFunc create;
};

// The body of DllGetClassObject: a class factory for a class of `classes`;
// CLASS_E_CLASSNOTAVAILABLE for any other class id.
HRESULT GetClassObject(ModuleCount& module, std::span<const ClassEntry> classes, REFCLSID clsid, REFIID riid,
                       void** object);

// The absolute path of the loaded module that contains `address` (empty when
// it cannot be found).
std::u16string ModulePath(const void* address);

// The bodies of DllRegisterServer (reg true) and DllUnregisterServer: runs
// `script` with %MODULE% standing for the path of the module that contains
// `addressInModule`, plus any further tokens. SELFREG_E_CLASS when the module
// path is unknown, the script does not parse or a registry write fails.
HRESULT RegisterServer(std::u16string_view script, const void* addressInModule, bool reg,
                       const ScriptTokens& tokens = {});

// A module's type library as the registry records it:
// HKCR\TypeLib\{libid}\major.minor = help string, with the subkeys
// <locale in hex>\win32 = the module path, FLAGS = "0" and HELPDIR = its folder.
struct TypeLibraryInfo {
  GUID libid;
  WORD major;
  WORD minor;
  LCID lcid;
  std::u16string helpString;
};
// SELFREG_E_TYPELIB on failure.
HRESULT RegisterTypeLibrary(const TypeLibraryInfo& library, const void* addressInModule, bool reg);

}  // namespace quen::com
