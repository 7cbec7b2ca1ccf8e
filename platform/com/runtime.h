// The client side of the runtime: per-thread initialisation, class lookup by
// ProgID in the registry (HKEY_CLASSES_ROOT), and creation of a registered class
// from its in-process module: the module named by CLSID\{class}\InprocServer32 is
// loaded once, asked for its class factory through DllGetClassObject, and
// unloaded again only when its DllCanUnloadNow answers S_OK.
#pragma once

#include <cstddef>
#include <string>

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/interfaces.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;

// The four exports of an in-process module.
typedef HRESULT (*DllGetClassObjectFunc)(REFCLSID clsid, REFIID riid, void** object);
typedef HRESULT (*DllCanUnloadNowFunc)();
typedef HRESULT (*DllRegisterServerFunc)();
typedef HRESULT (*DllUnregisterServerFunc)();

// Counted per thread: S_OK for the first call on a thread, S_FALSE for further
// ones, RPC_E_CHANGED_MODE when a further call asks for the other threading model.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD model);
// The thread's last CoUninitialize unloads the modules that allow it.
void CoUninitialize();

// The class id of a ProgID: the one of its current version (the CurVer subkey
// names the versioned ProgID) when there is one, else its own CLSID subkey.
// CO_E_CLASSSTRING when the ProgID is not registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// A braced class id, or else a ProgID.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);

// In-process servers only. CO_E_NOTINITIALIZED on a thread without CoInitialize,
// REGDB_E_CLASSNOTREG for a class without InprocServer32, CO_E_DLLNOTFOUND when
// the module does not load, CO_E_ERRORINDLL when it lacks DllGetClassObject;
// otherwise what the module's factory answers.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID riid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object);
// Unloads every loaded module whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// Memory that callers and modules hand to each other.
void* CoTaskMemAlloc(size_t size);
void* CoTaskMemRealloc(void* block, size_t size);
void CoTaskMemFree(void* block);

namespace quen::com {
// Whether CoInitialize(Ex) is in force on the calling thread.
bool ThreadInitialized();
// Number of modules the runtime holds loaded (for tests).
size_t LoadedModuleCount();
// The error text of the last module that failed to load on this thread.
std::string LastModuleLoadError();
}  // namespace quen::com
