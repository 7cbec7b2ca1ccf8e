// Result codes of the component-object runtime: a 32-bit HRESULT, negative on
// failure. The values are the ones hosts and modules exchange, so they are fixed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

typedef LONG HRESULT;
typedef LONG SCODE;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

namespace quen::com {
constexpr HRESULT Code(uint32_t value) { return static_cast<HRESULT>(value); }
}  // namespace quen::com

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT NOERROR = 0;

constexpr HRESULT E_NOTIMPL = quen::com::Code(0x80004001);
constexpr HRESULT E_NOINTERFACE = quen::com::Code(0x80004002);
constexpr HRESULT E_POINTER = quen::com::Code(0x80004003);
constexpr HRESULT E_ABORT = quen::com::Code(0x80004004);
constexpr HRESULT E_FAIL = quen::com::Code(0x80004005);
constexpr HRESULT E_UNEXPECTED = quen::com::Code(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = quen::com::Code(0x80070005);
constexpr HRESULT E_HANDLE = quen::com::Code(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = quen::com::Code(0x8007000E);
constexpr HRESULT E_INVALIDARG = quen::com::Code(0x80070057);
constexpr HRESULT STG_E_WRITEFAULT = quen::com::Code(0x8003001D);

constexpr HRESULT CLASS_E_NOAGGREGATION = quen::com::Code(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = quen::com::Code(0x80040111);

constexpr HRESULT REGDB_E_READREGDB = quen::com::Code(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = quen::com::Code(0x80040151);
constexpr HRESULT REGDB_E_CLASSNOTREG = quen::com::Code(0x80040154);

constexpr HRESULT CO_E_NOTINITIALIZED = quen::com::Code(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = quen::com::Code(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = quen::com::Code(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = quen::com::Code(0x800401F9);
constexpr HRESULT RPC_E_CHANGED_MODE = quen::com::Code(0x80010106);
constexpr HRESULT RPC_E_DISCONNECTED = quen::com::Code(0x80010108);
constexpr HRESULT RPC_E_WRONG_THREAD = quen::com::Code(0x8001010E);

// Connection points and self-registration share the interface-specific range.
constexpr HRESULT CONNECT_E_NOCONNECTION = quen::com::Code(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = quen::com::Code(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = quen::com::Code(0x80040202);
constexpr HRESULT CONNECT_E_OVERRIDDEN = quen::com::Code(0x80040203);
constexpr HRESULT SELFREG_E_TYPELIB = quen::com::Code(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = quen::com::Code(0x80040201);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = quen::com::Code(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = quen::com::Code(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = quen::com::Code(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = quen::com::Code(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = quen::com::Code(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = quen::com::Code(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = quen::com::Code(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = quen::com::Code(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = quen::com::Code(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = quen::com::Code(0x8002000B);
constexpr HRESULT DISP_E_ARRAYISLOCKED = quen::com::Code(0x8002000D);
constexpr HRESULT DISP_E_BADPARAMCOUNT = quen::com::Code(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = quen::com::Code(0x8002000F);

namespace quen::com {
// The symbolic name of a code ("DISP_E_TYPEMISMATCH"), or its hexadecimal form
// ("0x80041234") when it is not one of the codes above. Codes that share a value
// (CONNECT_E_ and SELFREG_E_) are named by their connection-point meaning.
std::string HResultName(HRESULT hr);
}  // namespace quen::com

// A Win32 error code (ERROR_...) as an HRESULT.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD code) {
  return code == 0 ? S_OK : static_cast<HRESULT>((code & 0xFFFFu) | 0x80070000u);
}
