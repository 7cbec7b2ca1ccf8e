// The registry keys of the class Quen and of its type library, written by
// DllRegisterServer and removed by DllUnregisterServer.
#include "app/interfaces/quendll.h"
#include "app/module/module_state.h"
#include "app/module/quen.h"

namespace {

// The tokens built in UpdateRegistry fill %CLSID% and %LIBID%. On removal, NoRemove keeps the
// shared CLSID key, and ForceRemove drops the class's key with everything under it.
const char16_t kRegistrationScript[] =
    uR"(HKCR
{
  QuenDLL.Quen.1 = s 'Quen Class'
  {
    CLSID = s '%CLSID%'
  }
  QuenDLL.Quen = s 'Quen Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'QuenDLL.Quen.1'
  }
  NoRemove CLSID
  {
    ForceRemove '%CLSID%' = s 'Quen Class'
    {
      ProgID = s 'QuenDLL.Quen.1'
      VersionIndependentProgID = s 'QuenDLL.Quen'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '%LIBID%'
    }
  }
}
)";

const quen::com::TypeLibraryInfo kTypeLibrary = {LIBID_QUENDLLLib, 1, 0, 1033, u"QuenDLL 1.0 Type Library"};

}  // namespace

HRESULT CQuen::UpdateRegistry(bool reg) {
  // An address in this module names the module's file.
  const void* module = &quen::app::Module();
  const quen::com::ScriptTokens tokens = {{u"CLSID", quen::com::GuidToString(CLSID_Quen)},
                                          {u"LIBID", quen::com::GuidToString(LIBID_QUENDLLLib)}};
  // Registering writes the server keys first and the type library only after they succeed,
  // returning the first failure at once.
  if (reg) {
    HRESULT hr = quen::com::RegisterServer(kRegistrationScript, module, true, tokens);
    if (FAILED(hr)) return hr;
    return quen::com::RegisterTypeLibrary(kTypeLibrary, module, true);
  }
  // Unregistering runs both removals whatever either returns. A server failure is reported ahead
  // of a type-library failure.
  HRESULT typeLibrary = quen::com::RegisterTypeLibrary(kTypeLibrary, module, false);
  HRESULT hr = quen::com::RegisterServer(kRegistrationScript, module, false, tokens);
  return FAILED(hr) ? hr : typeLibrary;
}
