// The module's four exports. Only these leave libQuenDLL.so (exports.map):
// everything else of the module stays its own, whatever else a host has loaded.
#include "app/interfaces/quendll.h"
#include "app/module/module_state.h"
#include "app/module/quen.h"

namespace {

const quen::com::ClassEntry kClasses[] = {{&CLSID_Quen, &CreateQuenObject}};

}  // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return quen::com::GetClassObject(quen::app::Module(), kClasses, clsid, riid, object);
}

extern "C" HRESULT DllCanUnloadNow() { return quen::app::Module().CanUnloadNow(); }

extern "C" HRESULT DllRegisterServer() { return CQuen::UpdateRegistry(true); }

extern "C" HRESULT DllUnregisterServer() { return CQuen::UpdateRegistry(false); }
